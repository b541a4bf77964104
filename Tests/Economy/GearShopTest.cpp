// The gear shop: the table and its fallbacks, the rebirth locks, buying with money and with
// advertisements (their progress stored across a restart), one item equipped per gear type and
// handed to the inventory, and the coil gifts' draw of items not owned.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Tests/Economy/GearFixture.h"
#include "UI/Item/MOX_ItemInventory.h"

namespace {

class GearShopTest : public GearFixture {};

// Rebirth record k names the gear its stage k + 1 unlocks: at stage s every card named by a record
// k >= s is locked, showing the stage it needs; a rebirth unlocks them without a restart.
TEST_F(GearShopTest, RebirthRecordsLockTheirGearUntilTheStageIsReached) {
  struct Case {
    int gear;
    bool freeAtStage0, freeAtStage1;
    const char* lockText;  // at stage 0
  };
  // The game's table: record 0 names gear 1, record 1 gears 2 and 3; gear 0 is in no record.
  const Case cases[] = {{0, true, true, ""}, {1, false, true, "Rebirth 1 Needed"}, {2, false, false, "Rebirth 2 Needed"},
                        {16, false, false, "Rebirth 10 Needed"}};
  Game();
  ASSERT_TRUE(shop->isSetDataRebirth);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gear);
    EXPECT_EQ(shop->CheckHaveItem(c.gear), c.freeAtStage0);
    EXPECT_EQ(Card(c.gear)->lockRebirthGroup->activeSelf(), !c.freeAtStage0);
    if (!c.freeAtStage0) {
      EXPECT_EQ(Card(c.gear)->lockRebirthText->text(), c.lockText);
    }
  }
  MOX_SavePref::SetDataRebirth(1);
  shop->SetItemRebirthUnlock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gear);
    EXPECT_EQ(shop->CheckHaveItem(c.gear), c.freeAtStage1);
    EXPECT_EQ(Card(c.gear)->lockRebirthGroup->activeSelf(), !c.freeAtStage1);
  }
  EXPECT_FALSE(shop->CheckHaveItem(-1));
  EXPECT_FALSE(shop->CheckHaveItem(17)) << "past the table";
}

}  // namespace

