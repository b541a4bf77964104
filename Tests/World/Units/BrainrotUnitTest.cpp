// The brainrot unit: set-up per place, labels, the countdown, picking up, upgrading, stealing and
// the lucky-block roll.
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <tuple>

#include "Engine/Services/Analytics.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Tests/World/Units/UnitsFixture.h"

// Drives a single brainrot unit through its life and checks the labels, signs, events and shared
// game state that result. A test builds a unit, gives it a record through SetupBrainrot together
// with either a head room or a slot, triggers an action or lets simulated time pass, then reads
// the unit back along with the player, boss, inventory, wallet or pool. Record and unit must be in
// place before an action is called, because the actions work on whatever the last set-up left.
// Room supplies the head-room side; the parameterised classes reuse it for variants and steal
// prices.
class BrainrotUnitTest : public UnitsFixture {
 protected:
  /// A head room with one place and a boss, holding nothing yet.
  MOX_MiniHeadRoom* Room(int places = 1) {
    auto* go = Child("Room", root->transform());
    auto* room = go->AddComponent<MOX_MiniHeadRoom>();
    // The unit fills the room's places from this list, so the number of entries decides how many
    // units SetUpBrainrot creates; one place gives a listBrainrot of size 1.
    for (int i = 0; i < places; ++i) room->posSpawnBrainrot.push_back(Child("Place", go->transform())->transform());
    auto* bossGo = Child("Boss", go->transform());
    room->bossRoom = bossGo->AddComponent<MOX_Boss>();
    // This id comes back as the player's idZoneGetBrainrot once a pick-up starts, so the pick-up
    // test relies on the 2.
    room->bossRoom->idBoss = 2;
    // The only record of the room's table, at rank 0. Replacement draws can therefore be
    // recognised by id 5, while tests put units with other ids in place first.
    room->dataBrainrotByType.AddWorkerData(Record(5, 10), 0);
    return room;
  }
};

// ---- set-up ------------------------------------------------------------------------------------

TEST_F(BrainrotUnitTest, HeadRoomSetUpShowsOnlyThePickUpSignAndStartsTheCountdown) {
  MOX_Brainrot* u = StartedUnit();
  MOX_MiniHeadRoom* room = Room();
  auto r = Record(3, 150, 45);
  // The flag after the record chooses between head room (false) and base slot (true). Room, slot
  // and boss follow it, and a head-room call passes null for the slot.
  u->SetupBrainrot(r, false, room, nullptr, room->bossRoom);

  EXPECT_EQ(u->brainrotData, r);  // shared, not copied
  EXPECT_EQ(u->timeText->text(), "45s");
  EXPECT_EQ(u->nameText->text(), "Brainrot 3");
  EXPECT_EQ(u->rankText->text(), "Rare");  // 150 lies between 100 and 600
  EXPECT_EQ(u->idxRank, 2);
  EXPECT_EQ(u->productivityText->text(), "$150/s");
  EXPECT_TRUE(Shown(u->timeText));
  EXPECT_FALSE(Shown(u->levelText));
  EXPECT_FALSE(Shown(u->interactInBaseGroup));
  EXPECT_TRUE(Shown(u->pickMiniInteract));
  for (auto* hidden : {u->pickInteractive, u->upgradeInteractive, u->stealInteractive, u->openLuckyBlockInteractive})
    EXPECT_FALSE(Shown(hidden));
  ASSERT_NE(u->modelBrainrot, nullptr);
  EXPECT_EQ(u->modelBrainrot->name(), "Model3");
  EXPECT_EQ(u->modelBrainrot->transform()->parent(), u->posSpawnModel);
  EXPECT_EQ(u->Boss(), room->bossRoom);
  EXPECT_EQ(u->HeadRoom(), room);

  // The extra 0.05 seconds carries the clock safely past the second tick without nearing the
  // third: 45 less two ticks is 43.
  Seconds(2.05);
  EXPECT_EQ(u->TimeCountDown(), 43);
  EXPECT_EQ(u->timeText->text(), "43s");
}

// One row of the variant table: the value written into the record, then what the unit should
// display for it.
struct VariantCase {
  int32_t variant;
  bool labelShown;
  std::string label;
  std::string effect;  // name of the effect object, empty for none
};

class BrainrotVariantTest : public BrainrotUnitTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(BrainrotVariantTest, VariantLabelAndEffect) {
  const VariantCase& c = GetParam();
  MOX_Brainrot* u = StartedUnit();
  auto r = Record(1, 10);
  // The variant must be on the record before set-up, since set-up is where label and effect are
  // chosen.
  r->typeVariant = c.variant;
  u->SetupBrainrot(r, false, Room());
  EXPECT_EQ(Shown(u->variantText), c.labelShown);
  if (c.labelShown) { EXPECT_EQ(u->variantText->text(), c.label); }
  if (c.effect.empty()) {
    EXPECT_EQ(u->effect, nullptr);
  } else {
    // An assertion that ends the test here, as the next lines dereference the effect.
    ASSERT_NE(u->effect, nullptr);
    EXPECT_EQ(u->effect->name(), c.effect);
    EXPECT_EQ(u->effect->transform()->parent(), u->posEffect);
  }
}

