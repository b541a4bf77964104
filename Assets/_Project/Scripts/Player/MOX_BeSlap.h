#pragma once
// MOX_BeSlap — on a character's body: passes a knock-back on to the character (bots take theirs
// through their own hands, so a bot's body ignores it).
#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

class MOX_CharacterController;

class MOX_BeSlap : public Engine::Component {
 public:
  /// Scene: the character to knock back.
  MOX_CharacterController* mainCharacter = nullptr;
  /// Scene: the body is a bot's.
  bool isBot = false;

  void BeSlap(glm::vec3 target, float pow);
};
