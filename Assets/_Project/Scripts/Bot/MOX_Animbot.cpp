/*
 * Passes a bot's state to its animator and its character to the slapping hand, skipping whichever
 * is unset.
 */
#include "Bot/MOX_Animbot.h"

#include "Engine/Animation/Animator.h"
#include "Player/MOX_HandAttack.h"

void MOX_Animbot::Awake() {
  if (attacker) itemAttack = attacker->transform();
}

void MOX_Animbot::Start() {
  if (anim) anim->SetSpeed(speedAn);
}

// Both weights are written every time, so going from 2 to 3 also clears layer 1.
void MOX_Animbot::SetState(int32_t idState) {
  SetLayer(1, idState == 2 ? 1.f : 0.f);
  SetLayer(2, idState == 3 ? 1.f : 0.f);
  if (anim) anim->SetInteger(kState, idState);
}

void MOX_Animbot::SetLayer(int32_t index, float weight) {
  if (anim) anim->SetLayerWeight(index, weight);
}

void MOX_Animbot::SetUpAttack(MOX_CharacterController* characotor) {
  if (attacker) attacker->SetUpData(characotor);
}
