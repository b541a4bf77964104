#pragma once
// MOX_LineSafeZone — a thin box on the border of the safe area. Crossing it ends the carry
// slow-down, completes a carry in progress, and sets the player's in-safe-zone flag from the
// side of the box the player stands on (the box's thinnest axis; `safeIsPositive` picks the side).
#include <cstdint>

#include "Engine/Core/Object.h"

namespace Engine {
class BoxCollider;
}
class MOX_PlayerProcessing;
class MOX_PlayerMoveController;

class MOX_LineSafeZone : public Engine::Component {
 public:
  MOX_PlayerProcessing* player = nullptr;
  MOX_PlayerMoveController* playerMove = nullptr;
  bool safeIsPositive = true;        // scene
  Engine::BoxCollider* box = nullptr;
  int32_t axis = 0;                   // 0 x, 1 y, 2 z

  /// The thinnest side of a box of `size` (x on ties with y and z, then y, then z).
  static int32_t ThinnestAxis(const glm::vec3& size);
  /// Whether a world point counts as inside the safe area.
  bool IsSafeSide(const glm::vec3& worldPoint) const;

 protected:
  void Awake() override;
  void OnTriggerEnter(Engine::Collider* other) override;
};
