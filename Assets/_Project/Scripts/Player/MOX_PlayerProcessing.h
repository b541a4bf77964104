#pragma once
// MOX_PlayerProcessing — the player's game state outside movement: the carry of a brainrot taken
// from a head room, the brainrot held in hand, the boss chasing the carrier, teleports, and whether
// the player stands on the safe side of a safe line. MOX_GameManager::playerBehaviour holds the one
// instance. Its object is the player's body and carries the tag "Player" (set at creation when the
// scene left it untagged), which is what zones react to.
//
// Two ways a brainrot gets into the hand:
// - the carry (SetGetBrainrot from a head-room unit): not owned until GetComplete (safe line or
//   base teleport); CancleGetBrainrot / CancelBrainrotClickDrop put it back on its unit;
// - the held item (SetUseBrainrot from the inventory): already owned; SetOffBrainrot empties the
//   hand when a base slot takes it.
//
// In hand, a pooled model of the brainrot hangs at `posHand` at half scale; every road that gives
// it back restores its scale first.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "Data/MOX_BrainrotData.h"
#include "Engine/Core/Object.h"

class MOX_Brainrot;
class MOX_Boss;
class MOX_PlayerMoveController;

enum class MOX_TeleportType : int32_t { Base = 0, Shop = 1 };

class MOX_PlayerProcessing : public Engine::Component {
 public:
  static inline const char* kPlayerTag = "Player";

  /// Scene: the pivot holding the visible character; its yaw is the facing.
  Engine::Transform* playerRotation = nullptr;
  /// Scene: movement (speed factors written by the carry).
  MOX_PlayerMoveController* playerMove = nullptr;
  /// Scene: where a brainrot in hand hangs (the skin's thief point); the body itself when unset.
  Engine::Transform* posHand = nullptr;
  /// Record of the brainrot in hand (carried or held); none when the hand is empty.
  std::shared_ptr<MOX_BrainrotData> dataBrainrotInHand;
  /// A brainrot model is in the hand.
  bool isHaveBrainrotHand = false;
  /// The pooled model shown in the hand.
  Engine::GameObject* brainrotInHandCur = nullptr;
  /// During the carry: the head-room unit it was taken from.
  MOX_Brainrot* brainrotGetCur = nullptr;
  /// The carry is in progress.
  bool isGet = false;
  /// The base teleport needs an advertisement (true exactly during the carry).
  bool isUseAdTeleport = true;
  /// The player may start a steal; cleared for 5 s after each steal interaction.
  bool canSteal = true;
  /// The boss chasing the player; none when no boss chases.
  MOX_Boss* boss = nullptr;
  /// idBoss of the chasing boss (its head room's index); -1 when none.
  int32_t idZoneGetBrainrot = -1;
  /// The player stands on the safe side of the last safe line it crossed.
  bool isInSaveZone = false;

  bool IsHaveBrainrotHand() const { return isHaveBrainrotHand; }
  bool IsUseAdTeleport() const { return isUseAdTeleport; }
  void IsUseAdTeleport(bool value);

  /// Starts the carry of `data` taken from head-room unit `brainrot`; nothing while carrying.
  void SetGetBrainrot(std::shared_ptr<MOX_BrainrotData> data, MOX_Brainrot* brainrot, bool isShowBtnDrop);
  /// Drop button and death: ends the carry, puts the brainrot back, frees the boss.
  void CancelBrainrotClickDrop();
  /// Ends the carry; with isPutBrainrotAgain the unit it came from shows it again.
  void CancleGetBrainrot(bool isPutBrainrotAgain = true);
  /// The carried brainrot becomes owned: its room refills the unit, the inventory gets the record
  /// and it stays in the hand as a held item.
  void GetComplete();
  /// Inventory: select (true) or deselect the held brainrot.
  void SetUseBrainrot(bool isUseBrainrot, std::shared_ptr<MOX_BrainrotData> data);
  /// Shows or clears the held brainrot; nothing while carrying.
  void PickBrainrotItem(bool isPickup, std::shared_ptr<MOX_BrainrotData> data, bool isSetupBrainrot);
  /// A base slot took the held brainrot: empties the hand.
  void SetOffBrainrot();
  /// Sets the facing to a yaw of rotateY degrees.
  void RotatePlayer(float rotateY = 0.f);
  /// Base or shop teleport (the HUD buttons). During the carry the base teleport costs a rewarded
  /// advertisement (when advertisements are on) and completes the carry.
  void TeleportPlayer(MOX_TeleportType _typeTele);
  /// Teleports the body to `pos` (teleport zones, scripts).
  void TeleportPlayer(Engine::Transform* pos, float rotatePlayerY, bool isChangeRotate = true);
  /// A boss targets the player.
  void SetBoss(MOX_Boss* newBoss);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Routine Ie_Teleport(glm::vec3 position, float yaw, bool isChangeRotate);
  void AttachModelInHand(int32_t idBrainrot);
  void ReturnModelInHand();
  void FreeBoss();
};
