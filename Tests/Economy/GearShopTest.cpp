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
    if (!c.freeAtStage0) EXPECT_EQ(Card(c.gear)->lockRebirthText->text(), c.lockText);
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
