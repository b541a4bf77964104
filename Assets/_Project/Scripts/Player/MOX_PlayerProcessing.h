#pragma once
// MOX_PlayerProcessing — the player's game state outside movement: the carry of a brainrot taken
// from a head room, the brainrot held in hand, the boss chasing the carrier, teleports, whether
// the player stands on the safe side of a safe line, the gear in hand (hand attack, spring speed),
// death in dead zones (with the revive offer when a "B..." zone kills and advertisements are on),
// the tutorial's guide line and the carpet. MOX_GameManager::playerBehaviour holds the one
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
class MOX_CameraPlayerController;
class MOX_PlayerAnimationHandle;
class MOX_Attack;
class MOX_ChangeSkinPlayer;

enum class MOX_TeleportType : int32_t { Base = 0, Shop = 1 };

class MOX_PlayerProcessing : public Engine::Component {
 public:
  static inline const char* kPlayerTag = "Player";
  static inline const char* kDeadzoneTag = "Deadzone";
  static constexpr float kDeathDelay = 2.f;
  static constexpr float kTeleportColliderOff = 0.1f;
  static constexpr float kGuideLineLift = 0.5f;

  /// Scene: the pivot holding the visible character; its yaw is the facing; hidden while dead.
  Engine::Transform* playerRotation = nullptr;
  /// Scene: the player camera.
  MOX_CameraPlayerController* camPlayer = nullptr;
  /// Scene: animation access.
  MOX_PlayerAnimationHandle* animPlayer = nullptr;
  /// Scene: the slap.
  MOX_Attack* playerAttack = nullptr;
  /// Scene: movement (speed factors written by the carry).
  MOX_PlayerMoveController* playerMove = nullptr;
  /// Scene: the skins and worn items; a brainrot in hand hangs at its PosThief.
  MOX_ChangeSkinPlayer* skinPlayer = nullptr;
  /// Scene: where a brainrot in hand hangs without skins; the body itself when unset too.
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
  /// The HUD's free base teleport, shop teleport and advertisement base teleport buttons (taken
  /// from MOX_CanvasManager at start).
  Engine::GameObject* teleBaseBtn = nullptr;
  Engine::GameObject* teleShopBtn = nullptr;
  Engine::GameObject* teleBaseAdBtn = nullptr;
  /// Scene: spring-speed values by item id; replaced by configuration entry 25 when it arrived.
  std::vector<float> listUpSpeedValue{0.45f, 0.65f, 0.9f, 1.1f, 1.45f, 1.85f, 2.3f, 2.7f, 3.1f};
  /// The spring-speed list has been read (or the attempt made).
  bool isGetDataListUpSpeedValue = false;
  /// The death sequence is running.
  bool isDelayDead = false;
  /// Scene: shown when the player dies.
  Engine::GameObject* effectDeath = nullptr;
  /// Scene: the tutorial's two-point guide line (shown while active) and its points.
  Engine::GameObject* arrowTut = nullptr;
  glm::vec3 arrowPoints[2]{glm::vec3(0.f), glm::vec3(0.f)};
  /// Scene: the transform the guide line starts at (the body when unset).
  Engine::Transform* playerTrans = nullptr;
  /// The guide line is wanted; tutorials clear it to end the line.
  bool activeArrow = false;
  /// The flying carpet is in use.
  bool isCarpet = false;
  /// Mirror of the move controller's jump state.
  bool isJumping = false;
  /// The revive offer is open (the player lies dead in place, waiting for an answer).
  bool isReviveOffer = false;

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
  /// Inventory: wear (id) or remove the hand-attack item.
  void SetUseHandAttack(bool isUseHand, int32_t id);
  /// Inventory: equip or remove spring speed of item `id` (waits for the spring-speed list).
  void SetChangeSpringSpeed(bool isUseSpringSpeed, int32_t id);
  /// Reads configuration entry 25 into listUpSpeedValue when the fetch is complete.
  void SetListUpSpeedValue();
  /// Tutorial: shows the guide line from the player to `target`.
  void SetTutorial(glm::vec3 target);
  /// The HUD's carpet booster.
  void SetCarpet(bool isUse);
  /// Death: the carry ends (the brainrot goes back to its room), the body disappears and 2 s later
  /// it stands at the own base again. Bosses call it when they catch the player; a dead-zone
  /// contact calls it too. Ignored while a death runs.
  void Die();
  /// The revive offer's answers.
  void Revive();
  void DeclineRevive();
  /// Alive: not dying and not lying dead under the revive offer.
  bool IsAlive() const { return !isDelayDead && !isReviveOffer; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnCollisionEnter(const Engine::Collision& c) override;
  void OnTriggerEnter(Engine::Collider* other) override;

 private:
  Engine::Routine Ie_Teleport(glm::vec3 position, float yaw, bool isChangeRotate);
  Engine::Routine IeDeath();
  Engine::Routine IeSpringSpeed(bool isUseSpringSpeed, int32_t id);
  Engine::Routine IeGuideLine();
  /// Hands the guide line's two points to its ribbon.
  void DrawGuideLine();
  void CheckDeadzone(Engine::GameObject* other);
  void SetCarryLayer(bool on);
  void ShowTeleportButtons(bool freeShown);
  void ShowDropButton(bool shown);
  void SetBodyAlive(bool alive);
  Engine::RoutineHandle guideLine_{};
  uint64_t hudIds_[4]{};
  bool hudHooked_ = false;
  void AttachModelInHand(int32_t idBrainrot);
  void ReturnModelInHand();
  void FreeBoss();
};
