/*
 * Builds the tutorial's own canvas, a shared dark overlay and a chain of hidden step objects, then
 * gives them to the tutorial manager. Each step is made by StepObject, which ties it to the
 * overlay, and is then given a target in the world or a marker on the screen, plus a line of text.
 * The order in which steps enter the list is the order of play, since the links between them are
 * made from it at the end. Targets are looked up by name in the finished scene and HUD, so both
 * must exist before Build runs; a target that isn't found leaves its step with a null one.
 */
#include "Scenes/TutorialBuilder.h"

#include <limits>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/UI/Build.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Event/InGame/MOX_CollectAllCoinZone.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "GamePlay/MOX_UnlockMiniZone.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/Level.h"
#include "TutorialUI/HighLightImage.h"
#include "TutorialUI/HoleRaycastFilter.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_SetMatchWidthAndHight.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Popup/MOX_RebirthController.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
#include "UI/Tutorials/MOX_TutoralLevelUpBrainrot.h"
#include "UI/Tutorials/MOX_TutorialBringBrainrotToBasePut.h"
#include "UI/Tutorials/MOX_TutorialBuyGear.h"
#include "UI/Tutorials/MOX_TutorialClickCloseGear.h"
#include "UI/Tutorials/MOX_TutorialClickUpSpeed.h"
#include "UI/Tutorials/MOX_TutorialCollectMoney.h"
#include "UI/Tutorials/MOX_TutorialGoGetBrainrot.h"
#include "UI/Tutorials/MOX_TutorialGoUpSpeed.h"
#include "UI/Tutorials/MOX_TutorialManager.h"
#include "UI/Tutorials/MOX_TutorialMove.h"
#include "UI/Tutorials/MOX_TutorialPickBrainrot.h"
#include "UI/Tutorials/MOX_TutorialUnlockEnter.h"

namespace TutorialBuilder {
namespace {

using namespace SceneBuild;
using Engine::UI::RectTransform;

// Above the HUD and its windows, below the controls card and the house advertisements.
constexpr int kSortingOrder = 100;
const glm::vec4 kTextColour{1.f, 0.93f, 0.45f, 1.f};

// What StepObject needs to make a step. Build fills in the overlay fields and the steps' parent
// before it makes the first step, because their values are copied into each step and later changes
// would not reach it.
struct Stage {
  MOX_CanvasManager* hud;
  MOX_PlayerProcessing* player;
  Transform* steps;           // the steps' parent on the tutorial canvas
  HighLightImage* highLight;  // the shared overlay
  Engine::UI::Image* overlay;
};

// A step's object: a full-screen rectangle (its marker and text lay out against it), hidden.
template <class T>
T* StepObject(const Stage& s, const std::string& name) {
  // The object is created inactive and stays so here, which lets the callers set the remaining
  // fields after this returns, while the step is still off.
  GameObject* go = GameObject::CreateInactive(name, s.steps);
  Engine::UI::AddStretchedRect(go);
  T* step = go->AddComponent<T>();
  step->highLight = s.highLight;
  step->hightLightImage = s.overlay;
  return step;
}

// The step's line of text, on a panel near the top of the screen (or at `y` from the top).
GameObject* StepText(Transform* step, const std::string& text, float y = -360.f) {
  RectTransform* box = UiNode("Text", step, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, y}, {1300.f, 110.f});
  UiImage(box, "panel", false);
  UiLabel("Label", box->transform(), text, 50, kTextColour);
  return box->gameObject();
}

// A marker the overlay lights: invisible itself (the decoy shows its sprite above the darkness),
// never a touch target, so the touch inside the hole reaches the control beneath.
GameObject* Marker(Transform* step, const std::string& sprite) {
  // The place and size here are only a default, the centre of the screen at 150 by 150; MarkerLike
  // replaces them when it has a control to copy.
  RectTransform* rt = UiNode("Marker", step, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {150.f, 150.f});
  UiImage(rt, sprite, false)->SetAlpha(0.f);
  return rt->gameObject();
}

// A marker laid out exactly as a HUD control is (same anchors, place and size).
GameObject* MarkerLike(Transform* step, const GameObject* control, const std::string& sprite) {
  GameObject* m = Marker(step, sprite);
  // The layout is copied once, so a control moved later leaves its marker behind. The anchors now
  // count against the step's full-screen rectangle, so the two coincide only when the control's
  // own parent also fills the screen. Without a control the marker keeps its default place.
  if (const auto* src = control ? control->GetComponent<RectTransform>() : nullptr) {
    auto* rt = m->GetComponent<RectTransform>();
    rt->anchorMin = src->anchorMin;
    rt->anchorMax = src->anchorMax;
    rt->pivot = src->pivot;
    rt->anchoredPosition = src->anchoredPosition;
    rt->sizeDelta = src->sizeDelta;
  }
  return m;
}

// The pointing hint at a marker's top-left corner (the lit controls sit at the screen's right and
// bottom edges): a ring and "点这里".
std::vector<Transform*> HintIcon(GameObject* marker) {
  RectTransform* ring = UiNode("Hint", marker->transform(), {0.f, 1.f}, {0.f, 1.f}, {-30.f, 30.f}, {80.f, 80.f});
  UiImage(ring, "ring", false)->SetColor(kTextColour);
  UiLabel("HintLabel", UiNode("HintBox", ring->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 40.f}, {220.f, 60.f})->transform(),
          "点这里", 38, kTextColour);
  // Hidden until the step shows it. Only the ring is returned, because the label is its descendant
  // and is shown, hidden and moved with it.
  ring->gameObject()->SetActive(false);
  return {ring->transform()};
}

