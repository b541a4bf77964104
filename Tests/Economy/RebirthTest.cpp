// Rebirth in the whole game (headless, seed 1, the scripted advertisement network): refused
// without the money or a required brainrot, and at stage k the base yields with record k's
// multiplier, the player walks 0.1 × k faster, the gear of the stages left behind is open; the
// stage survives a restart; the last stage takes the button away. Then the table itself: a
// configuration text that is malformed, empty or priced below nothing falls back to the scene's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/UI/Button.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "Event/InGame/MOX_CollectCoinZone.h"
#include "Player/MOX_PlayerMoveController.h"
#include "StateDump.h"
#include "SupportChange/MOX_SavePref.h"
#include "Tests/World/Map/MapFixture.h"
#include "Tests/World/Map/OfferZonesGameFixture.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Popup/MOX_RebirthController.h"

namespace {

class RebirthGame : public OfferZonesGame {
 protected:
  static MOX_RebirthController* Popup() { return MOX_CanvasManager::Instance()->rebirthPopup; }
  static MOX_MapController* Map() { return MOX_MapController::Ins; }
  static const MOX_DataRebirth& Record(int k) { return Map()->listDataRebirth.listDataRebirth.at(k); }

  /// Puts brainrot `id` into the inventory.
  static void OwnInInventory(int32_t id) {
    auto record = std::make_shared<MOX_BrainrotData>(*Map()->GetBrainrotDataAtIndex(id));
    MOX_InventoryItemController::Instance()->AddItem(MOX_ItemData(MOX_ItemType::brainrot, id, id, 0, record), false);
  }
  /// Puts brainrot `id` on the first free slot of the player's base; the slot.
  static MOX_BasePutBrainrot* OwnOnBase(int32_t id) {
    auto record = std::make_shared<MOX_BrainrotData>(*Map()->GetBrainrotDataAtIndex(id));
    for (MOX_BasePutBrainrot* slot : Map()->basePlayer->listBasePutBrainrotUnlock)
      if (!slot->brainrot) {
        slot->ActionSetBrainrot(record, false);
        RunFor(0.1);
        return slot;
      }
    ADD_FAILURE() << "no free slot";
    return nullptr;
  }
  /// A new game on an empty data folder.
  void FreshGame() {
    GameBoot::Stop();
    std::filesystem::remove_all(dir);
    Boot();
  }
  static nlohmann::ordered_json Dumped() { return StateDump::Capture()["rebirth"]; }
};

TEST_F(RebirthGame, RefusedWithoutTheMoneyOrARequiredBrainrot) {
  const MOX_DataRebirth stage0 = Record(0);  // a copy: each case restarts the game
  ASSERT_GE(stage0.indexBrainrotNeed.size(), 2u) << "the table asks for two brainrots at stage 0";
  const int32_t a = stage0.indexBrainrotNeed[0], b = stage0.indexBrainrotNeed[1];
  struct Case {
    const char* name;
    int64_t wallet;  // relative to the cost
    bool ownA, ownB;
  };
  const Case cases[] = {
      {"one short of the cost, both owned", -1, true, true},
      {"the cost, the second missing", 0, true, false},
      {"twice the cost, the first missing", stage0.moneyRequire, false, true},
      {"the cost, neither owned", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshGame();
    if (c.ownA) OwnInInventory(a);
    if (c.ownB) OwnOnBase(b);
    const int64_t wallet = stage0.moneyRequire + c.wallet;
    SetWallet(wallet);
    Popup()->OnClickRebirthButton();
    RunFor(1.0);
    EXPECT_FALSE(Popup()->CheckCanRebirth());
    EXPECT_FALSE(Popup()->rebirthButton->interactable());
    EXPECT_EQ(Dumped()["can"], false);
    Popup()->Rebirth();
    RunFor(1.0);
    EXPECT_EQ(MOX_SavePref::GetDataRebirth(), 0);
    EXPECT_EQ(Wallet(), wallet);
    EXPECT_FLOAT_EQ(Map()->basePlayer->MultiProfit(), Record(0).multi);
    // The badge follows the money alone.
    EXPECT_EQ(Popup()->IsHaveNoti(), wallet >= stage0.moneyRequire);
  }
}

TEST_F(RebirthGame, AtStageKTheBaseYieldsWithRecordKsMultiplierAndThePlayerIsFaster) {
  // A brainrot on the base, the money and the required brainrots of each stage in turn.
  MOX_BasePutBrainrot* slot = OwnOnBase(Record(0).indexBrainrotNeed.at(0));
  ASSERT_NE(slot, nullptr);
  const int64_t perSecond = slot->collectCoinZone->productivity;
  ASSERT_GT(perSecond, 0);
  MOX_PlayerMoveController* mover = Player()->playerMove;
  const float baseSpeed = mover->MoveSpeed();
  const int stages = static_cast<int>(Map()->listDataRebirth.listDataRebirth.size());
  ASSERT_GE(stages, 3);
  for (int k = 1; k < 3; ++k) {
    SCOPED_TRACE("to stage " + std::to_string(k));
    const MOX_DataRebirth& from = Record(k - 1);
    for (int32_t id : from.indexBrainrotNeed) OwnInInventory(id);
    const int64_t spare = 1234;
    SetWallet(from.moneyRequire + spare);
    Popup()->OnClickRebirthButton();
    RunFor(1.0);
    ASSERT_EQ(Dumped()["can"], true);
    EXPECT_EQ(Dumped()["nextCost"], from.moneyRequire);
    for (int32_t gear : from.indexItemUnlock)
      EXPECT_FALSE(MOX_CanvasManager::Instance()->gearShopPopup->CheckHaveItem(gear)) << "gear " << gear << " locked before";
    Popup()->Rebirth();
    RunFor(2.0);  // the interstitial, then the rebirth
    EXPECT_EQ(MOX_SavePref::GetDataRebirth(), k);
    EXPECT_EQ(Wallet(), spare);
    EXPECT_FLOAT_EQ(Map()->basePlayer->MultiProfit(), Record(k).multi);
    for (int32_t gear : from.indexItemUnlock)
      EXPECT_TRUE(MOX_CanvasManager::Instance()->gearShopPopup->CheckHaveItem(gear)) << "gear " << gear << " open after";
    EXPECT_FALSE(Popup()->IsInQueue() && !Popup()->IsClosing()) << "the window closes";
    // The slot earns its yield times the new multiplier every second.
    const int64_t before = slot->collectCoinZone->profit;
    RunFor(3.0);
    const int64_t each = static_cast<int64_t>(static_cast<float>(perSecond) * Record(k).multi);
    EXPECT_EQ((slot->collectCoinZone->profit - before) % each, 0) << "gained " << slot->collectCoinZone->profit - before;
    EXPECT_GE(slot->collectCoinZone->profit - before, 2 * each);
    EXPECT_NEAR(mover->MoveSpeed(), baseSpeed + 0.1f * k * mover->speedMoverment, 1e-4f);
  }
  // Nothing else was reset: the brainrot still stands on its slot.
  EXPECT_NE(slot->brainrot, nullptr);
  // The stage, its multiplier and its speed survive a restart.
  Restart();
  EXPECT_EQ(MOX_SavePref::GetDataRebirth(), 2);
  EXPECT_FLOAT_EQ(Map()->basePlayer->MultiProfit(), Record(2).multi);
  EXPECT_NEAR(Player()->playerMove->speedRebirth, 0.2f, 1e-6f);
}

TEST_F(RebirthGame, RebirthNowNeedsNeitherMoneyNorBrainrotsButAPaidVideo) {
  SetWallet(1500);
  NextAdFails();
  Popup()->RebirthNow();
  RunFor(1.0);
  EXPECT_EQ(MOX_SavePref::GetDataRebirth(), 0) << "a video closed early gives nothing";
  Popup()->RebirthNow();
  RunFor(1.0);
  EXPECT_EQ(MOX_SavePref::GetDataRebirth(), 1);
  EXPECT_EQ(Wallet(), 1500);
  EXPECT_FLOAT_EQ(Map()->basePlayer->MultiProfit(), Record(1).multi);
}

TEST_F(RebirthGame, TheLastStageTakesTheButtonAwayAndGoesNoFurther) {
  const int last = static_cast<int>(Map()->listDataRebirth.listDataRebirth.size()) - 1;
  for (int k = 0; k < last; ++k) {
    Popup()->RebirthNow();
    RunFor(0.5);
  }
  ASSERT_EQ(MOX_SavePref::GetDataRebirth(), last);
  EXPECT_FALSE(MOX_CanvasManager::Instance()->rebirthBtn->activeInHierarchy());
  SetWallet(Record(last).moneyRequire + 10);
  Popup()->UpdateDataRebirth();
  EXPECT_FALSE(Popup()->CheckCanRebirth()) << "no stage to reach";
  Popup()->Rebirth();
  Popup()->RebirthNow();
  RunFor(1.0);
  EXPECT_EQ(MOX_SavePref::GetDataRebirth(), last);
  EXPECT_EQ(Wallet(), Record(last).moneyRequire + 10) << "nothing paid for nothing";
}

// ---- the table ------------------------------------------------------------------------------------

class RebirthTableTest : public MapFixture {};

constexpr const char* kSceneTable =
    R"({"listDataRebirth":[{"Id":0,"multi":1,"moneyRequire":100},{"Id":1,"multi":1.5,"moneyRequire":500}]})";

TEST_F(RebirthTableTest, AnUnusableEntryFallsBackToTheScenesTable) {
  struct Case {
    const char* name;
    const char* entry;  // configuration entry 3
    const char* scene;  // the scene's own text
    size_t stages;      // stages afterwards
    bool error;
  };
  const Case cases[] = {
      {"a good entry", R"({"listDataRebirth":[{"multi":1,"moneyRequire":7}]})", kSceneTable, 1, false},
      {"malformed", R"({"listDataRebirth":[{"multi":1,)", kSceneTable, 2, true},
      {"no stages", R"({"listDataRebirth":[]})", kSceneTable, 2, true},
      {"no table at all", R"({})", kSceneTable, 2, true},
      {"a negative price", R"({"listDataRebirth":[{"multi":1,"moneyRequire":-5},{"multi":2}]})", kSceneTable, 2, true},
      {"a negative multiplier", R"({"listDataRebirth":[{"multi":-1},{"multi":2}]})", kSceneTable, 2, true},
      {"a multiplier that is no number", R"({"listDataRebirth":[{"multi":null},{"multi":2}]})", kSceneTable, 2, true},
      {"both without stages", R"({"listDataRebirth":[]})", R"({"listDataRebirth":[]})", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Runtime::Reset();
    Store().OpenInMemory();
    errors.clear();
    Remote({{3, c.entry}});
    auto* go = Engine::GameObject::CreateInactive("Map");
    auto* map = go->AddComponent<MOX_MapController>();
    map->dataRebirth = c.scene;
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(map->listDataRebirth.listDataRebirth.size(), c.stages);
    EXPECT_EQ(ErrorMentions("rebirth table"), c.error);
    for (const MOX_DataRebirth& row : map->listDataRebirth.listDataRebirth) EXPECT_GE(row.moneyRequire, 0);
    // Without stages there is nothing to advance to, and nothing to pay.
    if (c.stages == 0) {
      map->SetDataRebirth();
      EXPECT_EQ(MOX_SavePref::GetDataRebirth(), 0);
      EXPECT_EQ(map->GetDataBuild().moneyRequire, 0);
    }
  }
}

}  // namespace
