/*
 * Lays out the rating window, the skin shop and the theme shop under the HUD root, and reads the
 * store address that the rating window carries. BuildShops runs the three builders in turn and
 * then moves the two HUD buttons they return below the new windows. The tables of skins and themes
 * drive everything else: a row's position is its id, and the previews, row buttons, figure styles,
 * cards and name lists are all filled in that same order. The rating and theme windows are handed
 * to the canvas manager, while the skin window is opened by its own button.
 */
#include "Scenes/ShopBuilder.h"

#include <fmt/format.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Json.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Player/MOX_ChangeSkinPlayer.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/EnemyBuilder.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/Looks/FigureLook.h"
#include "Scenes/Looks/Parts.h"
#include "Scenes/PlayerSkinsBuilder.h"
#include "Scenes/PopupBuilder.h"
#include "Scenes/SceneParts.h"
#include "UI/MOX_ButtonClickEffect.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_RateUs.h"
#include "UI/Shop/MOX_ChangeSkin.h"
#include "UI/Shop/MOX_ChangeThemeController.h"

namespace SceneBuild {
namespace {

using Looks::Rgb;

// The skins: colours of the player's figure (skin 0 is the player's own look).
struct SkinLook {
  const char* name;
  glm::vec4 shirt, trousers, accent;
  float scale;
};
// Starts from the player's own style, so whatever a skin does not list, such as the skin tone,
// stays the same in every look. The layer is set here as well, so each look is built on the
// player's layer.
Looks::FigureStyle StyleOf(const SkinLook& s) {
  Looks::FigureStyle f = Looks::PlayerStyle();
  f.shirt = s.shirt;
  f.trousers = s.trousers;
  f.accent = s.accent;
  f.scale = s.scale;
  f.layer = EnemyBuilder::kPlayerLayer;
  return f;
}
// A row's index is the skin's id. Row 0 reads its values from PlayerStyle() instead of copying
// them, so the first card keeps matching the player when that style changes.
const SkinLook kSkins[] = {
    {"经典", Looks::PlayerStyle().shirt, Looks::PlayerStyle().trousers, Looks::PlayerStyle().accent, Looks::PlayerStyle().scale},
    {"火焰", Rgb(240, 80, 40), Rgb(90, 30, 20), Rgb(255, 200, 40), 1.f},
    {"森林", Rgb(60, 170, 80), Rgb(80, 60, 40), Rgb(230, 230, 90), 0.85f},
    {"夜空", Rgb(50, 40, 110), Rgb(25, 25, 50), Rgb(250, 250, 255), 1.08f},
    {"糖果", Rgb(255, 130, 200), Rgb(120, 200, 255), Rgb(255, 255, 255), 0.8f},
};

// The map themes: name, sky and ground of the card's picture.
struct ThemeLook {
  const char* name;
  glm::vec4 sky, ground;
};
const ThemeLook kThemes[] = {
    {"阳光草地", Rgb(120, 190, 255), Rgb(90, 190, 80)},
    {"黄昏沙漠", Rgb(250, 150, 90), Rgb(220, 180, 100)},
    {"冰雪世界", Rgb(200, 225, 250), Rgb(245, 250, 255)},
    {"熔岩洞穴", Rgb(60, 30, 40), Rgb(220, 70, 30)},
};

// `name` serves twice, as the object's name and as the sprite's name, so renaming a button here
// also changes which sprite it asks for.
Engine::UI::Button* PanelButton(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size,
                                const char* label, glm::vec4 colour) {
  auto* rt = UiNode(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  UiImage(rt, name, true)->SetColor(colour);
  UiLabel(name + "Label", rt->transform(), label, 44);
  return rt->gameObject()->AddComponent<Engine::UI::Button>();
}

// A small drawing of the figure in a skin's colours: cap, head, shirt, trousers.
void Portrait(Transform* parent, const SkinLook& s, float scale) {
  // Offset and size are multiplied by the same scale, so the drawing keeps its proportions: at 1.6
  // the head moves from 58 to 92.8 and grows from 56 to 89.6.
  auto part = [&](const char* name, const char* sprite, glm::vec2 pos, glm::vec2 size, glm::vec4 c) {
    UiImage(UiNode(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos * scale, size * scale), sprite, false)->SetColor(c);
  };
  // The order is the drawing order, bottom to top. Legs end at -30 and the shirt starts at -32, so
  // neighbours overlap by two units and leave no gap; the cap comes last because it covers the top
  // of the head.
  part("Legs", "", {0.f, -55.f}, {60.f, 50.f}, s.trousers);
  part("Shirt", "", {0.f, 0.f}, {80.f, 64.f}, s.shirt);
  part("Head", "circle", {0.f, 58.f}, {56.f, 56.f}, Looks::PlayerStyle().skin);
  part("Cap", "circle", {0.f, 80.f}, {50.f, 24.f}, s.accent);
}

void BuildRateUs(MOX_CanvasManager* canvas, Transform* hudRoot, const std::string& storeUrl) {
  PopupShell shell = BuildPopupShell("RateUsPopup", hudRoot, {860.f, 560.f}, "喜欢 Headroom 吗？", false);
  UiLabel("RateUsText", UiNode("RateUsTextBox", shell.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 50.f},
                               {760.f, 160.f})->transform(),
          "<color=#FFD23A>★★★★★</color>\n给我们打个分吧！", 46);
  auto* notNow = PanelButton("RateUsNotNowBtn", shell.panel->transform(), {-190.f, -170.f}, {300.f, 110.f}, "以后再说",
                             Rgb(140, 145, 158));
  auto* rate = PanelButton("RateUsRateBtn", shell.panel->transform(), {190.f, -170.f}, {300.f, 110.f}, "去评分",
                           Rgb(76, 199, 89));
  auto* popup = AddPopup<MOX_RateUs>(shell);
  popup->notNowBtn = notNow;
  popup->closeButton = notNow;  // "not now" is the window's way out (the autoplayer's too)
  popup->rateBtn = rate;
  popup->storeUrl = storeUrl;
  canvas->rateUsPopup = popup;
}

GameObject* BuildSkinShop(Transform* hudRoot, MOX_PlayerProcessing* player) {
  constexpr int kCount = static_cast<int>(std::size(kSkins));
  PopupShell shell = BuildPopupShell("SkinShopPopup", hudRoot, {1400.f, 760.f}, "皮肤", true);
  auto* popup = AddPopup<MOX_IPopup>(shell);
  // Two components share the window's root: the popup opens and closes it, and the shop handles
  // the skins inside it.
  auto* shop = shell.root->AddComponent<MOX_ChangeSkin>();
  // The worn skin's large preview, left; the row of skins under it.
  for (int i = 0; i < kCount; ++i) {
    auto* preview = UiNode(fmt::format("SkinPreview{}", i), shell.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                           {0.f, 110.f}, {300.f, 300.f});
    Portrait(preview->transform(), kSkins[i], 1.6f);
    UiLabel("Name", UiNode("NameBox", preview->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, -20.f}, {400.f, 60.f})
                        ->transform(),
            kSkins[i].name, 44, {1.f, 0.9f, 0.45f, 1.f});
    // All previews lie on the same spot, so they start hidden and the shop component is given the
    // list to choose from.
    preview->gameObject()->SetActive(false);
    shop->listCharacterRenderShop.push_back(preview->gameObject());
  }
  auto* row = UiNode("SkinRow", shell.panel->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 170.f}, {1300.f, 240.f});
  shop->content = row->transform();
  for (int i = 0; i < kCount; ++i) shop->listAvatarSkin.push_back(fmt::format("SkinAvatar{}", i));
  // The lambda captures nothing and reads only constants of this file, so it can be called long
  // after this function returns. `id` indexes kSkins unchecked and must lie between 0 and kCount -
  // 1.
  shop->skinButtonTemplate = [](Transform* parent, int32_t id) {
    // Centres the row on its parent: with five skins, id 0 lands at (0 - 2) * 250 = -500 and id 4
    // at 500. Buttons 220 wide leave gaps of 30 and span 1220 of the row's 1300.
    const float x = (static_cast<float>(id) - (kCount - 1) / 2.f) * 250.f;
    auto* rt = UiNode(fmt::format("SkinBtn{}", id), parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0.f}, {220.f, 230.f});
    auto* b = rt->gameObject()->AddComponent<MOX_ButonChooseSkinShop>();
    b->avatar = UiImage(rt, "", true);
    b->avatar->SetColor(Rgb(60, 58, 86));
    Portrait(rt->transform(), kSkins[id], 1.f);
    auto* select = UiNode("Selected", rt->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {170.f, 56.f});
    UiImage(select, "WarningYesBtn", false);
    UiLabel("SelectedText", select->transform(), "穿着中", 32);
    b->selectIcon = select->gameObject();
    // Anchored to all four corners with no extra size, so it covers the whole button; it is made
    // after the portrait in order to lie over it.
    auto* lock = UiNode("Locked", rt->transform(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    UiImage(lock, "booster_cover", false);
    UiLabel("LockedText", lock->transform(), "点击解锁", 36, {1.f, 0.85f, 0.5f, 1.f});
    b->lockIcon = lock->gameObject();
    b->button = rt->gameObject()->AddComponent<Engine::UI::Button>();
    rt->gameObject()->AddComponent<MOX_ButtonClickEffect>();
    return b;
  };
  // The player's looks: the figure the player was built with is skin 0; the others are made there.
  std::vector<Looks::FigureStyle> styles;
  // Styles are pushed in table order, so a style's index is the same id the row buttons and
  // previews use.
  for (const SkinLook& skin : kSkins) styles.push_back(StyleOf(skin));
  shop->skinPlayer = BuildPlayerSkins(player, styles);
  // The handler keeps a weak reference, so a tap after the window has been destroyed does nothing
  // instead of reaching a dead object.
  GameObject* button = HudButton("SkinBtn", hudRoot, {0.f, 1.f}, {270.f, -120.f}, nullptr, [w = Engine::Weak<MOX_IPopup>(popup)] {
    if (MOX_IPopup* p = w.Get()) p->OpenPopup(true, true);
  });
  button->GetComponent<Engine::UI::Image>()->SetColor(Rgb(236, 96, 160));
  UiLabel("SkinBtnLabel", button->transform(), "皮肤", 40);
  return button;
}

GameObject* BuildThemeShop(MOX_CanvasManager* canvas, Transform* hudRoot) {
  constexpr int kCount = static_cast<int>(std::size(kThemes));
  PopupShell shell = BuildPopupShell("ThemeShopPopup", hudRoot, {1400.f, 700.f}, "地图主题", true);
  auto* themes = AddPopup<MOX_ChangeThemeController>(shell);
  for (int i = 0; i < kCount; ++i) {
    // The same centring as the skin row: four cards stand at -480, -160, 160 and 480, which leaves
    // 30 between cards 290 wide.
    const float x = (static_cast<float>(i) - (kCount - 1) / 2.f) * 320.f;
    auto* card = UiNode(fmt::format("ThemeCard{}", i), shell.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                        {x, -40.f}, {290.f, 400.f});
    auto* item = card->gameObject()->AddComponent<MOX_ChanegThemItem>();
    item->changeThemeImage = UiImage(card, "ThemeCard", true);
    item->changeThemeImage->SetColor(kThemes[i].sky);
    UiImage(UiNode("Ground", card->transform(), {0.f, 0.f}, {1.f, 0.f}, {0.f, 70.f}, {0.f, 140.f}), "", false)
        ->SetColor(kThemes[i].ground);
    // The label is created empty; the theme's name goes into themeMapNames at the same index as
    // this item.
    item->themeNameText = UiLabel("Name", UiNode("NameBox", card->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -50.f},
                                                 {280.f, 70.f})->transform(),
                                  "", 40);
    auto* tick = UiNode("InUse", card->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 60.f}, {200.f, 70.f});
    UiImage(tick, "WarningYesBtn", false);
    UiLabel("InUseText", tick->transform(), "使用中", 36);
    item->tickObject = tick->gameObject();
    auto* locked = UiNode("Locked", card->transform(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    UiImage(locked, "booster_cover", false);
    UiLabel("LockedText", locked->transform(), "点击解锁", 38, {1.f, 0.85f, 0.5f, 1.f});
    item->adObject = locked->gameObject();
    item->changeThemeBtn = card->gameObject()->AddComponent<Engine::UI::Button>();
    // These three lists run in parallel: entry i of each belongs to the same card, so they must be
    // extended together and in the same order.
    themes->items.push_back(item);
    themes->themeMapNames.push_back(kThemes[i].name);
    themes->themeSprites.push_back("ThemeCard");
  }
  // No click handler is given here; the button is passed to the theme controller through
  // changeThemeButton instead.
  GameObject* button = HudButton("ThemeBtn", hudRoot, {0.f, 1.f}, {430.f, -120.f}, nullptr);
  button->GetComponent<Engine::UI::Image>()->SetColor(Rgb(40, 180, 170));
  UiLabel("ThemeBtnLabel", button->transform(), "主题", 40);
  themes->changeThemeButton = button->GetComponent<Engine::UI::Button>();
  canvas->changeThemePopup = themes;
  return button;
}

}  // namespace

