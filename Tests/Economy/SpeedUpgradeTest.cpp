// The speed window: the price curve of configuration entry 26, the buy-max run against the wallet,
// the four ways to buy, what the window shows, and configuration texts that would hand out levels
// for nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Event/UI/MOX_NotifyText.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerMoveController.h"
#include "SupportChange/MOX_ConstName.h"
#include "Tests/Economy/EconomyFixture.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"

namespace {

using Engine::GameObject;

// Drives the speed window through its public calls and checks its prices, wallet, saved level and
// texts together. Open builds the window with stand-alone texts and buttons, after storing the
// price curve when one is given. A test then sets the wallet, calls UpdatePriceUpgrade so the
// prices and the buy-max run match it, and clicks. Table tests rebuild the whole engine for each
// row, because the curve, the saved level and the window would otherwise carry over. The built-in
// curve serves whenever no usable one is configured.
class SpeedUpgradeTest : public EconomyFixture {
 protected:
  MOX_UpSpeedPopup* popup = nullptr;
  Engine::UI::Text *speedText = nullptr, *price1 = nullptr, *price10 = nullptr, *priceMax = nullptr,
                   *maxLabel = nullptr;

  Engine::UI::Text* NewText(const char* name) { return GameObject::Create(name)->AddComponent<Engine::UI::Text>(); }
  Engine::UI::Button* NewButton(const char* name) { return GameObject::Create(name)->AddComponent<Engine::UI::Button>(); }

  // The window, started (its first frames run); `curve` is entry 26 (empty: no configuration).
  void Open(const std::string& curve) {
    // The curve has to be stored before the window runs its first frames; an empty string leaves
    // entry 26 unset, which selects the built-in curve.
    if (!curve.empty()) Config({{MOX_UpSpeedPopup::kEntrySpeedCurve, curve}});
    popup = GameObject::Create("UpSpeedPopup")->AddComponent<MOX_UpSpeedPopup>();
    popup->speedText = speedText = NewText("Speed");
    popup->textMoneyAdd1 = price1 = NewText("Price1");
    popup->textMoneyAdd10 = price10 = NewText("Price10");
    popup->textMoneyAddMax = priceMax = NewText("PriceMax");
    popup->textAddMax = maxLabel = NewText("MaxLabel");
    // The order matters: index 2 is the buy-max group, whose visibility the run test reads.
    popup->upGroups = {GameObject::Create("G1"), GameObject::Create("G10"), GameObject::Create("GMax")};
    popup->Add1SpeedBtn = NewButton("Add1");
    popup->Add10SpeedBtn = NewButton("Add10");
    popup->AddMaxSpeedBtn = NewButton("AddMax");
    popup->AdUp10Btn = NewButton("AdAdd10");
    hud->upSpeedPopup = popup;
    // Runs only after every text, group and button is wired, so the window's start-up finds them
    // all.
    Frames(2);
  }
  int64_t WalletNow() const { return wallet->moneyCur; }
};

// B = 100, K = 1, P = 2: the level bought at level s costs 100 (s + 1)², whole numbers all along.
const char* const kSquareCurve = R"({"basePrice":100,"multi":1,"pow":2})";

// Each level's price is cut to a whole number before any summing: at level 1 the built-in curve
// gives 150 × 1.5^1.05 ≈ 229.6, so 229. A price for ten is the sum of ten such whole prices.
TEST_F(SpeedUpgradeTest, PricesFollowEntry26) {
  struct Case {
    const char* curve;  // entry 26; empty: not fetched, the built-in 150 × (0.5 s + 1)^1.05
    int32_t level;
    // A ten of -1 means the row leaves the ten-level price unchecked.
    int64_t one, ten;
  };
  const Case cases[] = {
      {"", 0, 150, 5194},
      {"", 1, 229, -1},
      {"", 2, 310, -1},
      {"", 3, 392, -1},
      {kSquareCurve, 0, 100, 38500},    // 100 × (1 + 4 + … + 100)
      {kSquareCurve, 2, 900, -1},
      {kSquareCurve, 3, 1600, 80500},   // 100 × (16 + 25 + … + 169)
      {kSquareCurve, 9, 10000, -1},
      {R"({"basePrice":7,"multi":0,"pow":3})", 50, 7, 70},  // a flat price
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.curve) + " level " + std::to_string(c.level));
    // The test framework calls SetUp once per test, so each row resets the engine and calls it
    // again by hand.
    Engine::Runtime::Reset();
    SetUp();
    Open(c.curve);
    EXPECT_EQ(popup->GetPrice1Up(c.level), c.one);
    if (c.ten >= 0) {
      EXPECT_EQ(popup->GetPriceMoreUp(c.level, 10), c.ten);
    }
    // A count of zero or below costs nothing instead of giving a negative price.
    EXPECT_EQ(popup->GetPriceMoreUp(c.level, 0), 0);
    EXPECT_EQ(popup->GetPriceMoreUp(c.level, -3), 0);
    EXPECT_EQ(popup->GetPriceMoreUp(c.level, 1), c.one);
    // The streamed front() is evaluated only when the check fails, so it never reads an empty
    // list.
    EXPECT_TRUE(errors->lines.empty()) << errors->lines.front();
  }
}

