/*
 * Assembles the economy widgets of the HUD and hands their pointers to the components that run
 * them. The two windows start from a popup shell, the boosters from a component and a HUD button;
 * each builder then creates nodes and stores them in the component's public fields. Repeated rows
 * go into parallel vectors, where one index stands for one row, so the push order is part of the
 * contract. BuildBoosters reads the player through the game manager, which must already hold it if
 * the fins and trails are to be made.
 */
#include "Scenes/EconomyBuilder.h"

#include <string>

#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/Looks/Parts.h"
#include "Scenes/PopupBuilder.h"
#include "Scenes/SceneParts.h"
#include "Engine/Render/ParticleSystem.h"
#include "GamePlay/MOX_Booster.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerController.h"
#include "Player/MOX_PlayerMoveController.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "Scenes/EnemyBuilder.h"
#include "Scenes/Looks/EffectLook.h"
#include "UI/MOX_ButtonBooster.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_RebirthController.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"

namespace SceneBuild {
namespace {

using Looks::Rgb;

// A coloured button with its caption under `parent`.
Engine::UI::Button* WindowButton(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size,
                                 const std::string& label, glm::vec4 colour, Engine::UI::Text** labelOut = nullptr) {
  // One name serves the node and its image, and with "Label" added the caption. A caller that
  // needs the caption afterwards passes labelOut; with null the text is still made but not
  // reported.
  auto* rt = UiNode(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  UiImage(rt, name, true)->SetColor(colour);
  Engine::UI::Text* text = UiLabel(name + "Label", rt->transform(), label, 42);
  if (labelOut) *labelOut = text;
  return rt->gameObject()->AddComponent<Engine::UI::Button>();
}

// A text in a box of its own under `parent`.
Engine::UI::Text* BoxText(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size,
                          const std::string& text, int fontSize, glm::vec4 colour = {1.f, 1.f, 1.f, 1.f}) {
  // The box carries position and size and takes the "Box" suffix, so the plain name belongs to the
  // text itself.
  return UiLabel(name, UiNode(name + "Box", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size)->transform(), text, fontSize,
                 colour);
}

}  // namespace

MOX_UpSpeedPopup* BuildUpSpeedPopup(Transform* hudRoot) {
  // The widgets are made first and wired into the popup in one block at the end, since the groups
  // return their pointers by value.
  PopupShell shell = BuildPopupShell("UpSpeedPopup", hudRoot, {1000.f, 640.f}, "提升速度", true);
  Transform* panel = shell.panel->transform();
  Engine::UI::Text* speedText = BoxText("UpSpeedText", panel, {0.f, 160.f}, {700.f, 80.f}, "速度: 10", 52,
                                        Rgb(255, 214, 70));
  // Three groups side by side: the button over its price.
  struct GroupOut {
    GameObject* group = nullptr;
    Engine::UI::Button* button = nullptr;
    Engine::UI::Text* label = nullptr;
    Engine::UI::Text* price = nullptr;
  };
  // Builds one purchase column centred on x. Columns are 280 wide and 310 apart, which leaves 30
  // between them; the three take 2 * 310 + 280 = 900 of the panel's 1000.
  auto group = [&](const std::string& name, float x, const std::string& label, glm::vec4 colour) {
    GroupOut g;
    auto* rt = UiNode(name + "Group", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -10.f}, {280.f, 230.f});
    g.group = rt->gameObject();
    g.button = WindowButton(name + "Btn", rt->transform(), {0.f, 40.f}, {260.f, 120.f}, label, colour, &g.label);
    // The price starts empty, and its pointer is handed to the popup below.
    g.price = BoxText(name + "Price", rt->transform(), {0.f, -65.f}, {280.f, 60.f}, "", 38);
    return g;
  };
  const GroupOut one = group("UpSpeedAdd1", -310.f, "+1", Rgb(76, 199, 89));
  const GroupOut ten = group("UpSpeedAdd10", 0.f, "+10", Rgb(60, 150, 230));
  const GroupOut max = group("UpSpeedAddMax", 310.f, "+最大:0", Rgb(240, 150, 40));
  Engine::UI::Button* ad = WindowButton("UpSpeedAdAdd10Btn", panel, {0.f, -210.f}, {420.f, 100.f},
                                        "+10 <size=30>(看广告)</size>", Rgb(160, 90, 220));

