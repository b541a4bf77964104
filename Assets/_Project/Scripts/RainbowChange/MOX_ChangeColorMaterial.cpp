/*
 * Drives a looping hue tween and writes the resulting colour into the colour parameter of the
 * collected material. Each enable collects the material if that has not succeeded yet, paints it
 * white and restarts the cycle at hue 0. Disabling and destroying kill the tween, because its
 * callbacks hold pointers into this component.
 */
#include "RainbowChange/MOX_ChangeColorMaterial.h"

#include "Engine/Render/Drawing.h"
#include "Engine/Render/MeshRenderer.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"

void MOX_ChangeColorMaterial::CollectMaterials() {
  Engine::MeshRenderer* from = _skinnedMeshRenderer ? _skinnedMeshRenderer : _mesh;
  if (!from) return;  // not set up yet (a component added before its renderers were given)
  collected_ = true;
  materials.clear();
  from->material();  // its own copy, so the cycle colours this model only
  materials.push_back(from->sharedMaterial());
}

// Acts only if no renderer was available when the component was enabled; otherwise the cycle
// already running would be restarted.
void MOX_ChangeColorMaterial::Start() {
  if (!collected_) StartCycle();
}

void MOX_ChangeColorMaterial::OnEnable() { StartCycle(); }

void MOX_ChangeColorMaterial::StartCycle() {
  if (!collected_) CollectMaterials();
  for (const auto& m : materials)
    if (m) m->SetColor(variantColor, glm::vec4(1.f));
  changeTween.Kill();
  hue_ = 0.f;
  float* hue = &hue_;
  changeTween =
      Engine::Tweens::To([hue] { return *hue; }, [hue](float v) { *hue = v; }, 1.f, duration > 0.f ? duration : 1.f)
          .SetEase(Engine::Ease::Linear)
          .SetLoops(-1, Engine::LoopType::Restart)
          .SetTarget(this)
          .OnUpdate([this] {
            if (!Engine::Render::Drawing()) return;
            const glm::vec4 c = MOX_ChangeColorSprite::HueColor(hue_);
            for (const auto& m : materials)
              if (m) m->SetColor(variantColor, c);
          });
}

void MOX_ChangeColorMaterial::OnDisable() { changeTween.Kill(); }

void MOX_ChangeColorMaterial::OnDestroy() { changeTween.Kill(); }
