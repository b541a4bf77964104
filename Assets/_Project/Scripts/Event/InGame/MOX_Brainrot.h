#pragma once
// MOX_Brainrot — the pooled scene object that shows one brainrot (or lucky block) at one place in
// the world and offers what can be done with it there:
// - in a head room: a countdown runs (the room replaces the brainrot at 0); the player can pick it
//   up and carry it away (a pick-up sign shows while the player stands in the unit's volume);
// - on a slot of the player's base: pick up into the inventory, upgrade, open a lucky block;
// - on a slot of a bot's base: steal it after standing in its volume for timeDelayZone seconds.
// A unit never travels with its record: another unit shows the same shared record at the new place.
//
// Labels are world texts, the prompts and pointers plain objects; all are set by the scene builder
// (any of them may be missing: a missing label is skipped). Returning the unit to the pool
// deactivates it, which ends every routine it runs (countdown, money wait, steal cooldown, roll).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Data/MOX_BrainrotData.h"
#include "Engine/Core/Object.h"
#include "Engine/Tween/Tween.h"

class MOX_Boss;
class MOX_MiniHeadRoom;
class MOX_BasePutBrainrot;
class MOX_PlayerProcessing;
class MOX_Interactive;
namespace Engine::UI {
class WorldText;
}

class MOX_Brainrot : public Engine::Component {
 public:
  /// Advertisements needed for a steal, by rank index, before remote-configuration entry 10.
  static inline const std::vector<int32_t> kDefaultNumAdSteal = {0, 1, 2, 3, 4, 5, 6};
  /// Seconds the player's canSteal stays cleared after a steal interaction.
  static constexpr double kStealCooldownSeconds = 5.0;

  // ---- scene references ------------------------------------------------------------------------
  MOX_Interactive* pickInteractive = nullptr;           // pick up from a base slot
  MOX_Interactive* pickMiniInteract = nullptr;          // pick up in a head room
  MOX_Interactive* upgradeInteractive = nullptr;
  MOX_Interactive* stealInteractive = nullptr;
  MOX_Interactive* openLuckyBlockInteractive = nullptr;
  Engine::UI::WorldText* timeText = nullptr;
  Engine::UI::WorldText* variantText = nullptr;
  Engine::UI::WorldText* nameText = nullptr;
  Engine::UI::WorldText* rankText = nullptr;
  Engine::UI::WorldText* productivityText = nullptr;
  Engine::UI::WorldText* levelText = nullptr;
  Engine::UI::WorldText* upgradePriceText = nullptr;
  Engine::UI::WorldText* stealAdText = nullptr;
  Engine::GameObject* stealFreeText = nullptr;
  Engine::GameObject* upgradeAdObj = nullptr;
  Engine::GameObject* interactMiniZoneGroup = nullptr;  // the head-room pick-up prompt
  Engine::GameObject* interactInBaseGroup = nullptr;    // the base-slot prompts
  Engine::GameObject* infoGroup = nullptr;              // all labels
  Engine::GameObject* iconTutPickRoom = nullptr;
  Engine::GameObject* iconTutUpgrade = nullptr;
  Engine::Transform* posSpawnModel = nullptr;           // where the model hangs (the unit itself when unset)
  Engine::Transform* posEffect = nullptr;               // where the effect hangs (the unit itself when unset)

  // ---- state, in declaration order -------------------------------------------------------------
  MOX_Boss* boss = nullptr;
  Engine::GameObject* effect = nullptr;
  std::shared_ptr<MOX_BrainrotData> brainrotData;
  int32_t timeCountDown = 0;
  std::string nameBrainrot;
  std::string rank;
  std::string refRank;
  int32_t idxRank = 0;
  glm::vec4 refColorRank{1.f};
  int64_t productivity = 0;
  int32_t level = 0;
  int64_t upgradePrice = 0;
  int32_t numAdSteal = 0;
  int32_t numAdWatched = 0;
  std::vector<int32_t> dataNumAdSteal = kDefaultNumAdSteal;
  Engine::GameObject* modelBrainrot = nullptr;
  bool isInBase = false;
  MOX_MiniHeadRoom* headRoom = nullptr;
  MOX_BasePutBrainrot* basePut = nullptr;
  bool isPauseCooldown = false;
  MOX_PlayerProcessing* player = nullptr;
  Engine::RoutineHandle countdownRoutine;
  bool isUseAd = true;
  float timeDelayZone = 1.f;
  int32_t idListener = -1;
  int32_t CachedRankIndex = 0;
  int64_t CachedBaseProductivity = 0;
  bool IsLucky = false;
  bool isShowBtnDrop = true;
  bool isUseAdUpgrade = false;
  Engine::RoutineHandle moneyWaitRoutine;
  std::vector<std::shared_ptr<MOX_BrainrotData>> brainrotDataLuckyBlock;
  bool isRolling = false;
  Engine::Tween hueTween;
  float durationChangeColor = 1.f;

