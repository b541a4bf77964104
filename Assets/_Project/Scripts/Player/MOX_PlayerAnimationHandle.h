#pragma once
// MOX_PlayerAnimationHandle — the one door through which player code drives the character's
// animator, with the game's parameter names (MOX_ConstName) and layer numbers:
//   layer 3 carpet, 4 holding a brainrot, 5 slapping, 6 spring speed (weight 1 on, 0 off).
// Without an animator every call does nothing (a skin without animation).
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {
class Animator;
}

class MOX_PlayerAnimationHandle : public Engine::Component {
 public:
  static constexpr int32_t kLayerCarpet = 3;
  static constexpr int32_t kLayerCarry = 4;
  static constexpr int32_t kLayerAttack = 5;
  static constexpr int32_t kLayerSpringSpeed = 6;

  /// The current animator (one of playerAnims).
  Engine::Animator* _playerAnim = nullptr;
  /// Scene: one animator per skin.
  std::vector<Engine::Animator*> playerAnims;
  /// The layer last set.
  int32_t layerAnimCur = -1;

  /// _playerAnim = playerAnims[idAnim]; an id outside the list is refused with an error line.
  void SetAnimPlayer(int32_t idAnim);
  /// Layer idLayer's weight = 1 (status) or 0.
  void SetLayer(int32_t idLayer, bool status);
  void SetFloatAnim(const std::string& state, float value);
  void SetBool(const std::string& state, bool condition);
  void SetTrigger(const std::string& state);

 protected:
  void Awake() override;
};
