#pragma once
// UpdateCanvasSafeSize — keeps a panel inside the device's safe area (notches, rounded corners):
// its anchors are the safe area as fractions of the screen, re-fitted whenever the area changes
// (checked every frame; only drawing needs it). On the desktop the safe area is the whole window.
#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/UI/Canvas.h"

namespace Engine::UI {
class RectTransform;
}

class UpdateCanvasSafeSize : public Engine::Component {
 public:
  Engine::UI::RectTransform* Panel = nullptr;
  glm::vec4 LastSafeArea{0.f};  // x, y, width, height in pixels

  void Refresh();
  /// The device's safe area: x, y, width, height in pixels.
  static glm::vec4 GetSafeArea();
  void ApplySafeArea(const glm::vec4& r);

  /// Sets the safe area the platform reports (a phone's notch); zero size means the whole screen.
  static void SetDeviceSafeArea(const glm::vec4& r);

 protected:
  void Awake() override;
  void Update() override { Refresh(); }
};