// The effect index is the variant less one, so variant 4 shows Gold with Fx3 and variant 6 shows
// Celestial with Fx5. Variant 0 has neither label nor effect.
INSTANTIATE_TEST_SUITE_P(Variants, BrainrotVariantTest,
                         ::testing::Values(VariantCase{0, false, "", ""}, VariantCase{1, true, "Diamond", "Fx0"},
                                           VariantCase{4, true, "Gold", "Fx3"}, VariantCase{5, true, "Rainbow", "Fx4"},
                                           VariantCase{6, true, "Celestial", "Fx5"}),
                         [](const auto& info) { return info.param.label.empty() ? std::string("Plain") : info.param.label; });

// The hue cycle runs over time on its own, so a unit that gets a new record must end it or the old
// animation would go on recolouring the label.
TEST_F(BrainrotUnitTest, RainbowLabelCyclesItsHueAndStopsWhenTheUnitIsReset) {
  MOX_Brainrot* u = StartedUnit();
  auto r = Record(1, 10);
  r->typeVariant = 5;
  u->SetupBrainrot(r, false, Room());
  Seconds(0.25);
  const glm::vec4 quarter = u->variantText->color();
  EXPECT_NE(quarter, glm::vec4(1.f));  // a quarter of a hue cycle is no longer white
  // The same room is passed again, so only the record changes; the new one keeps its default
  // variant.
  u->SetupBrainrot(Record(2, 10), false, u->HeadRoom());
  // Sampled after the second set-up, not before it: the set-up itself may change the colour, and
  // only movement after that would show a cycle still running.
  const glm::vec4 after = u->variantText->color();
  Seconds(0.3);
  EXPECT_EQ(u->variantText->color(), after);  // the cycle was stopped
}

TEST_F(BrainrotUnitTest, SlotSetUpShowsTheSignsOfTheOwner) {
  // The slot's owner decides: the player's slot offers pick and upgrade, a bot's slot the steal.
  auto* slotGo = Child("Slot", root->transform());
  slotGo->SetActive(false);  // the slot's own behaviour is not under test
  auto* slot = slotGo->AddComponent<MOX_BasePutBrainrot>();
  // A fresh unit is built for each owner, so signs left on by the first pass cannot satisfy the
  // checks of the second.
  for (bool bot : {false, true}) {
    SCOPED_TRACE(bot);
    slot->isInFactoryBot = bot;
    MOX_Brainrot* u = StartedUnit();
    u->SetupBrainrot(Record(2, 10), true, nullptr, slot);
    EXPECT_TRUE(Shown(u->interactInBaseGroup));
    EXPECT_TRUE(Shown(u->levelText));
    EXPECT_FALSE(Shown(u->timeText));
    EXPECT_EQ(Shown(u->pickInteractive), !bot);
    EXPECT_EQ(Shown(u->upgradeInteractive), !bot);
    EXPECT_EQ(Shown(u->stealInteractive), bot);
    EXPECT_FALSE(Shown(u->pickMiniInteract));
    EXPECT_FALSE(Shown(u->openLuckyBlockInteractive));
    // A unit in a slot has no respawn time to count, so its countdown routine must not be running
    // at all, not merely be hidden with its text.
    EXPECT_FALSE(Engine::RoutineScheduler::IsRunning(u->countdownRoutine));
    Engine::GameObject::Destroy(u->gameObject());
    // The frame lets the destruction settle before the next pass starts its own unit.
    Frames(1);
  }
}

TEST_F(BrainrotUnitTest, LuckyBlockSetUpShowsItsRankAndItsEffect) {
  MOX_Brainrot* u = StartedUnit();
  u->SetupBrainrot(LuckyBlock(3), false, Room());
  EXPECT_TRUE(u->IsLucky);
  EXPECT_EQ(u->nameText->text(), "Lucky Block");
  EXPECT_EQ(u->rankText->text(), "Epic");
  // For a lucky block the rank is the one it was made with, 3 here, and both the shown index and
  // the cached one must agree on it.
  EXPECT_EQ(u->idxRank, 3);
  EXPECT_EQ(u->CachedRankIndex, 3);
  EXPECT_FALSE(Shown(u->variantText));
  EXPECT_FALSE(Shown(u->productivityText));
  EXPECT_FALSE(Shown(u->levelText));
  ASSERT_NE(u->effect, nullptr);
  EXPECT_EQ(u->effect->name(), "LuckyFx2");  // effect index = rank - 1
  EXPECT_TRUE(u->effect->activeSelf());
}

