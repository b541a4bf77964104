#pragma once
// MOX_Attack — the player's slap. Attack() (the HUD's attack button) raises slap layer 5 and
// fires "attack", then refuses further slaps for timeDelayAttack seconds while the HUD's cooldown
// fill runs from 1 to 0. The hit window itself is opened and closed by the animation's events
// (MOX_AnimEvent). ChangeModelAttack shows the model of the worn hand-attack item.
#include <cstdint>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine::UI {
class Image;
}
class MOX_PlayerAnimationHandle;
class MOX_HandAttack;

class MOX_Attack : public Engine::Component {
 public:
  /// Scene: animation access.
  MOX_PlayerAnimationHandle* anim = nullptr;
  /// Scene: the hand that hits.
  MOX_HandAttack* handAttack = nullptr;
  /// The HUD's cooldown fill, taken at start.
  Engine::UI::Image* attackReduceFill = nullptr;
  /// A slap is cooling down.
  bool isAttack = false;
  bool canAttack = true;
  /// Scene: the holder of the hand-attack models.
  Engine::GameObject* itemHandAttack = nullptr;
  /// Cooldown, seconds.
  float timeDelayAttack = 1.f;
  /// Scene: one model per hand-attack item id.
  std::vector<Engine::GameObject*> attackObj;

  void Attack();
  /// Shows model `id` of attackObj (only that one); a negative id hides the holder.
  void ChangeModelAttack(int32_t id = -1);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  uint64_t clickId_ = 0;
};