namespace {

class GearBuyTest : public GearFixture {
 protected:
  /// The game's set-up at rebirth stage `stage` with `money` in the wallet.
  void Start(int stage, int64_t money) {
    MOX_SavePref::SetDataRebirth(stage);
    Game();
    SetWallet(money);
    Open();
  }
  /// Opens the shop as its zone does and lets the opening play.
  void Open() {
    shop->ShowFrame(true);
    Frames(40);
    ASSERT_TRUE(shop->isShow);
  }
  void Press(Engine::UI::Button* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << b->gameObject()->name() << " is not shown";
    b->onClick.Invoke();
    Frames(3);  // a rewarded video answers on a later frame
  }
  /// The inventory's entry of a gear type (null when none).
  const MOX_ItemData* Worn(MOX_ItemType t) const {
    for (const MOX_ItemData& d : inventory->dataItemsInventoryOwned._list)
      if (d._type == t) return &d;
    return nullptr;
  }
  int Entries() const { return static_cast<int>(inventory->dataItemsInventoryOwned._list.size()); }
};

TEST_F(GearBuyTest, MoneyBuysAnUnlockedItemItsPriceAndNotACoinLess) {
  struct Case {
    const char* what;
    int gear;
    int64_t wallet;
    bool bought;
  };
  const Case cases[] = {
      {"one short of the price", 0, 499, false},
      {"exactly the price", 0, 500, true},
      {"plenty", 0, 10000, true},
      {"locked until the first rebirth", 1, 10000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Start(0, c.wallet);
    MOX_GearContentItem* card = Card(c.gear);
    card->buyMoneyBtn->onClick.Invoke();  // a locked card's button lies under its cover; the press must still buy nothing
    Frames(2);
    const int64_t price = shop->DataAllGear()._list[static_cast<size_t>(c.gear)].priceMoney;
    EXPECT_EQ(Wallet(), c.bought ? c.wallet - price : c.wallet);
    EXPECT_EQ(MOX_SavePref::GetMoney(), Wallet());
    EXPECT_EQ(shop->StateOf(c.gear), c.bought ? 2 : 0);
    EXPECT_EQ(MOX_SavePref::GetDataGear().at(static_cast<size_t>(c.gear)), c.bought ? 2 : 0);
    EXPECT_EQ(card->BuyStatus(), c.bought ? 2 : 0);
    EXPECT_EQ(card->equipedBtn->gameObject()->activeSelf(), c.bought);
    EXPECT_EQ(card->buyMoneyBtn->gameObject()->activeSelf(), !c.bought);
    ASSERT_EQ(Entries(), c.bought ? 1 : 0);
    if (c.bought) {
      const MOX_ItemData* worn = Worn(MOX_ItemType::handAttack);
      ASSERT_NE(worn, nullptr);
      EXPECT_EQ(worn->_idItem, inventory->dataItemGear.priorities[static_cast<size_t>(c.gear)].data._idItem);
      EXPECT_EQ(worn->_idxRank, card->idxRank);
      ASSERT_NE(inventory->GetItemTypeCur(MOX_ItemType::handAttack), nullptr);
      EXPECT_TRUE(inventory->GetItemTypeCur(MOX_ItemType::handAttack)->isUsed) << "bought gear is put in the hand";
    }
  }
}

// One item per gear type is equipped: a second hand item takes the first one's place (which stays
// owned, for the equip button), a spring item leaves the hand alone, and equipping is free.
TEST_F(GearBuyTest, OneItemPerTypeIsEquippedAndEquippingCostsNothing) {
  Start(10, 1000000);
  const auto& g = shop->DataAllGear()._list;
  Press(Card(0)->buyMoneyBtn);  // hand
  Press(Card(5)->buyMoneyBtn);  // spring
  Press(Card(2)->buyMoneyBtn);  // hand again
  EXPECT_EQ(Wallet(), 1000000 - g[0].priceMoney - g[5].priceMoney - g[2].priceMoney);
  struct Want {
    int gear, state;
  };
  auto expectStates = [&](std::initializer_list<Want> wants, const char* when) {
    for (const Want& w : wants) {
      EXPECT_EQ(shop->StateOf(w.gear), w.state) << when << ": gear " << w.gear;
      EXPECT_EQ(Card(w.gear)->BuyStatus(), w.state) << when << ": card " << w.gear;
      EXPECT_EQ(Card(w.gear)->equipBtn->gameObject()->activeSelf(), w.state == 1) << when << ": card " << w.gear;
    }
    EXPECT_EQ(MOX_SavePref::GetDataGear(), shop->dataGear) << when;
  };
  expectStates({{0, 1}, {5, 2}, {2, 2}}, "after buying");
  ASSERT_EQ(Entries(), 2) << "one inventory entry per gear type";
  EXPECT_EQ(Worn(MOX_ItemType::handAttack)->_idItem, 2);
  EXPECT_EQ(Worn(MOX_ItemType::springSpeed)->_idItem, 0);

  const int64_t before = Wallet();
  Press(Card(0)->equipBtn);
  expectStates({{0, 2}, {5, 2}, {2, 1}}, "after equipping 0");
  EXPECT_EQ(Wallet(), before);
  EXPECT_EQ(Entries(), 2);
  EXPECT_EQ(Worn(MOX_ItemType::handAttack)->_idItem, 0);
  Press(Card(0)->equipedBtn);  // the equipped mark does nothing
  expectStates({{0, 2}, {5, 2}, {2, 1}}, "after pressing the equipped mark");
}

// Advertisement progress is stored per item: a restart (the store closed and opened again from its
// file, the world built anew) shows the same count, and the last advertisement buys the item.
TEST_F(GearBuyTest, AdvertisementProgressSurvivesARestartAndTheLastOneBuys) {
  FileStore();
  constexpr int kGear = 2;  // two advertisements
  Start(10, 0);
  ASSERT_EQ(Card(kGear)->priceAd, 2);
  EXPECT_EQ(Card(kGear)->priceAdText->text(), "(0/2)");
  Press(Card(kGear)->buyAdBtn);
  EXPECT_EQ(Card(kGear)->numAdCur, 1);
  EXPECT_EQ(Card(kGear)->priceAdText->text(), "(1/2)");
  EXPECT_EQ(shop->StateOf(kGear), 0) << "one of two advertisements buys nothing";

  Restart();
  Open();
  EXPECT_EQ(Card(kGear)->numAdCur, 1);
  EXPECT_EQ(Card(kGear)->priceAdText->text(), "(1/2)");
  EXPECT_EQ(shop->StateOf(kGear), 0);
  Press(Card(kGear)->buyAdBtn);
  EXPECT_EQ(shop->StateOf(kGear), 2);
  EXPECT_EQ(Wallet(), 0) << "advertisements cost no money";
  ASSERT_NE(Worn(MOX_ItemType::handAttack), nullptr);

  Restart();
  EXPECT_EQ(shop->StateOf(kGear), 2);
  EXPECT_EQ(shop->dataGearAdWatch.at(kGear), 2) << "the progress stays after the purchase";
  EXPECT_FALSE(Card(kGear)->buyAdBtn->gameObject()->activeSelf());
  ASSERT_NE(Worn(MOX_ItemType::handAttack), nullptr) << "the inventory keeps the item";
}

// No reward, no progress. A video that was never loaded or was closed early is a failed reward
// (the notice says so); one that failed to display gets no answer from the ad manager at all.
TEST_F(GearBuyTest, AnAdvertisementThatDoesNotPayChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(Net&)> script;
    bool notice;
  };
  const Case cases[] = {
      {"none loaded", [](Net& n) { n.SetLoadOutcome(Engine::Ads::Format::Rewarded, false); }, true},
      {"skipped", [](Net& n) { n.SetShowOutcome(Engine::Ads::Format::Rewarded, Net::ShowOutcome::Skip); }, true},
      {"fails to display", [](Net& n) { n.SetShowOutcome(Engine::Ads::Format::Rewarded, Net::ShowOutcome::DisplayFail); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    c.script(*net);
    Start(10, 0);
    Press(Card(2)->buyAdBtn);
    Frames(3);
    EXPECT_EQ(Card(2)->numAdCur, 0);
    EXPECT_EQ(Card(2)->priceAdText->text(), "(0/2)");
    EXPECT_EQ(MOX_SavePref::GetDataGearAdWatch().at(2), 0);
    EXPECT_EQ(shop->StateOf(2), 0);
    EXPECT_EQ(MOX_CanvasManager::Instance()->IsShowingRwFail(), c.notice);
  }
}

// The wallet is lifted above the shop's dimming layer while the shop is on screen, goes back to the
// HUD while another window pushes the shop back, comes up again with it, and goes home at the close.
TEST_F(GearBuyTest, TheWalletStaysInSightWhileTheShopIsOpenAndOnlyThen) {
  Start(0, 1000);
  Engine::Transform* home = MOX_CanvasManager::Instance()->firstParentMoneyUI;
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(wallet->transform()->parent(), shop->bgBlock->transform());
  // Another window interrupts.
  auto* otherRoot = Engine::GameObject::Create("OtherPopup", root_->transform());
  auto* otherFrame = Engine::GameObject::Create("OtherFrame", otherRoot->transform());
  auto* rect = otherFrame->AddComponent<Engine::UI::RectTransform>();
  otherFrame->SetActive(false);
  auto* other = otherRoot->AddComponent<MOX_IPopup>();
  other->framePopup = rect;
  Frames(1);
  other->OpenPopup(true, true);
  Frames(90);
  ASSERT_TRUE(other->isShow);
  EXPECT_FALSE(shop->IsFrameShown());
  EXPECT_EQ(wallet->transform()->parent(), home) << "hidden with the pushed-back shop";
  other->ClosePopup();
  Frames(90);
  ASSERT_TRUE(shop->isShow) << "the shop comes back";
  EXPECT_EQ(wallet->transform()->parent(), shop->bgBlock->transform());
  shop->ShowFrame(false);
  Frames(40);
  EXPECT_FALSE(shop->IsInQueue());
  EXPECT_EQ(wallet->transform()->parent(), home);
}

// ---- bad tables ---------------------------------------------------------------------------------

class GearTableTest : public GearFixture {
 protected:
  static std::string Edited(const std::function<void(Engine::Json::Value&)>& edit) {
    Engine::Json::Value v;
    EXPECT_TRUE(Engine::Json::Parse(ReadData("Tables/gear.json"), v));
    edit(v);
    return v.dump();
  }
};

// A configuration table the shop cannot sell from safely is refused with an error line, and the
// built-in table is sold instead: same items, same prices; nothing is free and nothing pays.
TEST_F(GearTableTest, ARefusedConfigurationTableFallsBackToTheBuiltInOne) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"negative money price", Edited([](auto& v) { v["_list"][0]["priceMoney"] = -500; }), "negative price"},
      {"negative advertisement price", Edited([](auto& v) { v["_list"][0]["priceAd"] = -1; }), "negative price"},
      {"an item the templates do not know",
       Edited([](auto& v) { v["_list"].push_back({{"nameItem", "?"}, {"functionItem", "?"}, {"priceMoney", 1}, {"priceAd", 1}}); }),
       "unknown gear id"},
      {"no items", R"({"_list":[]})", "no item"},
      {"not JSON", "{\"_list\":[", "entry 6"},
      {"a price that is text", Edited([](auto& v) { v["_list"][3]["priceMoney"] = "cheap"; }), "priceMoney"},
  };
  const std::string builtIn = ReadData("Tables/gear.json");
  MOX_ListGearData want;
  ASSERT_TRUE(Engine::Json::Read(builtIn, want));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Remote({{MOX_GearShopController::kEntryGearTable, c.text}, {5, ReadData("Tables/inventory_gear_items.json")}});
    Game();
    EXPECT_TRUE(ErrorMentions(c.error)) << (errors.empty() ? "no error line" : errors.front());
    EXPECT_TRUE(ErrorMentions("built-in gear table is used"));
    ASSERT_EQ(shop->DataAllGear()._list.size(), want._list.size());
    for (size_t i = 0; i < want._list.size(); ++i) {
      EXPECT_EQ(shop->DataAllGear()._list[i].priceMoney, want._list[i].priceMoney) << i;
      EXPECT_EQ(Card(static_cast<int>(i))->priceMoney, want._list[i].priceMoney) << i;
    }
    SetWallet(100);
    Card(0)->buyMoneyBtn->onClick.Invoke();
    Frames(1);
    EXPECT_EQ(Wallet(), 100) << "too little money buys nothing";
    EXPECT_EQ(shop->StateOf(0), 0);
    SetWallet(1000);
    Card(0)->buyMoneyBtn->onClick.Invoke();
    Frames(1);
    EXPECT_EQ(Wallet(), 1000 - want._list[0].priceMoney);
    EXPECT_EQ(shop->StateOf(0), 2);
  }
}

