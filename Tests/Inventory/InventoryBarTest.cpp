// The inventory bar: its width for the entry count, scrolling, presses on entry buttons through the
// touch list and the UI event system, gear worn and taken off through the player, icons (each
// brainrot's own look) and their tints.
#include <gtest/gtest.h>

#include "Data/MOX_BrainrotVariant.h"
#include "Data/MOX_ListDataBrainrot.h"
#include "Engine/Render/Sprites.h"
#include "Engine/Input/Touch.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Player/MOX_PlayerMoveController.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "Scenes/Looks/BrainrotLook.h"
#include "Scenes/Looks/IconLook.h"
#include "Script.h"
#include "SupportChange/MOX_SavePref.h"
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

// More entries than the bar shows: the bar keeps its width on the screen, entries past it are
// hidden, and a drag along the bar (touches through the UI event system) brings them in. The
// press that scrolled uses no entry; a tap afterwards does.
TEST_F(InventoryBarTest, BarScrollsThroughMoreEntriesThanItShowsAndStaysOnTheScreen) {
  constexpr int kEntries = 15;
  for (int i = 0; i < kEntries; ++i) inventory->AddItem(Brainrot(i));
  Frames(2);
  const glm::vec2 screen = Engine::UI::Canvas::ScreenSize();
  auto rectOf = [&](int i) {
    return Engine::UI::Canvas::ScreenRectOf(
        inventory->listItemInventory[static_cast<size_t>(i)]->gameObject()->GetComponent<Engine::UI::RectTransform>());
  };
  auto shown = [&](int i) { return inventory->listItemInventory[static_cast<size_t>(i)]->gameObject()->activeSelf(); };
  auto expectOnScreen = [&](const char* when) {
    int count = 0;
    for (int i = 0; i < kEntries; ++i) {
      if (!shown(i)) continue;
      ++count;
      const auto r = rectOf(i);
      EXPECT_TRUE(r.min.x >= 0.f && r.max.x <= screen.x && r.min.y >= 0.f && r.max.y <= screen.y)
          << when << ": entry " << i << " runs off the screen";
    }
    EXPECT_GE(count, inventory->maxShowItem) << when;
    EXPECT_LT(count, kEntries) << when << ": every entry shown at once";
  };
  EXPECT_FLOAT_EQ(inventory->ScrollOffset(), 0.f);
  EXPECT_TRUE(shown(0));
  EXPECT_FALSE(shown(kEntries - 1));
  expectOnScreen("at the start");

  inventory->ScrollBy(1e6f);  // clamped to the end
  EXPECT_FLOAT_EQ(inventory->ScrollOffset(), inventory->MaxScroll());
  EXPECT_GT(inventory->MaxScroll(), 0.f);
  EXPECT_TRUE(shown(kEntries - 1));
  EXPECT_FALSE(shown(0));
  expectOnScreen("scrolled to the end");
  inventory->ScrollBy(-1e6f);
  EXPECT_FLOAT_EQ(inventory->ScrollOffset(), 0.f);

  // A finger drags the bar 400 pixels to the left, starting on entry 2, and lifts.
  const glm::vec2 start = rectOf(2).center();
  Engine::Input::Control::Down(3, start);
  Frames(1);
  for (int step = 1; step <= 8; ++step) {
    Engine::Input::Control::Move(3, start - glm::vec2(50.f * static_cast<float>(step), 0.f));
    Frames(1);
  }
  Engine::Input::Control::Up(3);
  Frames(2);
  const float scale = Engine::UI::Canvas::Of(inventory->scrollview->gameObject())->scaleFactor();
  EXPECT_NEAR(inventory->ScrollOffset(), 400.f / scale, 1e-3f) << "the entries follow the finger";
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::brainrot), nullptr) << "the scrolling press used an entry";
  expectOnScreen("after the drag");

  int tapped = -1;
  for (int i = 0; i < kEntries && tapped < 0; ++i)
    if (shown(i) && rectOf(i).min.x >= 0.f) tapped = i;
  ASSERT_GE(tapped, 1) << "the first entries are scrolled out";
  Press(static_cast<size_t>(tapped));
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::brainrot), inventory->listItemInventory[static_cast<size_t>(tapped)]);
}

// A script's press on an entry past the bar's view scrolls the bar until the entry lies whole on
// it, then taps it through the event system: the entry is used, and it is on the screen.
TEST_F(InventoryBarTest, AScriptPressScrollsItsEntryOntoTheBarFirst) {
  for (int i = 0; i < 15; ++i) inventory->AddItem(Brainrot(i));
  Frames(2);
  ASSERT_FALSE(inventory->listItemInventory[13]->gameObject()->activeSelf()) << "entry 13 starts out of view";
  Script::Program program;
  std::string error;
  ASSERT_TRUE(Script::Parse("at 0 press 13\nat 0 wait\n", program, error)) << error;
  Script::Runner run(std::move(program), [] { return Engine::Json::Value(); });
  for (int frame = 0; frame < 60 && !run.Done(); ++frame) {
    Frames(1);
    run.Tick();
  }
  EXPECT_EQ(run.failures(), 0);
  const MOX_ItemInventory* entry = inventory->listItemInventory[13];
  EXPECT_EQ(inventory->GetItemTypeCur(MOX_ItemType::brainrot), entry);
  const auto bar = Engine::UI::Canvas::ScreenRectOf(inventory->scrollview);
  const auto r = Engine::UI::Canvas::ScreenRectOf(entry->gameObject()->GetComponent<Engine::UI::RectTransform>());
  EXPECT_TRUE(entry->gameObject()->activeSelf());
  EXPECT_TRUE(r.min.x >= bar.min.x - 1e-3f && r.max.x <= bar.max.x + 1e-3f) << "entry 13 lies whole on the bar";
  // An entry already in view does not move the bar.
  const float offset = inventory->ScrollOffset();
  inventory->ScrollIntoView(12);
  EXPECT_FLOAT_EQ(inventory->ScrollOffset(), offset);
  inventory->ScrollIntoView(0);
  EXPECT_FLOAT_EQ(inventory->ScrollOffset(), 0.f);
}

