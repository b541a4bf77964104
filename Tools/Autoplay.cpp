#include "Autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "Bot/MOX_Boss.h"
#include "Engine/Core/Registry.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Physics/Collider.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Event/InGame/MOX_CollectAllCoinZone.h"
#include "Event/InGame/MOX_CollectCoinZone.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "Input/MOX_Interactive.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Popup/MOX_IPopup.h"
#include "UI/Popup/MOX_RevivePopup.h"
#include "Engine/UI/Button.h"

namespace Tools {
namespace {

constexpr double kDecideEvery = 0.5;     // seconds between fresh decisions while idle
constexpr double kGoalGiveUp = 40.0;     // a goal that takes longer than this is dropped
constexpr double kEscapeMargin = 0.8;    // seconds of lead the player wants over a boss
constexpr float kCatchReach = 1.6f;      // a boss this close catches the carrier (m)
constexpr double kCollectEvery = 45.0;   // seconds between collecting rounds
constexpr float kSafeDepth = 3.f;        // how far past the safe line an escape runs (m)
constexpr double kStandInZone = 1.4;     // seconds to stand in a zone (its ring runs 1 s)

MOX_PlayerProcessing* Player() {
  auto* gm = MOX_GameManager::Existing();
  return gm ? gm->playerBehaviour : nullptr;
}

MOX_InventoryItemController* Inventory() { return MOX_InventoryItemController::Existing(); }

glm::vec3 CenterOf(const Engine::GameObject* g) {
  if (auto* c = g->GetComponent<Engine::Collider>()) return c->bounds().center();
  return g->transform()->position();
}

// A head room is open when no shown entrance barrier stands across its width.
bool RoomOpen(const MOX_MapController* map, const MOX_MiniHeadRoom* room) {
  const glm::vec3 at = room->transform()->position();
  for (const Engine::GameObject* gate : map->enterHeads) {
    if (!gate || !gate->activeInHierarchy()) continue;
    auto* c = gate->GetComponent<Engine::Collider>();
    if (!c || !c->enabled()) continue;
    const auto b = c->bounds();
    if (at.x >= b.min.x && at.x <= b.max.x) return false;
  }
  return true;
}

// The base's slots by index.
std::vector<MOX_BasePutBrainrot*> Slots(const MOX_BaseManager* base) {
  std::vector<MOX_BasePutBrainrot*> out(base->listBasePutUnlocked.size(), nullptr);
  for (const auto* list : {&base->listBasePutBrainrotUnlock, &base->listBasePutBrainrotLock})
    for (MOX_BasePutBrainrot* s : *list)
      if (s && s->idxInBaseManager >= 0 && static_cast<size_t>(s->idxInBaseManager) < out.size())
        out[static_cast<size_t>(s->idxInBaseManager)] = s;
  return out;
}

bool SlotFree(const MOX_BaseManager* base, const MOX_BasePutBrainrot* s) {
  return s && s->isUnlock && base->listBasePutUnlocked[static_cast<size_t>(s->idxInBaseManager)] == 1 &&
         !s->brainrot;
}

float PathLength(const glm::vec3& from, const glm::vec3& to) {
  Engine::NavMeshPath path;
  if (!Engine::NavMesh::CalculatePath(from, to, path) || path.status != Engine::NavMeshPathStatus::PathComplete)
    return std::numeric_limits<float>::infinity();
  float length = 0.f;
  glm::vec3 prev = from;
  for (const glm::vec3& c : path.corners) {
    length += glm::length(c - prev);
    prev = c;
  }
  return length;
}

// The walking speed while carrying a brainrot that slows by `delay`.
float CarrySpeed(const MOX_PlayerMoveController* move, float delay) {
  if (!move) return 1.f;
  const float m = std::max(move->upSpeed - delay, 0.1f);
  return move->moveSpeedAdd + move->speedMoverment * m;
}

}  // namespace

std::string Autoplayer::Summary() const {
  return fmt::format("autoplay: {} steals, {} brought home, {} placed, {} upgrades, {} collecting rounds, {} deaths",
                     counts_.steals, counts_.broughtHome, counts_.placed, counts_.upgrades, counts_.collects,
                     counts_.deaths);
}

bool Autoplayer::WalkToward(const glm::vec3& to, float within) {
  std::string why;
  if (!walker_.active() || Walker::Flat(walker_.destination(), to) > 0.05f) {
    if (!walker_.Start(to, within, why)) {
      fingers_.Lift();
      goal_ = Goal::Idle;  // no way there now: decide again
      return false;
    }
  }
  switch (walker_.Tick(fingers_, why)) {
    case Walker::Progress::Arrived:
      return true;
    case Walker::Progress::Failed:
      fingers_.Lift();
      goal_ = Goal::Idle;
      return false;
    case Walker::Progress::Walking:
      return false;
  }
  return false;
}

void Autoplayer::SetGoal(Goal g, const glm::vec3& dest) {
  goal_ = g;
  dest_ = dest;
  goalSince_ = Engine::Time::GameTime();
  step_ = 0;
  stepSince_ = goalSince_;
  walker_.Stop();
}

void Autoplayer::Tick() {
  fingers_.Tick();
  MOX_PlayerProcessing* player = Player();
  const MOX_MapController* map = MOX_MapController::Ins;
  if (!player || !map || !map->basePlayer || !Engine::NavMesh::HasMesh()) return;
  const double now = Engine::Time::GameTime();

  const bool alive = player->IsAlive();
  if (!alive) {
    if (wasAlive_) {
      ++counts_.deaths;
      fingers_.LiftAll();
      SetGoal(Goal::Idle, dest_);
      reviveTapAt_ = now + 1.0;  // a player reads the offer first
    }
    wasAlive_ = false;
    nextDecideAt_ = now + 0.5;
    // Lying dead under the revive offer: no thanks (the game sends the player home).
    MOX_CanvasManager* hud = MOX_CanvasManager::Instance();
    MOX_RevivePopup* offer = hud ? hud->revivePopup : nullptr;
    if (offer && offer->isShow && offer->noThanksBtn && now >= reviveTapAt_ && !fingers_.Tapping())
      if (auto* rt = offer->noThanksBtn->gameObject()->GetComponent<Engine::UI::RectTransform>()) {
        fingers_.Tap(Engine::UI::Canvas::ScreenRectOf(rt).center());
        reviveTapAt_ = now + 1.0;
      }
    return;
  }
  wasAlive_ = true;
  // A window opened in the way (a zone's shop, an offer): read it a moment, then close it.
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) {
    MOX_IPopup* shown = hud->ShownPopup();
    if (shown && shown != hud->revivePopup && shown->closeButton) {
      if (!popupSeen_) {
        popupSeen_ = true;
        popupCloseAt_ = now + 1.0;
        fingers_.LiftAll();
        walker_.Stop();
      }
      if (now >= popupCloseAt_ && !fingers_.Tapping())
        if (auto* rt = shown->closeButton->gameObject()->GetComponent<Engine::UI::RectTransform>()) {
          fingers_.Tap(Engine::UI::Canvas::ScreenRectOf(rt).center());
          popupCloseAt_ = now + 1.0;
        }
      return;
    }
    if (popupSeen_) {
      popupSeen_ = false;
      SetGoal(Goal::Idle, dest_);
    }
  }
  if (wasCarrying_ && !player->isGet && player->IsHaveBrainrotHand()) ++counts_.broughtHome;
  wasCarrying_ = player->isGet;