TEST_F(GearTableTest, ABadBuiltInTableWithNoConfigurationLeavesAnEmptyShop) {
  Templates();
  Map(ReadData("Tables/rebirth.json"));
  Shop(R"({"_list":[{"nameItem":"x","functionItem":"y","priceMoney":-5,"priceAd":1}]})");
  EXPECT_TRUE(ErrorMentions("built-in gear table is refused"));
  EXPECT_TRUE(shop->DataAllGear()._list.empty());
  EXPECT_TRUE(shop->items.empty());
  EXPECT_EQ(shop->GetAnItemNotOwned(), -1);
  EXPECT_FALSE(shop->CheckHaveItem(0));
  shop->SetGetItemMap(0);  // a coil gift of an item that does not exist
  EXPECT_TRUE(ErrorMentions("no gear 0"));
  EXPECT_TRUE(inventory->dataItemsInventoryOwned._list.empty());
}

// Gear templates that miss an item of the built-in table: the table stays, that item is not sold
// (no money taken for what could not be held), the others are.
TEST_F(GearTableTest, AnItemWithoutAGearTemplateIsListedButNotSold) {
  MOX_SavePref::SetDataRebirth(10);
  Templates();
  inventory->dataItemGear.priorities[3].data._type = MOX_ItemType::brainrot;
  Map(ReadData("Tables/rebirth.json"));
  Ads();
  Shop(ReadData("Tables/gear.json"));
  EXPECT_TRUE(ErrorMentions("disagree"));
  ASSERT_EQ(shop->DataAllGear()._list.size(), 17u);
  SetWallet(100000);
  Card(3)->buyMoneyBtn->onClick.Invoke();
  Frames(1);
  EXPECT_TRUE(ErrorMentions("gear 3 has no hand-attack or spring-speed template"));
  EXPECT_EQ(Wallet(), 100000);
  EXPECT_EQ(shop->StateOf(3), 0);
  Card(0)->buyMoneyBtn->onClick.Invoke();
  Frames(1);
  EXPECT_EQ(Wallet(), 100000 - shop->DataAllGear()._list[0].priceMoney);
  EXPECT_EQ(shop->StateOf(0), 2);
}

