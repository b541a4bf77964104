// The map controller: its tables (scene texts or configuration entries), the rank sort of the
// usable brainrots, the bots' names, the head rooms' rows, mini zones, lucky-block stands, rebirth
// rows and the celestial switch.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

#include "Bot/MOX_Boss.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Event/InGame/MOX_LuckyBlockZone.h"
#include "Event/InGame/MOX_RandomBrainrotZone.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "GamePlay/MOX_PoolManager.h"
#include "GamePlay/MOX_UnlockMiniZone.h"
#include "SupportChange/MOX_SavePref.h"
#include "Tests/World/Map/MapFixture.h"

namespace {

// One record of the brainrot list as JSON.
std::string Record(int id, int64_t productivity, int type = 0, int variant = 0, bool used = true) {
  // Doubled braces are fmt's escape for literal ones. The id also forms the name, so id 7 is
  // called "B7", and the respawn time is 60 for all records.
  return fmt::format(
      R"({{"typeBrainrot":{},"idBrainrot":{},"nameBrainrot":"B{}","baseProductivity":{},"typeVariant":{},"isUsed":{},"timeSpawnAgain":60}})",
      type, id, id, productivity, variant, used ? "true" : "false");
}

// Puts a comma before each record except the first, so an empty vector still gives valid JSON with
// an empty list.
std::string List(const std::vector<std::string>& records) {
  std::string s = R"({"listBrainrot":[)";
  for (size_t i = 0; i < records.size(); ++i) s += (i ? "," : "") + records[i];
  return s + "]}";
}

// Two rows serve rooms 0 and 1 only, which leaves a third room without weights. Row 0 puts its
// whole weight on common, so a draw from it has a predictable rank; row 1 splits evenly between
// common and uncommon.
constexpr const char* kTwoRooms =
    R"({"ratioRanks":[{"commonRatio":100,"uncommonRatio":0,"rareRatio":0,"epicRatio":0,"lengendaryRatio":0,"mythicRatio":0,"secretRatio":0},)"
    R"({"commonRatio":50,"uncommonRatio":50,"rareRatio":0,"epicRatio":0,"lengendaryRatio":0,"mythicRatio":0,"secretRatio":0}]})";
// The last valid index is 2, and the three multipliers differ, so a test can tell from the
// multiplier which row is in force.
constexpr const char* kRebirth = R"({"listDataRebirth":[{"Id":0,"multi":1},{"Id":1,"multi":1.5},{"Id":2,"multi":2}]})";
// Only the first number differs between the rows, which lets a test see which row a stand was
// given.
constexpr const char* kLucky = R"({"ratios":["1|1|1|1|1|1|1","2|1|1|1|1|1|1","3|1|1|1|1|1|1"]})";

// Builds the controller on an inactive object and fills its scene texts. A test changes the fields
// or calls Remote() first, then activates `go` and runs one frame, which parses the tables. The
// rank sort follows about 0.2 s later unless the test calls LoadDataBrainrotByType itself.
class MapControllerTest : public MapFixture {
 protected:
  MOX_MapController* map = nullptr;
  Engine::GameObject* go = nullptr;

  void SetUp() override {
    MapFixture::SetUp();
    Engine::GameObject::Create("GameController")->AddComponent<MOX_GameController>();
    // The object has to start inactive, otherwise the tables could be read before a test has
    // replaced the texts set below.
    go = Engine::GameObject::CreateInactive("Map");
    map = go->AddComponent<MOX_MapController>();
    // Productivity 5 ranks as common and 50 as uncommon, so each of those two ranks has exactly
    // one candidate.
    map->dataBrainrot = List({Record(0, 5), Record(1, 50)});
    map->dataRatioRanks = kTwoRooms;
    map->dataRebirth = kRebirth;
    map->dataRatioLuckyBlockStr = kLucky;
    map->dataNumAdLuckyBlock = {7, 8, 9};
  }