// The run must cost strictly less than the wallet, unlike the single and ten-level purchases,
// which may spend it all. From level 3 on the square curve with 10000, the prices 1600, 2500 and
// 3600 add up to 7700; the next 4900 would make 12600, so the run is 3.
TEST_F(SpeedUpgradeTest, BuyMaxIsTheLongestRunStrictlyBelowTheWallet) {
  struct Case {
    const char* curve;
    int32_t level;
    int64_t wallet;
    int32_t count;
    int64_t total;
  };
  const Case cases[] = {
      {"", 0, 150, 0, 0},         // one level is affordable (150 ≥ 150), the run is not
      {"", 0, 151, 1, 150},
      {"", 0, 1000, 3, 689},      // 150 + 229 + 310; adding 392 reaches 1081
      {"", 0, 0, 0, 0},
      {kSquareCurve, 0, 100, 0, 0},
      {kSquareCurve, 0, 101, 1, 100},
      {kSquareCurve, 0, 1400, 2, 500},   // + 900 would reach the wallet exactly
      {kSquareCurve, 0, 1401, 3, 1400},
      {kSquareCurve, 3, 4100, 1, 1600},
      {kSquareCurve, 3, 10000, 3, 7700}, // 1600 + 2500 + 3600; + 4900 passes it
      {kSquareCurve, 9, 10000, 0, 0},
      {kSquareCurve, 0, 38501, 10, 38500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.curve) + " level " + std::to_string(c.level) + " wallet " + std::to_string(c.wallet));
    Engine::Runtime::Reset();
    SetUp();
    // Saved before the window opens, since the window takes its starting level from the save.
    MOX_SavePref::SetSpeedCur(c.level);
    Open(c.curve);
    Money(c.wallet);
    // The run is worked out from the wallet at this call, so it has to follow Money.
    popup->UpdatePriceUpgrade();
    EXPECT_EQ(popup->countMax, c.count);
    EXPECT_EQ(popup->priceUpMaxCur, c.total);
    EXPECT_EQ(popup->upGroups[2]->activeSelf(), c.count > 0) << "the buy-max group shows only for a run";
    if (c.count > 0) {
      EXPECT_EQ(maxLabel->text(), "+最大:" + std::to_string(c.count));
      EXPECT_EQ(priceMax->text(), MOX_ConstName::NumberToWords(c.total));
    }
    // Buying the run takes exactly its total and adds its levels.
    popup->ClickAddMax();
    // Rows without a run go through the same checks: count and total are 0, so the click must
    // leave level and wallet as they were.
    EXPECT_EQ(popup->SpeedCur(), c.level + c.count);
    EXPECT_EQ(WalletNow(), c.wallet - c.total);
    EXPECT_EQ(MOX_SavePref::GetSpeedCur(), c.level + c.count);
  }
}

