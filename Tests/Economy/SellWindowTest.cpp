// The sell window: what it lists (ordinary inventory brainrots with their prices, never lucky
// blocks), selling one row and selling all through the confirmation dialog with real presses,
// declining, a brainrot that left the inventory before the yes, and the wallet display lifted
// above the window while it is open.
#include <gtest/gtest.h>

#include <cmath>

#include "Event/MOX_UIEvent.h"
#include "Tests/Economy/BookAndSellFixture.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_ScrollList.h"

namespace {

// Listens from construction to destruction and keeps every AddMoney event in arrival order. Other
// event types are dropped, so an empty list means no money event was raised, not that the UI was
// silent.
class MoneyRecorder : public RZEventListener<MOX_UIEvent> {
 public:
  MoneyRecorder() { RZEventManager::AddListener<MOX_UIEvent>(this); }
  ~MoneyRecorder() override { RZEventManager::RemoveListener<MOX_UIEvent>(this); }
  void OnRZEvent(const MOX_UIEvent& e) override {
    if (e.EventType == MOX_UIEventType::AddMoney) changes.push_back({e.E_MoneyAdd, e.E_isPlaySound});
  }
  // The sound flag is kept beside the amount because a sale is expected to ask for its sound as
  // well as pay.
  struct Change {
    int64_t amount;
    bool sound;
  };
  std::vector<Change> changes;
};

class SellWindowTest : public BookAndSellFixture {
 protected:
  MOX_SellBrainrotController* sell = nullptr;
  MoneyRecorder money;

  void SetUp() override {
    BookAndSellFixture::SetUp();
    sell = hud->sellBrainrotPopup;
    ASSERT_NE(sell, nullptr);
  }

  // The level and multiplier raise the listed price above `price`: 100 at level 2 with 0.1 lists
  // at 120. The name is "B" plus the id, which is how the tests tell brainrots apart after a sale.
  static std::shared_ptr<MOX_BrainrotData> Sellable(int32_t id, int64_t price, int32_t level = 0, float multi = 0.1f) {
    auto r = Record(id, 10, "B" + std::to_string(id));
    r->sellPrice = price;
    r->level = level;
    r->upgradeMulti = multi;
    return r;
  }
  // Carries a real price, 999, so a lucky block wrongly included in a sale would show up in the
  // wallet total.
  static std::shared_ptr<MOX_BrainrotData> Lucky(int32_t id) {
    auto r = Record(id, 1, "Lucky" + std::to_string(id));
    r->typeBrainrot = MOX_TypeBrainrot::luckyBlock;
    r->sellPrice = 999;
    return r;
  }
  void Own(const std::shared_ptr<MOX_BrainrotData>& r) {
    inventory->AddItem(MOX_ItemData(MOX_ItemType::brainrot, r->idBrainrot, r->idBrainrot, 0, r));
  }
  // The 0.6 s lets the window finish opening before its rows are pressed. A failed ASSERT here
  // leaves only this helper, not the calling test.
  void OpenWindow() {
    sell->ShowPopupSellBrainrot(true);
    Seconds(0.6);
    ASSERT_TRUE(sell->isShow);
  }
  std::vector<std::string> OwnedNames() const {
    std::vector<std::string> out;
    for (const MOX_ItemData& d : inventory->dataItemsInventoryOwned._list)
      out.push_back(d._brainrotData ? d._brainrotData->nameBrainrot : "<gear>");
    return out;
  }
  // Reads the saved inventory instead of the live one, so comparing it with OwnedNames() shows
  // that a sale was also stored. With no save at all the result is simply empty.
  std::vector<std::string> StoredNames() const {
    std::vector<std::string> out;
    if (auto stored = MOX_SavePref::GetDataItemInventoryOwned())
      for (const MOX_ItemData& d : stored->_list) out.push_back(d._brainrotData ? d._brainrotData->nameBrainrot : "<gear>");
    return out;
  }
  /// Presses the row's sell button, then `answer` ("WarningYesBtn" or "WarningNoBtn") once the dialog is up.
  void SellRowAnswering(MOX_SellContentItem* row, bool yes) {
    Click(row->sellButton);
    Seconds(0.6);
    // Checked before the answer is pressed, since a press only counts as an answer once the dialog
    // is up.
    ASSERT_TRUE(hud->warningPopup->isShow);
    Click(yes ? hud->warningPopup->yesBtn : hud->warningPopup->noBtn);
    Seconds(0.6);
  }
};

TEST_F(SellWindowTest, ListsOrdinaryBrainrotsInInventoryOrderWithTheirPrices) {
  // The listed price is sellPrice × (1 + level × multi): 10 at level 5 with 0.5 gives 10 × 3.5 =
  // 35, and a multiplier of 0 leaves 7 at 7 whatever the level.
  struct Case {
    int64_t sellPrice;
    int32_t level;
    float multi;
    int64_t listed;
  } cases[] = {{100, 0, 0.1f, 100}, {100, 2, 0.1f, 120}, {10, 5, 0.5f, 35}, {7, 3, 0.f, 7}, {1000000, 10, 0.1f, 2000000}};
  int32_t id = 0;
  for (const Case& c : cases) {
    Own(Sellable(id++, c.sellPrice, c.level, c.multi));
    // The id has already been advanced here, so the lucky block lands between B1 and B2. Its own
    // id, 50, stays clear of the ids in the table.
    if (id == 2) Own(Lucky(50));  // among them, never listed
  }
  // An item with no brainrot record at all, which the listing has to pass over as well.
  inventory->AddItem(MOX_ItemData(MOX_ItemType::handAttack, 0, 0, 0, nullptr));
  OpenWindow();
  const auto rows = sell->ShownRows();
  // Must stop the test on a mismatch, because the loop below indexes `cases` by row.
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->nameText->text(), "B" + std::to_string(i));
    EXPECT_EQ(rows[i]->levelText->text(), "Level " + std::to_string(cases[i].level));
    EXPECT_EQ(rows[i]->sellPrice, cases[i].listed);
    EXPECT_EQ(rows[i]->priceText->text(), MOX_ConstName::NumberToWords(cases[i].listed));
    EXPECT_EQ(rows[i]->avatar->sprite(), inventory->GetBrainrotSpriteAtIndex(static_cast<int32_t>(i)));
  }
  EXPECT_FALSE(sell->textNoHaveBrainrot->activeSelf());
}