  /// Lays out `n` mini-zone locks, each with its entrance.
  void MiniZones(int n) {
    // Both lists grow together, so index i means the same zone in each. The lock and enterHeads
    // also share one entrance object, so a change made through either shows in both.
    for (int i = 0; i < n; ++i) {
      auto* entrance = Engine::GameObject::Create(fmt::format("Entrance{}", i));
      auto* lock = Engine::GameObject::Create(fmt::format("Lock{}", i))->AddComponent<MOX_UnlockMiniZone>();
      lock->lockEnterObject = entrance;
      map->enterHeads.push_back(entrance);
      map->unlockMiniZones.push_back(lock);
    }
  }
};

TEST_F(MapControllerTest, WithoutTheServiceTheSceneTextsAreParsed) {
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(MOX_MapController::Ins, map);
  EXPECT_TRUE(map->isGetData);
  ASSERT_EQ(map->listDataBrainrot.listBrainrot.size(), 2u);
  EXPECT_EQ(map->listRatioRank.ratioRanks.size(), 2u);
  EXPECT_EQ(map->listDataRebirth.listDataRebirth.size(), 3u);
  EXPECT_EQ(map->dataRatioLuckyBlock.ratios.size(), 3u);
  EXPECT_EQ(map->dataNumAdLuckyBlock, (std::vector<int32_t>{7, 8, 9}));
  // Only one frame, about 0.017 s, has passed: the tables are parsed but not yet sorted, so
  // isGetData and isLoadDataByType must not be taken for each other.
  EXPECT_FALSE(map->isLoadDataByType) << "sorting waits 0.2 s";
  Seconds(0.25);
  EXPECT_TRUE(map->isLoadDataByType);
  EXPECT_TRUE(ErrorMentions("no player's base")) << "no base laid out is reported";
}

TEST_F(MapControllerTest, ConfigurationEntriesReplaceTheSceneTexts) {
  // The number is the entry's index: 1 brainrots, 2 rank weights, 3 rebirth rows, 20 lucky-block
  // ratios, 21 advertisement counts, 23 a flag per entrance. In entry 21 both "x" and the empty
  // field drop out, leaving 4, 5, 6. In entry 23 the middle 0 hides entrance 1.
  Remote({{1, List({Record(0, 5), Record(1, 50), Record(2, 500)})},
          {2, kTwoRooms},
          {3, kRebirth},
          {20, kLucky},
          {21, "4|x|5||6"},
          {23, "1|0|1"}});
  MiniZones(3);
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(map->listDataBrainrot.listBrainrot.size(), 3u);
  EXPECT_EQ(map->dataNumAdLuckyBlock, (std::vector<int32_t>{4, 5, 6})) << "fields that are not integers are skipped";
  EXPECT_TRUE(map->enterHeads[0]->activeSelf());
  EXPECT_FALSE(map->enterHeads[1]->activeSelf());
  EXPECT_TRUE(map->enterHeads[2]->activeSelf());
  EXPECT_TRUE(map->IsUnlockFirstHead());
}

TEST_F(MapControllerTest, ATableThatDoesNotParseIsReportedAndKept) {
  // Four blank rows act as a marker: a successful parse of the usual text would give two and a
  // cleared table none, so finding four afterwards proves that the failed parse left the table
  // alone.
  map->listRatioRank.ratioRanks.resize(4);
  map->dataRatioRanks = "{\"ratioRanks\": [";
  map->dataBrainrot = "not json";
  go->SetActive(true);
  Frames(1);
  EXPECT_TRUE(ErrorMentions("head-room rank weights"));
  EXPECT_TRUE(ErrorMentions("brainrot list"));
  EXPECT_EQ(map->listRatioRank.ratioRanks.size(), 4u);
  EXPECT_TRUE(map->listDataBrainrot.listBrainrot.empty());
  // Loading still counts as finished after a failed parse, and the sort below runs on the empty
  // list, so code waiting for either flag is not held up forever.
  EXPECT_TRUE(map->isGetData);
  Seconds(0.3);
  EXPECT_TRUE(map->isLoadDataByType);
}

TEST_F(MapControllerTest, AnEntryThatDoesNotParseFallsBackToTheScenesText) {
  // The unclosed array is not valid JSON. The two records found afterwards are those SetUp put
  // into the scene's text.
  Remote({{1, "[1, 2"}, {2, kTwoRooms}, {3, kRebirth}, {20, kLucky}});
  go->SetActive(true);
  Frames(1);
  EXPECT_TRUE(ErrorMentions("the brainrot list does not parse"));
  EXPECT_TRUE(ErrorMentions("using the scene's own"));
  EXPECT_EQ(map->listDataBrainrot.listBrainrot.size(), 2u);
}

TEST_F(MapControllerTest, UsableBrainrotsAreSortedByRank) {
  map->dataBrainrot = List({Record(0, 5), Record(1, 50), Record(2, 15),
                            Record(3, 700, 1),                         // lucky block
                            Record(4, 200, 0, 6),                      // celestial
                            Record(5, 5, 0, 0, false),                 // not used
                            Record(6, 3000000),                        // past the last threshold: secret
                            Record(7, 30, 0, 2)});                     // a variant, still regular
  go->SetActive(true);
  Frames(1);
  // Runs the sort directly instead of waiting out the delay. It needs the frame before it, because
  // that is when the list is parsed.
  map->LoadDataBrainrotByType();
  // Reduces records to their ids in list order, so the comparisons below check the order as well
  // as the membership.
  auto ids = [](const std::vector<std::shared_ptr<MOX_BrainrotData>>& l) {
    std::vector<int> v;
    for (const auto& r : l) v.push_back(r->idBrainrot);
    return v;
  };
  // Id 3 is missing because lucky blocks have their own list, 4 because it is celestial and 5
  // because it is unused. The rest keep their order from the table.
  EXPECT_EQ(ids(map->listDataBrainrotCanUse.listBrainrot), (std::vector<int>{0, 1, 2, 6, 7}));
  EXPECT_EQ(ids(map->listDataLuckyBlockBrainrotCanUse.listBrainrot), (std::vector<int>{3}));
  EXPECT_EQ(ids(map->dataBrainrotByType.common), (std::vector<int>{0, 2}));
  EXPECT_EQ(ids(map->dataBrainrotByType.uncommon), (std::vector<int>{1, 7}));
  EXPECT_EQ(ids(map->dataBrainrotByType.secret), (std::vector<int>{6}));
  EXPECT_TRUE(map->dataBrainrotByType.gold.empty());
  EXPECT_EQ(ids(map->dataBrainrotCelestialByType.rare), (std::vector<int>{4}));
  // Id 4 has productivity 200, which ranks as rare, but it may appear only in the celestial table.
  // The regular rare list staying empty shows that the two are kept apart.
  EXPECT_TRUE(map->dataBrainrotByType.rare.empty());
  EXPECT_TRUE(map->isLoadDataByType);
}

TEST_F(MapControllerTest, BotBasesGetTheirNamesAndThePlayersBaseIsLeftAlone) {
  // One base more than the three bots asked for: bots take the bases from the front, and the last
  // one remains the player's.
  for (int i = 0; i < 4; ++i) {
    auto* b = Engine::GameObject::Create(fmt::format("Base{}", i))->AddComponent<MOX_BaseManager>();
    b->factoryNameText = Engine::GameObject::Create("Name", b->transform())->AddComponent<Engine::UI::WorldText>();
    map->listBases.push_back(b);
  }
  map->nameBot.Data = {{"Ann"}, {"Bo"}};  // one name short
  // Called on the still inactive controller, since it needs only the bases and names laid out
  // here. Bot 2 has no name in the list, so it must get some non-empty text and an error line.
  map->SpawnBot(3);
  EXPECT_EQ(map->listBases[0]->factoryNameText->text(), "Ann");
  EXPECT_EQ(map->listBases[1]->factoryNameText->text(), "Bo");
  EXPECT_FALSE(map->listBases[2]->factoryNameText->text().empty());
  EXPECT_TRUE(ErrorMentions("no bot name for bot 2"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(map->listBases[i]->isBot) << i;
  EXPECT_FALSE(map->listBases[3]->isBot);
  EXPECT_TRUE(map->listBases[3]->factoryNameText->text().empty());
}

TEST_F(MapControllerTest, HeadRoomsTakeTheirRowAndARoomWithoutARowStaysEmpty) {
  auto* pool = Engine::GameObject::Create("Pool")->AddComponent<MOX_PoolManager>();
  pool->brainrotTemplate = Engine::Prefab{"Unit", [](Engine::Transform* parent) {
                                            auto* u = Engine::GameObject::Create("Unit", parent);
                                            u->AddComponent<MOX_Brainrot>();
                                            return u;
                                          }};
  // Three rooms meet a table of two rows. With four places each, a filled room must hold four
  // units, one per place.
  for (int r = 0; r < 3; ++r) {
    auto* g = Engine::GameObject::Create(fmt::format("Room{}", r));
    auto* room = g->AddComponent<MOX_MiniHeadRoom>();
    for (int p = 0; p < 4; ++p) room->posSpawnBrainrot.push_back(Engine::GameObject::Create("Place", g->transform())->transform());
    room->bossRoom = Engine::GameObject::Create("Boss", g->transform())->AddComponent<MOX_Boss>();
    map->headRooms.push_back(room);
  }
  go->SetActive(true);
  Frames(1);
  // The sort has to come before the spawn, because rooms draw their units from the sorted rank
  // tables.
  map->LoadDataBrainrotByType();
  map->SpawnBrainrotMiniHeadRoom();
  EXPECT_EQ(map->headRooms[0]->listBrainrot.size(), 4u);
  EXPECT_EQ(map->headRooms[1]->listBrainrot.size(), 4u);
  EXPECT_TRUE(map->headRooms[2]->listBrainrot.empty());
  EXPECT_TRUE(ErrorMentions("no rank-weight row for head room 2"));
  for (int r = 0; r < 2; ++r) EXPECT_EQ(map->headRooms[r]->bossRoom->idBoss, r);
  // Row 0 gives common the full weight of 100, and id 0 with productivity 5 is the only common
  // record, so each draw must return it.
  for (const MOX_Brainrot* u : map->headRooms[0]->listBrainrot) EXPECT_EQ(u->brainrotData->idBrainrot, 0) << "room 0 draws only commons";
}

TEST_F(MapControllerTest, MiniZonePricesArePaddedAndAFreeZoneIsUnlocked) {
  Remote({{15, "0|10|x|20"}, {17, "0|1|2|3|4"}});
  MiniZones(5);
  // Two stored states for five zones: the missing ones are filled with 0 and the longer list is
  // saved back.
  MOX_SavePref::SetDataUnlockMinizone({0, 1});
  go->SetActive(true);
  Frames(1);
  map->SetDataUnlockMiniZone();
  // Dropping "x" closes the gap, so 20 moves up to zone 2 instead of staying at position 3. Zones
  // 3 and 4 are then left without a price and take the unpriced constant.
  EXPECT_EQ(map->moneyRequiredUnlockMiniZone,
            (std::vector<int64_t>{0, 10, 20, MOX_MapController::kUnpricedMiniZone, MOX_MapController::kUnpricedMiniZone}));
  // Zone 0 is open because its price is 0, yet its stored state stays 0: being free is worked out
  // from the price and not saved as a purchase.
  EXPECT_EQ(map->dataUnlockMiniZone, (std::vector<int32_t>{0, 1, 0, 0, 0}));
  EXPECT_EQ(MOX_SavePref::GetDataUnlockMinizone(), (std::vector<int32_t>{0, 1, 0, 0, 0}));
  const bool unlocked[] = {true, true, false, false, false};  // zone 0 by its price 0, zone 1 stored
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(map->unlockMiniZones[i]->id, i);
    EXPECT_EQ(map->unlockMiniZones[i]->isUnlock, unlocked[i]) << i;
    EXPECT_EQ(map->unlockMiniZones[i]->numAdNeed, i);
    EXPECT_EQ(map->unlockMiniZones[i]->lockEnterObject->activeSelf(), !unlocked[i]) << i;
  }
}

TEST_F(MapControllerTest, NegativeMiniZonePricesAndCountsTakeTheBuiltInOnes) {
  Remote({{15, "0|-10|400|-1|5"}, {17, "0|-1|2|3|4"}});
  MiniZones(5);
  go->SetActive(true);
  Frames(1);
  map->SetDataUnlockMiniZone();
  // Unlike a field that is not an integer, a negative one keeps its position and only its value is
  // replaced: -10 becomes 10000 for zone 1 and -1 becomes 1500000 for zone 3, while 400 and 5
  // stand.
  EXPECT_EQ(map->moneyRequiredUnlockMiniZone, (std::vector<int64_t>{0, 10000, 400, 1500000, 5}));
  EXPECT_EQ(map->adRequiredUnlockMiniZone, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(ErrorMentions("mini zone 1 has the negative price -10"));
  EXPECT_TRUE(ErrorMentions("mini zone 3 has the negative price -1"));
  EXPECT_TRUE(ErrorMentions("mini zone 1 asks -1 advertisements"));
  // Starts at 1 because zone 0 really is free. A negative price must not open a zone the way a
  // price of 0 does.
  for (int i = 1; i < 5; ++i) {
    EXPECT_GT(map->unlockMiniZones[i]->moneyRequireUnlock, 0) << i;
    EXPECT_FALSE(map->unlockMiniZones[i]->isUnlock) << i;
  }
}

TEST_F(MapControllerTest, WithoutTheServiceMiniZonesKeepThePricesFromCreation) {
  MiniZones(5);
  go->SetActive(true);
  Frames(1);
  map->SetDataUnlockMiniZone();
  // These are also the values that stand in for negative entries, zone by zone.
  EXPECT_EQ(map->moneyRequiredUnlockMiniZone, (std::vector<int64_t>{0, 10000, 400000, 1500000, 4000000}));
  EXPECT_EQ(map->unlockMiniZones[4]->moneyRequireUnlock, 4000000);
}

TEST_F(MapControllerTest, UnlockingAndPricesRefuseUnknownZones) {
  MiniZones(3);
  go->SetActive(true);
  Frames(1);
  map->SetDataUnlockMiniZone();
  map->SetUnlockMiniZone(2);
  EXPECT_EQ(MOX_SavePref::GetDataUnlockMinizone()[2], 1);
  const auto before = MOX_SavePref::GetDataUnlockMinizone();
  // With three zones the valid ids are 0 to 2, so these are the nearest wrong ids on either side.
  for (int bad : {3, -1}) {
    // Cleared on each pass, so a message left from the previous id cannot satisfy the check.
    errors.clear();
    map->SetUnlockMiniZone(bad);
    EXPECT_TRUE(ErrorMentions("Invalid mini zone ID: " + std::to_string(bad)));
  }
  EXPECT_EQ(MOX_SavePref::GetDataUnlockMinizone(), before);
  EXPECT_EQ(map->GetMoneyRequiredUnlockMiniZone(1), 10000);
  errors.clear();
  // An unknown zone gets the highest possible price, so a comparison with the player's money does
  // not make it look affordable.
  EXPECT_EQ(map->GetMoneyRequiredUnlockMiniZone(7), std::numeric_limits<int64_t>::max());
  EXPECT_TRUE(ErrorMentions("Invalid mini zone ID: 7"));
}

TEST_F(MapControllerTest, LuckyBlockStandsUpToTheShortestList) {
  for (int i = 0; i < 5; ++i)
    map->luckyBlockZones.push_back(Engine::GameObject::Create("Stand")->AddComponent<MOX_LuckyBlockZone>());
  map->dataNumAdLuckyBlock = {1, 2, 3, 4, 5};
  go->SetActive(true);
  Frames(1);
  map->SetDataLuckyBlock();
  // Five stands and five counts meet three ratio rows, so only stands 0 to 2 are set up and the
  // others stay untouched.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(map->luckyBlockZones[i]->isSetUp, i < 3) << i;
  EXPECT_EQ(map->luckyBlockZones[1]->ratioLuckyBlock, (std::vector<int32_t>{2, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(map->luckyBlockZones[2]->numAdNeed, 3);
}

TEST_F(MapControllerTest, RebirthStopsAtTheLastRow) {
  go->SetActive(true);
  Frames(1);
  EXPECT_FLOAT_EQ(map->GetDataBuild().multi, 1.f);
  EXPECT_EQ(Store().GetInt("MaxRebirth", 0), 0);
  map->SetDataRebirth();
  EXPECT_EQ(map->RebirthCur(), 1);
  EXPECT_EQ(Store().GetInt("MaxRebirth", 0), 0);
  map->SetDataRebirth();
  // The third call finds the index already on the last row, 2, and leaves it there. MaxRebirth was
  // still 0 at index 1 and is 1 once these calls are done.
  map->SetDataRebirth();
  EXPECT_EQ(map->RebirthCur(), 2);
  EXPECT_EQ(MOX_SavePref::GetDataRebirth(), 2);
  EXPECT_EQ(Store().GetInt("MaxRebirth", 0), 1);
  EXPECT_FLOAT_EQ(map->GetDataBuild().multi, 2.f);
}

TEST_F(MapControllerTest, RebirthWithAnEmptyTableIsRefused) {
  // This text parses well but holds no rows, so there is no last row to stop at. The index must
  // stay 0 and the multiplier falls back to 1.
  map->dataRebirth = R"({"listDataRebirth":[]})";
  go->SetActive(true);
  Frames(1);
  map->SetDataRebirth();
  EXPECT_EQ(map->RebirthCur(), 0);
  EXPECT_TRUE(ErrorMentions("rebirth table is empty"));
  EXPECT_FLOAT_EQ(map->GetDataBuild().multi, 1.f);
}

TEST_F(MapControllerTest, CelestialSwitchWaitsForTheSortAndAppliesOnce) {
  auto* circle = Engine::GameObject::Create("Circle")->AddComponent<MOX_RandomBrainrotZone>();
  map->randomBrainrotZones.push_back(circle);
  // Both records have productivity 5 and differ only in variant, so exactly one common celestial
  // is available to the circle.
  map->dataBrainrot = List({Record(0, 5), Record(1, 5, 0, 6)});
  go->SetActive(true);
  Frames(1);
  map->UpdateCelestialBrainrotGiftInMap();  // waits for the switch
  map->SetUseNewCelestialBrainrot();
  // About 0.05 s have passed in total, well short of the sort's 0.2 s, so the request has to stay
  // pending.
  Frames(2);
  EXPECT_FALSE(map->isSetUseNewCelestialBrainrot) << "the sort has not run yet";
  EXPECT_FALSE(circle->isUseCelestial);
  Seconds(0.3);
  EXPECT_TRUE(map->useCelestialBrainrot);
  EXPECT_TRUE(map->isSetUseNewCelestialBrainrot);
  EXPECT_TRUE(circle->isUseCelestial);
  ASSERT_EQ(circle->dataBrainrotCelestialByType.common.size(), 1u);
  EXPECT_EQ(circle->dataCelestialTypeTemp.size(), 1u);

  // Resetting the circle by hand makes a repeated switch visible: if it were applied again, the
  // flag would return to true.
  circle->isUseCelestial = false;
  map->SetUseNewCelestialBrainrot(true);
  Frames(2);
  EXPECT_FALSE(circle->isUseCelestial) << "a second switch to the same state does nothing";
}

TEST(MapCarryDelay, BandsByBaseProductivity) {
  // A bare controller is enough, with no world or frames, because the delays are computed from the
  // list alone.
  MOX_MapController map;
  struct Case {
    int64_t productivity;
    float delay;
  };
  // The upper bounds are inclusive where tested: 20 still gives 0 while 21 gives 0.5, and 2000000
  // gives 3.1. One above that no band applies, so the record keeps the delay it had.
  const std::vector<Case> cases{{0, 0.f},     {20, 0.f},      {21, 0.5f},     {100, 0.5f},     {600, 1.f},
                                {3600, 1.6f}, {10000, 2.3f},  {500000, 2.7f}, {2000000, 3.1f}, {2000001, 9.f}};
  for (const Case& c : cases) {
    auto r = std::make_shared<MOX_BrainrotData>();
    r->baseProductivity = c.productivity;
    // 9 is a value no band produces, so a record that was skipped can be told from one that was
    // set.
    r->delayPlayer = 9.f;
    map.listDataBrainrot.listBrainrot.push_back(r);
  }
  map.SetRandomBrainrotData();
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_FLOAT_EQ(map.listDataBrainrot.listBrainrot[i]->delayPlayer, cases[i].delay) << cases[i].productivity;
}

TEST_F(MapControllerTest, BrainrotByIndex) {
  go->SetActive(true);
  Frames(1);
  ASSERT_NE(map->GetBrainrotDataAtIndex(1), nullptr);
  EXPECT_EQ(map->GetBrainrotDataAtIndex(1)->idBrainrot, 1);
  // The scene's list has two records, so 2 is the first index past the end. It gives null and an
  // error line, and callers have to check for that null.
  EXPECT_EQ(map->GetBrainrotDataAtIndex(2), nullptr);
  EXPECT_TRUE(ErrorMentions("no brainrot at index 2"));
}

}  // namespace
