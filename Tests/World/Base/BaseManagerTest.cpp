// The player's base: restoring the slot states and brainrots, the yield total and its per-hour
// text, swaps and upgrades, unlocking by advertisement and by online reward, and bots' bases.
#include <gtest/gtest.h>

#include <set>

#include "BaseFixture.h"
#include "Engine/Core/Random.h"
#include "Engine/Storage/PrefStore.h"

namespace {

// Each test starts with a base that has no owner yet, and makes it the player's with SetPlayerData
// or a bot's with SetUpData before it uses the slots.
class BaseManagerTest : public BaseFixture {
 protected:
  std::vector<bool> LockShown() const {
    std::vector<bool> v;
    for (auto* s : slots) v.push_back(s->modelLock->activeSelf());
    return v;
  }
  // The list is indexed by slot, with -1 for an empty one, and may be shorter than the number of
  // slots.
  static std::vector<int32_t> StoredIds() { return MOX_SavePref::GetDataIdBrainrotHave(); }
};

// With nothing stored the defaults apply, and the restore still has to report itself complete
// although it places nothing.
TEST_F(BaseManagerTest, FirstRunOpensEightSlotsAndRestoresNothing) {
  RestorePlayerBase();
  EXPECT_TRUE(base->isCompleteSpawnBrainrotInBase);
  ASSERT_EQ(base->ListBasePutBrainrotUnlock().size(), 8u);
  for (int i = 0; i < kSlots; ++i) {
    EXPECT_EQ(slots[i]->isUnlock, i < 8) << i;
    EXPECT_EQ(slots[i]->modelLock->activeSelf(), i >= 8) << i;
    EXPECT_EQ(slots[i]->idxInBaseManager, i);
    EXPECT_FALSE(slots[i]->GetIsInBotFactory());
    EXPECT_EQ(slots[i]->brainrot, nullptr);
  }
  EXPECT_EQ(base->totalProfitPerSecond, 0);
  EXPECT_EQ(base->countBrainrotHave, 0);
  EXPECT_FALSE(base->CheckBaseUnlockFull());
  EXPECT_EQ(base->factoryNameText->text(), "你的基地");
  EXPECT_EQ(base->factoryNameText->color(), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(base->GetABasePut(), slots[0]);
}

// Fixes the two steps of a restore: code that reads the unlocked list right after SetPlayerData
// finds it empty, and has to wait for the completion flag.
TEST_F(BaseManagerTest, RestoreIsDeferredToTheRoutine) {
  base->SetPlayerData();
  // The states are loaded at once, the slots only open when the routine resumes.
  EXPECT_TRUE(base->isGetDataBasePut);
  EXPECT_FALSE(base->isCompleteSpawnBrainrotInBase);
  EXPECT_TRUE(base->ListBasePutBrainrotUnlock().empty());
  Frames(2);
  EXPECT_TRUE(base->isCompleteSpawnBrainrotInBase);
}

// One placement has to update the unit, the total, the wallet's text, both stored lists, the hand
// and the inventory together.
TEST_F(BaseManagerTest, PuttingABrainrotRaisesTheTotalAndThePerHourText) {
  RestorePlayerBase();
  auto record = Record(4, 100);
  HoldInHand(record);
  ASSERT_TRUE(player->isHaveBrainrotHand);
  slots[2]->ActionSetBrainrot(record, false);

  ASSERT_NE(slots[2]->brainrot, nullptr);
  EXPECT_EQ(slots[2]->brainrot->brainrotData, record);
  EXPECT_EQ(base->totalProfitPerSecond, 100);
  // 0.2 × 100 × 3600 = 72000.
  EXPECT_NE(perHourText->text().find(MOX_ConstName::NumberToWords(72000)), std::string::npos) << perHourText->text();
  // Both lists grow just far enough to reach the slot: slot 2 makes three entries, the first two
  // standing for empty slots.
  EXPECT_EQ(StoredIds(), (std::vector<int32_t>{-1, -1, 4}));
  auto stored = MOX_SavePref::GetDataBrainrotHave();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2]->nameBrainrot, record->nameBrainrot);
  // The hand is empty and the held item left the inventory.
  EXPECT_FALSE(player->isHaveBrainrotHand);
  EXPECT_TRUE(inventory->dataItemsInventoryOwned._list.empty());
}

