#pragma once
// MOX_BotAIController — a computer-controlled character of the map. It wanders the road from
// random point to random point; a slap (BeSlap, through the character controller's virtual slot)
// knocks it away with a physics impulse and stuns it for `stunDuration` seconds, then it wanders
// on from where it landed. A slap during the stun is ignored.
//
// Base bots are set up by the map controller (SetUp → MOX_BotAIMovement::SetUp). Coil wanderers
// (`isBotOnlyWander`) only wander, at the speed of their coil kind, wearing a random bot name.
//
// The rigid body `rigid` is kinematic and fully frozen (126) while the agent walks the bot; a
// knock-back makes it dynamic and frees everything but the x and z rotations (80) for the stun.
#include <any>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "Bot/MOX_BotState.h"
#include "Data/MOX_BotData.h"
#include "Player/MOX_CharacterController.h"
#include "Engine/Core/Registry.h"

class MOX_BotAIMovement;

class MOX_BotAIController : public MOX_CharacterController {
 public:
  static constexpr int32_t kConstraintsKnockBack = 80;  // freeze rotation x and z
  static constexpr int32_t kConstraintsWalking = 126;   // freeze everything

  /// Scene: the bot's movement component.
  MOX_BotAIMovement* botMovement = nullptr;
  /// Scene: seconds of stun.
  float stunDuration = 3.f;
  MOX_BotState currentState = MOX_BotState::None;
  /// Scene: a coil wanderer.
  bool isBotOnlyWander = false;
  /// Scene: coil kind of a coil wanderer, 0 to 8.
  int32_t intTypeCoil = 0;
  /// Scene: the name list for coil wanderers.
  const MOX_BotDatabase* data = nullptr;

  /// The coil speed of a kind (m/s): 14.5 … 41 for kinds 0 to 8, 10 for any other.
  static float CoilSpeed(int32_t typeCoil);

  void SetUp(const std::vector<std::any>& ob);
  void BeSlap(glm::vec3 dir, float pow) override;
  /// Stops the running state routine and starts the new state's (a request for the current one is
  /// ignored; None starts nothing).
  void SetState(MOX_BotState newState);
  /// Coil wanderers: layer 3 of the model on, the coil speed, a random name.
  void SetCoilIfIsBotWander();

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Routine IeWander();
  Engine::Routine IeStunned();
  Engine::Routine IeKnockBack(glm::vec3 dir, float pow);
  Engine::RoutineHandle stateRoutine_;
  Engine::Registry<MOX_BotAIController>::Entry listed_{this};
};
