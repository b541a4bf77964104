// Spawn circles. In the game as the level lays them out: an offer takes its advertisements one by
// one (a failed one adds nothing) and then goes into the inventory, with a new offer at once; an
// offer nobody takes is replaced when its countdown runs out; after the new-celestial popup the
// offer is celestial. On a bare circle: regular draws keep to epic..secret, a seed replays the
// draws, and the celestial share follows its ratio.
#include <map>
#include <set>
#include <vector>

#include "Data/MOX_BrainrotData.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_RandomBrainrotZone.h"
#include "Input/MOX_Interactive.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Popup/MOX_CollectionController.h"
#include "UI/Popup/MOX_NewCelestialPopup.h"
#include "Tests/World/Map/MapFixture.h"
#include "Tests/World/Map/OfferZonesGameFixture.h"

namespace {

class SpawnCircleGameTest : public OfferZonesGame {
 protected:
  static MOX_RandomBrainrotZone* Circle(int i) { return MOX_MapController::Ins->randomBrainrotZones.at(i); }
  static size_t InventorySize() { return MOX_InventoryItemController::Instance()->dataItemsInventoryOwned._list.size(); }
  // Needs an inventory that is not empty; the test asserts the new size before it calls this.
  static const MOX_ItemData& LastItem() { return MOX_InventoryItemController::Instance()->dataItemsInventoryOwned._list.back(); }
};

TEST_F(SpawnCircleGameTest, AnOfferTakesItsAdvertisementsAndGoesToTheInventoryWithANewOfferAtOnce) {
  MOX_RandomBrainrotZone* circle = Circle(0);
  ASSERT_NE(circle->brainrotData, nullptr) << "an offer stands once the loading screen is gone";
  // A shared pointer of the test's own: it keeps the offered record alive for the comparisons
  // below, after the circle has moved on to another offer.
  const auto offered = circle->brainrotData;
  // The record must be unknown to the collection at the start; otherwise finding it there at the
  // end would prove nothing.
  ASSERT_FALSE(MOX_CollectionController::Ins && MOX_CollectionController::Ins->CheckHaveWorker(*offered));
  const int32_t need = circle->numAdNeed;
  ASSERT_GE(circle->idxRank, 3);
  ASSERT_EQ(need, circle->dataAdStealBrainrot.at(circle->idxRank)) << "the need is entry 10's count for the rank";
  ASSERT_GE(need, 2) << "the bundled counts ask at least two for epic and above";
  EXPECT_EQ(circle->interactiveText->text(), fmt::format("(0/{})", need));
  EXPECT_EQ(circle->nameBrainrot->text(), offered->nameBrainrot);
  EXPECT_EQ(circle->productivityText->text(), MOX_ConstName::NumberToWords(offered->baseProductivity) + "/s");
  const size_t before = InventorySize();
  const int32_t drawn = circle->offersDrawn;
  const int32_t rank = circle->idxRank;

  // Stops one advertisement short of the need. With a need of 3 it runs for k = 1 and 2, the
  // counter reads (1/3) and then (2/3), and the click after the loop is the third.
  for (int k = 1; k < need; ++k) {
    circle->interactive->OnClickUI();
    RunFor(0.5);
    EXPECT_EQ(circle->numAdCur, k);
    EXPECT_EQ(circle->interactiveText->text(), fmt::format("({}/{})", k, need));
    // The failure comes once, with the count already at 1, so both a reset to 0 and a wrong step
    // to 2 would show. Only one outcome is queued, so the following advertisements complete again.
    if (k == 1) {
      NextAdFails();
      circle->interactive->OnClickUI();
      RunFor(0.5);
      EXPECT_EQ(circle->numAdCur, 1) << "a skipped advertisement counts for nothing";
      EXPECT_FALSE(Notice().empty()) << "the reward-failed notice shows";
    }
  }
  EXPECT_EQ(InventorySize(), before) << "nothing is given before the last advertisement";
  RunFor(10.0);  // the countdown moves on meanwhile
  // More than five seconds must have gone from the countdown, so that finding it full after the
  // last advertisement can only mean a restart.
  ASSERT_LT(circle->timeLeft, circle->timeReduce - 5);

  circle->interactive->OnClickUI();
  RunFor(0.5);
  ASSERT_EQ(InventorySize(), before + 1);
  const MOX_ItemData& got = LastItem();
  ASSERT_NE(got._brainrotData, nullptr);
  EXPECT_EQ(got._brainrotData->idBrainrot, offered->idBrainrot);
  EXPECT_EQ(got._idxRank, rank);
  // The id is the same but the pointer differs, so a change to the player's record does not reach
  // the one the circle offered.
  EXPECT_NE(got._brainrotData, offered) << "the player owns a copy of their own";
  ASSERT_NE(MOX_CollectionController::Ins, nullptr);
  EXPECT_TRUE(MOX_CollectionController::Ins->CheckHaveWorker(*offered)) << "the collection book heard of it";
  EXPECT_EQ(circle->offersDrawn, drawn + 1) << "a new offer is drawn at once";
  ASSERT_NE(circle->brainrotData, nullptr);
  EXPECT_EQ(circle->numAdCur, 0);
  EXPECT_EQ(circle->interactiveText->text(), fmt::format("(0/{})", circle->numAdNeed));
  EXPECT_EQ(circle->timeLeft, circle->timeReduce) << "the countdown restarts";
  const auto dump = StateDump::Capture()["spawnCircles"][0];
  EXPECT_EQ(dump["offer"]["id"].get<int>(), circle->brainrotData->idBrainrot);
  EXPECT_EQ(dump["adsWatched"].get<int>(), 0);
}

TEST_F(SpawnCircleGameTest, AnOfferNobodyTakesIsReplacedWhenItsCountdownRunsOut) {
  MOX_RandomBrainrotZone* circle = Circle(1);
  ASSERT_NE(circle->brainrotData, nullptr);
  const int32_t drawn = circle->offersDrawn;
  // Holding the first record keeps its address from being reused, so the pointer comparisons below
  // really tell one offer from another.
  const auto first = circle->brainrotData;
  // Up to the last second of the offer: the same one stands.
  while (circle->offersDrawn == drawn && circle->timeLeft > 1) RunFor(1.0 / 60.0);
  // The loop also ends when a new offer is drawn early. This check tells that case from the wanted
  // one, where the countdown has come down to 1.
  EXPECT_EQ(circle->offersDrawn, drawn);
  EXPECT_EQ(circle->brainrotData, first);
  EXPECT_EQ(circle->timeReduceText->text(), "1s");
  RunFor(1.1);
  EXPECT_EQ(circle->offersDrawn, drawn + 1) << "replaced after timeReduce seconds";
  EXPECT_NE(circle->brainrotData, first);
  // Allows for one second already counted off the new offer, since the replacement falls somewhere
  // inside the 1.1 seconds run above.
  EXPECT_GE(circle->timeLeft, circle->timeReduce - 1);
  ASSERT_NE(circle->model, nullptr);
  EXPECT_EQ(circle->posSpawnBrainrot->childCount(), 1u) << "the old model went back to the pool";
}

TEST_F(SpawnCircleGameTest, AfterTheNewCelestialPopupTheOfferIsCelestial) {
  MOX_RandomBrainrotZone* circle = Circle(0);
  MOX_MapController* map = MOX_MapController::Ins;
  // The two calls go together: after the switch and the update of the map, the circle has its
  // celestial flag set and a pool to draw from, which the assertions below require.
  map->SetUseNewCelestialBrainrot();
  map->UpdateCelestialBrainrotGiftInMap();
  RunFor(0.2);
  ASSERT_TRUE(circle->isUseCelestial);
  ASSERT_FALSE(circle->dataCelestialTypeTemp.empty());
  // With a ratio of 0 an ordinary draw gives no celestial, so the variant 6 found below must come
  // from the draw that the popup's closing forces.
  circle->ratioSpawnCelestial = 0.f;
  const int32_t drawn = circle->offersDrawn;
  MOX_NewCelestialPopup* popup = MOX_CanvasManager::Instance()->newCelestialPopup;
  ASSERT_NE(popup, nullptr);
  popup->OpenPopup(true);
  RunFor(1.0);
  EXPECT_EQ(circle->offersDrawn, drawn) << "the offer waits for the popup to close";
  popup->ClosePopup();
  RunFor(1.0);
  ASSERT_EQ(circle->offersDrawn, drawn + 1);
  ASSERT_NE(circle->brainrotData, nullptr);
  EXPECT_EQ(circle->brainrotData->typeVariant, 6);
  EXPECT_EQ(circle->timeLeft, circle->timeReduce);
}

// ---- draws on a bare circle --------------------------------------------------------------------

class SpawnCircleDrawTest : public MapFixture {
 protected:
  MOX_RandomBrainrotZone* circle = nullptr;