// Covers a swap on a filled slot: the new record goes onto the unit already there, and the old
// record becomes an inventory item.
TEST_F(BaseManagerTest, SwapSendsTheOldBrainrotToTheInventory) {
  RestorePlayerBase();
  auto cheap = Record(1, 100), dear = Record(2, 300);
  slots[0]->ActionSetBrainrot(cheap, false);
  HoldInHand(dear);
  MOX_Brainrot* unit = slots[0]->brainrot;
  slots[0]->ActionSetBrainrot(dear, false);

  EXPECT_EQ(slots[0]->brainrot, unit) << "a swap keeps the slot's unit";
  EXPECT_EQ(unit->brainrotData, dear);
  // The old yield leaves the total as the new one enters: 100 - 100 + 300 = 300, not 400.
  EXPECT_EQ(base->totalProfitPerSecond, 300);
  ASSERT_EQ(inventory->dataItemsInventoryOwned._list.size(), 1u);
  const MOX_ItemData& item = inventory->dataItemsInventoryOwned._list[0];
  EXPECT_EQ(item._brainrotData, cheap);
  // The item's rank is looked up from the old record's productivity, not from the one that
  // replaced it.
  EXPECT_EQ(item._idxRank, MOX_GameController::Ins->GetIndexRank(100));
  EXPECT_EQ(StoredIds()[0], 2);
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::brainrot), nullptr) << "the old one is not taken in hand";
}

TEST_F(BaseManagerTest, UpgradeInPlaceMovesTheTotalByTheDifference) {
  RestorePlayerBase();
  auto record = Record(3, 100);
  slots[1]->ActionSetBrainrot(record, false);
  record->level = 1;  // what an upgrade does to the shared record
  slots[1]->SetDataLevelup(record);
  // Level 1 turns a yield of 100 into 110. The slot was already counted, so only the 10 may be
  // added; adding the whole new yield would give 210.
  EXPECT_EQ(base->totalProfitPerSecond, 110);
  EXPECT_EQ(MOX_SavePref::GetDataBrainrotHave()[1]->level, 1);
}

// Removal blanks the slot's entry in both lists instead of erasing it, because erasing would shift
// the later entries onto the wrong slots.
TEST_F(BaseManagerTest, RemovingEmptiesTheStoredSlot) {
  RestorePlayerBase();
  auto record = Record(3, 100);
  slots[1]->ActionSetBrainrot(record, false);
  base->RemoveBrainrotHave(record, 1);
  EXPECT_EQ(base->totalProfitPerSecond, 0);
  EXPECT_EQ(StoredIds()[1], -1);
  EXPECT_TRUE(MOX_SavePref::GetDataBrainrotHave()[1]->nameBrainrot.empty());
  EXPECT_FALSE(base->CheckHaveBrainrotId(3));

  // Only slots 0 and 1 have entries here, so slot 7 lies past the end: the call reports it and
  // must not take the record's 100 off the total.
  base->RemoveBrainrotHave(record, 7);  // never recorded
  EXPECT_TRUE(ErrorMentions("slot 7"));
  EXPECT_EQ(base->totalProfitPerSecond, 0);
}

// Slots can be unlocked out of order, so the store has to keep a state for each slot; a mere count
// of open slots would open slot 8 instead of 9 after the restart.
TEST_F(BaseManagerTest, UnlockedSlotNineKeepsItsBrainrotAcrossARestart) {
  RestorePlayerBase();
  slots[9]->ShowAdAndUnlock();  // no ad manager: unlocks at once
  EXPECT_TRUE(slots[9]->isUnlock);
  EXPECT_FALSE(slots[8]->isUnlock);
  slots[9]->ActionSetBrainrot(Record(7, 40, "Kept"), false);
  // 1 stands for open and 2 for locked.
  ASSERT_EQ(MOX_SavePref::GetDataBasePutUnlock(), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 2, 1}));

  DestroyWorld();
  Build();
  RestorePlayerBase();
  ASSERT_NE(slots[9]->brainrot, nullptr);
  EXPECT_EQ(slots[9]->brainrot->brainrotData->nameBrainrot, "Kept");
  EXPECT_EQ(slots[8]->brainrot, nullptr);
  EXPECT_FALSE(slots[8]->isUnlock);
  // The total is not carried over by the test: the restore has to work it out again from the
  // stored record.
  EXPECT_EQ(base->totalProfitPerSecond, 40);
  EXPECT_EQ(base->countBrainrotHave, 1);
  EXPECT_TRUE(base->CheckHaveBrainrotId(7));
}

