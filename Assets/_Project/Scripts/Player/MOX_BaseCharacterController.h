#pragma once
// MOX_BaseCharacterController — the top of a character: it owns the character's mover and the
// pivot of its visible model. isMoving reads the mover's state.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Player/MOX_BaseCharacterMoveController.h"

class MOX_BaseCharacterController : public Engine::Component {
 public:
  /// The controller acts.
  bool isPlaying = true;
  /// Scene: the pivot of the visible model, turned to face the walking direction.
  Engine::Transform* modelParent = nullptr;
  /// Scene: the character's mover.
  MOX_BaseCharacterMoveController* moveController = nullptr;
  bool isDead = false;
  bool isHit = false;
  bool canBeAttack = false;
  glm::vec3 hitLocalPos{0.f};

  bool isMoving() const { return moveController && moveController->isMoving; }
  virtual void OnAnimationEvent(const std::string& eventName) = 0;
  void SetUp(int idModel, glm::vec3 spawnPos, const std::vector<void*>& extraParam) {}
  void TurnOffText() {}
};
