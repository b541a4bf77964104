#include "AutoplayTutorial.h"
#include "AutoplayRewards.h"

#include <fmt/format.h>

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Registry.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "Input/MOX_Interactive.h"
#include "Input/MOX_InteractiveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "TutorialUI/HighLightImage.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Popup/MOX_BreakTimePopup.h"
#include "UI/Popup/MOX_IPopup.h"
#include "UI/Popup/MOX_OfflineRWPopup.h"
#include "UI/Popup/MOX_OnlineRwPopup.h"
#include "UI/Popup/MOX_RevivePopup.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
#include "UI/Tutorials/MOX_ITutorial.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace Tools {
namespace {

// The steps that teach the thumbs, by their place in the tutorial.
constexpr int32_t kStepPad = 0;
constexpr int32_t kStepCamera = 1;
constexpr int32_t kStepJump = 2;

constexpr double kReadFirst = 0.6;      // seconds a newcomer looks at a lit control before touching it
constexpr double kTouchAgain = 1.0;     // seconds between touches while the step still shows
constexpr double kPushStick = 0.6;      // seconds the stick finger pushes on the pad
constexpr double kWindowAfter = 2.0;    // seconds a step shows with nothing to do before a window is closed
constexpr double kNoStepWindowAfter = 5.0;  // the same with no step showing (longer than a hand-over)
constexpr double kStuckAfter = 90.0;    // a step showing this long without being passed is a fault
constexpr float kSignNearArrow = 1.5f;  // a sign this close (horizontally) to the arrow's end is the one meant (m)
constexpr float kTapFrom = 3.0f;        // a sign is tapped from at most this far (m)
constexpr float kTooClose = 1.2f;       // nearer than this the camera cannot look up at the sign (m)
constexpr double kTurnGiveUp = 4.0;     // seconds of turning toward a sign before stepping back

MOX_PlayerProcessing* Player() {
  auto* gm = MOX_GameManager::Existing();
  return gm ? gm->playerBehaviour : nullptr;
}

bool InGameScene() {
  const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
  return scene && scene->buildIndex() == 1;
}

// The control a step lights: the target of its highlight while the highlight shows it.
Engine::GameObject* LitControl(const MOX_ITutorial* step) {
  const HighLightImage* light = step ? step->highLight : nullptr;
  if (!light || !light->gameObject()->activeInHierarchy()) return nullptr;
  Engine::GameObject* target = light->Target();
  if (!target || !target->activeInHierarchy() || !target->GetComponent<Engine::UI::RectTransform>()) return nullptr;
  return target;
}

glm::vec2 MiddleOf(const Engine::GameObject* g) {
  return Engine::UI::Canvas::ScreenRectOf(g->GetComponent<Engine::UI::RectTransform>()).center();
}

bool OnScreen(const glm::vec2& p) {
  const glm::vec2 screen = Engine::UI::Canvas::ScreenSize();
  return p.x >= 0.f && p.y >= 0.f && p.x <= screen.x && p.y <= screen.y;
}

glm::vec3 CenterOf(const Engine::GameObject* g) {
  if (auto* c = g->GetComponent<Engine::Collider>()) return c->bounds().center();
  return g->transform()->position();
}

// The shown world sign standing at the arrow's end (nearest to it), or null.
Engine::GameObject* SignAt(const glm::vec3& end) {
  const auto* tapper = Engine::Registry<MOX_InteractiveController>::First();
  if (!tapper) return nullptr;
  Engine::GameObject* best = nullptr;
  float bestDistance = kSignNearArrow;
  // Signs hang over what they belong to: a ball round the place and the air above it.
  for (Engine::Collider* c : Engine::Physics::OverlapSphere(end + glm::vec3(0.f, 2.f, 0.f), 3.5f,
                                                            static_cast<int32_t>(tapper->layerItem),
                                                            Engine::QueryTriggerInteraction::Collide)) {
    Engine::GameObject* g = c->gameObject();
    if (!g->activeInHierarchy() || !g->CompareTag(MOX_InteractiveController::kInteractiveTag) ||
        !g->GetComponent<MOX_Interactive>())
      continue;
    const float d = Walker::Flat(CenterOf(g), end);
    if (d <= bestDistance) best = g, bestDistance = d;
  }
  return best;
}

// The button that closes a window: its own close button, or the one its frame carries.
const Engine::UI::Button* CloseButtonOf(const MOX_CanvasManager* hud, const MOX_IPopup* shown) {
  if (shown == hud->upSpeedPopup && hud->upSpeedPopup->closeBtn) return hud->upSpeedPopup->closeBtn;
  if (shown == hud->onlineRwPopup && hud->onlineRwPopup->closeBtn) return hud->onlineRwPopup->closeBtn;
  if (shown == hud->breakTimePopup && hud->breakTimePopup->closeBtn) return hud->breakTimePopup->closeBtn;
  return shown->closeButton;
}


// Brainrots the player owns: placed on the own base and in the inventory.
int32_t Owned() {
  int32_t n = 0;
  if (const MOX_MapController* map = MOX_MapController::Ins; map && map->basePlayer)
    for (const auto* slots : {&map->basePlayer->listBasePutBrainrotUnlock, &map->basePlayer->listBasePutBrainrotLock})
      for (const MOX_BasePutBrainrot* s : *slots) n += s && s->brainrot && !s->brainrot->IsLucky;
  if (const MOX_InventoryItemController* inv = MOX_InventoryItemController::Existing())
    for (const MOX_ItemData& item : inv->dataItemsInventoryOwned._list) n += item._type == MOX_ItemType::brainrot;
  return n;
}

}  // namespace

