/*
 * Builds the HUD's windows under one root and gives their popup components to the canvas manager.
 * Each window built here takes the same path: BuildPopupShell makes the nodes, AddPopup puts the
 * component on the shell's root, and WirePopup links it to the frame, blocker and close button.
 * The window's own content then goes under the shell's panel. BuildPopups calls other builders for
 * the larger windows and makes the revive, settings and confirmation windows itself. Windows are
 * siblings under the root, so their order of creation also decides which lies on top.
 */
#include "Scenes/PopupBuilder.h"

#include "Engine/UI/Build.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Scenes/BookAndSellBuilder.h"
#include "Scenes/CelestialPopupBuilder.h"
#include "Scenes/EconomyBuilder.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/RewardsBuilder.h"
#include "Scenes/OfflineDailyBuilder.h"
#include "Scenes/SceneParts.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_BreakTimePopup.h"
#include "UI/Popup/MOX_CollectionController.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Popup/MOX_GetNewBrainrotPopup.h"
#include "UI/Popup/MOX_NewCelestialPopup.h"
#include "UI/Popup/MOX_OnlineRwPopup.h"
#include "UI/Popup/MOX_RebirthController.h"
#include "UI/Popup/MOX_RevivePopup.h"
#include "UI/Popup/MOX_SellBrainrotController.h"
#include "UI/Popup/MOX_Setting.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
#include "UI/Popup/MOX_Warning.h"

namespace SceneBuild {

PopupShell BuildPopupShell(const std::string& name, Engine::Transform* parent, glm::vec2 panelSize,
                           const std::string& title, bool closeButton) {
  PopupShell s;
  s.root = Node(name, parent);
  Engine::UI::AddStretchedRect(s.root);
  // The blocker is created before the frame, which makes it the earlier sibling and keeps it
  // behind the window it belongs to.
  s.blocker = Node(name + "Blocker", s.root->transform());
  UiImage(Engine::UI::AddStretchedRect(s.blocker), "popup_cover", true);
  s.blocker->SetActive(false);
  GameObject* frame = Node(name + "Frame", s.root->transform());
  s.frame = Engine::UI::AddStretchedRect(frame);
  s.panel = UiNode(name + "Panel", frame->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, panelSize);
  UiImage(s.panel, "panel", true);  // takes touches, so a press on the window never reaches the world
  // The title box is 160 units narrower than the panel, so a panel 1300 wide gets a title box of
  // 1140.
  auto* titleBox = UiNode(name + "TitleBox", s.panel->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -70.f},
                          {panelSize.x - 160.f, 100.f});
  s.title = UiLabel(name + "Title", titleBox->transform(), title, 56);
  if (closeButton) {
    // The button's name comes from the popup's name, so changing the popup's name changes the
    // close button's as well.
    const std::string closeName = name + "CloseBtn";
    auto* close = UiNode(closeName, s.panel->transform(), {1.f, 1.f}, {1.f, 1.f}, {-60.f, -60.f}, {96.f, 96.f});
    UiImage(close, "close_button", true);
    UiLabel(closeName + "Label", close->transform(), "×", 64);
    s.closeBtn = close->gameObject()->AddComponent<Engine::UI::Button>();
  }
  // Switched off last, after the panel and its children are in place; the root itself stays
  // active.
  frame->SetActive(false);
  return s;
}

// Call it once per popup: each call adds another click handler to the shell's close button.
// Without a close button the popup's closeButton becomes null and nothing closes it from here.
void WirePopup(MOX_IPopup* popup, const PopupShell& shell) {
  popup->framePopup = shell.frame;
  popup->bgBlock = shell.blocker;
  popup->closeButton = shell.closeBtn;
  // The handler holds a weak reference, so a click after the popup is gone does nothing instead of
  // using a dead pointer.
  if (shell.closeBtn) shell.closeBtn->onClick.Add([w = Engine::Weak<MOX_IPopup>(popup)] {
      if (MOX_IPopup* p = w.Get()) p->ClosePopup();
    });
}

namespace {

// Returns only the component and drops the shell, so it suits windows to which the caller adds no
// content of its own.
template <class T>
T* Window(const char* name, Engine::Transform* hudRoot, glm::vec2 size, const char* title) {
  return AddPopup<T>(BuildPopupShell(name, hudRoot, size, title, true));
}

// A button hook that opens `popup` with the blocker, interrupting what is on screen.
void OpenOn(Engine::Event<>& hook, MOX_IPopup* popup) {
  // Weak for the same reason as the close button: the hook belongs to the canvas and may outlive
  // the popup.
  hook.Add([w = Engine::Weak<MOX_IPopup>(popup)] {
    if (MOX_IPopup* p = w.Get()) p->OpenPopup(true, true);
  });
}

}  // namespace