  void SetUp() override {
    MapFixture::SetUp();
    // Never started: the draws are asked for directly.
    auto* go = Engine::GameObject::CreateInactive("Circle");
    circle = go->AddComponent<MOX_RandomBrainrotZone>();
    // Indexed by rank: 0 to 2 are common to rare, 3 is epic and 6 is secret. The counts for ranks
    // 3 to 6 differ, so a need taken from the wrong one of these is noticed.
    circle->dataAdStealBrainrot = {1, 1, 1, 2, 3, 4, 5};
    int id = 0;
    // Three records go into each list and ids run on in list order, so an id tells its list: id /
    // 3 is the position here. Epic gets 9 to 11, secret 18 to 20 and gold 21 to 23. Changing the
    // order or the number per list moves the id bounds that the tests check.
    for (auto* list : {&circle->dataBrainrotByType.common, &circle->dataBrainrotByType.uncommon,
                       &circle->dataBrainrotByType.rare, &circle->dataBrainrotByType.epic,
                       &circle->dataBrainrotByType.lengendary, &circle->dataBrainrotByType.mythic,
                       &circle->dataBrainrotByType.secret, &circle->dataBrainrotByType.gold})
      for (int k = 0; k < 3; ++k) list->push_back(Record(id++, 0));
  }
  static std::shared_ptr<MOX_BrainrotData> Record(int id, int variant) {
    auto r = std::make_shared<MOX_BrainrotData>();
    r->idBrainrot = id;
    r->nameBrainrot = "B" + std::to_string(id);
    r->typeVariant = variant;
    return r;
  }
  // Makes one draw per entry and writes -1 where no offer came out, so the result keeps its length
  // and can be compared entry by entry with an earlier run.
  std::vector<int> Draws(int n) {
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
      circle->GetAndSetRandomDataBrainrot();
      ids.push_back(circle->brainrotData ? circle->brainrotData->idBrainrot : -1);
    }
    return ids;
  }
};

