/*
 * Bridges named animation events to the hand, the effect, the layers and the footstep audio. Awake
 * fills the registry, after which the animator calls the handlers by string, so the strings must
 * match the event names in the clips. Each handler checks its pointers first, so a model with only
 * part of the references wired still works.
 */
#include "Player/MOX_AnimEvent.h"

#include "Bot/MOX_Animbot.h"
#include "Engine/Animation/Animator.h"
#include "Player/MOX_HandAttack.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "Player/MOX_PlayerMoveController.h"
#include "GamePlay/MOX_AudioManagerGame.h"

void MOX_AnimEvent::RegisterHandlers() {
  Engine::AnimationEvents::Register<MOX_AnimEvent>("StartAttack", &MOX_AnimEvent::StartAttack);
  Engine::AnimationEvents::Register<MOX_AnimEvent>("StopAttack", &MOX_AnimEvent::StopAttack);
  Engine::AnimationEvents::Register<MOX_AnimEvent>("AudioAttack", &MOX_AnimEvent::AudioAttack);
  Engine::AnimationEvents::Register<MOX_AnimEvent>("StopLayer", &MOX_AnimEvent::StopLayer);
  Engine::AnimationEvents::Register<MOX_AnimEvent>("RunAudioStepFeet", &MOX_AnimEvent::RunAudioStepFeet);
}

void MOX_AnimEvent::Awake() {
  // Registering again replaces the same handlers, so every instance may do it.
  RegisterHandlers();
}

void MOX_AnimEvent::AudioAttack() {
  if (isPlayer) MOX_AudioManagerGame::Play("jump");
  if (effect) effect->SetActive(true);
}

void MOX_AnimEvent::StartAttack() {
  if (handAttack) handAttack->SetAttack(true);
}

// Counterpart of both StartAttack and AudioAttack: nothing here times the window, so a clip that
// opens it must also fire this event.
void MOX_AnimEvent::StopAttack() {
  if (handAttack) handAttack->SetAttack(false);
  if (effect) effect->SetActive(false);
}

void MOX_AnimEvent::StopLayer() {
  if (isPlayer) {
    if (playerAnimationHandle) playerAnimationHandle->SetLayer(MOX_PlayerAnimationHandle::kLayerAttack, false);
    return;
  }
  if (anim) {
    anim->SetLayer(1, 0.f);
    anim->SetState(1);
  }
}

void MOX_AnimEvent::RunAudioStepFeet() {
  if (moveController) moveController->RunAudio();
}
