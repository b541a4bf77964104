#pragma once
// MOX_RotateInput — the camera drag area on the right of the screen: publishes the finger's
// movement since the previous touch event, in local units; zero when the finger begins, rests or
// lifts.
#include <glm/glm.hpp>

#include "Input/MOX_Input.h"

class MOX_RotateInput : public MOX_Input {
 public:
  /// The camera tutorial step has been completed.
  bool isFirstTut = false;

  void OnBeginTouch(glm::vec2 pos) override;
  void OnDrag(glm::vec2 pos) override;
  void OnStationary(glm::vec2 pos) override;
  void OnEndTouch() override;
};
