/*
 * Swaps a renderer's material for a private copy of a rarity material and puts it back later, with
 * an optional effect beside it. The material found at the start is the one restored, so it has to
 * be captured before a copy is worn.
 */
#include "Script/Nuvex_StyleVisual.h"

#include "Engine/Core/Log.h"
#include "Engine/Render/MeshRenderer.h"

void Nuvex_StyleVisual::Awake() {
  if (!meshRenderer) meshRenderer = GetComponent<Engine::MeshRenderer>();
  if (meshRenderer) originalMaterials = meshRenderer->sharedMaterial();
}

void Nuvex_StyleVisual::DropVfx() {
  if (Engine::GameObject* g = spawnedVfx.Get()) Engine::GameObject::Destroy(g);
  spawnedVfx.Reset();
}

void Nuvex_StyleVisual::SetSkinRarerity(const std::shared_ptr<Engine::UI::Material>& SkinMaterial,
                                        const Engine::Prefab* VFX) {
  if (!meshRenderer) {
    Engine::Log::Error("[Nuvex_RarerityVisual] meshRenderer not assigned.");
    return;
  }
  // Captures late if Awake found no renderer. The check on the worn copy keeps that copy from
  // being recorded as the original.
  if (!appliedMaterialInstance && !originalMaterials) originalMaterials = meshRenderer->sharedMaterial();
  appliedMaterialInstance.reset();
  if (SkinMaterial) {
    appliedMaterialInstance = std::make_shared<Engine::UI::Material>(*SkinMaterial);
    meshRenderer->SetSharedMaterial(appliedMaterialInstance);
  } else {
    meshRenderer->SetSharedMaterial(originalMaterials);
  }
  DropVfx();
  if (VFX && *VFX) spawnedVfx = Engine::Instantiate(*VFX, VfxPos ? VfxPos : transform());
}

// Leaves a spawned effect in place; DropVfx runs only from SetSkinRarerity and OnDestroy.
void Nuvex_StyleVisual::ClearRarityVisual() {
  appliedMaterialInstance.reset();
  if (meshRenderer) meshRenderer->SetSharedMaterial(originalMaterials);
}

void Nuvex_StyleVisual::OnDestroy() {
  appliedMaterialInstance.reset();
  DropVfx();
}
