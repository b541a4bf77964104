#pragma once
// MOX_ChangeSkinPlayer — the player's look: one base model per skin id (`listBase`, the worn one
// active), and the worn items whose holders (`listItems`: the hand-attack holder, the spring-speed
// item, the carpet, the carry point) sit on the attachment points of the worn skin
// (`DataItemSkins[id].PosSkins`, in the order of `listItems`). The skin shop dresses the player
// through SetSkin; the player's gear and the carpet booster put items on and off, and the matching
// animation layers (3 carpet, 6 spring speed) follow them. Nothing here is stored.
#include <cstdint>
#include <vector>

#include "Engine/Core/Object.h"

class MOX_PlayerAnimationHandle;

/// The attachment points of one skin, one per worn-item holder.
struct MOX_DataItemSkin {
  std::vector<Engine::Transform*> PosSkins;
};

class MOX_ChangeSkinPlayer : public Engine::Component {
 public:
  MOX_PlayerAnimationHandle* playerAnimationHandle = nullptr;  // scene
  std::vector<Engine::GameObject*> listBase;                   // scene: the base model of each skin, by skin id
  std::vector<Engine::Transform*> listItems;                   // scene: the worn-item holders
  std::vector<MOX_DataItemSkin> DataItemSkins;                 // scene: attachment points per skin id
  Engine::Transform* postThief = nullptr;                      // scene: the carry point
  int32_t idSpringSpeedUsed = -1;                              // the worn spring-speed item, -1 none
  std::vector<Engine::GameObject*> listItemSpringSpeed;        // scene: the spring-speed models, by id
  bool isUseCarpet = false;
  Engine::GameObject* carpetObj = nullptr;                     // scene: the carpet model
  int32_t idSkin = 0;                                          // the skin worn

  /// Where a brainrot in hand is held.
  Engine::Transform* PosThief() const { return postThief; }

  /// Shows base model `id` only, then SetUpSkin(id). An id without a model logs an error line and
  /// changes nothing.
  void SetSkin(int32_t id);
  /// Moves every worn-item holder onto skin `id`'s attachment points (local position and rotation
  /// zero), takes that skin's animator and re-applies the item layers. A skin without a full set
  /// of points leaves the holders where they are, with an error line.
  void SetUpSkin(int32_t id);
  /// Layer 6 on exactly when a spring-speed item is worn, layer 3 exactly when the carpet is.
  void CheckUseItem();
  /// Wears spring-speed item `idUse` (isUse) or none: only its model shows; layer 6 follows.
  void SetUseSpringSpeed(bool isUse, int32_t idUse);
  /// Shows or hides the carpet (only on a change); layer 3 follows.
  void SetUseCarpet(bool isUse);
};
