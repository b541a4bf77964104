#pragma once
// MOX_UITouchEffectSpawner — a ripple where a finger touches the screen: when the first touch has
// just begun, a ripple from the pool (a new one when all are in use) shows at that point for 2 s
// (game time). Only the first touch is looked at.
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine::UI {
class RectTransform;
}

class MOX_UITouchEffectSpawner : public Engine::Component {
 public:
  Engine::UI::RectTransform* canvasRect = nullptr;  // scene: the canvas
  Engine::Transform* spawnRoot = nullptr;           // scene: parent of the ripples
  Engine::Prefab effectTemplate;                    // scene: one ripple
  std::vector<Engine::GameObject*> pool;

 protected:
  void Update() override;

 private:
  Engine::GameObject* Take();
  Engine::Routine HideLater(Engine::Weak<Engine::GameObject> effect);
};