// Damaged or inconsistent stored lists: the bad entries are skipped with an error line.
TEST_F(BaseManagerTest, RestoreSkipsEntriesThatPointNowhere) {
  // One damaged store: the id list, the length of the record list beside it and the text expected
  // in the error.
  struct Case {
    const char* name;
    std::vector<int32_t> ids;
    int records;            // how many records are stored
    const char* errorPart;  // what the error line names
  };
  // In the first row id 5 sits at index 8, which is locked by default. In the second it sits at
  // index 12 of a base with ten slots. In the third there are three ids but two records, so slot 1
  // can be filled and slot 2 has no record.
  const Case cases[] = {
      {"locked slot", {-1, -1, -1, -1, -1, -1, -1, -1, 5}, 9, "slot 8"},
      {"slot past the base", {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 5}, 13, "slot 12"},
      {"record list too short", {-1, 5, 6}, 2, "slot 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: the old world goes first, then the store is emptied and the damaged lists
    // written, and only then is the new world built and restored from them.
    DestroyWorld();
    Store().DeleteAll();
    errors.clear();
    MOX_SavePref::BrainrotList records;
    // An id of -1 gets a blank record, which keeps the two lists in step by index.
    for (int i = 0; i < c.records; ++i) records.push_back(c.ids[static_cast<size_t>(i)] == -1 ? std::make_shared<MOX_BrainrotData>() : Record(c.ids[static_cast<size_t>(i)], 10));
    MOX_SavePref::SetDataIdBrainrotHave(c.ids);
    MOX_SavePref::SetDataBrainrotHave(records);
    Build();
    RestorePlayerBase();
    EXPECT_TRUE(ErrorMentions(c.errorPart));
    // A skipped entry must not keep the restore from finishing.
    EXPECT_TRUE(base->isCompleteSpawnBrainrotInBase);
    int placed = 0;
    for (auto* s : slots) placed += s->brainrot != nullptr;
    // Only the third row holds a usable entry, id 5 on slot 1.
    EXPECT_EQ(placed, std::string(c.name) == "record list too short" ? 1 : 0);
  }
}

// The multiplier reaches open slots during the restore and a locked slot at the moment it is
// unlocked.
TEST_F(BaseManagerTest, RebirthStageGivesEveryUnlockedSlotItsMultiplier) {
  auto* mapGo = Engine::GameObject::CreateInactive("Map");  // never started: only its table is read
  auto* map = mapGo->AddComponent<MOX_MapController>();
  map->listDataRebirth.listDataRebirth = {{0, 1.f, {}, 0, {}}, {1, 1.5f, {}, 0, {}}};
  // Set by hand, because the inactive object never starts. The pointer is static and outlives the
  // world, so the test clears it again at its end.
  MOX_MapController::Ins = map;
  MOX_SavePref::SetDataRebirth(1);
  RestorePlayerBase();
  EXPECT_FLOAT_EQ(base->MultiProfit(), 1.5f);
  EXPECT_FLOAT_EQ(slots[0]->collectCoinZone->multi, 1.5f);
  EXPECT_FLOAT_EQ(slots[9]->collectCoinZone->multi, 1.f) << "a locked slot gets it when unlocked";
  slots[9]->ShowAdAndUnlock();
  EXPECT_FLOAT_EQ(slots[9]->collectCoinZone->multi, 1.5f);

  // The table has rows for stages 0 and 1 only, so stage 5 must be reported and fall back to a
  // multiplier of 1.
  MOX_SavePref::SetDataRebirth(5);  // past the table
  DestroyWorld();
  Build();
  // Cleared after the build, so the error checked below can only come from the restore.
  errors.clear();
  RestorePlayerBase();
  EXPECT_TRUE(ErrorMentions("rebirth stage 5"));
  EXPECT_FLOAT_EQ(base->MultiProfit(), 1.f);
  MOX_MapController::Ins = nullptr;
  Engine::GameObject::Destroy(mapGo);
}

// Each row begins with an empty store, so slots 8 and 9 are the locked ones every time.
TEST_F(BaseManagerTest, OnlineRewardUnlocksTheLowestLockedSlots) {
  struct Case {
    int32_t numUnlock;
    std::vector<bool> lockedAfter;  // slots 8 and 9
  };
  // A count of 1 opens slot 8 alone and 2 opens both. Zero or a negative count means no limit:
  // both locked slots open.
  const Case cases[] = {{1, {false, true}}, {2, {false, false}}, {0, {false, false}}, {-3, {false, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numUnlock);
    DestroyWorld();
    Store().DeleteAll();
    Build();
    RestorePlayerBase();
    base->UnlockBasePutFromOnlineRW(c.numUnlock);
    EXPECT_EQ(!slots[8]->isUnlock, c.lockedAfter[0]);
    EXPECT_EQ(!slots[9]->isUnlock, c.lockedAfter[1]);
    EXPECT_EQ(base->CheckBaseUnlockFull(), !c.lockedAfter[0] && !c.lockedAfter[1]);
    auto states = MOX_SavePref::GetDataBasePutUnlock();
    EXPECT_EQ(states[8], c.lockedAfter[0] ? 2 : 1);
    EXPECT_EQ(states[9], c.lockedAfter[1] ? 2 : 1);
  }
  // With every slot open nothing more happens.
  const auto before = base->ListBasePutBrainrotUnlock().size();
  // The last row left all ten slots open, so a further reward must not add a slot to the list a
  // second time.
  base->UnlockBasePutFromOnlineRW(1);
  EXPECT_EQ(base->ListBasePutBrainrotUnlock().size(), before);
}

// Runs the draw under twelve seeds, each in a new world, and checks the range, the absence of gaps
// and that the player's data stays untouched.
TEST_F(BaseManagerTest, BotBaseHoldsFiveToTenOnItsFirstSlotsAndStoresNothing) {
  MOX_ListDataBrainrot table;
  for (int i = 0; i < 4; ++i) table.listBrainrot.push_back(Record(i, 10 * (i + 1)));
  std::set<int> counts;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
    SCOPED_TRACE(seed);
    DestroyWorld();
    Build();
    // Seeded after the build, so that nothing drawn while building can shift the sequence.
    Engine::Random::Seed(seed);
    base->SetUpData("Bot", true);
    base->SpawnRandomBrainrotInBotBase(table);
    int n = 0;
    while (n < kSlots && slots[n]->brainrot) ++n;
    // `n` stops at the first empty slot, so a filled slot beyond it would be a gap.
    for (int i = n; i < kSlots; ++i) EXPECT_EQ(slots[i]->brainrot, nullptr) << "filled slots are the first ones";
    EXPECT_GE(n, 5);
    EXPECT_LE(n, 10);
    counts.insert(n);
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(slots[i]->GetIsInBotFactory());
      // Each bot brainrot is a copy, so a theft and upgrade leave the table alone.
      auto shown = slots[i]->brainrot->brainrotData;
      // Compares pointers, not values: a copy equals its table row in content but must be a
      // separate object.
      EXPECT_TRUE(std::none_of(table.listBrainrot.begin(), table.listBrainrot.end(),
                               [&](const auto& r) { return r == shown; }));
    }
    // The slots are filled, yet a bot's yield does not count towards this total.
    EXPECT_EQ(base->totalProfitPerSecond, 0);
    EXPECT_EQ(base->factoryNameText->color(), glm::vec4(1, 0, 0, 1));
    // These keys hold the player's own lists, which a bot's base would overwrite if it saved.
    EXPECT_FALSE(Store().HasKey(MOX_ConstName::DataIdBrainrotHave));
    EXPECT_FALSE(Store().HasKey(MOX_ConstName::DataBrainrotHave));
  }
  // Twelve seeds must give at least two different counts; a fixed number would pass the range
  // check above but fail here.
  EXPECT_GT(counts.size(), 1u) << "the count is drawn";

  errors.clear();
  // An empty table leaves nothing to draw from and must end in an error line.
  base->SpawnRandomBrainrotInBotBase(MOX_ListDataBrainrot{});
  EXPECT_TRUE(ErrorMentions("no brainrot"));
}