TEST_F(BrainrotUnitTest, NullRecordIsRefusedAndLeavesTheUnitAsItWas) {
  MOX_Brainrot* u = StartedUnit();
  auto r = Record(2, 10);
  u->SetupBrainrot(r, false, Room());
  // The flag differs from the first call on purpose: isInBase staying false shows that the null
  // record is rejected before any state is written.
  u->SetupBrainrot(nullptr, true);
  EXPECT_EQ(u->brainrotData, r);
  EXPECT_FALSE(u->isInBase);
  EXPECT_TRUE(ErrorMentions("without a record"));
}

// ---- steal price -------------------------------------------------------------------------------

struct StealPriceCase {
  // Whether stealing may ask for advertisements at all; when false the price is 0 whatever the
  // table says.
  bool useAd;
  // Number of advertisements per steal, indexed by rank.
  std::vector<int32_t> counts;
  int32_t rank;
  int32_t expected;
};

// Calls SetStealPrice directly on a started unit, so the price rule is tested without a record or
// a slot.
class StealPriceTest : public BrainrotUnitTest, public ::testing::WithParamInterface<StealPriceCase> {};

TEST_P(StealPriceTest, CountByRankClampedToTheLastAndFreeWithoutAds) {
  const StealPriceCase& c = GetParam();
  MOX_Brainrot* u = StartedUnit();
  u->isUseAd = c.useAd;
  u->dataNumAdSteal = c.counts;
  u->SetStealPrice(c.rank);
  EXPECT_EQ(u->numAdSteal, c.expected);
  // Setting a price also starts the watched count from zero, which is why the text begins with 0.
  EXPECT_EQ(u->numAdWatched, 0);
  // The free and the advertisement text exclude each other; a price of 0 or less counts as free.
  EXPECT_EQ(Shown(u->stealFreeText), c.expected <= 0);
  EXPECT_EQ(Shown(u->stealAdText), c.expected > 0);
  if (c.expected > 0) { EXPECT_EQ(u->stealAdText->text(), "(0/" + std::to_string(c.expected) + ")"); }
}

// With counts {2, 4} and rank 6 the index is held at the last entry, 1, giving 4. Rank 5 without
// advertisements gives 0 although its entry is 5.
INSTANTIATE_TEST_SUITE_P(Prices, StealPriceTest,
                         ::testing::Values(StealPriceCase{true, {0, 1, 2, 3, 4, 5, 6}, 0, 0},
                                           StealPriceCase{true, {0, 1, 2, 3, 4, 5, 6}, 3, 3},
                                           StealPriceCase{true, {2, 4}, 6, 4},  // clamped to the last
                                           StealPriceCase{false, {0, 1, 2, 3, 4, 5, 6}, 5, 0}),
                         [](const auto& info) {
                           // Test names have to be unique and free of punctuation, so the row is
                           // spelled out, as in Rank6Of2WithAds.
                           return "Rank" + std::to_string(info.param.rank) + "Of" +
                                  std::to_string(info.param.counts.size()) + (info.param.useAd ? "WithAds" : "NoAds");
                         });

TEST_F(BrainrotUnitTest, RemoteStealCountsApplyOnlyWhenEveryPieceParses) {
  // Created outside the fixture's root, so the test destroys it by hand at the end.
  auto* rcGo = Engine::GameObject::Create("RemoteConfig");
  auto* rc = rcGo->AddComponent<RemoteConfigManager>();
  rcGo->SetActive(false);  // no fetch: the values are laid out by hand
  rc->RemoteData.resize(RemoteConfigManager::kEntryCount);
  rc->RemoteData[16].DataType = RemoteConfigDataType::Float;
  // Not part of the steal counts: it should arrive in the unit's timeDelayZone, also in the cases
  // where the counts are rejected.
  rc->RemoteData[16].Data = "2.5";
  // The HUD the unit reaches reads its camera switch and booster lengths.
  for (auto [entry, type, text] : {std::tuple{12, RemoteConfigDataType::Bool, "True"},
                                   std::tuple{13, RemoteConfigDataType::Bool, "False"},
                                   std::tuple{18, RemoteConfigDataType::Float, "30"},
                                   std::tuple{19, RemoteConfigDataType::Float, "30"}}) {
    rc->RemoteData[entry].DataType = type;
    rc->RemoteData[entry].Data = text;
  }
  // Marks the values as ready, after the entries above are laid out; the units started below then
  // take them instead of their defaults.
  rc->IsFetchComplete(true);

  struct Case {
    std::string text;
    std::vector<int32_t> expected;
    bool error;
  };
  // A rejected text must leave this whole default list in place, with no mixture of parsed and
  // default entries.
  const std::vector<int32_t> kept = MOX_Brainrot::kDefaultNumAdSteal;
  // Spaces around a number are accepted, so " 4 | 5 " gives 4 and 5. One bad piece discards the
  // good ones too: "1|x|3" does not become 1 and 3.
  for (const Case& c : std::vector<Case>{{"1|2|3", {1, 2, 3}, false},
                                         {" 4 | 5 ", {4, 5}, false},
                                         {"1||3", kept, true},
                                         {"1|x|3", kept, true},
                                         {"", kept, true}}) {
    SCOPED_TRACE(c.text);
    // Messages of an earlier case would otherwise make this one look as if it had failed to parse.
    errors.clear();
    // Must be written before StartedUnit, because the unit reads the text while starting; the
    // counts are checked with no set-up in between.
    rc->RemoteData[10].Data = c.text;
    MOX_Brainrot* u = StartedUnit();
    EXPECT_EQ(u->dataNumAdSteal, c.expected);
    EXPECT_FLOAT_EQ(u->timeDelayZone, 2.5f);
    EXPECT_EQ(!errors.empty(), c.error) << (errors.empty() ? std::string() : errors.front());
    Engine::GameObject::Destroy(u->gameObject());
    Frames(1);
  }
  Engine::GameObject::Destroy(rcGo);
  Frames(1);
}