// Joins the two texts with nothing between them, so storePage must already end where the id
// belongs: "page?id=" and "a.b" give "page?id=a.b". Each failure logs one line naming the file and
// returns an empty string, so the caller can go on without a store page.
std::string ReadStoreUrl(const std::string& text, const std::string& file) {
  Engine::Json::Value v;
  std::string why;
  if (!Engine::Json::Parse(text, v, &why)) {
    Engine::Log::Errorf("app settings: {}: {}; the rating has no store page", file, why);
    return {};
  }
  // Each key's presence is tested before its type, so the type tests only read keys that exist.
  if (!v.is_object() || !v.contains("applicationId") || !v.contains("storePage") || !v["applicationId"].is_string() ||
      !v["storePage"].is_string()) {
    Engine::Log::Errorf("app settings: {} needs the texts applicationId and storePage; the rating has no store page", file);
    return {};
  }
  return v["storePage"].get<std::string>() + v["applicationId"].get<std::string>();
}

void BuildShops(MOX_CanvasManager* canvas, Transform* hudRoot, MOX_PlayerProcessing* player, const std::string& storeUrl) {
  // Must be read before anything is built: it is the index the first new child will get, and so
  // the place just below all the new windows.
  const int firstWindow = hudRoot->childCount();
  BuildRateUs(canvas, hudRoot, storeUrl);
  GameObject* skinButton = BuildSkinShop(hudRoot, player);
  GameObject* themeButton = BuildThemeShop(canvas, hudRoot);
  // The buttons go before these windows, so each window's cover lies over them too.
  skinButton->transform()->SetSiblingIndex(firstWindow);
  // This move has to follow the skin button's. With 12 children beforehand, the skin button takes
  // 12 and the theme button 13, and the windows shift up behind them; in the opposite order the
  // skin button's insertion would push the theme button to 14, above the rating window.
  themeButton->transform()->SetSiblingIndex(firstWindow + 1);
}

}  // namespace SceneBuild
