#pragma once
// MOX_Input — a screen area that receives touches routed by MOX_UserInput. The area is the UI
// rectangle `rect`; positions handed to the touch operations are screen pixels, and the area
// works in `rect`'s local coordinates (canvas units, origin at its pivot). What the area makes of
// the touches goes out through OnUpdateVector.
#include <functional>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

namespace Engine::UI {
class RectTransform;
}

class MOX_Input : public Engine::Component {
 public:
  /// Where the area publishes its output.
  std::function<void(glm::vec2)> OnUpdateVector;
  /// Scene: the UI rectangle that defines the area.
  Engine::UI::RectTransform* rect = nullptr;
  /// Start point or previous point of the current touch, in rect's local coordinates.
  glm::vec2 prePos{0.f};

  virtual void OnBeginTouch(glm::vec2 pos) {}
  virtual void OnDrag(glm::vec2 pos) {}
  virtual void OnStationary(glm::vec2 pos) {}
  virtual void OnEndTouch() {}

  /// Whether screen point `pos` lies inside rect (false without a rect).
  bool CheckTouchRect(glm::vec2 pos) const;
  /// Screen point -> rect's local coordinates (zero, with an error line, without a rect).
  glm::vec2 ToLocal(glm::vec2 screen) const;

 protected:
  /// Publishes through OnUpdateVector when set.
  void Publish(glm::vec2 v) const {
    if (OnUpdateVector) OnUpdateVector(v);
  }
  /// Places `child` (a rectangle under rect) so its pivot sits at local point `local` of rect.
  void PlaceAt(Engine::UI::RectTransform* child, glm::vec2 local) const;
};