bool TutorialFollower::Tick(Fingers& fingers) {
  if (!InGameScene()) return false;
  const double now = Engine::Time::GameTime();
  if (sceneAt_ < 0) sceneAt_ = now;
  MOX_TutorialManager* tutorial = MOX_TutorialManager::Existing();
  MOX_PlayerProcessing* player = Player();
  if (tutorial) {
    // Which steps were passed, and when.
    if (passedAt_.size() < tutorial->listTuts.size()) passedAt_.resize(tutorial->listTuts.size(), -1.0);
    if (pass_ != -2)
      for (int32_t i = pass_ + 1; i <= tutorial->tutPas; ++i)
        if (i >= 0 && static_cast<size_t>(i) < passedAt_.size()) passedAt_[static_cast<size_t>(i)] = now;
    pass_ = tutorial->tutPas;
  }
  const bool complete = !tutorial || tutorial->completeShowTut;
  if (complete && !complete_) completeAt_ = now;  // (the scene's first frame may look complete a moment)
  complete_ = complete;
  if (complete_) {
    if (following_) {
      fingers.LiftAll();
      walker_.Stop();
      following_ = false;
    }
    return false;
  }
  met_ = following_ = true;
  if (!player) return true;
  // A carry that ends with one more brainrot owned came home (in hand, or straight onto a slot).
  if (player->isGet && !wasCarrying_) ownedBefore_ = Owned();
  if (wasCarrying_ && !player->isGet && homeAt_ < 0 && Owned() > ownedBefore_) homeAt_ = now;
  wasCarrying_ = player->isGet;
  Follow(fingers, tutorial, player, now);
  return true;
}

void TutorialFollower::Follow(Fingers& fingers, MOX_TutorialManager* tutorial, MOX_PlayerProcessing* player,
                              double now) {
  const int32_t step = tutorial->ShowingIndex();
  if (step != step_) {
    fingers.LiftAll();
    walker_.Stop();
    step_ = step;
    stepSince_ = now;
    complained_ = false;
    lit_ = nullptr;
    nextPressAt_ = now + kReadFirst;
    turnSince_ = -1;
    standing_ = false;
  }
  if (!player->IsAlive()) {
    // Caught: the revive offer (when one comes) is answered; the game brings the player home.
    fingers.Lift();
    walker_.Stop();
    CloseWindow(fingers, now);
    return;
  }
  if (step < 0) {
    if (now - stepSince_ >= kNoStepWindowAfter) CloseWindow(fingers, now);
    return;
  }
  if (!complained_ && now - stepSince_ >= kStuckAfter) {
    Engine::Log::Errorf("autoplay tutorial: step {} has shown for {:.0f} s without being passed", step, kStuckAfter);
    complained_ = stuck_ = true;
  }
  Engine::GameObject* lit = LitControl(tutorial->listTuts[static_cast<size_t>(step)]);
  if (lit != lit_) {
    lit_ = lit;
    nextPressAt_ = std::max(nextPressAt_, now + kReadFirst);
  }
  if (step == kStepPad) return Pad(fingers, lit, now);
  if (step == kStepCamera) return Camera(fingers, lit, now);
  if (!lit && step == kStepJump)
    if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing(); hud && hud->jumpBtn && hud->jumpBtn->activeInHierarchy())
      lit = hud->jumpBtn;
  if (lit) return Press(fingers, lit, now);
  if (player->activeArrow) return FollowArrow(fingers, player, now);
  // Nothing to touch: the step waits for something, such as a window to be closed.
  if (now - stepSince_ >= kWindowAfter) CloseWindow(fingers, now);
}

void TutorialFollower::Press(Fingers& fingers, Engine::GameObject* lit, double now) {
  walker_.Stop();
  fingers.Lift();
  if (now < nextPressAt_ || fingers.Tapping()) return;
  nextPressAt_ = now + kTouchAgain;
  const glm::vec2 at = MiddleOf(lit);
  if (OnScreen(at)) fingers.Tap(at);
}