  if (goal_ != Goal::Idle && now - goalSince_ > kGoalGiveUp) {
    fingers_.LiftAll();
    SetGoal(Goal::Idle, dest_);
  }
  if (goal_ == Goal::Idle) {
    if (now < nextDecideAt_) return;
    Decide();
    nextDecideAt_ = now + kDecideEvery;
    if (goal_ == Goal::Idle) return;
  }
  Act();
}

void Autoplayer::Decide() {
  MOX_PlayerProcessing* player = Player();
  const MOX_MapController* map = MOX_MapController::Ins;
  const MOX_BaseManager* base = map->basePlayer;
  const glm::vec3 at = player->transform()->position();
  const double now = Engine::Time::GameTime();
  const auto slots = Slots(base);

  // 1. A carry in progress: run for the safe side, straight back from the head.
  if (player->isGet) {
    SetGoal(Goal::Escape, {at.x, 0.f, -kSafeDepth});
    return;
  }
  // 2. A brainrot in hand: onto the nearest free slot, or back into the inventory.
  MOX_InventoryItemController* inv = Inventory();
  int freeSlot = -1;
  float best = std::numeric_limits<float>::infinity();
  for (const MOX_BasePutBrainrot* s : slots)
    if (SlotFree(base, s)) {
      const float d = Walker::Flat(at, s->transform()->position());
      if (d < best) best = d, freeSlot = s->idxInBaseManager;
    }
  if (player->IsHaveBrainrotHand()) {
    if (freeSlot >= 0) {
      slot_ = freeSlot;
      SetGoal(Goal::Place, slots[static_cast<size_t>(freeSlot)]->transform()->position());
      return;
    }
    // No room on the base: keep it in the inventory.
    if (inv)
      if (MOX_ItemInventory* inUse = inv->GetItemTypeCur(MOX_ItemType::brainrot)) {
        const auto it = std::find(inv->listItemInventory.begin(), inv->listItemInventory.end(), inUse);
        if (it != inv->listItemInventory.end()) {
          placeIndex_ = static_cast<int32_t>(it - inv->listItemInventory.begin());
          SetGoal(Goal::Press, at);
          return;
        }
      }
  }
  // 3. A brainrot in the inventory and a free slot: take it in hand.
  if (inv && freeSlot >= 0 && !player->IsHaveBrainrotHand())
    for (size_t i = 0; i < inv->listItemInventory.size(); ++i) {
      const MOX_ItemInventory* e = inv->listItemInventory[i];
      if (e && e->interactable && e->_itemData._type == MOX_ItemType::brainrot) {
        placeIndex_ = static_cast<int32_t>(i);
        SetGoal(Goal::Press, at);
        return;
      }
    }
  // 4. Collect when the coins waiting are worth the walk.
  int64_t pending = 0, perSecond = 0;
  for (const MOX_BasePutBrainrot* s : slots)
    if (s && s->collectCoinZone) {
      pending += s->collectCoinZone->profit;
      perSecond += s->collectCoinZone->productivity;
    }
  if (pending > 0 && (now - lastCollectAt_ >= kCollectEvery || pending >= perSecond * 60)) {
    const MOX_CollectAllCoinZone* all = Engine::Registry<MOX_CollectAllCoinZone>::First();
    // The collect-all zone pays on walking in: from inside it, a slot's own zone instead.
    if (all && all->transform()->IsChildOf(base->transform()) && Walker::Flat(at, CenterOf(all->gameObject())) > 2.5f) {
      SetGoal(Goal::Collect, CenterOf(all->gameObject()));
      return;
    }
    // Without the collect-all zone: the fullest coin zone.
    const MOX_BasePutBrainrot* fullest = nullptr;
    for (const MOX_BasePutBrainrot* s : slots)
      if (s && s->collectCoinZone && s->collectCoinZone->profit > 0 &&
          (!fullest || s->collectCoinZone->profit > fullest->collectCoinZone->profit))
        fullest = s;
    if (fullest) {
      SetGoal(Goal::Collect, CenterOf(fullest->collectCoinZone->gameObject()));
      return;
    }
  }
  // 5. Upgrade the cheapest placed brainrot the wallet covers, keeping a little for the road.
  const int64_t money = MOX_SavePref::GetMoney();
  const MOX_BasePutBrainrot* cheapest = nullptr;
  for (const MOX_BasePutBrainrot* s : slots)
    if (s && s->brainrot && s->brainrot->upgradeInteractive && s->brainrot->UpgradePrice() > 0 &&
        (!cheapest || s->brainrot->UpgradePrice() < cheapest->brainrot->UpgradePrice()))
      cheapest = s;
  if (cheapest && cheapest->brainrot->UpgradePrice() <= money && now >= upgradeRestUntil_) {
    slot_ = cheapest->idxInBaseManager;
    // Stand in front of the slot (toward the door) so the sign is ahead of the camera.
    SetGoal(Goal::Upgrade, cheapest->transform()->position() + glm::vec3(0.f, 0.f, 3.f));
    return;
  }
  // 6. Steal: the most productive brainrot of an open room whose boss the carrier can outrun.
  if (freeSlot < 0 || !player->canSteal) return;
  const MOX_BrainrotTarget target = PickSteal(at);
  if (target.room < 0) return;
  room_ = target.room;
  unit_ = target.unit;
  SetGoal(Goal::Steal, target.position);
}