// ---- countdown -------------------------------------------------------------------------------

TEST_F(BrainrotUnitTest, CountdownEndAsksTheRoomForANewBrainrot) {
  MOX_MiniHeadRoom* room = Room();
  room->SetUpBrainrot(MOX_RatioRank{}, room->dataBrainrotByType, MOX_ListDataBrainrot{});
  ASSERT_EQ(room->listBrainrot.size(), 1u);
  MOX_Brainrot* u = room->listBrainrot[0];
  // Id 7 is not in the room's table, so the swap to id 5 is visible. The two-second countdown puts
  // the checks at 1.5 and 2.5 seconds on either side of its end.
  auto first = Record(7, 10, 2);
  u->SetupBrainrot(first, false, room, nullptr, room->bossRoom);
  Seconds(1.5);
  EXPECT_EQ(u->brainrotData, first);
  Seconds(1.0);
  EXPECT_NE(u->brainrotData, first);  // replaced from the room's table
  EXPECT_EQ(u->brainrotData->idBrainrot, 5);
  // The replacement has its own countdown of 60. Only about half a second of it has passed, so no
  // tick has lowered it yet.
  EXPECT_EQ(u->TimeCountDown(), 60);
}

// A zero countdown still waits for a frame. Asking the room at once would start a second set-up of
// the same unit from within the first.
TEST_F(BrainrotUnitTest, RecordWithoutCountdownIsReplacedOnTheNextFrame) {
  MOX_MiniHeadRoom* room = Room();
  room->SetUpBrainrot(MOX_RatioRank{}, room->dataBrainrotByType, MOX_ListDataBrainrot{});
  MOX_Brainrot* u = room->listBrainrot[0];
  auto zero = Record(7, 10, 0);
  u->SetupBrainrot(zero, false, room, nullptr, room->bossRoom);
  EXPECT_EQ(u->brainrotData, zero);  // not inside its own set-up
  Frames(1);
  EXPECT_EQ(u->brainrotData->idBrainrot, 5);
}

TEST_F(BrainrotUnitTest, PausedCountdownStopsAndTheNextSetUpStartsAfresh) {
  MOX_Brainrot* u = StartedUnit();
  MOX_MiniHeadRoom* room = Room();
  u->SetupBrainrot(Record(1, 10, 10), false, room);
  Seconds(1.05);
  EXPECT_EQ(u->TimeCountDown(), 9);
  // The pause freezes the value at 9 rather than clearing it; the three seconds that follow would
  // otherwise bring it down to 6.
  u->SetPauseCooldown(true);
  Seconds(3);
  EXPECT_EQ(u->TimeCountDown(), 9);
  // The same record is set again, which shows that set-up lifts the pause and reloads the full 10
  // seconds even when nothing else changes.
  u->SetupBrainrot(u->brainrotData, false, room);
  EXPECT_EQ(u->TimeCountDown(), 10);
  Seconds(1.05);
  EXPECT_EQ(u->TimeCountDown(), 9);
}

// ---- picking up in a head room ----------------------------------------------------------------

