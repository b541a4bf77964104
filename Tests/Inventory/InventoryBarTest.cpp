// The inventory bar: its width for the entry count, presses on entry buttons through the touch
// list and the UI event system, gear worn and taken off through the player, icons and their tints.
#include <gtest/gtest.h>

#include "Data/MOX_BrainrotVariant.h"
#include "Engine/Input/Touch.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Player/MOX_PlayerMoveController.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "Tests/World/Base/BaseFixture.h"
#include "UI/Item/MOX_ItemInventory.h"

namespace {

class InventoryBarTest : public BaseFixture {
 protected:
  void SetUp() override {
    Engine::Input::Control::Reset();
    BaseFixture::SetUp();
    Frames(2);  // every component started, the entries' buttons bound
  }
  void TearDown() override {
    Engine::Input::Control::Reset();
    BaseFixture::TearDown();
  }

  static MOX_ItemData Brainrot(int32_t id, int32_t variant = 0) {
    auto record = Record(id, 10);
    record->typeVariant = variant;
    return MOX_ItemData(MOX_ItemType::brainrot, id, id, 0, record);
  }
  static MOX_ItemData Gear(MOX_ItemType t, int32_t id) { return MOX_ItemData(t, id, id, 0, nullptr); }

  /// A finger goes down and up on entry i's button, frame by frame as a player's would.
  void Press(size_t i) {
    auto* rt = inventory->listItemInventory[i]->gameObject()->GetComponent<Engine::UI::RectTransform>();
    ASSERT_NE(rt, nullptr);
    const glm::vec2 at = Engine::UI::Canvas::ScreenRectOf(rt).center();
    Engine::Input::Control::Down(5, at);
    Frames(1);
    Engine::Input::Control::Up(5);
    Frames(2);
  }
  float BarWidth() const { return inventory->scrollview->sizeDelta.x; }
};

TEST_F(InventoryBarTest, BarWidthFollowsTheEntryCount) {
  const float cell = inventory->grid.cellSize.x, gap = inventory->grid.spacing.x;
  struct Case {
    int count;
    float width;
  };
  const Case cases[] = {{0, 0.f},
                        {1, cell + 2 * gap},
                        {8, 8 * cell + 9 * gap},
                        {9, 8.5f * cell + 9 * gap},  // more than eight: half a cell hints at the rest
                        {12, 8.5f * cell + 9 * gap}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(inventory->BarWidth(c.count), c.width) << c.count << " entries";

  ASSERT_NE(inventory->scrollview, nullptr);
  EXPECT_FLOAT_EQ(BarWidth(), 0.f);
  for (int i = 0; i < 9; ++i) inventory->AddItem(Brainrot(i));
  EXPECT_FLOAT_EQ(BarWidth(), 8.5f * cell + 9 * gap);
  inventory->RemoveItem(inventory->listItemInventory[0]);
  Frames(2);  // the bar is laid out again a frame after a removal
  EXPECT_FLOAT_EQ(BarWidth(), 8 * cell + 9 * gap);
  // Entries sit in their cells from the bar's left edge, in list order.
  const auto* first = inventory->listItemInventory[0]->gameObject()->GetComponent<Engine::UI::RectTransform>();
  const auto* second = inventory->listItemInventory[1]->gameObject()->GetComponent<Engine::UI::RectTransform>();
  EXPECT_FLOAT_EQ(first->anchoredPosition.x, gap + cell / 2);
  EXPECT_FLOAT_EQ(second->anchoredPosition.x - first->anchoredPosition.x, cell + gap);
}

TEST_F(InventoryBarTest, PressingABrainrotTakesItInHandAndPressingAgainPutsItAway) {
  inventory->AddItem(Brainrot(1));
  inventory->AddItem(Brainrot(2));
  Frames(2);
  Press(1);
  EXPECT_TRUE(inventory->listItemInventory[1]->IsUsed());
  EXPECT_TRUE(player->IsHaveBrainrotHand());
  ASSERT_TRUE(player->dataBrainrotInHand);
  EXPECT_EQ(player->dataBrainrotInHand->idBrainrot, 2);
  Press(0);  // the other brainrot: it goes into the hand in the first one's place
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::brainrot), inventory->listItemInventory[0]);
  EXPECT_EQ(player->dataBrainrotInHand->idBrainrot, 1);
  Press(0);
  EXPECT_FALSE(inventory->listItemInventory[0]->IsUsed());
  EXPECT_FALSE(player->IsHaveBrainrotHand());
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::brainrot), nullptr);
}

TEST_F(InventoryBarTest, BrainrotEntriesIgnorePressesWhileSwitchedOff) {
  inventory->AddItem(Brainrot(1));
  inventory->AddItem(Gear(MOX_ItemType::springSpeed, 0));
  Frames(2);
  inventory->SetInteractBrainrotItem(false);
  Press(0);
  EXPECT_FALSE(inventory->listItemInventory[0]->IsUsed());
  EXPECT_FALSE(player->IsHaveBrainrotHand());
  Press(1);
  EXPECT_TRUE(inventory->listItemInventory[1]->IsUsed()) << "gear stays pressable";
  inventory->SetInteractBrainrotItem(true);
  Press(0);
  EXPECT_TRUE(player->IsHaveBrainrotHand());
}

