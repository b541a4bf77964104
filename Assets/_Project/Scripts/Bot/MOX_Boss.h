#pragma once
// MOX_Boss — the guard of a head room. It stands at its post until the player picks a brainrot up
// in its room; then it chases the player until the carry ends. For now it holds the state the
// rooms and the player need (target, the room index, idle or chase, the body collider switched on
// only while chasing) and returns to its post when the target is cleared; walking after the
// player over the navigation mesh comes with the bosses' own behaviour.
#include <cstdint>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

class MOX_PlayerProcessing;
namespace Engine {
class Collider;
}

class MOX_Boss : public Engine::Component {
 public:
  enum class State : int32_t { Idle = 0, Chase = 1 };

  /// Scene: the body that catches the player; enabled only while chasing.
  Engine::Collider* col = nullptr;
  /// Scene: the post in the room (the object's own position at start when unset).
  Engine::Transform* posStart = nullptr;
  /// Scene: the room's exit point and the map-side point after it.
  Engine::Transform* posTeleMinizone = nullptr;
  Engine::Transform* posTeleMap = nullptr;
  /// Scene: local Euler angles in degrees at the post.
  glm::vec3 localRotationStart{0.f};
  /// Scene: seconds between chase decisions.
  float checkInterval = 0.2f;
  /// The chased body, or none.
  Engine::Transform* target = nullptr;
  /// The player component of the target, or none.
  MOX_PlayerProcessing* player = nullptr;
  /// The room index, set by the map controller.
  int32_t idBoss = 0;
  State currentState = State::Idle;

  /// Chase `newTarget` (a player body tells its MOX_PlayerProcessing about this boss), or with
  /// nullptr stop chasing and go back to the post.
  void SetTarget(Engine::Transform* newTarget);
  void SetIdle();
  void SetChase();

 protected:
  void Start() override;

 private:
  glm::vec3 postPosition_{0.f};
  bool postKnown_ = false;
};