TEST_F(BrainrotUnitTest, PickUpInARoomStartsTheCarryAndSetsTheBossChasing) {
  MOX_MiniHeadRoom* room = Room();
  room->SetUpBrainrot(MOX_RatioRank{}, room->dataBrainrotByType, MOX_ListDataBrainrot{});
  MOX_Brainrot* u = room->listBrainrot[0];
  // Gives the units created by the room a frame to start before they are used.
  Frames(1);
  // Kept before the pick-up, so that the hand can be compared with the record the unit had at that
  // moment.
  auto carried = u->brainrotData;
  u->ActionPickBrainrot();

  EXPECT_TRUE(player->isGet);
  EXPECT_EQ(player->dataBrainrotInHand, carried);
  EXPECT_EQ(player->brainrotGetCur, u);
  ASSERT_NE(player->brainrotInHandCur, nullptr);
  // The model in the hand is shown at half size.
  EXPECT_FLOAT_EQ(player->brainrotInHandCur->transform()->localScale().x, 0.5f);
  // The carried record, not the unit, decides how much the player is slowed; dropping the brainrot
  // sets this back to 0.
  EXPECT_FLOAT_EQ(playerMove->speedBrainrotDelay, carried->delayPlayer);
  EXPECT_EQ(u->modelBrainrot, nullptr);  // the unit stays, empty
  EXPECT_TRUE(u->isPauseCooldown);
  EXPECT_EQ(room->bossRoom->currentState, MOX_Boss::State::Chase);
  // Boss and player point at each other during a carry. Both ends matter, since dropping has to
  // clear the player's side and send the boss back to idle.
  EXPECT_EQ(room->bossRoom->player, player);
  EXPECT_EQ(player->boss, room->bossRoom);
  EXPECT_EQ(player->idZoneGetBrainrot, 2);
  const int countdown = u->TimeCountDown();
  // Two seconds would take two ticks off a running countdown. It has to stand still, or the room
  // would refill the unit while its brainrot is still being carried.
  Seconds(2);
  EXPECT_EQ(u->TimeCountDown(), countdown);

  // A second pick-up during the carry does nothing.
  MOX_Brainrot* other = pool->GetBrainrot();
  // The unit taken from the pool needs a frame to start before it is set up.
  Frames(1);
  other->SetupBrainrot(Record(9, 10), false, room, nullptr, room->bossRoom);
  other->ActionPickBrainrot();
  // The player still refers to the first unit and the second keeps its model, so the refused call
  // neither replaced the carry nor emptied the other unit.
  EXPECT_EQ(player->brainrotGetCur, u);
  EXPECT_NE(other->modelBrainrot, nullptr);
}

TEST_F(BrainrotUnitTest, DroppingTheCarryPutsTheBrainrotBackWithAFreshCountdown) {
  MOX_MiniHeadRoom* room = Room();
  room->SetUpBrainrot(MOX_RatioRank{}, room->dataBrainrotByType, MOX_ListDataBrainrot{});
  MOX_Brainrot* u = room->listBrainrot[0];
  Frames(1);
  auto carried = u->brainrotData;
  // Lets three ticks pass first. Without them, the full countdown checked after the drop would
  // prove nothing.
  Seconds(3.05);
  u->ActionPickBrainrot();
  player->CancelBrainrotClickDrop();

  EXPECT_FALSE(player->isGet);
  EXPECT_FALSE(player->IsHaveBrainrotHand());
  EXPECT_EQ(player->brainrotInHandCur, nullptr);
  EXPECT_FLOAT_EQ(playerMove->speedBrainrotDelay, 0.f);
  // Unlike a completed carry, a drop returns the very same record to the unit; the room makes no
  // new draw.
  EXPECT_EQ(u->brainrotData, carried);
  EXPECT_NE(u->modelBrainrot, nullptr);
  EXPECT_EQ(u->TimeCountDown(), carried->timeSpawnAgain);
  EXPECT_EQ(room->bossRoom->currentState, MOX_Boss::State::Idle);
  EXPECT_EQ(player->boss, nullptr);
  EXPECT_EQ(player->idZoneGetBrainrot, -1);
}

TEST_F(BrainrotUnitTest, CompletingTheCarryRefillsTheUnitAndKeepsTheBrainrotInHand) {
  MOX_MiniHeadRoom* room = Room();
  room->SetUpBrainrot(MOX_RatioRank{}, room->dataBrainrotByType, MOX_ListDataBrainrot{});
  MOX_Brainrot* u = room->listBrainrot[0];
  Frames(1);
  auto carried = u->brainrotData;
  u->ActionPickBrainrot();
  // Ends the carry successfully: the unit is released for a new draw, while the record moves to
  // the inventory and stays in the hand.
  player->GetComplete();

  EXPECT_FALSE(player->isGet);
  EXPECT_EQ(player->brainrotGetCur, nullptr);
  // The table has one record, so the new draw is alike in content. What differs is the object: the
  // unit must not share its record with the one the player now owns.
  EXPECT_NE(u->brainrotData, carried);  // the room put a new draw on the unit
  EXPECT_NE(u->modelBrainrot, nullptr);
  EXPECT_TRUE(player->IsHaveBrainrotHand());
  EXPECT_EQ(player->dataBrainrotInHand, carried);
  ASSERT_EQ(inventory->dataItemsInventoryOwned._list.size(), 1u);
  EXPECT_EQ(inventory->dataItemsInventoryOwned._list[0]._brainrotData, carried);
  EXPECT_EQ(room->bossRoom->currentState, MOX_Boss::State::Idle);
}

// ---- picking up from a slot and stealing ------------------------------------------------------

