// Lucky-block stands. On a stand in a small world (pool, inventory, the map's tables, no ad
// manager, so every roll is free): the rank by weight, the set-up of counter, icon and weight
// labels, the whole roll (spin, reveal, the brainrot in the inventory, the stand idle again), a
// seeded roll replayed, and a rank without brainrots. In the game with scripted advertisements:
// the counter, a failed advertisement, the ring.
#include <vector>

#include "Engine/Core/Random.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_LuckyBlockZone.h"
#include "Input/MOX_Interactive.h"
#include "UI/Popup/MOX_CollectionController.h"
#include "Tests/World/Map/OfferZonesGameFixture.h"
#include "Tests/World/Units/UnitsFixture.h"

namespace {

// Rolls lucky blocks and follows a roll from the tap to the brainrot in the inventory. A weight
// text, lowest rank first, is parsed by SetRatioLuckyBlock; GetRankByRatio maps a number from 0 to
// 1 to a rank, and the roll draws a brainrot of that rank, spins, reveals it and returns the stand
// to idle. In the small world the stand is built by hand with an advertisement count of 0 for free
// rolls. In the game fixture, scripted advertisements raise the stand's counter, and the roll
// starts once the needed number is reached.
constexpr const char* kInitialWeights = "50|25|10|7|5|2|1";
constexpr double kSpin = 3.7;  // thirty steps of 0.05 s rising to about 0.2 s

class LuckyBlockStandTest : public UnitsFixture {
 protected:
  MOX_LuckyBlockZone* stand = nullptr;
  Engine::GameObject* box = nullptr;

