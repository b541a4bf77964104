#pragma once
// MOX_CharacterController — the base of every character that can be slapped: the player's move
// controller and the bots derive from it. `rigid` is the body a knock-back pushes; BeSlap is the
// knock-back itself, empty here.
#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

namespace Engine {
class Rigidbody;
}

class MOX_CharacterController : public Engine::Component {
 public:
  /// Scene: the character's rigid body, used only for the knock-back.
  Engine::Rigidbody* rigid = nullptr;

  /// Knock-back along `dir` with force `pow` (newtons over one physics step).
  virtual void BeSlap(glm::vec3 dir, float pow) {}
};
