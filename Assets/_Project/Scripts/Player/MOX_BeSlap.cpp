/*
 * Relays direction and force unchanged; without a mainCharacter the slap is dropped.
 */
#include "Player/MOX_BeSlap.h"

#include "Player/MOX_CharacterController.h"

void MOX_BeSlap::BeSlap(glm::vec3 target, float pow) {
  if (!isBot && mainCharacter) mainCharacter->BeSlap(target, pow);
}
