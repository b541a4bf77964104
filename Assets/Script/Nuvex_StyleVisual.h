#pragma once
// Nuvex_StyleVisual — the rarity look of a model: SetSkinRarerity puts a copy of a rarity material
// on the model's renderer (and can put an effect at `VfxPos`); ClearRarityVisual gives the renderer
// back the material it was made with. The copy and the effect belong to this component and go
// with it.
#include <memory>

#include "Engine/Core/Object.h"

namespace Engine {
class MeshRenderer;
namespace UI {
class Material;
}
}  // namespace Engine

class Nuvex_StyleVisual : public Engine::Component {
 public:
  Engine::MeshRenderer* meshRenderer = nullptr;  // scene, or the renderer on the same object
  Engine::Transform* VfxPos = nullptr;           // scene: where an effect is put (the object itself when unset)
  std::shared_ptr<Engine::UI::Material> appliedMaterialInstance;
  std::shared_ptr<Engine::UI::Material> originalMaterials;
  Engine::Weak<Engine::GameObject> spawnedVfx;  // the effect built by the last SetSkinRarerity

  /// With a material: the renderer wears a new copy of it; without one: its own material again.
  /// Either way the previous copy and effect are dropped; `VFX` (optional) is built at VfxPos.
  /// Without a renderer: a warning line and nothing changes.
  void SetSkinRarerity(const std::shared_ptr<Engine::UI::Material>& SkinMaterial, const Engine::Prefab* VFX = nullptr);
  /// Drops the copy and gives the renderer its own material again.
  void ClearRarityVisual();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void DropVfx();
};