TEST_F(BrainrotUnitTest, PickUpFromTheOwnSlotGoesToTheInventoryAndFreesTheUnit) {
  auto* slotGo = Child("Slot", root->transform());
  slotGo->SetActive(false);
  auto* slot = slotGo->AddComponent<MOX_BasePutBrainrot>();
  slot->isInFactoryBot = false;
  MOX_Brainrot* u = StartedUnit();
  auto r = Record(4, 30);
  u->SetupBrainrot(r, true, nullptr, slot);
  // The inactive slot does not register the unit by itself, so the link is made by hand; the
  // pick-up must clear it or the slot would go on pointing at a pooled unit.
  slot->brainrot = u;
  // Remembered beforehand, as the unit gives its model up during the pick-up.
  Engine::GameObject* model = u->modelBrainrot;
  u->ActionPickBrainrot();

  EXPECT_EQ(slot->brainrot, nullptr);
  EXPECT_FALSE(u->gameObject()->activeSelf());  // back in the pool
  EXPECT_FALSE(model->activeSelf());
  ASSERT_EQ(inventory->dataItemsInventoryOwned._list.size(), 1u);
  EXPECT_EQ(inventory->dataItemsInventoryOwned._list[0]._brainrotData, r);
  // Taking from the own slot is no carry: no chase starts and the record goes straight to the
  // inventory.
  EXPECT_FALSE(player->isGet);
  EXPECT_FALSE(player->IsHaveBrainrotHand());  // not put in the hand
}

TEST_F(BrainrotUnitTest, FreeStealCompletesAtOnceAndPausesStealingForFiveSeconds) {
  auto* slotGo = Child("BotSlot", root->transform());
  slotGo->SetActive(false);
  auto* slot = slotGo->AddComponent<MOX_BasePutBrainrot>();
  slot->isInFactoryBot = true;
  MOX_Brainrot* u = StartedUnit();
  u->SetupBrainrot(Record(2, 10), true, nullptr, slot);  // rank 0: free
  // The rest depends on the free path, so the test stops here if rank 0 has a price.
  ASSERT_EQ(u->numAdSteal, 0);
  u->ActionInteractSteal();
  EXPECT_FALSE(u->gameObject()->activeSelf());
  EXPECT_EQ(inventory->dataItemsInventoryOwned._list.size(), 1u);
  EXPECT_FALSE(player->canSteal);
  // The checks at 4.9 and 5.1 seconds enclose the end of the five-second pause.
  Seconds(4.9);
  EXPECT_FALSE(player->canSteal);
  Seconds(0.2);
  EXPECT_TRUE(player->canSteal);
  EXPECT_TRUE(errors.empty());
}

TEST_F(BrainrotUnitTest, StealZoneAsksForTheRingOnlyForThePlayerOnABotSlot) {
  auto* slotGo = Child("BotSlot", root->transform());
  slotGo->SetActive(false);
  auto* slot = slotGo->AddComponent<MOX_BasePutBrainrot>();
  slot->isInFactoryBot = true;
  MOX_Brainrot* u = StartedUnit();
  // Set by hand after the start, so that the value can be recognised in the ring event.
  u->timeDelayZone = 1.5f;
  u->SetupBrainrot(Record(2, 10), true, nullptr, slot);
  // Created after set-up, so it records only what the zone calls below send.
  UnitZoneRecorder rec;
  auto* stranger = Child("Bot", root->transform());

  u->OnBodyEnter(stranger);
  EXPECT_TRUE(rec.events.empty());
  u->OnBodyEnter(player->gameObject());
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].EventType, MOX_InGameEventType::StartShowLoadingZone);
  EXPECT_EQ(rec.events[0].E_ZoneType, MOX_ZoneType::BrainrotStealZone);
  EXPECT_FLOAT_EQ(rec.events[0].E_TimeDelay, 1.5f);
  // The id is the unit's position in the listener's list, 0 for the first one registered. The
  // closing event repeats it so that the right ring ends.
  EXPECT_EQ(u->idListener, 0);
  ASSERT_EQ(listener->brainrots.size(), 1u);
  EXPECT_EQ(listener->brainrots[0], u);
  u->OnBodyExit(player->gameObject());
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[1].EventType, MOX_InGameEventType::EndShowLoadingZone);
  EXPECT_EQ(rec.events[1].E_IdListener, 0);

  // A second entry keeps the registration; a player who may not steal gets no ring.
  u->OnBodyEnter(player->gameObject());
  EXPECT_EQ(listener->brainrots.size(), 1u);
  player->canSteal = false;
  u->OnBodyEnter(player->gameObject());
  // The count is three: start, end, and the start of the second entry. The refused entry adds
  // none.
  EXPECT_EQ(rec.events.size(), 3u);
}

TEST_F(BrainrotUnitTest, HeadRoomVolumeShowsThePromptWhileThePlayerStands) {
  MOX_Brainrot* u = StartedUnit();
  u->SetupBrainrot(Record(2, 10), false, Room());
  // Switched off first, so that the prompt being visible later must come from the volume calls.
  u->interactMiniZoneGroup->SetActive(false);
  UnitZoneRecorder rec;
  u->OnBodyEnter(player->gameObject());
  u->OnBodyStay(player->gameObject());
  EXPECT_TRUE(Shown(u->interactMiniZoneGroup));
  u->OnBodyExit(player->gameObject());
  EXPECT_FALSE(Shown(u->interactMiniZoneGroup));
  EXPECT_TRUE(rec.events.empty());  // no ring in a head room
}

