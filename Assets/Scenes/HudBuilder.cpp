/*
 * Builds the screen-space HUD and the ring that marks a delay in a zone. BuildHud comes first: it
 * creates the "Canvas" root under which the other builders place their parts. Most buttons do not
 * act themselves but invoke an event on the canvas manager, and the objects that game code shows,
 * hides or rewrites are stored in that manager's fields. The jump and carpet buttons are the
 * exception and call the player's move controller directly. BuildDelayRing and AttachDelayRing
 * form a pair, split because the ring is made before the player exists.
 */
#include "Scenes/HudBuilder.h"

#include "Engine/Render/Camera.h"
#include "Engine/UI/Build.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/SpriteRenderer.h"
#include "Event/MOX_DelayEffectInZone.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "Event/UI/MOX_NotifyText.h"
#include "Input/MOX_RotateInput.h"
#include "Input/MOX_TouchPad.h"
#include "Input/MOX_UserInput.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/ControlsCard.h"
#include "Scenes/GameBoot.h"
#include "Scenes/PopupBuilder.h"
#include "Scenes/SceneParts.h"
#include "UI/MOX_ButtonClickEffect.h"
#include "UI/MOX_SetMatchWidthAndHight.h"
#include "UI/MOX_UITouchEffectSpawner.h"
#include "UI/MOX_TriggerClickEffect.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_RevivePopup.h"