// Accepts null, and treats an object without an image the same way, so callers can pass a control
// they have not checked.
std::string SpriteOf(const GameObject* g) {
  const auto* image = g ? g->GetComponent<Engine::UI::Image>() : nullptr;
  return image ? image->sprite() : std::string();
}

// A missing object costs an error line, not the build: the callers test the result and leave the
// step's target null.
GameObject* Named(const std::string& name) {
  GameObject* g = GameObject::Find(name);
  if (!g) Engine::Log::Errorf("tutorial: no {} in the scene", name);
  return g;
}

// The head room nearest to a point (the one the teleport into the heads lands by).
MOX_MiniHeadRoom* RoomNear(const MOX_MapController* map, const glm::vec3& p) {
  // Stays null when the map has no rooms or only empty entries. The comparison is strict, so on a
  // tie the earlier room wins: distances 7, 4, 4 pick the second.
  MOX_MiniHeadRoom* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (MOX_MiniHeadRoom* r : map->headRooms) {
    if (!r) continue;
    const float d = glm::distance(r->transform()->position(), p);
    if (d < bestDistance) best = r, bestDistance = d;
  }
  return best;
}

// Gives back two things: the highlight component as the result, and the dark image through
// `overlay`. Both sit on one object, which starts switched off.
HighLightImage* BuildOverlay(Transform* canvas, Engine::UI::Image*& overlay) {
  GameObject* go = GameObject::Create("HighLight", canvas);
  Engine::UI::AddStretchedRect(go);
  overlay = go->AddComponent<Engine::UI::Image>();
  overlay->SetColor({0.f, 0.f, 0.f, MOX_ITutorial::kOverlayAlpha});
  go->AddComponent<HoleRaycastFilter>();
  auto* light = go->AddComponent<HighLightImage>();
  // A factory for the decoy, called with the parent it should hang under. Its image refuses
  // touches, since the decoy lies over the lit control and would otherwise take the tap meant for
  // it.
  light->decoyTemplate = {"HighLight", [](Transform* parent) {
                            GameObject* d = GameObject::Create("HighLight", parent);
                            Engine::UI::AddStretchedRect(d);
                            d->AddComponent<Engine::UI::Image>()->SetRaycastTarget(false);
                            return d;
                          }};
  go->SetActive(false);
  return light;
}

}  // namespace