// ---- upgrading ---------------------------------------------------------------------------------

TEST_F(BrainrotUnitTest, MoneyUpgradeRaisesLevelYieldAndPriceAndTheButtonFollowsTheWallet) {
  MOX_Brainrot* u = StartedUnit();
  auto r = Record(1, 100);
  r->upgradePrice = 50;
  r->upgradeMulti = 0.1f;
  // The money has to be there before set-up, which compares the wallet with the price to choose
  // between the money and the advertisement look.
  MOX_UIEvent::AddMoney(50, false);
  u->SetupBrainrot(r, true);
  EXPECT_FALSE(u->isUseAdUpgrade);
  EXPECT_EQ(u->upgradePriceText->text(), "$50");

  u->ActionUpgradeBrainrot(false);
  EXPECT_EQ(wallet->moneyCur, 0);
  EXPECT_EQ(r->level, 1);
  EXPECT_EQ(u->Level(), 1);
  // With a multiplier of 0.1, one level takes the yield from 100 to 110 and the price from 50 to
  // 55.
  EXPECT_EQ(u->Productivity(), 110);
  EXPECT_EQ(u->UpgradePrice(), 55);
  EXPECT_EQ(u->levelText->text(), "Level 1");
  EXPECT_TRUE(u->isUseAdUpgrade);  // the wallet is empty now: the advertisement look
  EXPECT_TRUE(Shown(u->upgradeAdObj));
  EXPECT_FALSE(Shown(u->upgradePriceText));

  MOX_UIEvent::AddMoney(55, false);
  // The button notices the new money on the next frame, not within the call that adds it; 55 is
  // exactly the new price, so equality is enough.
  Frames(1);
  EXPECT_FALSE(u->isUseAdUpgrade);
  EXPECT_FALSE(Shown(u->upgradeAdObj));
  EXPECT_TRUE(Shown(u->upgradePriceText));
}

// Every analytics parameter the game sends is text (only an ad impression's value is a number).
TEST_F(BrainrotUnitTest, UpgradeEventSendsEveryParameterAsText) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("headroom-upgrade-event-{}", ::getpid());
  std::filesystem::remove_all(dir);
  auto& sink = Engine::Analytics::Sink::Instance();
  sink.SetCollectionEnabled(true);
  sink.Open(dir);
  auto* rc = Child("RemoteConfigManager", root->transform())->AddComponent<RemoteConfigManager>();
  rc->IsFetchComplete(true);
  Child("LogEventManager", root->transform())->AddComponent<LogEventManager>();
  MOX_Brainrot* u = StartedUnit();
  auto r = Record(1, 100);
  r->upgradePrice = 50;
  MOX_UIEvent::AddMoney(50, false);
  u->SetupBrainrot(r, true);
  // Spends the whole 50, so the second upgrade can only succeed through the advertisement.
  u->ActionUpgradeBrainrot(false);  // with money, from level 0
  u->ActionUpgradeBrainrot(true);   // with an advertisement, from level 1
  Frames(2);

  std::vector<nlohmann::json> events;
  std::ifstream in(sink.FilePath());
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions: a line that is not valid JSON comes back as discarded and is
    // skipped, as are events of other names.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.value("name", "") == "upgrade_brainrot") events.push_back(j);
  }
  // Closing and removing come before the first assertion that can end the test, so a failure
  // leaves no directory behind.
  sink.Close();
  std::filesystem::remove_all(dir);
  ASSERT_EQ(events.size(), 2u);
  // The level sent is the one before the upgrade, hence 0 for the money upgrade and 1 for the
  // advertisement that follows it.
  const char* levels[] = {"0", "1"};
  const char* types[] = {"Use_money", "Use_ad"};
  for (size_t i = 0; i < events.size(); ++i) {
    const nlohmann::json& p = events[i]["params"];
    SCOPED_TRACE(p.dump());
    for (const char* name : {"brainrot_level", "brainrot", "level", "type"}) {
      // Must end the test when a name is absent, because reading a missing key from a constant
      // JSON object is not allowed.
      ASSERT_TRUE(p.contains(name)) << name;
      EXPECT_TRUE(p[name].is_string()) << name << " is sent as " << p[name].type_name();
    }
    EXPECT_EQ(p.value("level", ""), levels[i]);
    EXPECT_EQ(p.value("type", ""), types[i]);
  }
}

