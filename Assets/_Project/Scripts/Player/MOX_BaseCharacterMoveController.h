#pragma once
// MOX_BaseCharacterMoveController — the abstract mover of a character: it turns a wish to move
// into motion. Every frame, while set up, it runs CheckUpdateState, which calls ChangeState when
// the moving state changes. Disabling the component clears isSetup.
#include <functional>

#include <glm/glm.hpp>

#include "Player/MOX_CharacterController.h"

class MOX_BaseCharacterMoveController : public MOX_CharacterController {
 public:
  /// Called with the new value when the moving state changes.
  std::function<void(bool)> ChangeState;
  bool isMoving = false;
  /// Set by Setup; the per-frame state check runs only while set.
  bool isSetup = false;

  /// Horizontal wish `target` (world, its length is the walking speed the caller wants), the raw
  /// stick `moveVec` (x, y, 0) and a speed factor.
  virtual void Move(glm::vec3 target, glm::vec3 moveVec, float speedBooster) = 0;
  virtual void Teleport(glm::vec3 pos) = 0;
  virtual void TurnOnOffMover(bool isOn) = 0;
  virtual void TurnOffAll() = 0;
  virtual void CheckUpdateState() = 0;
  virtual void Setup() {
    isMoving = false;
    isSetup = true;
  }

 protected:
  void Update() override {
    if (isSetup) CheckUpdateState();
  }
  void OnDisable() override { isSetup = false; }
};