// `hud` and `map` are read without a check and must not be null, and the tutorial manager's
// instance must already exist. `player` is only stored in the steps.
void Build(const Level& L, MOX_CanvasManager* hud, MOX_PlayerProcessing* player, MOX_MapController* map) {
  // Inactive until the resolution, the sorting order and the scaler's canvas are set, so that it
  // first becomes active with all of them in place.
  GameObject* canvasGo = GameObject::CreateInactive("TutorialCanvas");
  auto* canvas = canvasGo->AddComponent<Engine::UI::Canvas>();
  canvas->SetReferenceResolution({1920.f, 1080.f});
  canvas->SetSortingOrder(kSortingOrder);
  canvasGo->AddComponent<MOX_SetMatchWidthAndHight>()->canvasScaler = canvas;
  canvasGo->SetActive(true);
  Stage s{hud, player, nullptr, nullptr, nullptr};
  // One call fills both overlay fields. It comes before the steps' parent is created, so the steps
  // are later siblings and their text is drawn above the darkness.
  s.highLight = BuildOverlay(canvasGo->transform(), s.overlay);
  GameObject* stepsGo = GameObject::Create("TutorialSteps", canvasGo->transform());
  Engine::UI::AddStretchedRect(stepsGo);
  s.steps = stepsGo->transform();

  Transform* hudRoot = GameObject::Find("Canvas") ? GameObject::Find("Canvas")->transform() : nullptr;
  auto hudChild = [&](const char* name) -> GameObject* {
    Transform* t = hudRoot ? hudRoot->Find(name) : nullptr;
    if (!t) Engine::Log::Errorf("tutorial: the HUD has no {}", name);
    return t ? t->gameObject() : nullptr;
  };
  // An id outside the list gives no base: with three bases only 0, 1 and 2 are accepted. The null
  // is dealt with further down, where the collect step looks for its zone.
  MOX_BaseManager* home = L.idFactoryPlayer >= 0 && static_cast<size_t>(L.idFactoryPlayer) < map->listBases.size()
                              ? map->listBases[L.idFactoryPlayer]
                              : nullptr;

  std::vector<MOX_ITutorial*> list;
  // 0–2: the thumbs. The pad and the camera areas are lit without darkening the world.
  auto* pad = StepObject<MOX_TutorialMove>(s, "TutMove");
  pad->isBlackBackground = false;
  pad->targetUI = MarkerLike(pad->transform(), hudChild("JoystickArea"), "tutorial_area");
  pad->iconTuts = HintIcon(pad->targetUI);
  StepText(pad->transform(), "按住左边拖动，走起来！");
  auto* turn = StepObject<MOX_TutorialMove>(s, "TutTurnCamera");
  turn->isBlackBackground = false;
  turn->targetUI = MarkerLike(turn->transform(), hudChild("CameraArea"), "tutorial_area");
  turn->iconTuts = HintIcon(turn->targetUI);
  StepText(turn->transform(), "在右边滑动，转动视角");
  // Unlike the two steps before it, this one leaves isBlackBackground at its default.
  auto* jump = StepObject<MOX_TutorialMove>(s, "TutJump");
  jump->targetUI = MarkerLike(jump->transform(), hud->jumpBtn, SpriteOf(hud->jumpBtn));
  jump->iconTuts = HintIcon(jump->targetUI);
  StepText(jump->transform(), "点这里跳起来");
  list.insert(list.end(), {pad, turn, jump});

  // 3–8: the road of the first brainrot, then the way to the gear shop.
  auto goTo = [&](const std::string& name, Transform* target, const std::string& text) {
    // Shared by the three walking steps, which differ only in name, target and text. A null target
    // is passed on as it is.
    auto* step = StepObject<MOX_TutorialGoGetBrainrot>(s, name);
    step->targetTele = target;
    step->player = player;
    StepText(step->transform(), text);
    return step;
  };
  GameObject* teleHeads = Named("TeleportHeads");
  auto* goHeads = goTo("TutGoToHeads", teleHeads ? teleHeads->transform() : nullptr, "跟着箭头，走进传送门去脑袋里");
  auto* pick = StepObject<MOX_TutorialPickBrainrot>(s, "TutPickBrainrot");
  pick->player = player;
  // If no teleport in the level bears the name, the point stays at the origin and the room nearest
  // to that is chosen.
  glm::vec3 landing{0.f};
  for (const TeleportDesc& t : L.teleports)
    if (t.box.name == "TeleportHeads") landing = t.toPos;
  pick->miniHeadTut = RoomNear(map, landing);
  StepText(pick->transform(), "偷一个脑腐！点它头上的按钮");
  GameObject* teleHome = Named("TeleportHomeFromHeads");
  auto* goHome = goTo("TutGoHome", teleHome ? teleHome->transform() : nullptr, "带着它走进传送门回家");
  auto* put = StepObject<MOX_TutorialBringBrainrotToBasePut>(s, "TutPutBrainrot");
  put->player = player;
  StepText(put->transform(), "把它放到你基地的空位上");
  auto* upgrade = StepObject<MOX_TutoralLevelUpBrainrot>(s, "TutUpgradeBrainrot");
  upgrade->playerProcessing = player;
  upgrade->textTut = StepText(upgrade->transform(), "升级你的脑腐，它会赚更多钱");
  // The zone's name comes from the layout, so the scene object must have been created under
  // exactly that name.
  GameObject* gearZone = Named(L.gearShop.name);
  auto* goGear = goTo("TutGoGearShop", gearZone ? gearZone->transform() : nullptr, "去装备商店看看");
  list.insert(list.end(), {goHeads, pick, goHome, put, upgrade, goGear});

  // 9–11: two gears bought with the money the steps give, then the shop closed.
  MOX_GearShopController* shop = hud->gearShopPopup;
  // `gear` is the item's index in the shop. The marker gets a sprite but no position here, and the
  // text hangs 120 below the top edge instead of the usual 360, which puts it 240 units higher.
  auto buy = [&](const std::string& name, int32_t gear, const std::string& text) {
    auto* step = StepObject<MOX_TutorialBuyGear>(s, name);
    step->gearShopController = shop;
    step->idxTutItem = gear;
    step->targetUI = Marker(step->transform(), "WarningYesBtn");
    StepText(step->transform(), text, -120.f);
    return step;
  };
  auto* buyFirst = buy("TutBuyGear0", 0, "买下这件装备");
  auto* buySecond = buy("TutBuyGear1", 1, "再买下这件");
  auto* close = StepObject<MOX_TutorialClickCloseGear>(s, "TutCloseGearShop");
  close->targetUI = Marker(close->transform(), "close_button");
  close->iconTuts = HintIcon(close->targetUI);
  StepText(close->transform(), "关掉商店", -120.f);
  list.insert(list.end(), {buyFirst, buySecond, close});

  // 12–14: one speed step bought with the money given, then the base's coins collected.
  auto* goSpeed = StepObject<MOX_TutorialGoUpSpeed>(s, "TutGoSpeedShop");
  GameObject* speedZone = Named(L.speed.name);
  goSpeed->targetTele = speedZone ? speedZone->transform() : nullptr;
  goSpeed->player = player;
  goSpeed->rebirthController = hud->rebirthPopup;
  goSpeed->upSpeedPopup = hud->upSpeedPopup;
  goSpeed->TextTut = StepText(goSpeed->transform(), "去速度商店，跑得更快");
  auto* addOne = StepObject<MOX_TutorialClickUpSpeed>(s, "TutBuySpeed");
  // Both the popup and its button may be absent; the marker is still made, and only its sprite
  // name is then empty.
  const GameObject* addOneBtn =
      hud->upSpeedPopup && hud->upSpeedPopup->Add1SpeedBtn ? hud->upSpeedPopup->Add1SpeedBtn->gameObject() : nullptr;
  addOne->targetUI = Marker(addOne->transform(), SpriteOf(addOneBtn));
  addOne->iconTuts = HintIcon(addOne->targetUI);
  StepText(addOne->transform(), "点这里加速", -120.f);
  auto* collect = StepObject<MOX_TutorialCollectMoney>(s, "TutCollectMoney");
  collect->player = player;
  // The zone is searched for under the player's own base, not in the whole scene, because a
  // scene-wide search by name could return another base's zone.
  Transform* collectAll = home ? home->transform()->Find("CollectAll") : nullptr;
  if (!collectAll) Engine::Log::Error("tutorial: the player's base has no collect-all zone");
  collect->targetTut = collectAll;
  collect->textTut = StepText(collect->transform(), "到这里把基地赚的钱都收起来");
  list.insert(list.end(), {goSpeed, addOne, collect});

  // The next-step links: each step hands over to the one after it.
  auto link = [](MOX_ITutorial* from, MOX_ITutorial* to) {
    GameObject* next = to ? to->gameObject() : nullptr;
    if (auto* m = dynamic_cast<MOX_TutorialMove*>(from)) m->nextTutorials = next;
    else if (auto* a = dynamic_cast<MOX_TutorialGoGetBrainrot*>(from)) a->nextTut = next;
    else if (auto* b = dynamic_cast<MOX_TutorialPickBrainrot*>(from)) b->nextTut = next;
    else if (auto* c = dynamic_cast<MOX_TutorialBringBrainrotToBasePut*>(from)) c->nextTut = next;
    else if (auto* d = dynamic_cast<MOX_TutoralLevelUpBrainrot*>(from)) d->nextTut = next;
    else if (auto* e = dynamic_cast<MOX_TutorialBuyGear*>(from)) e->nextTut = next;
    else if (auto* f = dynamic_cast<MOX_TutorialClickCloseGear*>(from)) f->nextTut = next;
    else if (auto* g = dynamic_cast<MOX_TutorialGoUpSpeed*>(from)) g->nextTut = next;
    else if (auto* h = dynamic_cast<MOX_TutorialClickUpSpeed*>(from)) h->nextTut = next;
    else if (auto* i = dynamic_cast<MOX_TutorialCollectMoney*>(from)) i->nextTut = next;
  };
  // The last step is linked to null, which marks the end: of 15 steps, index 13 points to 14 and
  // index 14 to nothing.
  for (size_t i = 0; i < list.size(); ++i) link(list[i], i + 1 < list.size() ? list[i + 1] : nullptr);

  // The unlock-head hint: the arrow to the first head's lock.
  auto* hint = StepObject<MOX_TutorialUnlockEnter>(s, "TutUnlockHead");
  hint->player = player;
  // Entry 1 is used, not entry 0, so the list needs at least two zones; with fewer, the hint has
  // no target.
  MOX_UnlockMiniZone* lock = map->unlockMiniZones.size() > 1 ? map->unlockMiniZones[1] : nullptr;
  hint->posTut = lock ? lock->transform() : nullptr;
  StepText(hint->transform(), "钱够了！去打开下一个脑袋");

  // Counted before the list is moved away below, since its size can't be relied on afterwards. A
  // mismatch is only logged and the steps are still handed over, so kStepCount has to be changed
  // along with the steps above.
  if (static_cast<int>(list.size()) != kStepCount)
    Engine::Log::Errorf("tutorial: {} steps laid out, {} expected", list.size(), kStepCount);
  MOX_TutorialManager* tutorial = MOX_TutorialManager::Instance();
  tutorial->listTuts = std::move(list);
  tutorial->listTutUnlockHead = {hint};
}

}  // namespace TutorialBuilder
