// Head rooms: filling by rank weights, lucky blocks after the tutorial, the display order,
// replacements and celestial draws.
#include <gtest/gtest.h>

#include "Engine/Core/Random.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Tutorials/MOX_ITutorial.h"
#include "Tests/World/Units/UnitsFixture.h"

// Fills a room of six places and checks which records are drawn and how the units are ordered
// along the places. SetUpBrainrot draws a rank by weight, takes a record of that rank and leaves
// listBrainrot sorted; replacements and later sorts then work on that same list. The fixture
// stocks every rank with two ordinary records and one lucky block, and turns lucky draws off so
// that a test opens just the branch it needs. Random is seeded, and weights of 0 or 100 leave a
// single possible rank where a test needs a certain result.
class MiniHeadRoomTest : public UnitsFixture {
 protected:
  MOX_MiniHeadRoom* room = nullptr;
  MOX_DataBrainrotByType table;
  MOX_ListDataBrainrot luckyBlocks;

  void SetUp() override {
    UnitsFixture::SetUp();
    Engine::Random::Seed(7);
    auto* go = Child("Room", root->transform());
    room = go->AddComponent<MOX_MiniHeadRoom>();
    // The number of places sets the size of the row: a fill makes one unit for each, hence the
    // checks for 6.
    for (int i = 0; i < 6; ++i) room->posSpawnBrainrot.push_back(Child("Place", go->transform())->transform());
    room->bossRoom = Child("Boss", go->transform())->AddComponent<MOX_Boss>();
    room->ratioSpawnLuckyBlock = 0.f;  // lucky blocks only where a test asks for them
    // Productivities inside each rank band of the default thresholds 0|20|100|600|3600|10000|500000.
    const int64_t byRank[] = {5, 50, 200, 1000, 5000, 20000, 600000};
    // The id runs on across both loops, so rank r owns ids 2r and 2r + 1, 0 to 13 in all. That
    // keeps clear of the star's 25 and the lucky blocks' 30 to 36, and an id therefore tells which
    // table a unit came from.
    int id = 0;
    for (int rank = 0; rank < 7; ++rank)
      for (int k = 0; k < 2; ++k) table.AddWorkerData(Record(id++, byRank[rank] + k), rank);
    for (int rank = 0; rank < 7; ++rank) {
      // LuckyBlock() leaves the productivity at 0, so it is raised here to the value of the
      // block's own rank.
      auto b = LuckyBlock(rank, 30 + rank);
      b->baseProductivity = byRank[rank];
      luckyBlocks.listBrainrot.push_back(b);
    }
    Frames(1);
  }

  // Common has no parameter: it is what a draw yields when none of the six weights is met, so six
  // zeros give common every time.
  static MOX_RatioRank Weights(float uncommon, float rare, float epic, float legendary, float mythic, float secret) {
    MOX_RatioRank r;
    r.uncommonRatio = uncommon;
    r.rareRatio = rare;
    r.epicRatio = epic;
    r.lengendaryRatio = legendary;
    r.mythicRatio = mythic;
    r.secretRatio = secret;
    return r;
  }

  // Compares neighbours: the rank must not fall along the row, nor the cached base productivity
  // within one rank. Equal keys pass in either order, so ties need a test of their own. An empty
  // list passes too, which is why callers that depend on a full row assert its size first.
  void ExpectSorted() const {
    for (size_t i = 1; i < room->listBrainrot.size(); ++i) {
      const MOX_Brainrot* a = room->listBrainrot[i - 1];
      const MOX_Brainrot* b = room->listBrainrot[i];
      EXPECT_TRUE(a->CachedRankIndex < b->CachedRankIndex ||
                  (a->CachedRankIndex == b->CachedRankIndex && a->CachedBaseProductivity <= b->CachedBaseProductivity))
          << "at " << i;
    }
    // Sorting must also move the objects: unit i has to hang under place i, not merely stand at
    // index i in the list.
    for (size_t i = 0; i < room->listBrainrot.size() && i < room->posSpawnBrainrot.size(); ++i)
      EXPECT_EQ(room->listBrainrot[i]->transform()->parent(), room->posSpawnBrainrot[i]);
  }
};

TEST_F(MiniHeadRoomTest, ZeroWeightsFillEveryPlaceWithCommonBrainrotsSorted) {
  room->SetUpBrainrot(Weights(0, 0, 0, 0, 0, 0), table, luckyBlocks);
  ASSERT_EQ(room->listBrainrot.size(), 6u);
  for (MOX_Brainrot* u : room->listBrainrot) {
    EXPECT_EQ(u->CachedRankIndex, 0);
    EXPECT_FALSE(u->IsLucky);
    EXPECT_EQ(u->HeadRoom(), room);
    EXPECT_EQ(u->Boss(), room->bossRoom);
    EXPECT_FALSE(u->isInBase);
  }
  ExpectSorted();
}