// Slot 0 of a bot's base is sure to be filled, since at least five are. Entering it with a
// brainrot in hand must neither swap the two nor empty the hand.
TEST_F(BaseManagerTest, BotSlotsIgnoreThePlayerAndRemoveKeepsNoList) {
  MOX_ListDataBrainrot table;
  table.listBrainrot.push_back(Record(1, 10));
  base->SetUpData("Bot", true);
  base->SpawnRandomBrainrotInBotBase(table);
  HoldInHand(Record(9, 99));
  slots[0]->OnPlayerEnter();
  EXPECT_EQ(slots[0]->brainrot->brainrotData->idBrainrot, 1);
  EXPECT_TRUE(player->isHaveBrainrotHand);
  // Removal from a bot's slot, as opposed to the player's, must not create the stored list.
  base->RemoveBrainrotHave(slots[0]->brainrot->brainrotData, 0);
  EXPECT_FALSE(Store().HasKey(MOX_ConstName::DataIdBrainrotHave));
}

// Walking into a slot: the real road from the hand onto the slot, the entry guard, locked slots.
TEST_F(BaseManagerTest, EnteringASlotWithABrainrotInHandPutsItThere) {
  RestorePlayerBase();
  HoldInHand(Record(5, 20));
  slots[3]->OnPlayerEnter();
  ASSERT_NE(slots[3]->brainrot, nullptr);
  EXPECT_EQ(base->totalProfitPerSecond, 20);

  // A second brainrot entering within the guard's 0.3 s is ignored, after it swaps.
  HoldInHand(Record(6, 30));
  slots[3]->OnPlayerEnter();
  EXPECT_EQ(slots[3]->brainrot->brainrotData->idBrainrot, 5);
  // 24 frames, enough for the 0.3 s guard to run out.
  Seconds(0.4);
  slots[3]->OnPlayerEnter();
  EXPECT_EQ(slots[3]->brainrot->brainrotData->idBrainrot, 6);
  // The swap replaces the yield of 20 with 30; a total of 50 would mean the old one was still
  // counted.
  EXPECT_EQ(base->totalProfitPerSecond, 30);

  // Entering with an empty hand changes nothing.
  Seconds(0.4);
  slots[4]->OnPlayerEnter();
  EXPECT_EQ(slots[4]->brainrot, nullptr);
}

