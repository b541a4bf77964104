#pragma once
// MOX_ChangeColorMaterial — the rainbow mode of a 3D model: while enabled, the colour parameter
// `variantColor` of the model's materials runs an endless hue cycle over `duration` seconds (full
// saturation and value), the same cycle as MOX_ChangeColorSprite's. The materials are those of
// `_mesh`, or of `_skinnedMeshRenderer` when that is set (the character model's renderer wins).
// The cycle is picture only: while nothing is drawn (Engine::Render::Drawing) it keeps its time but
// writes nothing after the white it starts with.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Tween/Tween.h"

namespace Engine {
class MeshRenderer;
namespace UI {
class Material;
}
}  // namespace Engine

class MOX_ChangeColorMaterial : public Engine::Component {
 public:
  Engine::MeshRenderer* _mesh = nullptr;                 // scene
  Engine::MeshRenderer* _skinnedMeshRenderer = nullptr;  // scene
  std::string variantColor = "_Color";                   // the colour parameter written
  float duration = 1.f;                                  // seconds per hue cycle
  std::vector<std::shared_ptr<Engine::UI::Material>> materials;
  Engine::Tween changeTween;

  /// The hue of the running cycle (0..1).
  float Hue() const { return hue_; }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CollectMaterials();
  void StartCycle();
  bool collected_ = false;
  float hue_ = 0.f;
};