TEST_F(MiniHeadRoomTest, RowIsSortedFromTheCommonestWithMixedWeights) {
  room->SetUpBrainrot(Weights(20, 20, 15, 10, 10, 10), table, luckyBlocks);
  ASSERT_EQ(room->listBrainrot.size(), 6u);
  ExpectSorted();
  EXPECT_EQ(room->GetPosBrainrotFirstInRoom(), room->listBrainrot[0]->transform()->position());
}

TEST_F(MiniHeadRoomTest, UnitsShowCopiesSoUpgradesNeverChangeTheTable) {
  room->SetUpBrainrot(Weights(0, 0, 0, 0, 0, 0), table, luckyBlocks);
  MOX_Brainrot* u = room->listBrainrot[0];
  // The records are held by shared pointer, so if the unit held the table's own record, this write
  // would show up in the table.
  u->brainrotData->level = 9;
  for (const auto& r : table.common) EXPECT_EQ(r->level, 0);
}

// One row of the gate test: lucky blocks appear only with the tutorial done and a full list of
// seven.
struct LuckyCase {
  bool tutorialDone;
  size_t luckyCount;
  bool expectLucky;
};

class MiniHeadRoomLuckyTest : public MiniHeadRoomTest, public ::testing::WithParamInterface<LuckyCase> {};

TEST_P(MiniHeadRoomLuckyTest, LuckyBlocksNeedTheTutorialAndAllSevenRanks) {
  const LuckyCase& c = GetParam();
  tutorial->completeShowTut = c.tutorialDone;
  // Cutting the list to 6 drops the block of rank 6, although zero weights draw rank 0 alone. The
  // case thus shows that the length of the list closes the gate, not the absence of the drawn
  // rank.
  luckyBlocks.listBrainrot.resize(c.luckyCount);
  // With a ratio of 1 every draw is lucky once the gate is open, so the outcome is all six units
  // or none.
  room->ratioSpawnLuckyBlock = 1.f;
  room->SetUpBrainrot(Weights(0, 0, 0, 0, 0, 0), table, luckyBlocks);
  ASSERT_EQ(room->listBrainrot.size(), 6u);
  for (MOX_Brainrot* u : room->listBrainrot) EXPECT_EQ(u->IsLucky, c.expectLucky);
  EXPECT_EQ(room->luckyBrainrots.size(), c.expectLucky ? 6u : 0u);
  if (c.expectLucky) { EXPECT_EQ(room->listBrainrot[0]->brainrotData->typeVariant, 0); }
}

INSTANTIATE_TEST_SUITE_P(Gates, MiniHeadRoomLuckyTest,
                         ::testing::Values(LuckyCase{false, 7, false}, LuckyCase{true, 7, true},
                                           LuckyCase{true, 6, false}),
                         [](const auto& info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores, such as "InTutorial_7Blocks".
                           return std::string(info.param.tutorialDone ? "TutorialDone" : "InTutorial") + "_" +
                                  std::to_string(info.param.luckyCount) + "Blocks";
                         });

