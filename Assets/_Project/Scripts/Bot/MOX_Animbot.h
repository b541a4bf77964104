#pragma once
// MOX_Animbot — on a bot's character model: the model's animation controller, where a carried
// brainrot model is held (`posThief`), the hand that slaps (`attacker`) and the item on that hand.
//
// SetState(id): layer 1 weight 1 when id is 2, layer 2 weight 1 when id is 3 (0 otherwise), and
// the integer parameter "state" = id. Values the bots use: 1 moving, 4 knocked down.
#include <cstdint>

#include "Engine/Core/Object.h"

class MOX_HandAttack;
class MOX_CharacterController;
namespace Engine {
class Animator;
}

class MOX_Animbot : public Engine::Component {
 public:
  static inline const char* kState = "state";
  static constexpr int32_t kStateMoving = 1;
  static constexpr int32_t kStateKnockedDown = 4;

  /// Scene: the model's animation controller (integer "state", layers 1 to 3).
  Engine::Animator* anim = nullptr;
  /// Scene: where a carried brainrot model hangs.
  Engine::Transform* posThief = nullptr;
  /// Scene: the slapping hand, or none.
  MOX_HandAttack* attacker = nullptr;
  /// The hand's transform when there is a hand (taken at creation), else scene-set.
  Engine::Transform* itemAttack = nullptr;
  /// Animation playback speed, applied at the first frame.
  float speedAn = 1.f;

  void SetState(int32_t idState);
  /// One layer's weight (0 to 1).
  void SetLayer(int32_t index, float weight);
  /// Hands the character to the slapping hand.
  void SetUpAttack(MOX_CharacterController* characotor);

 protected:
  void Awake() override;
  void Start() override;
};