TEST_F(SellWindowTest, WithNothingOrdinaryToSellTheWindowSaysSo) {
  // The inventory is not cleared between passes: the first runs with nothing owned, the second
  // with one lucky block.
  for (bool withLucky : {false, true}) {
    SCOPED_TRACE(withLucky);
    if (withLucky) Own(Lucky(60));
    sell->UpdateContent();
    EXPECT_TRUE(sell->textNoHaveBrainrot->activeSelf());
    EXPECT_TRUE(sell->ShownRows().empty());
  }
  // Sell-all has nothing to ask about.
  sell->OnClickSellAllButton();
  // Waits as long as a real dialog takes to appear; checking at once could pass before it had
  // opened.
  Seconds(0.6);
  EXPECT_FALSE(hud->warningPopup->IsFrameShown());
}

TEST_F(SellWindowTest, SellingOneRowPaysItsPriceAndRemovesExactlyThatBrainrot) {
  Own(Sellable(0, 100));
  // Lists at 120 while its neighbour lists at 100, so paying the base price or selling the wrong
  // row would be noticed.
  Own(Sellable(1, 100, 2));
  Own(Lucky(2));
  Own(Sellable(3, 300));
  OpenWindow();
  const int64_t before = wallet->moneyCur;
  MOX_SellContentItem* second = sell->ShownRows()[1];
  // Empty beforehand, so the question found later must have been set by this press.
  EXPECT_EQ(hud->warningPopup->textWarning->text(), "");
  Click(second->sellButton);
  Seconds(0.6);
  EXPECT_EQ(hud->warningPopup->textWarning->text(), MOX_SellBrainrotController::kAskOne);
  Click(hud->warningPopup->yesBtn);
  Seconds(0.6);
  EXPECT_EQ(wallet->moneyCur, before + 120);
  ASSERT_EQ(money.changes.size(), 1u);
  EXPECT_EQ(money.changes[0].amount, 120);
  EXPECT_TRUE(money.changes[0].sound);
  EXPECT_EQ(OwnedNames(), (std::vector<std::string>{"B0", "Lucky2", "B3"}));
  EXPECT_EQ(StoredNames(), OwnedNames());
  // Fetched again because the sale rebuilds what is shown; B3 moves up to the second place.
  const auto rows = sell->ShownRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->record->nameBrainrot, "B0");
  EXPECT_EQ(rows[1]->record->nameBrainrot, "B3");
  EXPECT_FALSE(hud->warningPopup->IsFrameShown());
}

