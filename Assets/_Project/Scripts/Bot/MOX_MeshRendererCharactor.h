#pragma once
// MOX_MeshRendererCharactor — the material set-up of a character model: at start every renderer of
// `listSkin` wears one shared material (that of the first renderer of `listSkin`, or of `listSkin2`
// when `listSkin` is empty) with a white outline colour; its "_Color" becomes the basic colour
// (opaque) and the thief colour (half see-through). ChangeColor and TurnOutline write "_Color"
// and "_OutlineWidth" of those materials; before the set-up they wait for it while the object is
// active and do nothing while it is not.
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

namespace Engine {
class MeshRenderer;
namespace UI {
class Material;
}
}  // namespace Engine

class MOX_MeshRendererCharactor : public Engine::Component {
 public:
  static constexpr float kOutlineWidth = 0.05f;

  std::vector<Engine::MeshRenderer*> listSkin;   // scene: the model's renderers sharing one material
  std::vector<Engine::MeshRenderer*> listSkin2;  // scene: plain renderers
  std::vector<std::shared_ptr<Engine::UI::Material>> listMat;
  bool isGetMat = false;
  glm::vec4 basicColor{0.f, 0.f, 0.f, 1.f};
  glm::vec4 transparentColor{0.f, 0.f, 0.f, 1.f};

  /// "_Color" of every material: the thief colour (BeThief) or the basic colour.
  void ChangeColor(bool BeThief);
  /// "_OutlineWidth" of every material: 0.05 (status) or 0.
  void TurnOutline(bool status);
  /// The basic colour and no outline.
  void Init();

 protected:
  void Start() override;

 private:
  void SetUpMaterials();
  void WriteColor(const glm::vec4& c);
  void WriteOutline(float width);
  /// Runs `apply` now when the materials are set up, else once they are (active objects only).
  void WhenReady(std::function<void()> apply);
  Engine::Routine IeWhenReady(std::function<void()> apply);
};
