#pragma once
// MOX_AnimEvent — on an animated model: receives the animation's events by name and turns them
// into game calls. StartAttack/StopAttack open and close the hand's hit window, StopLayer drops
// the slap layer (the player's layer 5, or a bot's layer 1 and state 1), AudioAttack shows the
// swing effect, RunAudioStepFeet plays a footstep. RegisterHandlers() makes the names known to
// the animator's event registry.
#include "Engine/Core/Object.h"

class MOX_PlayerAnimationHandle;
class MOX_Animbot;
class MOX_HandAttack;
class MOX_PlayerMoveController;

class MOX_AnimEvent : public Engine::Component {
 public:
  MOX_PlayerAnimationHandle* playerAnimationHandle = nullptr;
  /// A bot's animation access (bots only).
  MOX_Animbot* anim = nullptr;
  bool isPlayer = false;
  MOX_HandAttack* handAttack = nullptr;
  /// The swing effect.
  Engine::GameObject* effect = nullptr;
  /// The player's mover, for footsteps.
  MOX_PlayerMoveController* moveController = nullptr;

  void StartAttack();
  void StopAttack();
  void AudioAttack();
  void StopLayer();
  void RunAudioStepFeet();

  /// Adds this component's handlers to the animator's event registry (Awake does it).
  static void RegisterHandlers();

 protected:
  void Awake() override;
};