void TutorialFollower::Pad(Fingers& fingers, Engine::GameObject* lit, double now) {
  const glm::vec2 forward{0.f, 1.f};
  if (fingers.StickDown()) {
    if (now - stickSince_ < kPushStick) {
      fingers.Steer(forward);
    } else {
      fingers.Lift();
      nextPressAt_ = now + kTouchAgain;
    }
    return;
  }
  if (now < nextPressAt_ || fingers.Tapping()) return;
  stickSince_ = now;
  if (lit)
    fingers.SteerFrom(MiddleOf(lit), forward);
  else
    fingers.Steer(forward);
}

void TutorialFollower::Camera(Fingers& fingers, Engine::GameObject* lit, double now) {
  if (now < nextPressAt_ || fingers.Dragging() || fingers.Tapping()) return;
  nextPressAt_ = now + kTouchAgain + 0.5;
  const glm::vec2 drag{90.f, 0.f};
  if (lit)
    fingers.DragCameraFrom(MiddleOf(lit), drag, 12);
  else
    fingers.DragCamera(drag, 12);
}

bool TutorialFollower::WalkTo(Fingers& fingers, const glm::vec3& to, float within) {
  std::string why;
  if (!walker_.active() || Walker::Flat(walker_.destination(), to) > 0.3f) {
    if (!walker_.Start(to, within, why)) {
      fingers.Lift();
      return false;
    }
  }
  return walker_.Tick(fingers, why) == Walker::Progress::Arrived;
}

void TutorialFollower::FollowArrow(Fingers& fingers, MOX_PlayerProcessing* player, double now) {
  const glm::vec3 end = player->arrowPoints[1] - glm::vec3(0.f, MOX_PlayerProcessing::kGuideLineLift, 0.f);
  Engine::GameObject* sign = SignAt(end);
  if (!sign) {
    // A place to go to: the game does the rest when the player gets there.
    turnSince_ = -1;
    standing_ = false;
    if (WalkTo(fingers, end, 0.5f)) fingers.Lift();
    return;
  }
  // A sign to tap: from a few steps away, with the camera turned until its ray reaches it.
  const glm::vec3 at = player->transform()->position();
  if (standing_) {
    if (!WalkTo(fingers, standAt_, 0.5f)) return;
    standing_ = false;
    turnSince_ = -1;
  }
  const float distance = Walker::Flat(at, end);
  if (distance > kTapFrom) {
    turnSince_ = -1;
    WalkTo(fingers, end, kTapFrom - 0.5f);
    return;
  }
  walker_.Stop();
  fingers.Lift();
  if (turnSince_ < 0) turnSince_ = now;
  if (distance < kTooClose || now - turnSince_ > kTurnGiveUp) {
    // Standing under it (or no turn brings it onto the ray): step back toward the base's door.
    glm::vec3 away = at - end;
    away.y = 0.f;
    if (glm::length(away) < 0.3f) {
      const MOX_MapController* map = MOX_MapController::Ins;
      const Engine::Transform* door = map && map->basePlayer ? map->basePlayer->posTeleToBase : nullptr;
      away = door ? door->position() - end : glm::vec3(0.f, 0.f, 1.f);
      away.y = 0.f;
    }
    if (glm::length(away) < 0.3f) away = {0.f, 0.f, 1.f};
    standAt_ = end + glm::normalize(away) * (kTapFrom - 0.8f);
    standing_ = true;
    fingers.LiftAll();
    return;
  }
  if (now < nextPressAt_ || fingers.Tapping()) return;
  if (fingers.TurnToward(sign) && fingers.TapWorld(CenterOf(sign))) {
    nextPressAt_ = now + kTouchAgain;
    turnSince_ = now;
  }
}

bool TutorialFollower::CloseWindow(Fingers& fingers, double now) {
  MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  if (!hud) return false;
  const Engine::UI::Button* button = nullptr;
  if (MOX_RevivePopup* offer = hud->revivePopup; offer && offer->isShow) {
    button = offer->noThanksBtn;
  } else if (MOX_IPopup* shown = hud->ShownPopup()) {
    if (shown == hud->offlineRWPopup) return PressOfflineClaim(fingers, shown, now, nextPressAt_);
    button = CloseButtonOf(hud, shown);
  }
  if (!Fingers::Pressable(button)) return false;
  if (now < nextPressAt_ || fingers.Tapping()) return true;
  nextPressAt_ = now + kTouchAgain;
  fingers.LiftAll();
  walker_.Stop();
  fingers.Tap(MiddleOf(button->gameObject()));
  return true;
}

std::string TutorialFollower::Summary() const {
  std::string steps;
  for (double t : passedAt_) steps += t < 0 ? " -" : fmt::format(" {:.2f}", t);
  std::string home = homeAt_ < 0 ? "no brainrot home" : fmt::format("first brainrot home at {:.2f} s", homeAt_);
  return fmt::format("autoplay tutorial: game scene at {:.2f} s, {}, steps passed at{} s, {}", sceneAt_, home, steps,
                     complete_ ? "complete" : fmt::format("not complete (pass {})", pass_));
}

}  // namespace Tools
