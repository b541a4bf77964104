#pragma once
// MOX_SetMatchWidthAndHight — the canvas scaling rule for screens of any shape, applied at
// creation: with r the long side over the short side, the scaler matches the width up to a 4:3
// shape, the height from about 2.2:1 on, and blends linearly between.
#include "Engine/Core/Object.h"

namespace Engine::UI {
class Canvas;
}

class MOX_SetMatchWidthAndHight : public Engine::Component {
 public:
  Engine::UI::Canvas* canvasScaler = nullptr;  // scene: the canvas whose scaler is set
  /// The match for a screen of `width` x `height` pixels.
  static float MatchFor(float width, float height);

 protected:
  void Awake() override;
};