// Entries restored from the store are made when the inventory is created, before the scene hands
// it the sprite lists: they show their icons all the same once the inventory starts.
TEST_F(InventoryBarTest, RestoredEntriesShowTheirIconsOnceTheSpritesAreGiven) {
  MOX_DataItemList stored;
  for (int id = 0; id < 3; ++id) stored._list.push_back(Brainrot(id));
  MOX_SavePref::SetDataItemInventoryOwned(stored);
  auto* restored = Engine::GameObject::Create("RestoredInventory")->AddComponent<MOX_InventoryItemController>();
  ASSERT_EQ(restored->listItemInventory.size(), 3u);
  MOX_ListDataBrainrot catalogue;
  for (int id = 0; id < 3; ++id) catalogue.listBrainrot.push_back(Record(id, 10));
  restored->brainrotSprites = Looks::DefineBrainrotIcons(catalogue);
  restored->bgSprites = Looks::DefineRankBackgrounds();
  Frames(1);
  for (int id = 0; id < 3; ++id) {
    const MOX_ItemInventory* entry = restored->listItemInventory[static_cast<size_t>(id)];
    EXPECT_EQ(entry->iconItem->sprite(), Looks::BrainrotIconName(id)) << "entry " << id << " is a blank square";
    EXPECT_TRUE(Engine::Render::Sprites::IsDefined(entry->bgImage->sprite())) << id;
    EXPECT_TRUE(entry->iconMark->gameObject()->activeSelf()) << id;
  }
}

// Each brainrot's icon is its own look: the body's shape in its recipe's first colour with a ring
// of the second over it; gear icons are shaped by gear type; backgrounds take the rank's colour.
TEST_F(InventoryBarTest, IconsShowEachBrainrotsOwnLook) {
  using Engine::Render::Sprites::Shape;
  MOX_ListDataBrainrot catalogue;
  for (int id = 0; id < 8; ++id) catalogue.listBrainrot.push_back(Record(id, 10));
  inventory->brainrotSprites = Looks::DefineBrainrotIcons(catalogue);
  MOX_ListItemPriorities gear;
  gear.priorities.push_back({"bat", MOX_ItemData(MOX_ItemType::handAttack, 0, 0, 0, nullptr)});
  gear.priorities.push_back({"shoes", MOX_ItemData(MOX_ItemType::springSpeed, 1, 1, 0, nullptr)});
  inventory->gearSprites = Looks::DefineGearIcons(gear);
  inventory->bgSprites = Looks::DefineRankBackgrounds();
  ASSERT_EQ(inventory->brainrotSprites.size(), 8u);
  ASSERT_EQ(inventory->bgSprites.size(), 7u);

  std::vector<std::pair<glm::vec4, int>> looks;
  for (int id = 0; id < 8; ++id) {
    SCOPED_TRACE(id);
    inventory->AddItem(Brainrot(id));
    const MOX_ItemInventory* entry = inventory->listItemInventory.back();
    const std::string& icon = entry->iconItem->sprite();
    EXPECT_EQ(icon, Looks::BrainrotIconName(id));
    ASSERT_TRUE(Engine::Render::Sprites::IsDefined(icon)) << "a blank square";
    const Looks::BrainrotRecipe recipe = Looks::RecipeFor(id, Looks::RankOfRecord(*Record(id, 10)));
    const auto body = Engine::Render::Sprites::StyleOf(icon);
    EXPECT_EQ(body.tint, recipe.primary);
    EXPECT_EQ(body.shape == Shape::Disc, recipe.body == Looks::BodyKind::Blob || recipe.body == Looks::BodyKind::Pear ||
                                             recipe.body == Looks::BodyKind::ConeHat);
    ASSERT_TRUE(entry->iconMark->gameObject()->activeSelf());
    const auto mark = Engine::Render::Sprites::StyleOf(entry->iconMark->sprite());
    EXPECT_EQ(mark.shape, Shape::Ring);
    EXPECT_EQ(mark.tint, recipe.secondary);
    EXPECT_TRUE(Engine::Render::Sprites::IsDefined(entry->bgImage->sprite()));
    looks.push_back({body.tint + mark.tint * 10.f, static_cast<int>(body.shape)});
  }
  for (size_t a = 0; a < looks.size(); ++a)
    for (size_t b = a + 1; b < looks.size(); ++b)
      EXPECT_FALSE(looks[a] == looks[b]) << "brainrots " << a << " and " << b << " share an icon";

  inventory->AddItem(Gear(MOX_ItemType::handAttack, 0));
  const auto* bat = inventory->listItemInventory.back();
  inventory->AddItem(Gear(MOX_ItemType::springSpeed, 1));
  const auto* shoes = inventory->listItemInventory.back();
  ASSERT_TRUE(bat && shoes);
  EXPECT_EQ(Engine::Render::Sprites::StyleOf(bat->iconItem->sprite()).shape, Shape::RoundRect);
  EXPECT_EQ(Engine::Render::Sprites::StyleOf(shoes->iconItem->sprite()).shape, Shape::Disc);
  EXPECT_NE(bat->iconItem->sprite(), shoes->iconItem->sprite());

  // A sprite without a mark shows none.
  inventory->brainrotSprites = {"b0"};
  inventory->AddItem(Brainrot(0));
  EXPECT_FALSE(inventory->listItemInventory.back()->iconMark->gameObject()->activeSelf());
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
