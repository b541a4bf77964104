/*
 * Builds two popups under the HUD root, one for offline earnings and one for the seven-day
 * rewards. Both take the same path: make the popup shell, add the popup's component to it, build
 * the widgets on the shell's panel while storing them in the component's fields, and last hand the
 * component to the canvas manager. Texts that depend on the player's state start empty here.
 * Nothing is connected to a click in this code; the buttons are only created and stored.
 */
#include "Scenes/OfflineDailyBuilder.h"

#include <array>
#include <string>

#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/Looks/Parts.h"
#include "Scenes/PopupBuilder.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_DailyRwPopup.h"
#include "UI/Popup/MOX_OfflineRWPopup.h"

namespace SceneBuild {
namespace {

using Looks::Rgb;

// The calendar's seven brainrots (indexes of the game's list): brainrots of a coloured variant
// (Diamond, Emerald, Ruby, Gold, Rainbow), stronger with each day of the week.
constexpr std::array<int32_t, MOX_DailyRwPopup::kDays> kDailyBrainrots{8, 9, 19, 20, 30, 41, 52};

// Builds a tinted image with a caption and puts the button component on the same object as the
// image. `pos` is an offset from the middle of the parent.
Engine::UI::Button* Button(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size,
                           const std::string& label, glm::vec4 colour) {
  auto* rt = UiNode(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  UiImage(rt, name, true)->SetColor(colour);
  UiLabel(name + "Label", rt->transform(), label, 42);
  return rt->gameObject()->AddComponent<Engine::UI::Button>();
}

// A label takes no position or size of its own, so it is put into a box node that has them. The
// returned pointer is the text itself, not the box.
Engine::UI::Text* BoxText(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size, const std::string& text,
                          int fontSize, glm::vec4 colour = {1.f, 1.f, 1.f, 1.f}) {
  return UiLabel(name, UiNode(name + "Box", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size)->transform(), text, fontSize,
                 colour);
}

// Needs a valid `canvas`, which receives the popup at the end.
void BuildOffline(MOX_CanvasManager* canvas, Transform* hudRoot) {
  // No close button: the money is taken with one of the two claims.
  PopupShell shell = BuildPopupShell("OfflineRwPopup", hudRoot, {900.f, 620.f}, "离线收益", false);
  Transform* panel = shell.panel->transform();
  BoxText("OfflineCaption", panel, {0.f, 140.f}, {800.f, 60.f}, "你不在的时候，基地为你赚了", 38, Rgb(214, 220, 250));
  auto* popup = AddPopup<MOX_OfflineRWPopup>(shell);
  popup->isShowMrecPopup = true;
  popup->rewardText = BoxText("OfflineRewardText", panel, {0.f, 40.f}, {800.f, 110.f}, "", 84, Rgb(255, 214, 70));
  // The two claims are 340 wide at -200 and 200, so they leave 60 between them and reach 370 to
  // each side, inside the panel's half width of 450.
  popup->claimBtn = Button("OfflineClaimBtn", panel, {-200.f, -170.f}, {340.f, 120.f}, "领取", Rgb(76, 199, 89));
  popup->claimX2Btn = Button("OfflineClaimX2Btn", panel, {200.f, -170.f}, {340.f, 120.f},
                             "双倍领取 <size=30>(看广告)</size>", Rgb(160, 90, 220));
  canvas->offlineRWPopup = popup;
}

// Each day's index `i` is shared by the reward, the name, the button and both marks, so all these
// arrays must keep the same order. Days count from 0 here and from 1 in the captions.
void BuildDaily(MOX_CanvasManager* canvas, Transform* hudRoot) {
  // Sized to stand beside a medium rectangle (the right 60 % of the screen).
  PopupShell shell = BuildPopupShell("DailyRwPopup", hudRoot, {1080.f, 820.f}, "每日奖励", true);
  Transform* panel = shell.panel->transform();
  auto* popup = AddPopup<MOX_DailyRwPopup>(shell);
  popup->isShowMrecPopup = true;
  popup->rewardIndexes = kDailyBrainrots;
  for (int i = 0; i < MOX_DailyRwPopup::kDays; ++i) {
    const std::string name = "DailyDay" + std::to_string(i);
    // Four tiles on the top row, three under them; the seventh day is the golden one.
    const bool top = i < 4;
    // Tiles are 230 wide at steps of 250, so 20 stays free between them. The top row runs from
    // -375 to 375 and the lower one from -250 to 250, both centred. With a height of 270 the rows
    // also lie 20 apart: the upper ends at -5, the lower starts at -25.
    const glm::vec2 pos = top ? glm::vec2{-375.f + 250.f * i, 130.f} : glm::vec2{-250.f + 250.f * (i - 4), -160.f};
    auto* rt = UiNode(name + "Btn", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {230.f, 270.f});
    UiImage(rt, name + "Btn", true)->SetColor(i == 6 ? Rgb(150, 80, 200) : Rgb(60, 64, 92));
    UiLabel(name + "Label", UiNode(name + "LabelBox", rt->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -36.f},
                                   {220.f, 56.f})->transform(),
            "第" + std::to_string(i + 1) + "天", 38);
    auto* icon = UiImage(UiNode(name + "Icon", rt->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -5.f}, {100.f, 100.f}),
                         "circle", false);
    icon->SetColor(i == 6 ? Rgb(255, 214, 70) : Rgb(120, 200, 255));
    popup->nameTexts[i] = UiLabel(name + "Name", UiNode(name + "NameBox", rt->transform(), {0.5f, 0.f}, {0.5f, 0.f},
                                                        {0.f, 36.f}, {220.f, 56.f})->transform(),
                                  "", 26, Rgb(214, 220, 250));
    // The button sits on the tile's root, so the whole tile is the click target and not just its
    // caption or icon.
    popup->itemDayBtn[i] = rt->gameObject()->AddComponent<Engine::UI::Button>();
    // Both marks of a day take the same top right corner, so showing the two at once would lay one
    // over the other. They start hidden, and the object is returned so that the popup can switch
    // it. The lambda refers to this turn's `name` and `rt` and must not be kept beyond it.
    auto mark = [&](const char* suffix, const char* glyph, glm::vec4 colour) {
      auto* m = UiNode(name + suffix, rt->transform(), {1.f, 1.f}, {1.f, 1.f}, {-30.f, -30.f}, {56.f, 56.f});
      UiImage(m, "circle", false)->SetColor(colour);
      UiLabel(name + suffix + "Label", m->transform(), glyph, 44);
      m->gameObject()->SetActive(false);
      return m->gameObject();
    };
    popup->tickObjs[i] = mark("Tick", "√", Rgb(60, 190, 80));
    popup->claimObjs[i] = mark("Claim", "!", Rgb(255, 150, 40));
  }
  // The status line fits under the lower row: the tiles end at -295 and this box, 60 high around
  // -345, starts at -315.
  popup->countdownText = BoxText("DailyStatus", panel, {0.f, -345.f}, {900.f, 60.f}, "", 40, Rgb(214, 220, 250));
  canvas->dailyRwPopup = popup;
}

}  // namespace

// Call it once the canvas manager and the HUD root exist; the two popups do not depend on each
// other.
void BuildOfflineAndDailyPopups(MOX_CanvasManager* canvas, Transform* hudRoot) {
  BuildOffline(canvas, hudRoot);
  BuildDaily(canvas, hudRoot);
}

}  // namespace SceneBuild
