/*
 * Builds two HUD pieces as trees of UI elements and hands the parts to the component that will
 * drive each one. Small helpers make the repeated shapes (news dot, caption and value row, sliding
 * entry, folding detail frame), and the two public builders place them and store the resulting
 * pointers in the component's fields. The component is added before its parts because the helpers
 * and builders write straight into it. Only the resting state is set up here: entries start off
 * screen, while detail frames, dots and the flying icon start inactive.
 */
#include "Scenes/HudEffectsBuilder.h"

#include <array>
#include <string>
#include <tuple>
#include <utility>

#include "Engine/UI/Build.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/SceneParts.h"
#include "UI/MOX_ButtonClickEffect.h"
#include "UI/MOX_EffectUITransitionToTargetBezier.h"
#include "UI/MOX_PriorityManager.h"

namespace SceneBuild {

namespace {

using Engine::UI::RectTransform;
using Engine::UI::Text;
using Engine::UI::TextAnchor;

// Anchoring to the top left means y offsets run downwards as negative numbers.
const glm::vec2 kTopLeft{0.f, 1.f};
constexpr float kEntryWidth = 340.f, kEntryHeight = 84.f;
constexpr float kEntryX = 215.f;         // open: just right of the left button column (x 35 to 185)
// Entries pivot on their left edge, so at x = -380 the right edge sits at -40, wholly off screen.
// A wider entry moves its closed position along with it.
constexpr float kClosedX = -kEntryWidth - 40.f;  // closed: out of sight past the left edge
const glm::vec4 kCaption{0.86f, 0.88f, 0.98f, 1.f};
const glm::vec4 kValue{1.f, 0.92f, 0.45f, 1.f};

// A news dot on the corner of `parent`, hidden.
GameObject* Dot(const std::string& name, Transform* parent) {
  // The default centre pivot puts the dot's middle 8 units inside the corner, so its 32-unit
  // square overhangs the parent by 8 units at the top and right.
  auto* rt = UiNode(name, parent, {1.f, 1.f}, {1.f, 1.f}, {-8.f, -8.f}, {32.f, 32.f});
  UiImage(rt, "badge", false);
  rt->gameObject()->SetActive(false);
  return rt->gameObject();
}

// One row of an entry or a detail frame: a caption on the left and a value on the right.
Text* Row(const std::string& name, Transform* parent, const std::string& caption, glm::vec2 pos, glm::vec2 size,
          int fontSize) {
  auto* rt = UiNode(name, parent, {0.f, 1.f}, {0.f, 1.f}, pos, size, {0.f, 1.f});
  // Caption and value share the same rectangle and differ only in alignment, so a long pair would
  // overlap in the middle.
  UiLabel(name + "Caption", rt->transform(), caption, fontSize, kCaption, TextAnchor::MiddleLeft, 0.f);
  // Only the value label is returned. Its parent is the row element, which callers can use to show
  // or hide caption and value together.
  return UiLabel(name + "Value", rt->transform(), "", fontSize, kValue, TextAnchor::MiddleRight, 0.f);
}

// A pressable entry of the panel, laid out at its closed position.
RectTransform* Entry(const std::string& name, Transform* content, float y, MOX_PriorityManager* panel) {
  auto* rt = UiNode(name, content, kTopLeft, kTopLeft, {kClosedX, y}, {kEntryWidth, kEntryHeight}, {0.f, 0.5f});
  UiImage(rt, "panel", true);
  // Stored as the element, its open position, then its closed one. The list follows the order of
  // the Entry calls: luck, then speed.
  panel->priorityRect.push_back({rt, {kEntryX, y}, {kClosedX, y}});
  return rt;
}

// A detail frame to the right of `entry`, folded (scale 0), with its arrow on the entry (180°).
RectTransform* Detail(const std::string& name, RectTransform* entry, float height, RectTransform*& arrow) {
  auto* a = UiNode(name + "Arrow", entry->transform(), {1.f, 0.5f}, {1.f, 0.5f}, {-28.f, 0.f}, {34.f, 34.f});
  UiLabel(name + "ArrowMark", a->transform(), "▲", 28, kCaption);
  // Turned by 180 degrees, the upward mark points down while the frame is folded.
  a->transform()->SetLocalEulerAngles({0.f, 0.f, 180.f});
  arrow = a;
  // A child of the entry, so it slides along with it; its top left corner hangs 12 units right of
  // the entry's top right corner.
  auto* f = UiNode(name, entry->transform(), {1.f, 1.f}, {1.f, 1.f}, {12.f, 0.f}, {320.f, height}, {0.f, 1.f});
  UiImage(f, "panel", false);
  // Folded both by scale and by the active flag, so showing the frame takes both activating it and
  // scaling it up.
  f->transform()->SetLocalScale(glm::vec3{0.f});
  f->gameObject()->SetActive(false);
  return f;
}

}  // namespace

// The component and the toggle sit outside the content object, so they stay active when the
// content is switched off and the toggle can still be pressed. News dots are indexed 0 for the
// toggle, 1 for luck and 2 for speed.
MOX_PriorityManager* BuildSidePanel(Transform* hudRoot) {
  GameObject* root = Node("PriorityPanel", hudRoot);
  Engine::UI::AddStretchedRect(root);
  auto* panel = root->AddComponent<MOX_PriorityManager>();

  // The toggle, at the end of the top-left row (after the online rewards, the skins and the themes).
  auto* toggle = UiNode("PriorityBtn", root->transform(), kTopLeft, kTopLeft, {580.f, -120.f}, {110.f, 110.f});
  panel->priorityImage = UiImage(toggle, panel->prioritySprites[0], true);
  UiLabel("PriorityBtnLabel", toggle->transform(), "幸运\n<size=26>速度</size>", 30);
  panel->priorityButton = toggle->gameObject()->AddComponent<Engine::UI::Button>();
  toggle->gameObject()->AddComponent<MOX_ButtonClickEffect>();
  panel->iconsNoti[0] = Dot("PriorityDot", toggle->transform());

  // The content, faded out and folded away until the first frame opens it.
  GameObject* content = Node("PriorityContent", root->transform());
  Engine::UI::AddStretchedRect(content);
  panel->canvasGroup = content->AddComponent<Engine::UI::CanvasGroup>();
  panel->canvasGroup->SetAlpha(0.f);
  Transform* c = content->transform();

  // Luck, with the chance of each rarity it gives.
  RectTransform* luck = Entry("LuckyEntry", c, -230.f, panel);
  panel->luckyBtn = luck->gameObject()->AddComponent<Engine::UI::Button>();
  // The row is 260 wide and starts at 18, so it ends at 278, clear of the arrow, which begins at
  // 295 of the entry's 340.
  panel->luckyText = Row("Lucky", luck->transform(), "幸运", {18.f, 0.f}, {kEntryWidth - 80.f, kEntryHeight}, 38);
  panel->luckyText->SetText("0%");
  panel->iconsNoti[1] = Dot("LuckyDot", luck->transform());
  panel->frameLucky = Detail("LuckyFrame", luck, 300.f, panel->arrowLuckyImage);
  const char* rarities[MOX_PriorityManager::kBands] = {"普通", "罕见", "稀有", "史诗", "传说"};
  // Rows are 54 high at a step of 55. With five bands the last starts at -234 and ends at -288,
  // just inside the 300-high frame; another band needs a taller frame and another name.
  for (int k = 0; k < MOX_PriorityManager::kBands; ++k)
    panel->threshholdLuckyText[k] = Row("LuckyBand" + std::to_string(k), panel->frameLucky->transform(), rarities[k],
                                        {20.f, -14.f - 55.f * static_cast<float>(k)}, {280.f, 54.f}, 32);

  // Speed, with its sources.
  RectTransform* speed = Entry("SpeedEntry", c, -330.f, panel);
  panel->upSpeedBtn = speed->gameObject()->AddComponent<Engine::UI::Button>();
  panel->speedText = Row("Speed", speed->transform(), "速度", {18.f, 0.f}, {kEntryWidth - 80.f, kEntryHeight}, 38);
  panel->speedText->SetText("0%");
  panel->iconsNoti[2] = Dot("SpeedDot", speed->transform());
  panel->frameUpSpeed = Detail("UpSpeedFrame", speed, 130.f, panel->arrowUpSpeedImage);
  const char* sources[2] = {"重生", "加速"};
  for (int i = 0; i < 2; ++i) {
    Text* value = Row(std::string("SpeedSource") + sources[i], panel->frameUpSpeed->transform(), sources[i],
                      {20.f, -10.f - 55.f * static_cast<float>(i)}, {280.f, 54.f}, 32);
    panel->speedUpTypeText[i] = value;
    // The value's parent is the whole row, so switching this object hides the caption too. Index i
    // pairs each row with its text in speedUpTypeText.
    panel->speedUpTypePrioritys[i] = value->transform()->parent()->gameObject();
    panel->speedUpTypePrioritys[i]->SetActive(false);
  }
  panel->arrowUpSpeedImage->gameObject()->SetActive(false);  // nothing to show before a source

  // The day and door timers.
  auto timer = [&](const std::string& name, const std::string& caption, float y, std::array<glm::vec2, 2>& at) {
    // Same size and closed position as an entry, but the timers take no touches and stay out of
    // priorityRect, so their positions are kept in arrays of their own.
    auto* rt = UiNode(name, c, kTopLeft, kTopLeft, {kClosedX, y}, {kEntryWidth, kEntryHeight}, {0.f, 0.5f});
    UiImage(rt, "panel", false);
    // Index 0 is the open position, index 1 the closed one.
    at = {glm::vec2{kEntryX, y}, glm::vec2{kClosedX, y}};
    Text* value = Row(name + "Row", rt->transform(), caption, {18.f, 0.f}, {kEntryWidth - 36.f, kEntryHeight}, 38);
    value->SetText("--:--");
    return std::pair{rt, value};
  };
  // The y values carry on the entries' step of 100, which leaves 16 units between rows 84 high.
  std::tie(panel->dayTimeRect, panel->dayText) = timer("DayTime", "今日", -430.f, panel->anchorPosDayTime);
  std::tie(panel->lockDoorRect, panel->lockDoorText) = timer("LockDoor", "锁门", -530.f, panel->anchorPosLockDoor);
  // A group of its own lets the door row fade separately from the rest of the content.
  panel->lockDoorCanvasGroup = panel->lockDoorRect->gameObject()->AddComponent<Engine::UI::CanvasGroup>();
  content->SetActive(false);
  return panel;
}

// The icon and caption form one subtree under a canvas-wide rectangle: moving or hiding the icon's
// object takes the caption with it. The icon starts inactive at the centre with an empty caption.
MOX_EffectUITransitionToTargetBezier* BuildFlyToTarget(Transform* hudRoot) {
  GameObject* root = Node("FlyToTarget", hudRoot);
  auto* rect = Engine::UI::AddStretchedRect(root);
  auto* fly = root->AddComponent<MOX_EffectUITransitionToTargetBezier>();
  fly->canvasRect = rect;
  fly->effectItemRect = UiNode("FlyIcon", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {84.f, 84.f});
  fly->effectItemImage = UiImage(fly->effectItemRect, "circle", false);
  fly->effectItemImage->SetColor({1.f, 0.80f, 0.18f, 1.f});
  fly->effectItemGO = fly->effectItemRect->gameObject();
  // Centred 30 units below the icon's bottom edge and 56 high, so the caption's top lies 2 units
  // under the icon.
  auto* caption = UiNode("FlyCaption", fly->effectItemRect->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, -30.f},
                         {360.f, 56.f});
  fly->textEffect = UiLabel("FlyText", caption->transform(), "", 40, {1.f, 0.92f, 0.45f, 1.f});
  fly->effectItemGO->SetActive(false);
  return fly;
}

}  // namespace SceneBuild