// Entering a locked slot does not unlock it: the slot registers with the dispatcher and asks for
// the ring, and the unlock comes with the event that carries its id back.
TEST_F(BaseManagerTest, EnteringALockedSlotAsksForTheLoadingRing) {
  RestorePlayerBase();
  // Made after the restore, so the count of one below covers the entry alone.
  ZoneEventRecorder rec;
  slots[8]->OnPlayerEnter();
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].EventType, MOX_InGameEventType::StartShowLoadingZone);
  EXPECT_EQ(rec.events[0].E_ZoneType, MOX_ZoneType::BasePutBrainrotZone);
  EXPECT_FLOAT_EQ(rec.events[0].E_TimeDelay, 0.5f);
  // Ids are handed out from 0 in order of registration, so the first slot to register gets 0
  // whatever its index in the base.
  EXPECT_EQ(slots[8]->idListenEvent, 0);
  EXPECT_EQ(rec.events[0].E_IdListener, 0);
  ASSERT_EQ(listener->basePutBrainrots.size(), 1u);
  // The ring's end, through the dispatcher, unlocks the slot.
  MOX_InGameEvent::InBasePutBrainrotZone(slots[8]->idListenEvent);
  EXPECT_TRUE(slots[8]->isUnlock);
  EXPECT_EQ(MOX_SavePref::GetDataBasePutUnlock()[8], 1);

  // Registered once: a later entry keeps the id.
  Seconds(0.4);
  slots[9]->OnPlayerEnter();
  // Slot 9 is the second to register and gets the next id; slot 8 still holds 0.
  EXPECT_EQ(slots[9]->idListenEvent, 1);
}

}  // namespace