  auto* popup = AddPopup<MOX_UpSpeedPopup>(shell);
  popup->closeBtn = shell.closeBtn;
  popup->speedText = speedText;
  popup->Add1SpeedBtn = one.button;
  popup->Add10SpeedBtn = ten.button;
  popup->AddMaxSpeedBtn = max.button;
  popup->textMoneyAdd1 = one.price;
  popup->textMoneyAdd10 = ten.price;
  popup->textMoneyAddMax = max.price;
  // The max button is the one whose caption the popup also receives, because that text holds an
  // amount.
  popup->textAddMax = max.label;
  // Index 0 is +1, 1 is +10 and 2 is max; a new order would change which column an index reaches.
  // The video button belongs to no group.
  popup->upGroups = {one.group, ten.group, max.group};
  popup->AdUp10Btn = ad;
  return popup;
}

MOX_RebirthController* BuildRebirthPopup(Transform* hudRoot) {
  // These are the numbers of rows built, not of rows in use: each row is created here and left
  // inactive, so the vectors hold four entries whatever a stage gives or asks for.
  constexpr int kRewardRows = 4, kRequireRows = 4;
  PopupShell shell = BuildPopupShell("RebirthPopup", hudRoot, {1200.f, 800.f}, "重生", true);
  Transform* panel = shell.panel->transform();
  // The popup is added before its content, unlike in the speed window, because the loops below
  // push straight into its vectors.
  auto* popup = AddPopup<MOX_RebirthController>(shell);

  // Left: what the rebirth gives — the multiplier, then gear.
  BoxText("RebirthRewardsCaption", panel, {-300.f, 250.f}, {500.f, 60.f}, "奖励", 40, Rgb(255, 214, 70));
  for (int i = 0; i < kRewardRows; ++i) {
    const std::string name = "RebirthReward" + std::to_string(i);
    // Rows are 86 high and step down by 95, leaving 9 between them: row 0 sits at y 160, row 3 at
    // 160 - 285 = -125.
    auto* row = UiNode(name, panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300.f, 160.f - 95.f * i}, {500.f, 86.f});
    UiImage(row, "panel", false)->SetColor(Rgb(60, 64, 92));
    // Icon and text are anchored to the row's left edge, so their x values of 50 and 290 count
    // from there. Row 0, the multiplier, gets a tinted circle; the gear rows leave their icon
    // untinted.
    auto* icon = UiImage(UiNode(name + "Icon", row->transform(), {0.f, 0.5f}, {0.f, 0.5f}, {50.f, 0.f}, {72.f, 72.f}),
                         i == 0 ? "circle" : "", false);
    if (i == 0) icon->SetColor(Rgb(255, 190, 60));
    Engine::UI::Text* text = UiLabel(name + "Text", UiNode(name + "TextBox", row->transform(), {0.f, 0.5f}, {0.f, 0.5f},
                                                           {290.f, 0.f}, {380.f, 80.f})->transform(),
                                     "", 38, {1.f, 1.f, 1.f, 1.f}, Engine::UI::TextAnchor::MiddleLeft);
    row->gameObject()->SetActive(false);
    // The three pushes stay together so that index i names the same row in all three vectors.
    popup->rewardItems.push_back(row->gameObject());
    popup->rewardItemImages.push_back(icon);
    popup->rewardItemTexts.push_back(text);
  }
  // Right: the brainrots this stage asks for, each with a tick or a cross.
  BoxText("RebirthRequireCaption", panel, {280.f, 250.f}, {500.f, 60.f}, "需要的脑腐", 40, Rgb(255, 214, 70));
  for (int i = 0; i < kRequireRows; ++i) {
    const std::string name = "RebirthRequire" + std::to_string(i);
    // Two columns, filled left to right and then downwards: i = 3 gives column 1 and row 1, so x =
    // 160 + 240 = 400 and y = 130 - 190 = -60.
    const glm::vec2 pos{160.f + 240.f * (i % 2), 130.f - 190.f * (i / 2)};
    auto* row = UiNode(name, panel, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {200.f, 170.f});
    UiImage(row, "panel", false)->SetColor(Rgb(60, 64, 92));
    auto* iconRt = UiNode(name + "Icon", row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {140.f, 140.f});
    auto* icon = UiImage(iconRt, "", false);
    // The colour changer sits on the icon's own node and is pointed at the same image that goes
    // into requireImages.
    auto* tint = iconRt->gameObject()->AddComponent<MOX_ChangeColorSprite>();
    tint->image = icon;
    // Tick and cross are built alike in the same lower right corner of the row. They cover each
    // other when both are active, so both start hidden and at most one should be shown.
    auto mark = [&](const char* suffix, const char* glyph, glm::vec4 colour) {
      auto* rt = UiNode(name + suffix, row->transform(), {1.f, 0.f}, {1.f, 0.f}, {-26.f, 26.f}, {50.f, 50.f});
      UiImage(rt, "circle", false)->SetColor(colour);
      UiLabel(name + suffix + "Label", rt->transform(), glyph, 36);
      rt->gameObject()->SetActive(false);
      return rt->gameObject();
    };
    popup->requireItemTick.push_back(mark("Tick", "√", Rgb(60, 190, 80)));
    popup->requireItemCross.push_back(mark("Cross", "×", Rgb(220, 60, 60)));
    row->gameObject()->SetActive(false);
    popup->requireItems.push_back(row->gameObject());
    popup->requireImages.push_back(icon);
    popup->requireImageChangeSprites.push_back(tint);
  }
  // The money bar across the window.
  auto* bar = UiNode("RebirthMoneyBar", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -200.f}, {900.f, 64.f});
  UiImage(bar, "panel", false)->SetColor(Rgb(35, 38, 56));
  // The anchors stretch the fill over the bar and the negative size takes 8 off each dimension:
  // 892 by 56 inside 900 by 64.
  auto* fill = UiImage(UiNode("RebirthMoneyFill", bar->transform(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {-8.f, -8.f}), "",
                       false);
  fill->SetColor(Rgb(76, 199, 89));
  // As a filled image the bar is uncovered sideways by its fill amount, with no change to its
  // rectangle.
  fill->SetType(Engine::UI::Image::Type::Filled);
  fill->SetFillMethod(Engine::UI::Image::FillMethod::Horizontal);
  popup->fillMoney = fill;
  popup->fillMoneyText = UiLabel("RebirthMoneyText", bar->transform(), "", 36);
  // The two ways on.
  popup->rebirthButton = WindowButton("RebirthConfirmBtn", panel, {-230.f, -310.f}, {380.f, 110.f}, "重生", Rgb(76, 199, 89));
  // The button sits in a group of its own size, and the popup gets both, so the whole offer can be
  // hidden through the group.
  auto* nowGroup = UiNode("RebirthNowGroup", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {230.f, -310.f}, {380.f, 110.f});
  popup->rebirthNowGroup = nowGroup->gameObject();
  popup->rebirthNowButton = WindowButton("RebirthNowBtn", nowGroup->transform(), {0.f, 0.f}, {380.f, 110.f},
                                         "立即重生 <size=30>(看广告)</size>", Rgb(160, 90, 220));
  return popup;
}