  // ---- properties that write their labels ------------------------------------------------------
  int32_t TimeCountDown() const { return timeCountDown; }
  void TimeCountDown(int32_t value);
  const std::string& NameBrainrot() const { return nameBrainrot; }
  void NameBrainrot(const std::string& value);
  const std::string& Rank() const { return rank; }
  void Rank(const std::string& value);
  int64_t Productivity() const { return productivity; }
  void Productivity(int64_t value);
  int32_t Level() const { return level; }
  /// Also writes the record's level.
  void Level(int32_t value);
  int64_t UpgradePrice() const { return upgradePrice; }
  /// Also runs the money check of the upgrade button.
  void UpgradePrice(int64_t value);
  MOX_Boss* Boss() const { return boss; }
  MOX_MiniHeadRoom* HeadRoom() const { return headRoom; }
  MOX_BasePutBrainrot* BasePut() const { return basePut; }

  // ---- called by other parts of the game -------------------------------------------------------
  /// (Re)builds the unit for `data` at a place: a head room (isInBase false) or a base slot.
  /// A null record is refused with an error line and the unit is left as it was.
  void SetupBrainrot(std::shared_ptr<MOX_BrainrotData> data, bool isInBase, MOX_MiniHeadRoom* headRoom = nullptr,
                     MOX_BasePutBrainrot* basePut = nullptr, MOX_Boss* boss = nullptr);
  /// Asks the owning head room, if any, to put a new brainrot on this unit.
  void SetAnotherBrainrot();
  /// The steal zone's loading ring completed.
  void ActionInteractSteal();
  /// Stores isPauseCooldown and stops the countdown if one runs.
  void SetPauseCooldown(bool value);
  void SetPickRoomTut(bool isOn = true);
  void SetTutUpgrade(bool isOn = true);

  // ---- actions bound to the signs --------------------------------------------------------------
  void ActionPickBrainrot();
  void ActionUpgradeBrainrot(bool isAd);
  void ActionStealBrainrot();
  void ActionOpenLuckyBlock();

  // ---- steps, public for the rooms and tests ---------------------------------------------------
  void SetupVariantTextAndEffect(int32_t typeVariant);
  void StealBrainrotComplete();
  /// The steal price of rank r (CachedRankIndex, numAdSteal, the steal labels).
  void SetStealPrice(int32_t r);
  /// Applies remote-configuration entries 10 and 16 when the configuration has fetched. Entry 10
  /// must be integers joined by "|"; an empty or non-numeric piece is an error line and the counts
  /// are kept.
  void ReadRemoteConfig();

  // ---- the unit's trigger volume (what OnTriggerEnter/Stay/Exit do for a body) ----------------
  /// Only the body tagged "Player" counts: on a bot's slot it starts the steal ring.
  void OnBodyEnter(Engine::GameObject* body);
  /// In a head room it shows the pick-up prompt while the player stands in the volume.
  void OnBodyStay(Engine::GameObject* body);
  /// Cancels the steal ring (bot's slot) or hides the pick-up prompt.
  void OnBodyExit(Engine::GameObject* body);

 protected:
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerStay(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;

 private:
  Engine::Routine Ie_SpawnAnotherBrainrot();
  Engine::Routine Ie_WaitMoney();
  // Run by the player: the unit may be back in the pool (inactive) by the time a steal completes.
  static Engine::Routine Ie_StealCooldown(Engine::Weak<MOX_PlayerProcessing> player);
  Engine::Routine Ie_StartRollLuckyBlock();
  void SetModel(int32_t idBrainrot);
  void ReturnModel();
  void ReturnEffect();
  void HangEffect(Engine::GameObject* fx);
  void SetHeadRoomInteractions();
  void PickFromSlot();
  void StopHueCycle();
  bool SlotIsInBotBase() const;
  bool IsPlayerBody(Engine::GameObject* body) const;
  bool IsStealSlot() const;
  MOX_PlayerProcessing* FindPlayer();
  void EndRollModels();
  bool started_ = false;
  bool rollGrown_ = false;
  struct RollModel {
    Engine::GameObject* model;
    glm::vec3 scale;  // the pool's scale, restored before the model goes back
  };
  std::vector<RollModel> rollModels_;
  void ReleaseRollModel(Engine::GameObject* model);
};