TEST_F(SpawnCircleDrawTest, RegularDrawsKeepToEpicUpToSecretAndASeedReplaysThem) {
  Engine::Random::Seed(7);
  std::map<int, int> ranks;
  std::vector<int> ids;
  for (int i = 0; i < 400; ++i) {
    circle->GetAndSetRandomDataBrainrot();
    ASSERT_NE(circle->brainrotData, nullptr);
    ++ranks[circle->idxRank];
    ids.push_back(circle->brainrotData->idBrainrot);
    EXPECT_EQ(circle->numAdNeed, circle->dataAdStealBrainrot[circle->idxRank]);
    // Ids 9..20 are the epic to secret lists; common..rare and gold are never offered.
    EXPECT_GE(circle->brainrotData->idBrainrot, 9);
    EXPECT_LE(circle->brainrotData->idBrainrot, 20);
  }
  // This has to come before the loop below: reading `ranks[r]` inserts a missing rank with count
  // 0, and the map would then have four entries whatever was drawn.
  EXPECT_EQ(ranks.size(), 4u);
  // Four equal shares of 400 draws would be 100 each; the bound of 60 leaves room for chance, and
  // the fixed seed keeps the outcome the same from run to run.
  for (int r = 3; r <= 6; ++r) EXPECT_GT(ranks[r], 60) << "each of the four ranks about a quarter: " << r;
  // Going back to the same seed must give the same 400 ids in the same order, so a draw may depend
  // on nothing but the engine's random sequence and the lists.
  Engine::Random::Seed(7);
  EXPECT_EQ(Draws(400), ids);
}