namespace SceneBuild {

// When both anchors are equal, `size` is the rectangle's size. When they differ, the rectangle
// follows its parent and `size` is added to the stretched span, so {0, 0} fills the span and a
// negative value shrinks it.
Engine::UI::RectTransform* UiNode(const std::string& name, Transform* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                  glm::vec2 pos, glm::vec2 size, glm::vec2 pivot) {
  return Engine::UI::AddRect(Node(name, parent), anchorMin, anchorMax, pos, size, pivot);
}

Engine::UI::Image* UiImage(Engine::UI::RectTransform* rt, const std::string& sprite, bool raycastTarget) {
  return Engine::UI::AddImage(rt->gameObject(), sprite, raycastTarget);
}

// The label fills its parent less `inset` and has no position of its own. Callers that need a text
// in a certain place first make a box with UiNode and pass that as the parent.
Engine::UI::Text* UiLabel(const std::string& name, Transform* parent, const std::string& text, int size,
                          glm::vec4 colour, Engine::UI::TextAnchor align, float inset) {
  GameObject* g = Node(name, parent);
  Engine::UI::AddStretchedRect(g, inset);
  return Engine::UI::AddLabel(g, text, size, colour, align);
}

// What each HUD button says; its sprite (named after the button) gives the colour and shape.
struct HudLabel {
  // Compared with the name given to the button's builder, so renaming a button there without
  // changing this entry loses its caption.
  const char* button;
  // May hold a line break and <size> tags, which set a smaller second part such as the
  // advertisement hint.
  const char* text;
  int size;
};
constexpr HudLabel kHudLabels[] = {
    {"JumpBtn", "跳", 64},
    {"AttackBtn", "拍", 64},
    {"DropBtn", "放下", 44},
    {"TeleBaseBtn", "回家", 44},
    {"TeleShopBtn", "商店", 44},
    {"TeleBaseAdBtn", "回家\n<size=26>看广告</size>", 40},
    {"CarpetUpBtn", "上升", 40},
    {"CarpetDownBtn", "下降", 40},
    {"ReviveYesBtn", "复活 <size=30>(看广告)</size>", 46},
    {"ReviveNoThanksBtn", "不用了", 42},
    {"SettingBtn", "设置", 38},
    {"SwitchCamBtn", "视角", 38},
    {"SlowModeBtn", "慢走", 38},
    {"CollectionBtn", "图鉴", 40},
    {"RebirthBtn", "重生", 40},
    {"UpSpeedBtn", "速度", 40},
    {"OnlineRwBtn", "在线\n<size=30>奖励</size>", 38},
    {"SleepBossBtn", "Boss睡觉\n<size=26>看广告</size>", 32},
    {"CarpetBtn", "飞毯\n<size=26>看广告</size>", 40},
};

// A name with no entry in the table simply gets no caption. The loop does not stop at a match, so
// a second entry with the same name would add a second label on top of the first.
void LabelButton(const std::string& name, Transform* button) {
  for (const HudLabel& l : kHudLabels)
    if (name == l.button) UiLabel(name + "Label", button, l.text, l.size);
}

// `name` serves as object name, sprite name and caption key at once. Both `hook` and `action` are
// optional; with neither, the button only shows its click effect until a listener is added
// elsewhere.
GameObject* HudButton(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, Engine::Event<>* hook,
                      std::function<void()> action) {
  auto* rt = UiNode(name, parent, anchor, anchor, pos, {150.f, 150.f});
  UiImage(rt, name, true);
  LabelButton(name, rt->gameObject()->transform());
  auto* button = rt->gameObject()->AddComponent<Engine::UI::Button>();
  // Captures the pointer and not the event's present listeners, so handlers added to the event
  // later are reached too. The event must live as long as the button; the callers here pass
  // members of the canvas manager.
  if (hook) button->onClick.Add([hook] { hook->Invoke(); });
  if (action) button->onClick.Add(std::move(action));
  rt->gameObject()->AddComponent<MOX_ButtonClickEffect>();
  return rt->gameObject();
}

// For buttons that act on press and release instead of on a click. The returned effect carries
// downAction and upAction, which the caller connects.
MOX_TriggerClickEffect* HoldButton(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos) {
  auto* rt = UiNode(name, parent, anchor, anchor, pos, {150.f, 150.f});
  UiImage(rt, name, true);
  LabelButton(name, rt->gameObject()->transform());
  rt->gameObject()->AddComponent<Engine::UI::Button>();  // takes the touch and shows it pressed
  return rt->gameObject()->AddComponent<MOX_TriggerClickEffect>();
}

// Needs player->playerMove to be set already, because its value is copied into the button handlers
// when they are made. Returns the two touch areas so that the caller can reach them.
PlayerHud BuildPlayerHud(MOX_CanvasManager* canvas, Transform* hudRoot, MOX_PlayerProcessing* player) {
  PlayerHud out;
  // The two touch areas: the left half steers, the right half turns the camera. Neither is a UI
  // ray target, so the router (not the UI) gets their touches.
  auto* left = UiNode("JoystickArea", hudRoot, {0.f, 0.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  out.pad = left->gameObject()->AddComponent<MOX_TouchPad>();
  out.pad->rect = left;
  out.pad->pad = UiNode("Pad", left->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 300.f});
  UiImage(out.pad->pad, "joystick_pad", false);
  out.pad->dPad = UiNode("DPad", left->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 300.f});
  UiImage(out.pad->dPad, "joystick_dpad", false);
  // The same size and place as "Pad", so the two cover each other; the plain pad is the one
  // visible at first.
  out.pad->dPad->gameObject()->SetActive(false);
  out.pad->thumb = UiNode("Thumb", left->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 120.f});
  UiImage(out.pad->thumb, "joystick_thumb", false);
  out.pad->zeroRadius = 10.f;
  auto* right = UiNode("CameraArea", hudRoot, {0.5f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  out.drag = right->gameObject()->AddComponent<MOX_RotateInput>();
  out.drag->rect = right;
  // The router is a scene object of its own, outside the canvas, and has to be told of both areas
  // before it can pass touches on to them.
  auto* router = AddOn<MOX_UserInput>("UserInput");
  router->leftScreenInput = out.pad;
  router->rightScreenInput = out.drag;

  // Held by value in the handlers below, so they keep calling this very controller for as long as
  // the buttons exist.
  MOX_PlayerMoveController* move = player->playerMove;
  MOX_TriggerClickEffect* jump = HoldButton("JumpBtn", hudRoot, {1.f, 0.f}, {-150.f, 150.f});
  // Bound to the press, not the release, so the jump starts the moment the finger lands.
  jump->downAction.Add([move] { move->Jump(); });
  canvas->jumpBtn = jump->gameObject();
  canvas->attackBtn = HudButton("AttackBtn", hudRoot, {1.f, 0.f}, {-340.f, 150.f}, &canvas->clickAttackBtn);
  canvas->attackBtn->SetActive(false);  // shown while a hand-attack item is worn
  auto* fill = UiNode("AttackFill", canvas->attackBtn->transform(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  // Not a ray target: it covers the whole attack button, and would otherwise take the touches
  // meant for it.
  canvas->attackReduceFill = UiImage(fill, "attack_fill", false);
  canvas->attackReduceFill->SetType(Engine::UI::Image::Type::Filled);
  fill->gameObject()->SetActive(false);
  canvas->dropBtn = HudButton("DropBtn", hudRoot, {1.f, 0.f}, {-150.f, 340.f}, &canvas->clickDropBtn);
  canvas->dropBtn->SetActive(false);
  canvas->teleBaseBtn = HudButton("TeleBaseBtn", hudRoot, {0.f, 1.f}, {110.f, -300.f}, &canvas->clickTeleportBaseBtn);
  canvas->teleShopBtn = HudButton("TeleShopBtn", hudRoot, {0.f, 1.f}, {110.f, -470.f}, &canvas->clickTeleportShopBtn);
  canvas->teleBaseAdBtn = HudButton("TeleBaseAdBtn", hudRoot, {0.f, 1.f}, {110.f, -300.f}, &canvas->clickTeleportBaseAdBtn);
  canvas->teleBaseAdBtn->SetActive(false);
  auto* carpet = UiNode("MoveCarpetGroup", hudRoot, {1.f, 0.f}, {1.f, 0.f}, {-150.f, 300.f}, {150.f, 320.f});
  canvas->moveCarpetGroup = carpet->gameObject();
  // Held to climb or descend on the carpet; letting go of either stops both.
  MOX_TriggerClickEffect* up = HoldButton("CarpetUpBtn", carpet->transform(), {0.5f, 1.f}, {0.f, -75.f});
  MOX_TriggerClickEffect* down = HoldButton("CarpetDownBtn", carpet->transform(), {0.5f, 0.f}, {0.f, 75.f});
  // Each press sets its own direction and clears the other, so the last button pressed wins and
  // climb and descent are not both set by these handlers.
  up->downAction.Add([move] {
    move->SetFlyUp(true);
    move->SetFlyDown(false);
  });
  down->downAction.Add([move] {
    move->SetFlyDown(true);
    move->SetFlyUp(false);
  });
  for (MOX_TriggerClickEffect* b : {up, down})
    b->upAction.Add([move] {
      // Clears both flags whichever button was released. Holding "up", then pressing "down" and
      // letting go of "up" therefore also ends the descent, although "down" is still held.
      move->SetFlyUp(false);
      move->SetFlyDown(false);
    });
  canvas->moveCarpetUpBtn = up->gameObject();
  canvas->moveCarpetDownBtn = down->gameObject();
  // Hiding the group hides both carpet buttons with it, so neither needs to be switched
  // separately.
  canvas->moveCarpetGroup->SetActive(false);

  return out;
}

namespace {

// A booster's dark cover and countdown over its button, both hidden until it runs.
void BoosterCover(GameObject* button, GameObject*& cover, Engine::UI::Text*& countdown) {
  // Stretched over the button but not a ray target, so it darkens the button without blocking
  // touches; refusing a press while the booster runs is left to the click handler.
  auto* rt = UiNode(button->name() + "Black", button->transform(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  UiImage(rt, "booster_cover", false);
  cover = rt->gameObject();
  cover->SetActive(false);
  // A child of the button and not of the cover, made after it so that the numbers lie above the
  // dark layer. The two are therefore shown and hidden separately.
  countdown = UiLabel(button->name() + "Countdown", button->transform(), "", 48, {1.f, 0.95f, 0.6f, 1.f});
  countdown->gameObject()->SetActive(false);
}

}  // namespace

// Adds the buttons along the screen edges and stores them on the canvas manager. Buttons made with
// a null hook have no listener yet; the manager's fields give other code the object or the Button
// to attach one to.
void BuildHudButtons(MOX_CanvasManager* canvas, Transform* hudRoot) {
  const glm::vec2 topRight{1.f, 1.f}, topLeft{0.f, 1.f};
  // The top-right row: settings, camera switch, slow mode.
  canvas->settingBtn = HudButton("SettingBtn", hudRoot, topRight, {-90.f, -90.f}, &canvas->clickSettingBtn);
  canvas->btnSwitchCam = HudButton("SwitchCamBtn", hudRoot, topRight, {-250.f, -90.f}, nullptr);
  canvas->btnSwitchCam->SetActive(false);  // shown when the configuration allows the switch
  canvas->slowModeBtn = HudButton("SlowModeBtn", hudRoot, topRight, {-410.f, -90.f}, nullptr);
  // Kept apart from the object so that the button's picture can be changed without looking the
  // component up again.
  canvas->slowModeImage = canvas->slowModeBtn->GetComponent<Engine::UI::Image>();
  // HudButton makes 150 by 150 squares. This row is cut to 130, and with centres 160 apart that
  // leaves gaps of 30.
  for (GameObject* b : {canvas->settingBtn, canvas->btnSwitchCam, canvas->slowModeBtn})
    b->GetComponent<Engine::UI::RectTransform>()->sizeDelta = {130.f, 130.f};
  // The right column: collection, rebirth (with its badge and hint), speed.
  canvas->colectionBtn = HudButton("CollectionBtn", hudRoot, topRight, {-90.f, -260.f}, &canvas->clickColectionBtn);
  canvas->rebirthBtn = HudButton("RebirthBtn", hudRoot, topRight, {-90.f, -430.f}, &canvas->clickRebirthBtn);
  auto* badge = UiNode("RebirthBadge", canvas->rebirthBtn->transform(), {1.f, 1.f}, {1.f, 1.f}, {-18.f, -18.f}, {44.f, 44.f});
  UiImage(badge, "badge", false);
  canvas->iconNotiRebirth = badge->gameObject();
  canvas->iconNotiRebirth->SetActive(false);
  // Anchored to the button's left edge with a negative offset, as the button stands at the
  // screen's right side and the hint has room only towards the middle. As a child of the button,
  // it disappears along with it.
  auto* hint = UiNode("RebirthHint", canvas->rebirthBtn->transform(), {0.f, 0.5f}, {0.f, 0.5f}, {-170.f, 0.f}, {300.f, 80.f});
  UiImage(hint, "panel", false);
  UiLabel("RebirthHintText", hint->transform(), "可以重生了！", 34, {1.f, 0.9f, 0.4f, 1.f});
  canvas->tutRebirth = hint->gameObject();
  canvas->tutRebirth->SetActive(false);
  canvas->upgradeSpeedBtn = HudButton("UpSpeedBtn", hudRoot, topRight, {-90.f, -600.f}, &canvas->clickUpgradeSpeedBtn);
  // The left column: online rewards above the teleports, the two boosters under them.
  canvas->onlineRwBtn = HudButton("OnlineRwBtn", hudRoot, topLeft, {110.f, -120.f}, &canvas->clickOnlineRwBtn);
  // Continues the left column below the teleports: 170 further down than the shop button at -470,
  // with the carpet another 170 below at -810.
  GameObject* sleep = HudButton("SleepBossBtn", hudRoot, topLeft, {110.f, -640.f}, nullptr);
  canvas->SleepBossBtn = sleep->GetComponent<Engine::UI::Button>();
  BoosterCover(sleep, canvas->imageBlack, canvas->timeCountDownText);
  GameObject* carpet = HudButton("CarpetBtn", hudRoot, topLeft, {110.f, -810.f}, nullptr);
  canvas->CarpetBtn = carpet->GetComponent<Engine::UI::Button>();
  BoosterCover(carpet, canvas->imageCarpetBlack, canvas->timeCountdownCarpetText);
}

// Creates a full-screen layer with a spawner and gives it the recipe for one ripple. The layer is
// both the rectangle handed to the spawner and the parent set for the ripples.
void BuildTouchRipples(Transform* hudRoot) {
  GameObject* root = Node("TouchRipples", hudRoot);
  auto* rect = Engine::UI::AddStretchedRect(root);
  auto* spawner = root->AddComponent<MOX_UITouchEffectSpawner>();
  spawner->canvasRect = rect;
  spawner->spawnRoot = root->transform();
  spawner->effectTemplate = {"TouchRipple", [](Transform* parent) {
                               auto* rt = UiNode("TouchRipple", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {90.f, 90.f});
                               // Not a ray target, so a ripple appearing under the finger does not
                               // take the touch from the button it marks.
                               UiImage(rt, "ring", false)->SetColor({1.f, 1.f, 1.f, 0.7f});
                               return rt->gameObject();
                             }};
}

// Creates the canvas root, the wallet, the loading cover and the notices, and stores them on the
// canvas manager. Buttons come later, from the other builders. The notices for a failed reward and
// a full disk start hidden, while the loading cover is left visible so that it hides the scene
// from its first frame.
void BuildHud(MOX_CanvasManager* canvas) {
  // Made inactive so that the reference resolution and the canvasScaler reference are in place
  // before the components become active; the object is switched on right after. GameScene finds it
  // again by this name.
  GameObject* hud = GameObject::CreateInactive("Canvas");
  auto* screen = hud->AddComponent<Engine::UI::Canvas>();
  screen->SetReferenceResolution({1920.f, 1080.f});
  hud->AddComponent<MOX_SetMatchWidthAndHight>()->canvasScaler = screen;
  hud->SetActive(true);
  hud->AddComponent<Engine::UI::EventSystem>();
  Transform* t = hud->transform();
  // The wallet, top centre: a panel with a coin, the money, and the per-hour earnings under it.
  // None of it takes touches, so the world behind it stays tappable.
  auto* moneyRect = UiNode("Money", t, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -80.f}, {560.f, 120.f});
  GameObject* money = moneyRect->gameObject();
  UiImage(moneyRect, "panel", false);
  auto* coin = UiNode("Coin", money->transform(), {0.f, 0.5f}, {0.f, 0.5f}, {70.f, 0.f}, {84.f, 84.f});
  UiImage(coin, "circle", false)->SetColor({1.f, 0.80f, 0.18f, 1.f});
  UiLabel("CoinMark", coin->transform(), "$", 52, {0.55f, 0.36f, 0.02f, 1.f});
  auto* moneyUI = money->AddComponent<MOX_MoneyUI>();
  // Stretched over the 560 wide panel with -150, which leaves 410 for the text; the shift of 60 to
  // the right keeps it clear of the coin.
  auto* moneyText = UiNode("MoneyText", money->transform(), {0.f, 0.f}, {1.f, 1.f}, {60.f, 0.f}, {-150.f, 0.f});
  moneyUI->moneyTMP = Engine::UI::AddLabel(moneyText->gameObject(), "", 64, {1.f, 0.92f, 0.45f, 1.f});
  auto* perHour = UiNode("PerHourText", money->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, -40.f}, {700.f, 60.f});
  moneyUI->productOneHourText = Engine::UI::AddLabel(perHour->gameObject(), "", 36);
  canvas->moneyUI = moneyUI;

  // The game scene's own loading cover, until the map has been laid out.
  auto* loading = UiNode("Loading", t, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  UiImage(loading, "", false)->SetColor({0.11f, 0.09f, 0.20f, 1.f});
  auto* ring = UiNode("LoadingRing", loading->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 60.f}, {140.f, 140.f});
  UiImage(ring, "ring", false)->SetColor({1.f, 0.82f, 0.22f, 1.f});
  UiLabel("LoadingLabel", UiNode("LoadingLabelBox", loading->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -80.f},
                                 {1200.f, 80.f})->transform(),
          "正在进入 Headroom…", 48);
  canvas->Loading = loading->gameObject();

  // The notice that a rewarded ad could not be shown (the canvas manager pops it in and out).
  auto* failed = UiNode("RewardFailed", t, {0.5f, 0.7f}, {0.5f, 0.7f}, {0.f, 0.f}, {900.f, 140.f});
  UiImage(failed, "panel", false);
  UiLabel("RewardFailedText", failed->transform(), "广告暂时无法播放，请稍后再试", 44, {1.f, 0.75f, 0.70f, 1.f});
  canvas->showRWFailGO = failed->gameObject();
  canvas->showRWFailGO->SetActive(false);

  // The notice that the disk is full (the store raises it when a save needed its reserve).
  auto* full = UiNode("DiskFull", t, {0.5f, 0.55f}, {0.5f, 0.55f}, {0.f, 0.f}, {1100.f, 140.f});
  UiImage(full, "panel", false);
  UiLabel("DiskFullText", full->transform(), "存储空间已满，请清理空间，否则进度无法保存", 44, {1.f, 0.55f, 0.45f, 1.f});
  canvas->diskFullGO = full->gameObject();
  canvas->diskFullGO->SetActive(false);

  // The one-line notice under the wallet ("钱不够" and the like).
  auto* noticeBox = UiNode("Notice", t, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -250.f}, {1400.f, 90.f});
  auto* notice = noticeBox->gameObject()->AddComponent<MOX_NotifyText>();
  notice->notifyText = UiLabel("NoticeText", noticeBox->transform(), "", 56);

  // A person at the window gets the controls on their first launch.
  if (GameBoot::PlayerAtWindow()) ControlsCard::ShowOnFirstLaunch();
}

// Makes two hidden rings under one root: index 0 for the third-person view and index 1 for the
// first-person view. AttachDelayRing relies on that order. The position given here is provisional
// and is replaced once a ring is attached.
MOX_DelayEffectInZone* BuildDelayRing() {
  GameObject* root = GameObject::Create("DelayEffectInZone");
  auto* ring = root->AddComponent<MOX_DelayEffectInZone>();
  // One material shared by both sprites, so a change to it shows on whichever ring is visible.
  auto material = std::make_shared<Engine::UI::Material>("Headroom/LoadingRing");
  for (int i = 0; i < 2; ++i) {
    GameObject* r = Node(i == 0 ? "RingThirdPerson" : "RingFirstPerson", root->transform(), {0.f, 2.5f, 0.f});
    auto* sprite = r->AddComponent<Engine::UI::SpriteRenderer>();
    sprite->SetSprite("ring");
    sprite->SetSharedMaterial(material);
    r->SetActive(false);
    ring->loadings[i] = r;
    ring->loadingSprites[i] = sprite;
  }
  // The third-person ring is the current one until other code switches the pair; loadingUI and
  // loadingSprite must change together.
  ring->loadingUI = ring->loadings[0];
  ring->loadingSprite = ring->loadingSprites[0];
  return ring;
}

// Hangs ring 0 on the player's body and ring 1 on the camera, so they move along without any
// per-frame code. Both need BuildDelayRing to have filled the arrays first.
void AttachDelayRing(MOX_DelayEffectInZone* ring, Transform* playerBody, Transform* camera) {
  Transform* third = ring->loadings[0]->transform();
  // With false the ring does not keep its world pose; its local values count from the new parent,
  // and the next line sets them just above the body's origin.
  third->SetParent(playerBody, false);
  third->SetLocalPosition({0.f, 0.05f, 0.f});
  ring->loadingSprites[0]->SetSize({2.4f, 2.4f});
  // Without a camera the first-person ring stays hidden under its original root, and only the
  // third-person ring is usable.
  if (!camera) return;
  Transform* first = ring->loadings[1]->transform();
  first->SetParent(camera, false);
  first->SetLocalPosition({0.f, -0.35f, 1.5f});
  // A turn of -90 degrees about x takes the ring's local +y to the camera's -z. As the ring sits
  // at z = 1.5, that side faces back to the camera.
  first->SetLocalRotation(glm::angleAxis(glm::radians(-90.f), glm::vec3(1.f, 0.f, 0.f)));
  // Much smaller than the 2.4 of the other ring, because this one is only about 1.5 units from the
  // eye.
  ring->loadingSprites[1]->SetSize({0.45f, 0.45f});
}

}  // namespace SceneBuild
