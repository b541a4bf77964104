// The coil-gift circle: its offer of a coil not owned, the countdown that renews it, the
// advertisements that give it through the gear shop, and the circle hiding once every coil is owned.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_RandomCoilZone.h"
#include "Input/MOX_Interactive.h"
#include "Scenes/Level.h"
#include "Tests/Economy/GearFixture.h"

namespace {

class CoilGiftTest : public GearFixture {
 protected:
  static constexpr int kOfferSeconds = 5;
  MOX_RandomCoilZone* coil = nullptr;

  /// The game's set-up with the configuration answered (offers last kOfferSeconds), then the
  /// circle as the map builds it; `owned` coils are given before the circle starts.
  void Start(const std::vector<int>& owned = {}) {
    Remote({{5, ReadData("Tables/inventory_gear_items.json")},
            {MOX_GearShopController::kEntryGearTable, ReadData("Tables/gear.json")},
            {16, "1"},
            {22, std::to_string(kOfferSeconds)}});
    Game();
    for (int i : owned) shop->SetGetItemMap(i);
    auto* go = Engine::GameObject::CreateInactive("CoilGift", root_->transform());
    coil = SceneBuild::BuildCoilGift(go, shop, 8, SceneBuild::CaptionDesc{}, SceneBuild::CaptionDesc{});
    go->SetActive(true);
    Seconds(0.3);  // the start waits 0.2 s
  }
  const MOX_GearData& Offered() const { return shop->DataAllGear()._list.at(static_cast<size_t>(coil->idItemCur)); }
  void Tap() {
    coil->interactive->OnClickUI();
    Seconds(0.25);  // the sign takes the next tap after 0.2 s; the video answers meanwhile
  }
  static int LastCoilOfTable() {
    MOX_ListGearData t;
    EXPECT_TRUE(Engine::Json::Read(ReadData("Tables/gear.json"), t));
    EXPECT_EQ(t._list.size(), 17u) << "the cases name coils of the game's table";
    return static_cast<int>(t._list.size()) - 1;
  }
};

TEST_F(CoilGiftTest, TheOfferIsACoilNotOwnedWithItsNameCountAndDisplay) {
  Start({8, 9, 10});
  ASSERT_GE(coil->idItemCur, 11) << "owned coils and gear below the coils are never offered";
  EXPECT_EQ(shop->StateOf(coil->idItemCur), 0);
  EXPECT_EQ(coil->nameCoil->text(), Offered().nameItem);
  EXPECT_EQ(coil->functionText->text(), Offered().functionItem);
  EXPECT_EQ(coil->numAdNeed, Offered().priceAd);
  EXPECT_EQ(coil->interactiveText->text(), fmt::format("(0/{})", Offered().priceAd));
  EXPECT_EQ(coil->timeReduceText->text(), fmt::format("{}s", kOfferSeconds));
  for (size_t i = 0; i < coil->objectSpawns.size(); ++i)
    EXPECT_EQ(coil->objectSpawns[i]->activeSelf(), static_cast<int>(i) + 8 == coil->idItemCur) << "display " << i;
}

TEST_F(CoilGiftTest, TheCountdownRenewsTheOfferAndStartsAgain) {
  Start();
  Seconds(2.0);
  EXPECT_EQ(coil->timeLeft, kOfferSeconds - 2);
  EXPECT_EQ(coil->timeReduceText->text(), fmt::format("{}s", kOfferSeconds - 2));
  Tap();  // one advertisement towards this offer
  ASSERT_EQ(coil->numAdCur, 1);
  Seconds(kOfferSeconds - 2.25 + 0.1);  // past the offer's end
  EXPECT_EQ(coil->timeLeft, kOfferSeconds) << "a new offer starts the countdown from the top";
  EXPECT_EQ(coil->numAdCur, 0) << "the count belongs to the old offer";
  EXPECT_EQ(coil->interactiveText->text(), fmt::format("(0/{})", coil->numAdNeed));
}

// The need's last advertisement gives the coil (owned and equipped in the shop, in the inventory)
// and the next coil not owned is offered at once; a skipped video in between counts nothing.
TEST_F(CoilGiftTest, AdvertisementsUpToTheNeedGiveTheCoilAndOfferAnother) {
  Start({8, 9, 10, 11, 13, 15, 16});  // left: 12 and 14, four and five advertisements
  const int offered = coil->idItemCur;
  const int need = coil->numAdNeed;
  ASSERT_TRUE(offered == 12 || offered == 14) << offered;
  ASSERT_EQ(need, Offered().priceAd);
  Seconds(2.0);
  for (int k = 1; k < need; ++k) {
    Tap();
    EXPECT_EQ(coil->interactiveText->text(), fmt::format("({}/{})", k, need));
    EXPECT_EQ(shop->StateOf(offered), 0);
  }
  net->QueueShowOutcome(Engine::Ads::Format::Rewarded, Net::ShowOutcome::Skip);
  Tap();
  EXPECT_EQ(coil->numAdCur, need - 1) << "a skipped video counts nothing";
  EXPECT_TRUE(MOX_CanvasManager::Instance()->IsShowingRwFail());
  Tap();
  EXPECT_EQ(shop->StateOf(offered), 2);
  EXPECT_TRUE(shop->CheckHaveItem(offered)) << "a gift needs no rebirth";
  bool inInventory = false;
  for (const MOX_ItemData& d : inventory->dataItemsInventoryOwned._list)
    inInventory |= d._idItem == inventory->dataItemGear.priorities[static_cast<size_t>(offered)].data._idItem &&
                   d._type == inventory->dataItemGear.priorities[static_cast<size_t>(offered)].data._type;
  EXPECT_TRUE(inInventory);
  EXPECT_EQ(coil->idItemCur, offered == 12 ? 14 : 12) << "the coil still not owned";
  EXPECT_EQ(coil->numAdCur, 0);
  EXPECT_GE(coil->timeLeft, kOfferSeconds - 1) << "the countdown starts again";
}

// The last coil of the game's table is priced at no advertisement ("Get"): one advertisement takes it.
TEST_F(CoilGiftTest, TheCircleHidesOnceEveryCoilIsOwned) {
  struct Case {
    const char* what;
    int last;              // the coil left to own
    bool takeFromCircle;   // else it is owned some other way and the offer runs out
  };
  const Case cases[] = {{"taken from the circle, four advertisements", 12, true},
                        {"taken from the circle, priced at none", 16, true},
                        {"owned elsewhere", 12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    std::vector<int> owned;
    for (int i = 8; i <= LastCoilOfTable(); ++i)
      if (i != c.last) owned.push_back(i);
    Start(owned);
    ASSERT_EQ(coil->idItemCur, c.last);
    if (c.takeFromCircle) {
      EXPECT_EQ(coil->interactiveText->text(), c.last == 16 ? "Get" : fmt::format("(0/{})", coil->numAdNeed));
      const int taps = std::max(1, coil->numAdNeed);
      for (int k = 0; k < taps; ++k) Tap();
    } else {
      shop->SetGetItemMap(c.last);
      Seconds(1.0);
      EXPECT_TRUE(coil->gameObject()->activeSelf()) << "until the next choice";
      Seconds(kOfferSeconds);
    }
    EXPECT_EQ(shop->StateOf(c.last), 2);
    EXPECT_FALSE(coil->gameObject()->activeSelf());
  }
}

}  // namespace