TEST_F(InventoryBarTest, SpringSpeedIsWornAndTakenOffByPresses) {
  player->playerMove = player->gameObject()->AddComponent<MOX_PlayerMoveController>();
  inventory->AddItem(Gear(MOX_ItemType::springSpeed, 1));
  Frames(2);
  const float worn = 1.f + player->listUpSpeedValue[1];
  Press(0);
  Frames(2);
  EXPECT_TRUE(inventory->listItemInventory[0]->IsUsed());
  EXPECT_FLOAT_EQ(player->playerMove->upSpeed, worn);
  Press(0);
  Frames(2);
  EXPECT_FALSE(inventory->listItemInventory[0]->IsUsed());
  EXPECT_FLOAT_EQ(player->playerMove->upSpeed, 1.f) << "taken off: the multiplier is back to 1";
  Press(0);
  Frames(2);
  EXPECT_FLOAT_EQ(player->playerMove->upSpeed, worn);
}

TEST_F(InventoryBarTest, IconsAndBackgroundsComeFromTheSpriteListsWithTheLastAsFallback) {
  inventory->brainrotSprites = {"b0", "b1", "b2"};
  inventory->gearSprites = {"g0", "g1"};
  inventory->bgSprites = {"rank0", "rank1"};
  struct Case {
    int32_t idx;
    const char* brainrot;
    const char* gear;
  };
  const Case cases[] = {{0, "b0", "g0"}, {2, "b2", "g1"}, {7, "b2", "g1"}, {-1, "b0", "g0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(inventory->GetBrainrotSpriteAtIndex(c.idx), c.brainrot) << c.idx;
    EXPECT_EQ(inventory->GetGearSpriteAtIndex(c.idx), c.gear) << c.idx;
  }
  MOX_ItemData rare = Brainrot(2);
  rare._idxRank = 6;
  inventory->AddItem(rare);
  inventory->AddItem(Gear(MOX_ItemType::handAttack, 9));
  const MOX_ItemInventory* b = inventory->listItemInventory[0];
  const MOX_ItemInventory* g = inventory->listItemInventory[1];
  EXPECT_EQ(b->iconItem->sprite(), "b2");
  EXPECT_EQ(b->bgImage->sprite(), "rank1") << "a rank beyond the backgrounds takes the last";
  EXPECT_EQ(g->iconItem->sprite(), "g1");
  inventory->brainrotSprites.clear();
  EXPECT_EQ(inventory->GetBrainrotSpriteAtIndex(0), "");
}

TEST_F(InventoryBarTest, BrainrotIconsTakeTheirVariantsTint) {
  inventory->AddItem(Brainrot(1, 2));                          // emerald
  inventory->AddItem(Brainrot(2, MOX_BrainrotVariant::kRainbow));
  inventory->AddItem(Gear(MOX_ItemType::handAttack, 0));
  const auto* emerald = inventory->listItemInventory[0];
  const auto* rainbow = inventory->listItemInventory[1];
  const auto* gear = inventory->listItemInventory[2];
  EXPECT_EQ(emerald->iconItem->color(), MOX_BrainrotVariant::GetUITint(2));
  EXPECT_FALSE(emerald->iconChangeColor->IsRainbow());
  EXPECT_TRUE(rainbow->iconChangeColor->IsRainbow());
  EXPECT_EQ(gear->iconItem->color(), glm::vec4(1.f));
  const glm::vec4 before = rainbow->iconItem->color();
  Frames(10);
  EXPECT_NE(rainbow->iconItem->color(), before) << "the rainbow hue cycles";
  // Set up again with another record (a gear replacement re-uses the entry): the cycle stops.
  inventory->listItemInventory[1]->Setup(Brainrot(3, 1), inventory);
  EXPECT_FALSE(rainbow->iconChangeColor->IsRainbow());
  EXPECT_EQ(rainbow->iconItem->color(), MOX_BrainrotVariant::GetUITint(1));
}

TEST(ChangeColorSprite, HueColoursRunAroundTheWheel) {
  EXPECT_EQ(MOX_ChangeColorSprite::HueColor(0.f), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(MOX_ChangeColorSprite::HueColor(1.f / 3.f), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(MOX_ChangeColorSprite::HueColor(0.5f), glm::vec4(0, 1, 1, 1));
  const glm::vec4 late = MOX_ChangeColorSprite::HueColor(0.999f);
  EXPECT_NEAR(late.r, 1.f, 1e-3f);
  EXPECT_NEAR(late.b, 0.f, 1e-2f);
}

TEST_F(InventoryBarTest, TemplateGeneratorMakesNumberedBrainrots) {
  inventory->numBrainrotData = 3;
  inventory->GenerateBrainrotTemplates();
  ASSERT_EQ(inventory->dataItemBrainrot.priorities.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    const auto& t = inventory->dataItemBrainrot.priorities[static_cast<size_t>(i)];
    EXPECT_EQ(t.name, "Brainrot " + std::to_string(i));
    EXPECT_EQ(t.data._type, MOX_ItemType::brainrot);
    EXPECT_EQ(t.data._idxSprite, i);
    EXPECT_EQ(t.data._idItem, i);
    EXPECT_EQ(t.data._idxRank, 0);
  }
}

}  // namespace