  void SetUp() override {
    UnitsFixture::SetUp();
    // The map's tables: ids 10*rank .. 10*rank+1 per rank.
    for (int rank = 0; rank < 7; ++rank)
      for (int k = 0; k < 2; ++k) {
        // The id is held at 39 or below. Ranks 0 to 3 get 0, 1, 10, 11 and so on up to 31, while
        // ranks 4, 5 and 6 share the ids 39 and 38. An id therefore does not tell those three
        // ranks apart.
        auto r = Record(10 * rank + k > 39 ? 39 - k : 10 * rank + k, 1);
        map->dataBrainrotByType.GetListRank(rank).push_back(r);
        map->listDataBrainrotCanUse.listBrainrot.push_back(r);
      }
    // The object is created inactive and switched on only when its parts are in place, so the
    // stand does not start with empty fields.
    auto* go = Engine::GameObject::CreateInactive("Stand");
    auto* t = go->transform();
    stand = go->AddComponent<MOX_LuckyBlockZone>();
    stand->PosBrainrot = Child("Spin", t)->transform();
    for (auto& label : stand->ratioText) label = Child("Weight", t)->AddComponent<Engine::UI::WorldText>();
    auto* sign = Child("Open", t);
    sign->SetTag("Interactive");
    stand->adInteractive = sign->AddComponent<MOX_Interactive>();
    stand->adInteractText = Child("Counter", t)->AddComponent<Engine::UI::WorldText>();
    stand->adIcon = Child("AdIcon", t);
    box = Child("Box", t);
    // Objects in this list are hidden during a roll and shown again after it; the box stands in
    // for the closed block.
    stand->objectOnOffSpin.push_back(box);
    go->SetActive(true);
    Seconds(0.3);  // the sign takes taps 0.2 s after it is shown
  }
  // Counts the inventory's owned list, in which a finished roll adds one entry.
  size_t Owned() const { return inventory->dataItemsInventoryOwned._list.size(); }
  /// A whole roll from the tap: spin, reveal, the 3 s hold (and the sign's lock after a tap).
  void Roll() {
    stand->adInteractive->OnClickUI();
    // 3.7 s of spin and 3.3 s more, 7 s in all, which covers the 3 s hold that starts with the
    // reveal.
    Seconds(kSpin + 3.3);
  }
};

TEST_F(LuckyBlockStandTest, RankByWeight) {
  struct Case {
    const char* weights;
    float r;
    int32_t rank;
  };
  const Case cases[] = {
      {kInitialWeights, 0.f, 6},     {kInitialWeights, 0.01f, 6},  {kInitialWeights, 0.011f, 5},
      {kInitialWeights, 0.03f, 5},   {kInitialWeights, 0.08f, 4},  {kInitialWeights, 0.15f, 3},
      {kInitialWeights, 0.25f, 2},   {kInitialWeights, 0.5f, 1},   {kInitialWeights, 0.51f, 0},
      {kInitialWeights, 1.f, 0},     {"0|0|0|0|0|0|100", 0.f, 6},   {"0|0|0|0|0|0|100", 1.f, 6},
      {"0|0|0|0|0|0|0", 0.f, 0},     {"0|0|0|0|0|0|0", 0.7f, 0},    {"0|0|0|0|0|0|50", 0.6f, 0},
      {"10|0|0|0|0|0|0", 0.f, 0},    {"0|0|0|0|0|30|0", 0.f, 5},    // a rank weighted 0 is never drawn
  };
  for (const Case& c : cases) {
    stand->SetRatioLuckyBlock(0, c.weights, 0);
    EXPECT_EQ(stand->GetRankByRatio(c.r), c.rank) << c.weights << " at " << c.r;
  }
}

// Covers how the weight text and the advertisement count are read. Zero advertisements means a
// free roll with "Open" and no icon; a count of -3 is treated as one advertisement, with an error,
// so a bad value does not give rolls away.
TEST_F(LuckyBlockStandTest, SetUpShowsCounterIconAndWeights) {
  struct Case {
    const char* weights;
    int32_t ads;
    std::vector<int32_t> parsed;
    bool free;
    const char* counter;
    bool error;
  };
  const Case cases[] = {
      {kInitialWeights, 0, {50, 25, 10, 7, 5, 2, 1}, true, "Open", false},
      {kInitialWeights, 2, {50, 25, 10, 7, 5, 2, 1}, false, "(0/2)", false},
      {"40|x|28||15|9|5|2|1", 1, {40, 28, 15, 9, 5, 2, 1}, false, "(0/1)", false},  // non-numbers skipped
      {"60|40", 1, {60, 40}, false, "(0/1)", true},                                   // five ranks missing
      {kInitialWeights, -3, {50, 25, 10, 7, 5, 2, 1}, false, "(0/1)", true},           // a negative count: never free
  };
  for (const Case& c : cases) {
    // Cleared for each case so that an error from the one before does not count.
    errors.clear();
    stand->SetRatioLuckyBlock(4, c.weights, c.ads);
    EXPECT_EQ(stand->id, 4);
    EXPECT_EQ(stand->ratioLuckyBlock, c.parsed) << c.weights;
    EXPECT_EQ(stand->isOpenFree, c.free) << c.weights;
    EXPECT_EQ(stand->adInteractText->text(), c.counter) << c.weights;
    EXPECT_EQ(stand->adIcon->activeSelf(), !c.free) << c.weights;
    EXPECT_EQ(!errors.empty(), c.error) << c.weights;
  }
  // Two weights for seven ranks: the labels of the missing ranks read 0% and do not keep the texts
  // of the last case.
  stand->SetRatioLuckyBlock(0, "60|40", 0);
  const char* labels[] = {"普通: 60%", "罕见: 40%", "稀有: 0%", "史诗: 0%", "传奇: 0%", "神话: 0%", "神秘: 0%"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(stand->ratioText[r]->text(), labels[r]);
}

TEST_F(LuckyBlockStandTest, AFreeRollSpinsRevealsAndGivesTheBrainrot) {
  // With the whole weight on rank 6 the result's rank is certain, whatever number is drawn.
  stand->SetRatioLuckyBlock(0, "0|0|0|0|0|0|100", 0);
  UnitZoneRecorder zones;
  const size_t before = Owned();
  stand->adInteractive->OnClickUI();
  Frames(2);
  EXPECT_TRUE(stand->isRolling);
  EXPECT_FALSE(box->activeSelf()) << "the block is put away while it rolls";
  Seconds(1.0);
  EXPECT_GE(stand->PosBrainrot->childCount(), 2u) << "the result waits and pictures spin";

  // Neither a second tap nor the ring starts anything while it rolls.
  stand->ClickShowAd();
  stand->OnPlayerEnter();
  EXPECT_TRUE(zones.events.empty());
  EXPECT_FALSE(stand->isContact);

  // About 5.1 s after the tap: past the spin and reveal at 3.7 + 1 = 4.7 s, when the brainrot is
  // given, but before the hold ends at 3.7 + 3 = 6.7 s.
  Seconds(kSpin - 1.0 + 1.4);  // the spin and the 1 s reveal
  ASSERT_EQ(Owned(), before + 1);
  const MOX_ItemData& got = inventory->dataItemsInventoryOwned._list.back();
  ASSERT_NE(got._brainrotData, nullptr);
  EXPECT_EQ(got._idxRank, 6);
  EXPECT_TRUE(got._brainrotData->idBrainrot == 39 || got._brainrotData->idBrainrot == 38) << "a secret";
  // Compares pointers and not contents. The inventory must hold a record of its own, or changes to
  // the player's brainrot would reach the map's table.
  for (const auto& r : map->dataBrainrotByType.secret) EXPECT_NE(got._brainrotData, r) << "the player owns a copy";
  EXPECT_TRUE(stand->isRolling) << "the result stays shown 3 s from the start of the reveal";

  // Now about 7.1 s after the tap, beyond the end of the hold at 6.7 s, so the stand must be idle
  // again.
  Seconds(2.0);
  EXPECT_FALSE(stand->isRolling);
  EXPECT_TRUE(box->activeSelf());
  EXPECT_EQ(stand->PosBrainrot->childCount(), 0u) << "every model went back to the pool";
  EXPECT_EQ(Owned(), before + 1) << "one roll, one brainrot";
  EXPECT_EQ(stand->rolls, 1);
}

TEST_F(LuckyBlockStandTest, ASeedReplaysTheRolls) {
  stand->SetRatioLuckyBlock(0, "20|20|20|10|10|10|10", 0);
  auto rolls = [this](uint64_t seed) {
    // Seeding comes right before the six rolls, so that both the ranks and the brainrots drawn
    // depend on the seed alone.
    Engine::Random::Seed(seed);
    std::vector<int> ids;
    for (int i = 0; i < 6; ++i) {
      Roll();
      ids.push_back(stand->lastResult ? stand->lastResult->idBrainrot : -1);
    }
    return ids;
  };
  const std::vector<int> first = rolls(11);
  // A roll without a result is recorded as -1. Ruling that out first matters, because two lists of
  // failures would also be equal.
  EXPECT_EQ(std::count(first.begin(), first.end(), -1), 0);
  EXPECT_EQ(rolls(11), first);
  EXPECT_NE(rolls(12), first) << "another seed, other rolls";
}

// The drawn rank 6 has nothing to give, so the roll steps down to rank 5 and reports an error. The
// player still gets a result, and lastRank names the rank it really came from.
TEST_F(LuckyBlockStandTest, ARankWithoutBrainrotsTakesTheNearestLowerOne) {
  map->dataBrainrotByType.secret.clear();
  stand->SetRatioLuckyBlock(0, "0|0|0|0|0|0|100", 0);
  Roll();
  ASSERT_NE(stand->lastResult, nullptr);
  EXPECT_EQ(stand->lastRank, 5);
  EXPECT_TRUE(ErrorMentions("no brainrot of rank 6"));
}

// ---- in the game ---------------------------------------------------------------------------------

class LuckyBlockStandGameTest : public OfferZonesGame {
 protected:
  static MOX_LuckyBlockZone* Stand(int i) { return MOX_MapController::Ins->luckyBlockZones.at(i); }
};

// Stand 2 needs two advertisements. One that is watched moves the counter to 1, a failed one
// leaves it there, and the next one completes the count.
TEST_F(LuckyBlockStandGameTest, AdvertisementsCountAndTheLastOneStartsTheRoll) {
  MOX_LuckyBlockZone* stand = Stand(2);
  ASSERT_EQ(stand->numAdNeed, 2) << "the bundled counts ask two for stand 2";
  EXPECT_EQ(stand->adInteractText->text(), "(0/2)");
  EXPECT_TRUE(stand->adIcon->activeSelf());
  EXPECT_EQ(stand->ratioText[0]->text(), "普通: 30%");

  stand->adInteractive->OnClickUI();
  RunFor(0.5);
  EXPECT_EQ(stand->adInteractText->text(), "(1/2)");
  EXPECT_FALSE(stand->isRolling);

  NextAdFails();
  stand->adInteractive->OnClickUI();
  RunFor(0.5);
  EXPECT_EQ(stand->numAdCur, 1) << "a skipped advertisement counts for nothing";
  EXPECT_FALSE(stand->isRolling);

  stand->adInteractive->OnClickUI();
  RunFor(0.5);
  EXPECT_TRUE(stand->isRolling);
  // The counter goes back to 0 when the roll starts and not when it ends, so the next round is
  // counted from the beginning.
  EXPECT_EQ(stand->adInteractText->text(), "(0/2)");
  RunFor(kSpin + 3.0);
  EXPECT_FALSE(stand->isRolling);
  ASSERT_NE(stand->lastResult, nullptr);
  ASSERT_NE(MOX_CollectionController::Ins, nullptr);
  EXPECT_TRUE(MOX_CollectionController::Ins->CheckHaveWorker(*stand->lastResult)) << "the collection book heard of it";
  // The state dump is read at the stand's own index and must agree with the object on the number
  // of rolls and the last result.
  const auto dump = StateDump::Capture()["luckyBlocks"][2];
  EXPECT_EQ(dump["rolls"].get<int>(), 1);
  EXPECT_EQ(dump["lastRoll"]["id"].get<int>(), stand->lastResult->idBrainrot);
}

// Entering the stand has the same effect as a tap on its sign, after a delay. This stand needs a
// single advertisement, so the roll starts directly after it.
TEST_F(LuckyBlockStandGameTest, StandingInTheStandAsksForTheAdvertisement) {
  MOX_LuckyBlockZone* stand = Stand(0);
  ASSERT_EQ(stand->numAdNeed, 1);
  PutPlayerAt(stand->transform());
  EXPECT_TRUE(stand->isContact);
  RunFor(1.5);  // the ring's delay, then the advertisement
  EXPECT_TRUE(stand->isRolling);
  RunFor(kSpin + 3.0);
  // The player is not moved away while the roll runs to its end, and the count still stands at
  // one.
  EXPECT_EQ(stand->rolls, 1);
}

}  // namespace