MOX_Booster* BuildBoosters(MOX_CanvasManager* canvas, Transform* hudRoot, MOX_GameManager* gm) {
  auto* booster = AddOn<MOX_Booster>("Booster");
  // The shield's HUD button, in the right column under the speed button.
  GameObject* go = HudButton("ShieldBoosterBtn", hudRoot, {1.f, 1.f}, {-90.f, -770.f}, nullptr);
  // HudButton has to return an object that already carries an Image and a Button; both are fetched
  // from it here.
  go->GetComponent<Engine::UI::Image>()->SetColor(Rgb(70, 150, 235));
  auto* button = go->AddComponent<MOX_ButtonBooster>();
  button->btn = go->GetComponent<Engine::UI::Button>();
  button->title = UiLabel("ShieldBoosterTitle", go->transform(), "护盾", 40)->gameObject();
  // The cover stretches over the whole button and is cut radially, so a changing fill amount
  // sweeps round it like a clock hand. It starts hidden.
  auto* fill = UiImage(UiNode("ShieldBoosterFill", go->transform(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}),
                       "booster_cover", false);
  fill->SetType(Engine::UI::Image::Type::Filled);
  fill->SetFillMethod(Engine::UI::Image::FillMethod::Radial360);
  fill->gameObject()->SetActive(false);
  button->reduceFillImage = fill;
  button->boosterCooldownTime = UiLabel("ShieldBoosterTime", go->transform(), "", 40, {1.f, 0.95f, 0.6f, 1.f});
  button->boosterCooldownTime->gameObject()->SetActive(false);
  auto* ad = UiNode("ShieldBoosterAd", go->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 22.f}, {120.f, 36.f});
  UiLabel("ShieldBoosterAdLabel", ad->transform(), "看广告", 26);
  // The video mark is left active, while the cover, the cooldown text and the free count start
  // hidden.
  button->iconAd = ad->gameObject();
  auto* count = UiNode("ShieldBoosterCount", go->transform(), {1.f, 1.f}, {1.f, 1.f}, {-26.f, -24.f}, {70.f, 44.f});
  button->numFreeBoosterText = UiLabel("ShieldBoosterCountText", count->transform(), "", 32, Rgb(255, 230, 90));
  button->numFreeBoosterText->gameObject()->SetActive(false);
  booster->btnShield = button;
  // The player it acts on, and the speed-booster look on the figure.
  booster->player = gm ? gm->playerController : nullptr;
  booster->playerMove = gm ? gm->playerThirdPersonController : nullptr;
  // The pivot is reached through the manager, its player and that player's modelParent. If one of
  // them is null, the booster is returned with its button wired and its fin and trail vectors
  // empty.
  Transform* pivot = booster->player ? booster->player->modelParent : nullptr;
  if (!pivot) return booster;
  // One colour per booster index, used for the fins and the trail alike. The array's length and
  // the loop's limit have to change together.
  const glm::vec4 colours[] = {Rgb(90, 200, 255), Rgb(120, 255, 140), Rgb(255, 200, 60)};
  for (int i = 0; i < 3; ++i) {
    // Higher boosters get larger fins: height and depth go from 0.35 and 0.5 at index 0 to 0.55
    // and 0.8 at index 2.
    const glm::vec3 fin{0.08f, 0.35f + 0.1f * i, 0.5f + 0.15f * i};
    auto side = [&](const char* which, float x) {
      GameObject* g = Looks::Part(std::string("SpeedFin") + which + std::to_string(i), pivot,
                                  Looks::Desc(Looks::Shape::Box, fin, {x, 1.15f, -0.25f}, colours[i], {-20.f, 0.f, 0.f}))
                          ->gameObject();
      // The fins take the player's layer so that layer tests treat them as part of the figure.
      g->SetLayer(EnemyBuilder::kPlayerLayer);
      g->SetActive(false);
      return g;
    };
    booster->boosterSpeedObjsLeft.push_back(side("Left", -0.32f));
    booster->boosterSpeedObjsRight.push_back(side("Right", 0.32f));
    GameObject* trail = Node("SpeedTrail" + std::to_string(i), pivot, {0.f, 0.3f, -0.4f});
    Engine::ParticleSystem* effect = Looks::AddEffect(trail, Looks::Effect::VariantSparkle, i);
    // A stream behind the runner rather than a burst: the booster plays and stops it.
    effect->playOnEnable = false;
    effect->deactivateWhenDone = false;
    // These values are set after AddEffect so that they replace what it chose. The rate grows with
    // the index: 18, 26, then 34.
    effect->rate = 18.f + 8.f * i;
    effect->duration = 0.f;
    effect->burstCount = 2;
    effect->gravity = 0.5f;
    effect->direction = {0.f, 0.3f, -1.f};
    effect->colorA = colours[i];
    // With playOnEnable off, activating this object does not by itself start the particles.
    trail->SetActive(false);
    // Left fin, right fin and trail of one booster end up at the same index of their vectors.
    booster->effectMoveBooster.push_back(effect);
  }
  return booster;
}

}  // namespace SceneBuild