// Pairs each price with a wallet one short of it to pin the inclusive limit: 5194 buys ten levels,
// 5193 buys none. The buy-max row holds exactly the price of one level, which its strict limit
// refuses.
TEST_F(SpeedUpgradeTest, EachButtonBuysItsLevelsOrChangesNothing) {
  struct Case {
    const char* name;
    int64_t wallet;
    char button;     // '1', 'T' (ten), 'M' (max)
    int32_t levels;  // bought; 0: refused with the notice
    int64_t paid;
  };
  const Case cases[] = {
      {"one, exactly affordable", 150, '1', 1, 150},
      {"one, short by 1", 149, '1', 0, 0},
      {"ten, exactly affordable", 5194, 'T', 10, 5194},
      {"ten, short by 1", 5193, 'T', 0, 0},
      {"max with no run", 150, 'M', 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Runtime::Reset();
    SetUp();
    // The notice line belongs to the row's fresh world and must exist before the click that may
    // write to it.
    auto* line = GameObject::Create("Notice")->AddComponent<MOX_NotifyText>();
    line->notifyText = GameObject::Create("NoticeText")->AddComponent<Engine::UI::Text>();
    Open("");
    Money(c.wallet);
    popup->UpdatePriceUpgrade();
    if (c.button == '1') popup->ClickAdd1();
    if (c.button == 'T') popup->ClickAdd10();
    if (c.button == 'M') popup->ClickAddMax();
    Frames(1);
    EXPECT_EQ(popup->SpeedCur(), c.levels);
    EXPECT_EQ(MOX_SavePref::GetSpeedCur(), c.levels);
    EXPECT_EQ(WalletNow(), c.wallet - c.paid);
    // The shown speed is the level plus 10, so a refused purchase at level 0 still reads 10.
    EXPECT_EQ(speedText->text(), "速度: " + std::to_string(10 + c.levels));
    // The buy-max row is left out, so this test says nothing about a notice for an empty run.
    if (c.levels == 0 && c.button != 'M') {
      EXPECT_EQ(line->ShownText(), "钱不够");
    }
    if (c.levels > 0) {
      // The stored next price must already belong to the new level: after buying one level from 0
      // it is 229, not 150.
      EXPECT_EQ(popup->GetPriceUp1Speed(), popup->GetPrice1Up(c.levels)) << "prices refreshed";
    }
  }
}

// The run held by the window can be out of date when the button is pressed. Three levels were
// offered for 689, but 500 remains, so the click must refuse the old run and not buy a shorter one
// in its place. The new run is 2, as 150 + 229 = 379 fits and 689 does not.
TEST_F(SpeedUpgradeTest, BuyMaxAfterTheWalletShrankTakesNothing) {
  Open("");
  Money(1000);
  popup->UpdatePriceUpgrade();
  ASSERT_EQ(popup->countMax, 3);
  // No UpdatePriceUpgrade follows on purpose: the click itself has to notice the smaller wallet.
  Money(500);  // spent elsewhere while the window stayed open
  popup->ClickAddMax();
  EXPECT_EQ(popup->SpeedCur(), 0);
  EXPECT_EQ(WalletNow(), 500);
  EXPECT_EQ(popup->countMax, 2) << "the run is recomputed for the wallet now";
}

// White marks a price the wallet covers, red one it does not. With 1000 the single price of 150 is
// white and the ten-level price of 5194 red; 100 turns both red and 6000 covers the ten.
TEST_F(SpeedUpgradeTest, TheWindowShowsPricesInTheirColours) {
  const glm::vec4 red{1.f, 0.f, 0.f, 1.f}, white{1.f, 1.f, 1.f, 1.f};
  Open("");
  Money(1000);  // three levels in a row, not ten
  popup->UpdatePriceUpgrade();
  EXPECT_EQ(price1->text(), MOX_ConstName::NumberToWords(150));
  EXPECT_EQ(price10->text(), MOX_ConstName::NumberToWords(5194));
  EXPECT_EQ(price1->color(), white);
  EXPECT_EQ(price10->color(), red);
  EXPECT_FALSE(popup->AdUp10Btn->gameObject()->activeSelf()) << "no ad manager: no video offer";
  Money(100);
  popup->UpdatePriceUpgrade();
  EXPECT_EQ(price1->color(), red);
  EXPECT_EQ(price10->color(), red);
  Money(6000);
  popup->UpdatePriceUpgrade();
  EXPECT_EQ(price10->color(), white);
}

// One level feeds three places: the save, the shown speed and the movement bonus, which is the
// level times the mover's own multiplier. Level 7 shows as 17, and adding 2 must bring the save
// and the bonus to 9 with no frame run in between.
TEST_F(SpeedUpgradeTest, TheStoredLevelReachesTheWindowAndTheMovement) {
  auto* gm = MOX_GameManager::Instance();
  auto* mover = GameObject::Create("Player")->AddComponent<MOX_PlayerMoveController>();
  // Linked before Open, because the window hands the stored level to the movement while it starts.
  gm->playerThirdPersonController = mover;
  MOX_SavePref::SetSpeedCur(7);
  Open("");
  EXPECT_EQ(popup->SpeedCur(), 7);
  EXPECT_EQ(speedText->text(), "速度: 17");
  EXPECT_FLOAT_EQ(mover->moveSpeedAdd, 7 * mover->moveSpeedAddMulti);
  popup->AddSpeedFromOnlineRW(2);
  EXPECT_EQ(MOX_SavePref::GetSpeedCur(), 9);
  EXPECT_FLOAT_EQ(mover->moveSpeedAdd, 9 * mover->moveSpeedAddMulti);
}

// A curve is refused as a whole, not repaired field by field. A base of 0.5 is positive yet cuts
// to a price of 0, and a multiplier of -1 makes the factor 0 at level 1, so both would give levels
// away.
TEST_F(SpeedUpgradeTest, AnUnusableCurveGivesAnErrorLineAndTheBuiltInCurve) {
  const char* const texts[] = {
      "not json",
      R"({"basePrice":"cheap","multi":0.5,"pow":1.05})",
      R"({"basePrice":-150,"multi":0.5,"pow":1.05})",  // negative prices
      R"({"basePrice":0,"multi":0.5,"pow":1.05})",     // levels for nothing
      R"({"basePrice":0.5,"multi":0,"pow":1})",        // truncated to 0
      R"({"basePrice":150,"multi":-1,"pow":1.05})",
      R"({"basePrice":150,"multi":0.5,"pow":-2})",     // prices falling to nothing
      R"({"basePrice":null,"multi":0.5,"pow":1.05})",
      R"([150,0.5,1.05])",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Engine::Runtime::Reset();
    SetUp();
    Open(text);
    // Exactly one line: the refusal must be reported, but not once per price asked for.
    EXPECT_EQ(errors->lines.size(), 1u);
    EXPECT_EQ(popup->GetPrice1Up(0), 150);
    EXPECT_EQ(popup->GetPrice1Up(1), 229);
    // One below the built-in first price of 150, so the click is refused only if the built-in
    // curve really took over.
    Money(149);
    popup->UpdatePriceUpgrade();
    popup->ClickAdd1();
    EXPECT_EQ(popup->SpeedCur(), 0) << "no free level";
    EXPECT_EQ(WalletNow(), 149);
  }
}

// Prices and sums stop at the largest 64-bit value instead of wrapping to a negative number that
// any wallet could pay. On this curve level s costs about 10^15 × s³, so even the largest wallet
// ends the run after 14 levels, at roughly 8.28 × 10^18.
TEST_F(SpeedUpgradeTest, AHugeWalletOrLevelNeverOverflowsOrHangs) {
  Open(R"({"basePrice":1000000,"multi":1000,"pow":3})");
  // Past the 64-bit range a price is one nobody pays.
  EXPECT_EQ(popup->GetPrice1Up(std::numeric_limits<int32_t>::max() - 1), std::numeric_limits<int64_t>::max());
  // Here the ten levels still fit in 32 bits; three below the maximum, as in the next check,
  // counting ten levels up would also leave the level's own range.
  EXPECT_EQ(popup->GetPriceMoreUp(std::numeric_limits<int32_t>::max() - 20, 10), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(popup->GetPriceMoreUp(std::numeric_limits<int32_t>::max() - 3, 10), std::numeric_limits<int64_t>::max());
  Money(std::numeric_limits<int64_t>::max());
  popup->UpdatePriceUpgrade();
  EXPECT_GT(popup->countMax, 0);
  const int64_t total = popup->priceUpMaxCur;
  // The strict limit also keeps a capped total out of the run, since the cap equals this wallet.
  EXPECT_LT(total, std::numeric_limits<int64_t>::max());
  popup->ClickAddMax();
  EXPECT_EQ(WalletNow(), std::numeric_limits<int64_t>::max() - total);
  EXPECT_GE(WalletNow(), 0);
}

}  // namespace
