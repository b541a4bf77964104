#pragma once
// MOX_HandAttack — the hand of a character that slaps. Its trigger collider is on only while the
// slap's hit window is open (SetAttack, driven by animation events); a character tagged "Enemy"
// or "Player" entering it, other than the hand's owner, is knocked back along the owner's
// horizontal forward with an upward part of 0.7, with force `pow`.
#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

namespace Engine {
class Collider;
}
class MOX_CharacterController;

class MOX_HandAttack : public Engine::Component {
 public:
  static constexpr float kLift = 0.7f;

  /// Scene: the hand's trigger collider.
  Engine::Collider* col = nullptr;
  /// The owner, set by SetUpData.
  MOX_CharacterController* mainCharactor = nullptr;
  /// Knock-back force.
  float pow = 100.f;
  /// Scene: the hand belongs to the player (hit sound and slap effect).
  bool isPlayer = false;
  /// The hit window is open.
  bool canAttack = false;
  /// The last knock-back direction.
  glm::vec3 dir{0.f};

  void SetUpData(MOX_CharacterController* charactorController);
  /// Opens (true) or closes the hit window: canAttack and the collider follow.
  void SetAttack(bool status);

 protected:
  void OnTriggerEnter(Engine::Collider* other) override;
};