void BuildPopups(MOX_CanvasManager* canvas, Engine::Transform* hudRoot) {
  // The revive offer, closed until a catch opens it.
  {
    PopupShell shell = BuildPopupShell("RevivePopup", hudRoot, {760.f, 600.f}, "<color=#FF6B5B>被 Boss 抓住了！</color>", false);
    UiLabel("ReviveText", UiNode("ReviveTextBox", shell.panel->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -160.f},
                                 {700.f, 70.f})->transform(),
            "看一段广告就能带着脑腐复活", 36, {0.86f, 0.88f, 0.98f, 1.f});
    // The name serves as node name, as image name and as the key for LabelButton, so the three
    // have to be changed together.
    auto button = [&](const char* name, glm::vec2 pos) {
      auto* rt = UiNode(name, shell.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {300.f, 120.f});
      UiImage(rt, name, true);
      LabelButton(name, rt->gameObject()->transform());
      return rt->gameObject()->AddComponent<Engine::UI::Button>();
    };
    auto* yes = button("ReviveYesBtn", {0.f, -30.f});
    auto* no = button("ReviveNoThanksBtn", {0.f, -190.f});
    auto* popup = AddPopup<MOX_RevivePopup>(shell);
    // The buttons are assigned after AddComponent has returned, so the popup cannot rely on them
    // while it is being added.
    popup->yesBtn = yes;
    popup->noThanksBtn = no;
    canvas->revivePopup = popup;
  }
  const glm::vec2 wide{1300.f, 820.f}, small{900.f, 620.f};
  // Builders that return a popup have it stored here; those that take the canvas are given it so
  // they can fill in its fields themselves, as BuildOnlineRwPopup does.
  canvas->upSpeedPopup = BuildUpSpeedPopup(hudRoot);
  BuildSellWindow(canvas, hudRoot);
  canvas->gearShopPopup = Window<MOX_GearShopController>("GearShopPopup", hudRoot, wide, "装备商店");
  canvas->rebirthPopup = BuildRebirthPopup(hudRoot);
  BuildCollectionBook(canvas, hudRoot);
  BuildOnlineRwPopup(canvas, hudRoot);
  BuildOfflineAndDailyPopups(canvas, hudRoot);
  BuildBreakTimePopup(canvas, hudRoot);
  BuildNewBrainrotPopup(canvas, hudRoot);
  BuildNewCelestialPopup(canvas, hudRoot);
  // Settings: the music and sound switches.
  PopupShell settings = BuildPopupShell("SettingPopup", hudRoot, {820.f, 560.f}, "设置", true);
  // Places a caption at x = -150 and its switch at x = 150 on the same height, returns the button
  // and hands the image back through the reference.
  auto toggle = [&](const char* name, const char* label, float y, Engine::UI::Image*& image) {
    UiLabel(std::string(name) + "Caption", UiNode(std::string(name) + "CaptionBox", settings.panel->transform(),
                                                  {0.5f, 0.5f}, {0.5f, 0.5f}, {-150.f, y}, {300.f, 100.f})->transform(),
            label, 46);
    auto* rt = UiNode(name, settings.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {150.f, y}, {200.f, 100.f});
    // Both switches start with the same picture, whatever the stored setting is; the popup gets
    // the image pointers so that it can change them.
    image = UiImage(rt, "MusicOn", true);
    return rt->gameObject()->AddComponent<Engine::UI::Button>();
  };
  Engine::UI::Image *musicImage = nullptr, *soundImage = nullptr;
  auto* musicBtn = toggle("MusicToggleBtn", "音乐", 40.f, musicImage);
  auto* soundBtn = toggle("SoundToggleBtn", "音效", -110.f, soundImage);
  auto* setting = AddPopup<MOX_Setting>(settings);
  setting->BGMTogleBtn = musicBtn;
  setting->SFXTogleBtn = soundBtn;
  setting->BGMTogleImage = musicImage;
  setting->SFXTogleImage = soundImage;
  canvas->settingPopup = setting;

  // The confirmation dialog: a text and yes / no.
  PopupShell warning = BuildPopupShell("WarningPopup", hudRoot, {820.f, 520.f}, "确认", false);
  auto* warningText = UiNode("WarningTextBox", warning.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 40.f}, {740.f, 200.f});
  auto choice = [&](const char* name, const char* label, glm::vec2 pos) {
    auto* rt = UiNode(name, warning.panel->transform(), {0.5f, 0.f}, {0.5f, 0.f}, pos, {260.f, 110.f});
    UiImage(rt, name, true);
    UiLabel(std::string(name) + "Label", rt->transform(), label, 44);
    return rt->gameObject()->AddComponent<Engine::UI::Button>();
  };
  auto* yes = choice("WarningYesBtn", "是", {-170.f, 110.f});
  auto* no = choice("WarningNoBtn", "否", {170.f, 110.f});
  canvas->warningPopup = AddPopup<MOX_Warning>(warning);
  // The label starts empty and the popup keeps the pointer, because the question differs from one
  // use to the next.
  canvas->warningPopup->textWarning = UiLabel("WarningText", warningText->transform(), "", 40);
  canvas->warningPopup->yesBtn = yes;
  canvas->warningPopup->noBtn = no;

  // The popup pointer is read at this moment, so the collection book has to be built before this
  // line.
  OpenOn(canvas->clickColectionBtn, canvas->collectionPopup);
  // The reward-failed notice tells of a video asked for in a window: it shows over every window.
  if (canvas->showRWFailGO) canvas->showRWFailGO->transform()->SetSiblingIndex(hudRoot->childCount() - 1);
}

}  // namespace SceneBuild