TEST_F(SellWindowTest, SellingAllPaysTheListedPricesInOneWalletChangeAndKeepsLuckyBlocks) {
  Own(Sellable(0, 100));
  Own(Lucky(1));
  Own(Sellable(2, 200));
  Own(Sellable(3, 300));
  OpenWindow();
  const int64_t before = wallet->moneyCur;
  Click(sell->sellAllButton);
  Seconds(0.6);
  EXPECT_EQ(hud->warningPopup->textWarning->text(), MOX_SellBrainrotController::kAskAll);
  Click(hud->warningPopup->yesBtn);
  Seconds(0.6);
  EXPECT_EQ(wallet->moneyCur, before + 600);
  // The sum 100 + 200 + 300 has to arrive as a single event, not as three that happen to add up.
  ASSERT_EQ(money.changes.size(), 1u) << "one wallet change for the lot";
  EXPECT_EQ(money.changes[0].amount, 600);
  EXPECT_TRUE(money.changes[0].sound);
  EXPECT_EQ(OwnedNames(), (std::vector<std::string>{"Lucky1"}));
  EXPECT_EQ(StoredNames(), OwnedNames());
  EXPECT_TRUE(sell->ShownRows().empty());
  EXPECT_EQ(sell->lastSalePrice, 600);
  EXPECT_EQ(sell->lastSaleCount, 3);
}

TEST_F(SellWindowTest, DecliningChangesNothing) {
  Own(Sellable(0, 100));
  Own(Sellable(1, 200));
  OpenWindow();
  const int64_t before = wallet->moneyCur;
  // Declines the single sale first and waits for that dialog to go, so the sell-all question below
  // starts afresh.
  SellRowAnswering(sell->ShownRows()[0], false);
  Click(sell->sellAllButton);
  Seconds(0.6);
  Click(hud->warningPopup->noBtn);
  Seconds(0.6);
  EXPECT_EQ(wallet->moneyCur, before);
  EXPECT_TRUE(money.changes.empty());
  EXPECT_EQ(OwnedNames(), (std::vector<std::string>{"B0", "B1"}));
  EXPECT_EQ(sell->ShownRows().size(), 2u);
}

TEST_F(SellWindowTest, ABrainrotThatLeftTheInventoryBeforeTheYesIsNotPaidFor) {
  Own(Sellable(0, 100));
  Own(Sellable(1, 200));
  OpenWindow();
  MOX_SellContentItem* first = sell->ShownRows()[0];
  Click(first->sellButton);
  Seconds(0.6);
  ASSERT_TRUE(hud->warningPopup->isShow);
  // Takes B0 away while the question about it is still open.
  inventory->RemoveItem(inventory->listItemBrainrotInventory[0]);  // put on a slot meanwhile, say
  // A new brainrot may take over the pooled entry: still not the one that was asked about.
  Own(Sellable(2, 5000));
  Click(hud->warningPopup->yesBtn);
  Seconds(0.6);
  // Paying here would mean the sale had followed the list entry instead of the record asked about;
  // B2's price of 5000 would make that plain.
  EXPECT_TRUE(money.changes.empty());
  EXPECT_EQ(OwnedNames(), (std::vector<std::string>{"B1", "B2"}));
}