TEST_F(BrainrotUnitTest, MoneyUpgradeWithTooLittleMoneyOnlyShowsTheNotice) {
  MOX_Brainrot* u = StartedUnit();
  auto r = Record(1, 100);
  MOX_UIEvent::AddMoney(49, false);
  u->SetupBrainrot(r, true);
  // Starts listening after set-up, so the single event counted below belongs to the refused
  // upgrade.
  UnitUIRecorder rec;
  u->ActionUpgradeBrainrot(false);
  EXPECT_EQ(wallet->moneyCur, 49);
  EXPECT_EQ(r->level, 0);
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].EventType, MOX_UIEventType::ShowNotifyText);
  EXPECT_EQ(rec.events[0].E_Str, "钱不够");
  EXPECT_EQ(rec.events[0].E_TextNotifyType, MOX_TextNotifyType::NotEnoughMoney);
  EXPECT_FLOAT_EQ(rec.events[0].E_TimeDelayOffNotify, 5.f);
  EXPECT_EQ(rec.events[0].E_Color, glm::vec4(1.f, 0.f, 0.f, 1.f));
}

// ---- lucky blocks ------------------------------------------------------------------------------

TEST_F(BrainrotUnitTest, LuckyBlockRollGivesABrainrotOfItsRankAndIgnoresTouchesMeanwhile) {
  for (int id = 10; id < 13; ++id) map->dataBrainrotByType.AddWorkerData(Record(id, 150), 2);
  // A decoy of another rank: if the roll ignored the block's rank, id 20 could come up and fall
  // outside the range 10 to 12.
  map->dataBrainrotByType.AddWorkerData(Record(20, 5), 0);
  MOX_Brainrot* u = StartedUnit();
  auto block = LuckyBlock(2);
  u->SetupBrainrot(block, true);
  ASSERT_TRUE(Shown(u->openLuckyBlockInteractive));

  u->ActionOpenLuckyBlock();
  EXPECT_TRUE(u->isRolling);
  EXPECT_EQ(u->modelBrainrot, nullptr);
  // The second call lands in the middle of the roll, and the info group is checked there because
  // it is hidden only until the prize appears.
  Seconds(1);
  u->ActionOpenLuckyBlock();  // ignored while rolling
  EXPECT_FALSE(Shown(u->infoGroup));
  // Eight seconds in all since the opening, enough for the roll to finish and for the prize to be
  // set up on the same unit.
  Seconds(7);

  EXPECT_FALSE(u->isRolling);
  EXPECT_TRUE(Shown(u->infoGroup));
  ASSERT_NE(u->brainrotData, nullptr);
  EXPECT_FALSE(u->IsLucky);
  EXPECT_GE(u->brainrotData->idBrainrot, 10);
  EXPECT_LE(u->brainrotData->idBrainrot, 12);
  EXPECT_FALSE(Shown(u->openLuckyBlockInteractive));
  ASSERT_NE(u->modelBrainrot, nullptr);
  // Every display model of the roll went back to the pool at its own scale.
  EXPECT_EQ(u->posSpawnModel->childCount(), 1);
  // Entries whose object no longer exists yield null and are passed over. Scale matters because a
  // pooled model is reused as it is, so a leftover size would show on the next unit.
  for (auto& list : pool->poolModelBrainrot)
    for (auto& w : list.second)
      if (auto* m = w.Get()) { EXPECT_EQ(m->transform()->localScale(), glm::vec3(1.f)) << m->name(); }

  const auto prize = u->brainrotData;
  u->ActionOpenLuckyBlock();  // the unit now shows the prize: nothing opens
  EXPECT_FALSE(u->isRolling);
  EXPECT_EQ(u->brainrotData, prize);
}

TEST_F(BrainrotUnitTest, LuckyBlockWithoutBrainrotsOfItsRankStaysClosed) {
  map->dataBrainrotByType.AddWorkerData(Record(20, 5), 0);
  MOX_Brainrot* u = StartedUnit();
  // The map has a brainrot of rank 0 only, so a block of rank 5 finds no candidates. It must keep
  // its record and model rather than be used up for nothing.
  auto block = LuckyBlock(5);
  u->SetupBrainrot(block, true);
  u->ActionOpenLuckyBlock();
  Seconds(1);
  EXPECT_FALSE(u->isRolling);
  EXPECT_EQ(u->brainrotData, block);
  EXPECT_NE(u->modelBrainrot, nullptr);
  EXPECT_TRUE(ErrorMentions("no brainrot to roll"));
}

TEST_F(BrainrotUnitTest, ReturningARollingUnitToThePoolGivesItsModelsBack) {
  map->dataBrainrotByType.AddWorkerData(Record(11, 150), 2);
  MOX_Brainrot* u = StartedUnit();
  u->SetupBrainrot(LuckyBlock(2), true);
  u->ActionOpenLuckyBlock();
  // One second in, the roll is still under way, so the return to the pool has to stop it and not
  // just hide a finished unit.
  Seconds(1);
  pool->OnTurnOffBrainrot(u);
  Frames(2);
  EXPECT_FALSE(u->isRolling);
  for (auto& list : pool->poolModelBrainrot)
    for (auto& w : list.second)
      if (auto* m = w.Get()) {
        // Inactive means available again. Together with the scale check, this shows that an
        // interrupted roll cleans up as a completed one does.
        EXPECT_FALSE(m->activeSelf()) << m->name();
        EXPECT_EQ(m->transform()->localScale(), glm::vec3(1.f)) << m->name();
      }
}