// The tutorial is complete once its last step is passed; with no step laid out there is none to
// pass, so a fresh game counts it complete at once and its head rooms may show lucky blocks.
TEST_F(MiniHeadRoomTest, TutorialIsCompleteOnceNoStepIsLeft) {
  struct Case {
    const char* name;
    int steps;
    int32_t passed;  // stored "TutorialPass"
    bool complete;
  };
  // The stored number is the index of the last step passed, with -1 for none, so the tutorial is
  // complete when passed + 1 reaches the step count: 2 + 1 = 3 is complete, 1 + 1 = 2 is not, and
  // -1 + 1 = 0 suffices for no steps.
  const Case cases[] = {
      {"no step, fresh game", 0, -1, true},
      {"three steps, none passed", 3, -1, false},
      {"three steps, two passed", 3, 1, false},
      {"three steps, all passed", 3, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MOX_SavePref::SetTutorialPass(c.passed);
    // Laid out as the scene builder does: made, then given its steps before its first frame.
    auto* tm = Child("Tutorial", root->transform())->AddComponent<MOX_TutorialManager>();
    for (int i = 0; i < c.steps; ++i)
      tm->listTuts.push_back(Child("Step", tm->transform())->AddComponent<MOX_ITutorial>());
    Frames(1);
    EXPECT_EQ(tm->completeShowTut, c.complete);
    // Each case gets its own manager, because the stored value is taken up in a manager's first
    // frame.
    Engine::GameObject::Destroy(tm->gameObject());
    Frames(1);
  }
}

TEST_F(MiniHeadRoomTest, MergedOrderPutsTheOrdinaryFirstOnEqualKeys) {
  // Ranks 3, 1, a lucky block of rank 1, 0: shown as 0, then the two of rank 1 by base
  // productivity (ordinary first on a tie), then 3.
  room->posSpawnBrainrot.resize(4);
  // Builds a unit around a chosen record, with no random draw. UpdateBrainrotInLists has to follow
  // SetupBrainrot, as it enters the unit in the room's lists by what the setup made of it.
  auto make = [&](std::shared_ptr<MOX_BrainrotData> r) {
    MOX_Brainrot* u = pool->GetBrainrot();
    u->SetupBrainrot(r, false, room, nullptr, room->bossRoom);
    room->UpdateBrainrotInLists(u);
    return u;
  };
  // The rank comes from the base productivity: 1000 lies between 600 and 3600, so rank 3; 50
  // between 20 and 100, so rank 1; 5 is below 20, so rank 0.
  MOX_Brainrot* epic = make(Record(1, 1000));
  MOX_Brainrot* uncommon = make(Record(2, 50));
  auto blockRecord = LuckyBlock(1);
  blockRecord->baseProductivity = 50;  // the same key as the ordinary uncommon one
  MOX_Brainrot* block = make(blockRecord);
  MOX_Brainrot* common = make(Record(3, 5));
  room->SortBrainrot();
  ASSERT_EQ(room->listBrainrot.size(), 4u);
  EXPECT_EQ(room->listBrainrot[0], common);
  EXPECT_EQ(room->listBrainrot[1], uncommon);
  EXPECT_EQ(room->listBrainrot[2], block);
  EXPECT_EQ(room->listBrainrot[3], epic);

  // A smaller base productivity puts the lucky block first within its rank.
  block->CachedBaseProductivity = 20;
  // The sort goes by the value cached on the unit: the block's record still says 50, yet 20 now
  // puts it ahead.
  room->SortBrainrot();
  EXPECT_EQ(room->listBrainrot[1], block);
  EXPECT_EQ(room->listBrainrot[2], uncommon);
}

TEST_F(MiniHeadRoomTest, EmptyRoomSortsToAnEmptyRow) {
  // A null entry must not survive the sort, and with no first unit the position falls back to the
  // zero vector.
  room->listBrainrot.push_back(nullptr);
  room->SortBrainrot();
  EXPECT_TRUE(room->listBrainrot.empty());
  EXPECT_EQ(room->GetPosBrainrotFirstInRoom(), glm::vec3(0.f));
}

TEST_F(MiniHeadRoomTest, CelestialReplacementsFallBackToTheOrdinaryTableForMissingRanks) {
  MOX_DataBrainrotByType celestial;
  auto star = Record(25, 6);
  star->typeVariant = 6;
  celestial.AddWorkerData(star, 0);  // only rank 0 exists in the celestial table
  room->ratioSpawnBrainrotCelestial = 1.f;
  room->SetUpBrainrot(Weights(0, 0, 0, 0, 0, 0), table, luckyBlocks);
  // The celestial table arrives after the fill, so the six units start out ordinary and the star
  // can enter only through a replacement.
  room->UpdateDataBrainrotByType(table, celestial);
  EXPECT_TRUE(room->isUseCelestialData);
  MOX_Brainrot* u = room->listBrainrot[2];
  room->SetAnotherBrainrot(u);
  // A replacement gives the same unit object a new record, so the pointer u stays valid across
  // both calls.
  EXPECT_EQ(u->brainrotData->idBrainrot, 25);

  room->ratio = Weights(0, 0, 100, 0, 0, 0);  // every draw is epic, which the celestial table lacks
  room->SetAnotherBrainrot(u);
  EXPECT_EQ(u->CachedRankIndex, 3);
  EXPECT_NE(u->brainrotData->idBrainrot, 25);
  ExpectSorted();
}

TEST_F(MiniHeadRoomTest, RankMissingFromEveryTableDrawsTheNearestLowerRank) {
  MOX_DataBrainrotByType sparse;
  sparse.AddWorkerData(Record(1, 50), 1);
  // Every draw is rank 4 while the table holds rank 1 alone, so the search has to step down past 3
  // and 2.
  room->SetUpBrainrot(Weights(0, 0, 0, 100, 0, 0), sparse, luckyBlocks);  // lengendary drawn
  ASSERT_EQ(room->listBrainrot.size(), 6u);
  for (MOX_Brainrot* u : room->listBrainrot) EXPECT_EQ(u->brainrotData->idBrainrot, 1);
  EXPECT_TRUE(ErrorMentions("neighbouring rank"));
}

TEST_F(MiniHeadRoomTest, EmptyTablesLeaveThePlacesEmptyWithAnErrorLine) {
  room->SetUpBrainrot(Weights(0, 0, 0, 0, 0, 0), MOX_DataBrainrotByType{}, MOX_ListDataBrainrot{});
  // Failed draws leave no null entries behind: the list itself is empty.
  EXPECT_TRUE(room->listBrainrot.empty());
  EXPECT_TRUE(ErrorMentions("no brainrot to draw"));
}

TEST_F(MiniHeadRoomTest, BossIdIsTheRoomIndex) {
  room->SetIdBossInRoom(4);
  EXPECT_EQ(room->bossRoom->idBoss, 4);
}