Autoplayer::MOX_BrainrotTarget Autoplayer::PickSteal(const glm::vec3& at) const {
  MOX_BrainrotTarget best;
  const MOX_MapController* map = MOX_MapController::Ins;
  const MOX_PlayerProcessing* player = Player();
  int64_t bestYield = -1;
  for (size_t r = 0; r < map->headRooms.size(); ++r) {
    const MOX_MiniHeadRoom* room = map->headRooms[r];
    if (!room || !RoomOpen(map, room)) continue;
    const MOX_Boss* boss = room->bossRoom;
    if (boss && boss->currentState == MOX_Boss::State::Chase) continue;
    const float bossSpeed = boss && boss->agent ? boss->agent->speed() : 0.f;
    for (size_t u = 0; u < room->listBrainrot.size(); ++u) {
      const MOX_Brainrot* unit = room->listBrainrot[u];
      if (!unit || !unit->brainrotData || !unit->modelBrainrot || !unit->pickMiniInteract ||
          !unit->pickMiniInteract->gameObject()->activeInHierarchy())
        continue;
      const glm::vec3 pos = unit->transform()->position();
      if (PathLength(at, pos) == std::numeric_limits<float>::infinity()) continue;
      // The run home: from the unit to the safe side; the boss starts at its post.
      const float carry = CarrySpeed(player->playerMove, unit->brainrotData->delayPlayer);
      const float run = PathLength(pos, {pos.x, 0.f, -kSafeDepth});
      if (run == std::numeric_limits<float>::infinity()) continue;
      if (boss && bossSpeed > carry) {
        const float gap = glm::length(boss->transform()->position() - pos) - kCatchReach;
        const double catchAt = gap / (bossSpeed - carry);
        if (run / carry + kEscapeMargin >= catchAt) continue;
      }
      const int64_t yield = unit->brainrotData->ProductivityCur();
      if (yield > bestYield) {
        bestYield = yield;
        best.room = static_cast<int32_t>(r);
        best.unit = static_cast<int32_t>(u);
        best.position = pos;
      }
    }
  }
  return best;
}