// The stored lists grow with the table; what was stored is kept.
TEST_F(GearTableTest, StoredListsShorterThanTheTableArePaddedWithZeros) {
  MOX_SavePref::SetDataGear({1, 2});
  MOX_SavePref::SetDataGearAdWatch({0, 0, 1});
  Game();
  const size_t n = shop->DataAllGear()._list.size();
  std::vector<int32_t> gear(n, 0), ads(n, 0);
  gear[0] = 1;
  gear[1] = 2;
  ads[2] = 1;
  EXPECT_EQ(MOX_SavePref::GetDataGear(), gear);
  EXPECT_EQ(MOX_SavePref::GetDataGearAdWatch(), ads);
  EXPECT_EQ(Card(2)->priceAdText->text(), "(1/2)");
}

// ---- what the coil gifts ask of the shop ----------------------------------------------------------

TEST_F(GearShopTest, CoilDrawsSkipWhatIsOwnedAndEndWhenEverythingIsOwned) {
  Game();
  const int n = static_cast<int>(shop->DataAllGear()._list.size());
  ASSERT_GT(n, MOX_GearShopController::kFirstCoil + 1);
  const int last = n - 1;
  for (int i = MOX_GearShopController::kFirstCoil; i < last; ++i) shop->SetGetItemMap(i);
  for (int draw = 0; draw < 20; ++draw) EXPECT_EQ(shop->GetAnItemNotOwned(), last);
  EXPECT_EQ(shop->StateOf(3), 0) << "items below the coils are never drawn";
  shop->SetGetItemMap(last);
  EXPECT_EQ(shop->GetAnItemNotOwned(), -1);
  // A gift is owned for good: it stays unlocked when the rebirth locks are applied again.
  shop->SetItemRebirthUnlock();
  EXPECT_TRUE(shop->CheckHaveItem(last));
  EXPECT_FALSE(shop->CheckHaveItem(3));
}

}  // namespace