TEST_F(SpawnCircleDrawTest, CelestialShareFollowsItsRatio) {
  MOX_DataBrainrotByType celestial;
  // Ids from 100 up lie clear of the regular ones, which end at 23, so the id alone tells a
  // celestial draw.
  celestial.common.push_back(Record(100, 6));
  celestial.secret.push_back(Record(101, 6));
  celestial.gold.push_back(Record(102, 6));  // gold is not pooled
  // The regular lists are handed back unchanged, so only the celestial pool is new. It gathers the
  // ranks into one list: one common and one secret record make the size of 2.
  circle->UpdateDataBrainrotByType(circle->dataBrainrotByType, celestial);
  ASSERT_EQ(circle->dataCelestialTypeTemp.size(), 2u);
  struct Case {
    float ratio;
    int minCelestial, maxCelestial;  // of 200 draws
  };
  // A ratio of 0.25 over 200 draws gives about 50 celestials, and 25 to 75 is the accepted spread.
  // The ratios 0 and 1 leave no spread at all: they must give exactly none and exactly 200.
  for (const Case c : {Case{0.f, 0, 0}, Case{1.f, 200, 200}, Case{0.25f, 25, 75}}) {
    circle->ratioSpawnCelestial = c.ratio;
    // Seeding inside the loop makes the result of a case independent of the cases before it.
    Engine::Random::Seed(3);
    int celestialDraws = 0;
    for (int id : Draws(200)) {
      celestialDraws += id >= 100;
      EXPECT_NE(id, 102);
    }
    EXPECT_GE(celestialDraws, c.minCelestial) << c.ratio;
    EXPECT_LE(celestialDraws, c.maxCelestial) << c.ratio;
  }
  // A forced celestial draw, whatever the ratio.
  circle->ratioSpawnCelestial = 0.f;
  // The argument overrides the ratio, which was just set to 0, so an ordinary draw could not pass
  // the check below.
  circle->GetAndSetRandomDataBrainrot(true);
  ASSERT_NE(circle->brainrotData, nullptr);
  EXPECT_EQ(circle->brainrotData->typeVariant, 6);
}

TEST_F(SpawnCircleDrawTest, TheCounterShowsTheNeedOfTheDrawnRank) {
  // The fixture gives the circle no counter text, and the other tests of this class draw without
  // one; only this test looks at the label.
  circle->interactiveText = Engine::GameObject::Create("Counter")->AddComponent<Engine::UI::WorldText>();
  struct Case {
    std::vector<int32_t> adsPerRank;
    int32_t need;
    const char* label;
    bool error;  // the drawn rank has no count
  };
  // Ranks 3 to 6 share one value in each row, so the expected need holds whichever of them is
  // drawn and no seed is required. In the first row the lower ranks hold 5, so a count read from
  // them would show.
  const Case cases[] = {
      {{5, 5, 5, 3, 3, 3, 3}, 3, "(0/3)", false},
      {{0, 0, 0, 0, 0, 0, 0}, 0, "Get", false},
      {{1, 1, 1}, 1, "(0/1)", true},  // no count for ranks 3 to 6: one advertisement
      {{-2, -2, -2, -2, -2, -2, -2}, 1, "(0/1)", true},  // a negative count: never free
  };
  for (const Case& c : cases) {
    // Errors of the previous row must go first, or the last check would find them again and report
    // an error for a row that raised none.
    errors.clear();
    circle->dataAdStealBrainrot = c.adsPerRank;
    circle->GetAndSetRandomDataBrainrot();
    EXPECT_EQ(circle->numAdNeed, c.need);
    EXPECT_EQ(circle->interactiveText->text(), c.label);
    EXPECT_EQ(ErrorMentions("advertisement"), c.error) << c.label;
  }
}

}  // namespace
