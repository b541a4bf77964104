#pragma once
// MOX_PlayerMoveController — the player's movement. For now it carries only the speed factors the
// world writes: the carry slowdown a picked-up brainrot puts on the player and the speed
// multiplier of boosters and spring speed. Walking, jumping and the capsule come with the player's
// movement.
#include "Engine/Core/Object.h"

class MOX_PlayerMoveController : public Engine::Component {
 public:
  /// Speed units taken off while carrying a brainrot (its delayPlayer); 0 when not carrying.
  float speedBrainrotDelay = 0.f;
  /// Speed multiplier from a speed booster or spring speed; 1 = none.
  float upSpeed = 1.f;
};