void Autoplayer::Act() {
  MOX_PlayerProcessing* player = Player();
  const MOX_MapController* map = MOX_MapController::Ins;
  const double now = Engine::Time::GameTime();
  switch (goal_) {
    case Goal::Idle:
      return;
    case Goal::Escape:
      if (!player->isGet) {  // home free (or the carry was lost)
        fingers_.Lift();
        SetGoal(Goal::Idle, dest_);
        return;
      }
      if (WalkToward(dest_, 1.f)) SetGoal(Goal::Idle, dest_);
      return;
    case Goal::Place: {
      const auto slots = Slots(map->basePlayer);
      const MOX_BasePutBrainrot* s =
          slot_ >= 0 && static_cast<size_t>(slot_) < slots.size() ? slots[static_cast<size_t>(slot_)] : nullptr;
      if (!player->IsHaveBrainrotHand() || !s || s->brainrot) {
        if (s && s->brainrot && !player->IsHaveBrainrotHand()) ++counts_.placed;
        fingers_.Lift();
        SetGoal(Goal::Idle, dest_);
        return;
      }
      WalkToward(dest_, 0.4f);
      return;
    }
    case Goal::Press: {
      MOX_InventoryItemController* inv = Inventory();
      if (step_ == 0) {
        MOX_ItemInventory* e = inv && placeIndex_ >= 0 && static_cast<size_t>(placeIndex_) < inv->listItemInventory.size()
                                   ? inv->listItemInventory[static_cast<size_t>(placeIndex_)]
                                   : nullptr;
        auto* rt = e ? e->gameObject()->GetComponent<Engine::UI::RectTransform>() : nullptr;
        // Only a shown entry is tapped: the bar scrolls it into view first.
        if (rt) inv->ScrollIntoView(static_cast<size_t>(placeIndex_));
        if (!rt || !e->gameObject()->activeInHierarchy()) {
          SetGoal(Goal::Idle, dest_);
          return;
        }
        fingers_.Tap(Engine::UI::Canvas::ScreenRectOf(rt).center());
        step_ = 1;
        return;
      }
      if (!fingers_.Tapping()) SetGoal(Goal::Idle, dest_);
      return;
    }
    case Goal::Collect:
      if (step_ == 0) {
        if (WalkToward(dest_, 0.6f)) {
          step_ = 1;
          stepSince_ = now;
        }
        return;
      }
      fingers_.Lift();
      if (now - stepSince_ >= kStandInZone) {
        ++counts_.collects;
        lastCollectAt_ = now;
        SetGoal(Goal::Idle, dest_);
      }
      return;
    case Goal::Upgrade: {
      const auto slots = Slots(map->basePlayer);
      const MOX_BasePutBrainrot* s =
          slot_ >= 0 && static_cast<size_t>(slot_) < slots.size() ? slots[static_cast<size_t>(slot_)] : nullptr;
      const MOX_Brainrot* unit = s ? s->brainrot : nullptr;
      if (!unit || !unit->upgradeInteractive) {
        SetGoal(Goal::Idle, dest_);
        return;
      }
      if (step_ == 0) {
        if (WalkToward(dest_, 0.8f)) {
          step_ = 1;
          stepSince_ = now;
          levelBefore_ = unit->brainrotData ? unit->brainrotData->level : 0;
        }
        return;
      }
      Engine::GameObject* sign = unit->upgradeInteractive->gameObject();
      if (step_ == 1) {
        fingers_.Lift();
        if (!sign->activeInHierarchy() || now - stepSince_ > 6.0) {
          upgradeRestUntil_ = now + 60.0;  // it did not work out: steal and collect for a while
          fingers_.LiftAll();
          SetGoal(Goal::Idle, dest_);
          return;
        }
        if (fingers_.TurnToward(sign) && fingers_.TapWorld(CenterOf(sign))) {
          step_ = 2;
          stepSince_ = now;
        }
        return;
      }
      if (fingers_.Tapping()) return;
      if (unit->brainrotData && unit->brainrotData->level > levelBefore_)
        ++counts_.upgrades;
      else
        upgradeRestUntil_ = now + 60.0;
      SetGoal(Goal::Idle, dest_);
      return;
    }
    case Goal::Steal: {
      const MOX_MiniHeadRoom* room =
          room_ >= 0 && static_cast<size_t>(room_) < map->headRooms.size() ? map->headRooms[static_cast<size_t>(room_)] : nullptr;
      const MOX_Brainrot* unit = room && unit_ >= 0 && static_cast<size_t>(unit_) < room->listBrainrot.size()
                                     ? room->listBrainrot[static_cast<size_t>(unit_)]
                                     : nullptr;
      if (player->isGet) {  // picked up: run
        ++counts_.steals;
        fingers_.LiftAll();
        SetGoal(Goal::Escape, {player->transform()->position().x, 0.f, -kSafeDepth});
        return;
      }
      if (!unit || !unit->modelBrainrot || !unit->pickMiniInteract || (room->bossRoom && room->bossRoom->currentState == MOX_Boss::State::Chase)) {
        fingers_.LiftAll();
        SetGoal(Goal::Idle, dest_);
        return;
      }
      if (step_ == 0) {
        if (WalkToward(dest_, 1.0f)) {
          step_ = 1;
          stepSince_ = now;
        }
        return;
      }
      Engine::GameObject* sign = unit->pickMiniInteract->gameObject();
      fingers_.Lift();
      if (now - stepSince_ > 5.0 || !sign->activeInHierarchy()) {
        SetGoal(Goal::Idle, dest_);
        return;
      }
      if (step_ == 1 && fingers_.TurnToward(CenterOf(sign)) && fingers_.TapWorld(CenterOf(sign))) step_ = 2;
      if (step_ == 2 && !fingers_.Tapping()) step_ = 1;  // not picked yet: tap again (the sign's lock is 0.2 s)
      return;
    }
  }
}

}  // namespace Tools