TEST_F(SellWindowTest, ANegativeSellPriceIsListedAtZeroWithAnErrorLine) {
  Own(Sellable(0, -500));
  OpenWindow();
  ASSERT_EQ(sell->ShownRows().size(), 1u);
  EXPECT_EQ(sell->ShownRows()[0]->sellPrice, 0);
  EXPECT_TRUE(ErrorMentions("sell price -500"));
  const int64_t before = wallet->moneyCur;
  // The sale still goes through at price 0: the wallet stays put, yet the brainrot leaves the
  // inventory.
  SellRowAnswering(sell->ShownRows()[0], true);
  EXPECT_EQ(wallet->moneyCur, before);
  EXPECT_TRUE(inventory->listItemBrainrotInventory.empty());
}

TEST_F(SellWindowTest, TheBrainrotInHandIsPutAwayAndSold) {
  // The pointer is kept so the test can check that this very record is in the hand before the
  // sale.
  auto held = Sellable(0, 100);
  HoldInHand(held);
  ASSERT_EQ(player->dataBrainrotInHand, held);
  OpenWindow();
  SellRowAnswering(sell->ShownRows()[0], true);
  EXPECT_EQ(player->dataBrainrotInHand, nullptr);
  EXPECT_TRUE(inventory->listItemInventory.empty());
}

TEST_F(SellWindowTest, TheWalletShowsAboveTheWindowWhileItIsOpen) {
  Own(Sellable(0, 100));
  // Read before opening, because opening moves the wallet under the window's blocker and closing
  // has to bring it back here.
  Engine::Transform* home = wallet->transform()->parent();
  OpenWindow();
  EXPECT_EQ(wallet->transform()->parent(), sell->bgBlock->transform());
  sell->ShowPopupSellBrainrot(false);
  Seconds(0.6);
  EXPECT_FALSE(sell->IsInQueue());
  EXPECT_EQ(wallet->transform()->parent(), home);
}

TEST_F(SellWindowTest, ManyRowsScrollWithADragAndOnlyWholeRowsShow) {
  // Twelve rows at two to a line make six lines, two more than fit, so a drag of two lines reaches
  // the end.
  for (int32_t id = 0; id < 12; ++id) Own(Sellable(id, 10 + id));
  OpenWindow();
  // Taken once and used for both checks, so the indices below refer to the same rows before and
  // after the scroll.
  const auto rows = sell->ShownRows();
  ASSERT_EQ(rows.size(), 12u);
  auto inView = [&] {
    std::vector<int> out;
    for (size_t i = 0; i < rows.size(); ++i)
      if (MOX_ScrollList::InView(rows[i]->gameObject())) out.push_back(static_cast<int>(i));
    return out;
  };
  ASSERT_EQ(inView(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "four lines of two fit";
  // A finger drags the list up by two lines and lifts.
  auto* view = sell->scroll->gameObject()->GetComponent<Engine::UI::RectTransform>();
  const glm::vec2 at = Engine::UI::Canvas::ScreenRectOf(view).center();
  const float scale = Engine::UI::Canvas::Of(view->gameObject())->scaleFactor();
  // Cell size and spacing are in canvas units while the finger moves in screen pixels, hence the
  // scale factor.
  const float travel = 2.f * (sell->scroll->cellSize.y + sell->scroll->spacing.y) * scale;
  Engine::Input::Control::Down(3, at);
  Frames(1);
  for (int i = 1; i <= 10; ++i) {
    // Each position is measured from the starting point, not from the previous step: step 5 is at
    // half the travel and step 10 at all of it. A frame after each lets the list see a gradual
    // drag.
    Engine::Input::Control::Move(3, at + glm::vec2(0.f, travel * static_cast<float>(i) / 10.f));
    Frames(1);
  }
  Engine::Input::Control::Up(3);
  Frames(2);
  // Two lines of two have left at the top, rows 0 to 3, and rows 8 to 11 have come in below.
  EXPECT_EQ(inView(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_FALSE(hud->warningPopup->IsFrameShown()) << "the drag sold nothing";
  EXPECT_TRUE(money.changes.empty());
}

}  // namespace
