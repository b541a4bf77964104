#include "Autoplay.h"
#include "AutoplayRewards.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Bot/MOX_Boss.h"
#include "Bot/MOX_BossWakeUp.h"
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
#include "GamePlay/MOX_UnlockMiniZone.h"
#include "Event/InGame/MOX_RandomBrainrotZone.h"
#include "Event/InGame/MOX_RandomCoilZone.h"
#include "Event/InGame/MOX_LuckyBlockZone.h"
#include "Ads/Scripts/AdManager.h"
#include "Input/MOX_Interactive.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_OfflineRWPopup.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Item/MOX_GearContentItem.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Popup/MOX_IPopup.h"
#include "UI/Popup/MOX_RebirthController.h"
#include "UI/Popup/MOX_RevivePopup.h"
#include "UI/Popup/MOX_SellBrainrotController.h"
#include "UI/Popup/MOX_Warning.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
#include "Engine/UI/Button.h"

namespace Tools {
namespace {

constexpr double kDecideEvery = 0.5;     // seconds between fresh decisions while idle
constexpr double kGoalGiveUp = 40.0;     // a goal that takes longer than this is dropped
constexpr double kEscapeMargin = 0.8;    // seconds of lead the player wants over a boss
constexpr float kCatchReach = 1.6f;      // a boss this close catches the carrier (m)
constexpr float kSleeperBerth = 25.f;    // a brainrot this near a sleeping boss that is up is left alone (m)
constexpr double kCollectEvery = 45.0;   // seconds between collecting rounds
constexpr float kSafeDepth = 3.f;        // how far past the safe line an escape runs (m)
constexpr double kStandInZone = 1.4;     // seconds to stand in a zone (its ring runs 1 s)
constexpr int32_t kMostLevelsWished = 400;  // more speed levels than this are not planned for
constexpr double kSecondsPerAd = 20.0;   // a rewarded video with its loading, as planned for
constexpr double kRebirthNowAfter = 600.0;  // seconds with the money but a brainrot missing before a video rebirth
constexpr double kStandEvery = 300.0;    // seconds between visits of a lucky-block stand
constexpr int32_t kRanksAll = 7;         // past the highest rank index
constexpr int kSellBatch = 3;            // inventory brainrots worth a trip to the sell zone
constexpr int kMostSellPresses = 40;     // presses in one visit of the sell window
constexpr double kSaveHorizon = 120.0;   // seconds of yield the autoplayer saves up for a head or a rebirth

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

// A sleeping boss that is up (awake, chasing, striking or wandering) within `reach` of `p`.
bool SleeperUpNear(const glm::vec3& p, float reach) {
  for (const MOX_BossWakeUp* b : Engine::Registry<MOX_BossWakeUp>::Items())
    if (b->curState != MOX_BossState::Sleep && Walker::Flat(b->transform()->position(), p) < reach) return true;
  return false;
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

// The brainrot ids the next rebirth asks for that the player does not own yet (the stage's record
// names catalogue positions; the catalogue is ordered by id).
std::vector<int32_t> MissingForRebirth(const MOX_MapController* map) {
  std::vector<int32_t> out;
  const auto& stages = map->listDataRebirth.listDataRebirth;
  const int32_t stage = MOX_SavePref::GetDataRebirth();
  if (stage < 0 || static_cast<size_t>(stage) >= stages.size()) return out;
  const MOX_InventoryItemController* inv = MOX_InventoryItemController::Existing();
  for (int32_t pos : stages[static_cast<size_t>(stage)].indexBrainrotNeed) {
    const auto& list = map->listDataBrainrot.listBrainrot;
    if (pos < 0 || static_cast<size_t>(pos) >= list.size() || !list[static_cast<size_t>(pos)]) continue;
    const int32_t id = list[static_cast<size_t>(pos)]->idBrainrot;
    const bool owned = (inv && inv->CheckHaveBrainrot(id)) || (map->basePlayer && map->basePlayer->CheckHaveBrainrotId(id));
    if (!owned) out.push_back(id);
  }
  return out;
}

// The brainrot ids the next rebirth asks for (owned or not): never sold.
std::vector<int32_t> NeededForRebirth(const MOX_MapController* map) {
  std::vector<int32_t> out;
  const auto& stages = map->listDataRebirth.listDataRebirth;
  const int32_t stage = MOX_SavePref::GetDataRebirth();
  if (stage < 0 || static_cast<size_t>(stage) >= stages.size()) return out;
  const auto& list = map->listDataBrainrot.listBrainrot;
  for (int32_t pos : stages[static_cast<size_t>(stage)].indexBrainrotNeed)
    if (pos >= 0 && static_cast<size_t>(pos) < list.size() && list[static_cast<size_t>(pos)])
      out.push_back(list[static_cast<size_t>(pos)]->idBrainrot);
  return out;
}

// A brainrot of the inventory worth only its sell price: ordinary, no better than the weakest one
// placed, and not one the next rebirth asks for.
bool Sellable(const MOX_BrainrotData* r, int64_t weakestYield, const std::vector<int32_t>& keep) {
  return r && r->typeBrainrot == MOX_TypeBrainrot::basicBrainrot && r->ProductivityCur() <= weakestYield &&
         std::find(keep.begin(), keep.end(), r->idBrainrot) == keep.end();
}

// The record of the stage the next rebirth leaves, or null at the last stage.
const MOX_DataRebirth* NextRebirth(const MOX_MapController* map) {
  const auto& stages = map->listDataRebirth.listDataRebirth;
  const int32_t stage = MOX_SavePref::GetDataRebirth();
  if (stage < 0 || static_cast<size_t>(stage) + 1 >= stages.size()) return nullptr;
  return &stages[static_cast<size_t>(stage)];
}

// The weakest ordinary brainrot placed on the base (null when a slot is free or none is placed).
const MOX_BasePutBrainrot* WeakestPlaced(const std::vector<MOX_BasePutBrainrot*>& slots) {
  const MOX_BasePutBrainrot* weakest = nullptr;
  for (const MOX_BasePutBrainrot* s : slots)
    if (s && s->brainrot && s->brainrot->brainrotData && !s->brainrot->IsLucky && s->brainrot->pickInteractive &&
        (!weakest || s->brainrot->brainrotData->ProductivityCur() < weakest->brainrot->brainrotData->ProductivityCur()))
      weakest = s;
  return weakest;
}

// The next closed head (heads open in order), or null.
MOX_UnlockMiniZone* NextLock(const MOX_MapController* map) {
  for (MOX_UnlockMiniZone* lock : map->unlockMiniZones)
    if (lock && !lock->isUnlock && lock->gameObject()->activeInHierarchy() && lock->unlockInteractive &&
        lock->unlockInteractive->gameObject()->activeInHierarchy())
      return lock;
  return nullptr;
}

MOX_GearShopController* GearShop() {
  MOX_CanvasManager* hud = MOX_CanvasManager::Instance();
  return hud ? hud->gearShopPopup : nullptr;
}

}  // namespace

Autoplayer::CircleOffer Autoplayer::OfferOf(int32_t kind, int32_t index) {
  CircleOffer o;
  if (kind == 0) {
    const MOX_MapController* map = MOX_MapController::Ins;
    const MOX_RandomBrainrotZone* c = map && index >= 0 && static_cast<size_t>(index) < map->randomBrainrotZones.size()
                                          ? map->randomBrainrotZones[static_cast<size_t>(index)]
                                          : nullptr;
    if (!c || !c->interactive || !c->gameObject()->activeInHierarchy() || !c->brainrotData) return o;
    o.zone = c->gameObject();
    o.sign = c->interactive->gameObject();
    o.token = reinterpret_cast<intptr_t>(c->brainrotData.get());
    o.adsWatched = c->numAdCur;
    o.adsNeeded = c->numAdNeed;
    o.timeLeft = c->timeLeft;
    return o;
  }
  if (kind == 2) {
    const MOX_MapController* map = MOX_MapController::Ins;
    const MOX_LuckyBlockZone* z = map && index >= 0 && static_cast<size_t>(index) < map->luckyBlockZones.size()
                                      ? map->luckyBlockZones[static_cast<size_t>(index)]
                                      : nullptr;
    if (!z || !z->isSetUp || !z->adInteractive || !z->gameObject()->activeInHierarchy()) return o;
    o.zone = z->gameObject();
    o.sign = z->adInteractive->gameObject();
    o.token = z->rolls;  // a roll given out ends the visit
    o.adsWatched = z->numAdCur;
    o.adsNeeded = z->numAdNeed;
    o.timeLeft = std::numeric_limits<int32_t>::max();  // a stand's offer does not run out
    o.busy = z->isRolling;
    return o;
  }
  const MOX_RandomCoilZone* c = Engine::Registry<MOX_RandomCoilZone>::First();
  if (!c || !c->interactive || !c->gameObject()->activeInHierarchy() || c->idItemCur < 0) return o;
  o.zone = c->gameObject();
  o.sign = c->interactive->gameObject();
  o.token = c->idItemCur;
  o.adsWatched = c->numAdCur;
  o.adsNeeded = c->numAdNeed;
  o.timeLeft = c->timeLeft;
  return o;
}

std::string Autoplayer::Summary() const {
  return fmt::format(
      "autoplay: {} steals, {} brought home, {} placed, {} upgrades, {} collecting rounds, {} deaths, {} heads opened, "
      "{} gear bought, {} speed levels bought, {} lucky blocks opened, {} spawn-circle brainrots, {} coil gifts, {} "
      "rebirths, {} sold, {} lucky-block stand rolls",
      counts_.steals, counts_.broughtHome, counts_.placed, counts_.upgrades, counts_.collects, counts_.deaths,
      counts_.heads, counts_.gear, counts_.speedLevels, counts_.blocks, counts_.circles, counts_.coils, counts_.rebirths,
      counts_.sold, counts_.stands);
}

glm::vec3 Autoplayer::ZonePoint(const char* name) {
  auto it = zonePoints_.find(name);
  if (it == zonePoints_.end()) {
    // Looked up once: the zones stand where the level put them for the whole game.
    const Engine::GameObject* g = Engine::GameObject::Find(name);
    it = zonePoints_.emplace(name, g ? std::optional<glm::vec3>(CenterOf(g)) : std::nullopt).first;
  }
  return it->second.value_or(glm::vec3(std::numeric_limits<float>::quiet_NaN()));
}

int32_t Autoplayer::PickGear() const {
  const MOX_GearShopController* shop = GearShop();
  if (!shop || !shop->isGetData) return -1;
  const int64_t money = MOX_SavePref::GetMoney();
  const auto& table = shop->DataAllGear()._list;
  int32_t best = -1;
  std::pair<bool, int64_t> bestKey{false, -1};
  for (const MOX_GearContentItem* card : shop->items) {
    if (!card || card->idxContent < 0 || card->isLock || card->priceMoney <= 0) continue;
    if (shop->StateOf(card->idxContent) != 0) continue;
    // Shoes make every steal safer: half the wallet for them, a quarter for a hand item.
    const bool shoes = card->idxType == 1;
    if (card->priceMoney > (shoes ? money / 2 : money / 4)) continue;
    const int32_t worn = shop->EquippedOfType(card->idxType + 1);
    const int64_t wornPrice = worn >= 0 && static_cast<size_t>(worn) < table.size() ? table[static_cast<size_t>(worn)].priceMoney : 0;
    if (card->priceMoney <= wornPrice) continue;  // dearer is better within a kind
    const std::pair<bool, int64_t> key{shoes, card->priceMoney};
    if (key > bestKey) bestKey = key, best = card->idxContent;
  }
  return best;
}

bool Autoplayer::HandleShop(MOX_IPopup* shown) {
  MOX_CanvasManager* hud = MOX_CanvasManager::Instance();
  if (hud && hud->upSpeedPopup && shown == hud->upSpeedPopup) return HandleSpeed(hud->upSpeedPopup);
  if (hud && hud->rebirthPopup && shown == hud->rebirthPopup) return HandleRebirth(hud->rebirthPopup);
  if (hud && hud->sellBrainrotPopup && shown == hud->sellBrainrotPopup) return HandleSell(hud->sellBrainrotPopup);
  MOX_GearShopController* shop = GearShop();
  if (!shop || shown != shop) return false;
  const double now = Engine::Time::GameTime();
  if (now < popupPressAt_ || fingers_.Tapping()) return true;
  popupPressAt_ = now + 0.5;
  if (gear_ >= 0 && shop->StateOf(gear_) != 0) {
    ++counts_.gear;
    gear_ = -1;
  }
  const int32_t want = goal_ == Goal::Shop ? PickGear() : -1;
  if (want >= 0 && want != gear_) {
    MOX_GearContentItem* card = shop->GetItemIndex(want);
    if (card && fingers_.Press(card->buyMoneyBtn)) {
      gear_ = want;
      return true;
    }
  }
  // Nothing (more) to buy, or the press did not buy it: close the shop.
  gear_ = -1;
  shopRestUntil_ = now + (want >= 0 ? 120.0 : 30.0);
  fingers_.Press(shop->closeButton);
  if (goal_ == Goal::Shop) SetGoal(Goal::Idle, dest_);
  return true;
}

bool Autoplayer::HandleSpeed(MOX_UpSpeedPopup* window) {
  const double now = Engine::Time::GameTime();
  if (now < popupPressAt_ || fingers_.Tapping()) return true;
  popupPressAt_ = now + 0.4;
  const int32_t level = window->SpeedCur();
  const int64_t money = MOX_SavePref::GetMoney();
  // Each press must have bought its levels; one that did not ends the visit.
  if (goal_ == Goal::Speed && level < speedTarget_ && level != speedPressedAt_) {
    speedPressedAt_ = level;
    if (speedTarget_ - level >= 10 && money >= window->priceUp10Cur && fingers_.Press(window->Add10SpeedBtn)) return true;
    if (money >= window->priceUp1Cur && fingers_.Press(window->Add1SpeedBtn)) return true;
  }
  if (goal_ == Goal::Speed) counts_.speedLevels += std::max(0, level - levelBefore_);
  speedPressedAt_ = -1;
  fingers_.Press(window->closeBtn ? window->closeBtn : window->closeButton);
  if (goal_ == Goal::Speed) SetGoal(Goal::Idle, dest_);
  return true;
}

bool Autoplayer::HandleSell(MOX_SellBrainrotController* window) {
  const double now = Engine::Time::GameTime();
  if (now < popupPressAt_ || fingers_.Tapping()) return true;
  popupPressAt_ = now + 0.5;
  // The confirmation dialog over the window: yes to the sale asked for.
  // The confirmation dialog over the window: yes to the sale asked for (it opens with an animation).
  if (MOX_Warning* w = window->warning; w && w->isShow) {
    fingers_.Press(goal_ == Goal::Sell ? w->yesBtn : w->noBtn);
    sellAskedAt_ = -1;
    return true;
  }
  if (sellAskedAt_ >= 0 && now - sellAskedAt_ < 3.0) return true;
  sellAskedAt_ = -1;
  if (goal_ == Goal::Sell && step_ < kMostSellPresses) {
    const MOX_MapController* map = MOX_MapController::Ins;
    const std::vector<int32_t> keep = map ? NeededForRebirth(map) : std::vector<int32_t>{};
    const auto rows = window->ShownRows();
    std::vector<MOX_SellContentItem*> sell;
    for (MOX_SellContentItem* row : rows)
      if (row && Sellable(row->record.get(), sellYield_, keep)) sell.push_back(row);
    ++step_;
    // Everything listed goes: one press of sell-all; else row by row.
    if (!sell.empty() && ((sell.size() == rows.size() && fingers_.Press(window->sellAllButton)) ||
                          fingers_.Press(sell.front()->sellButton))) {
      sellAskedAt_ = now;
      return true;
    }
  }
  if (goal_ == Goal::Sell) {
    int left = 0;
    if (const auto* inv = Inventory())
      for (const MOX_ItemData& item : inv->dataItemsInventoryOwned._list)
        if (item._type == MOX_ItemType::brainrot && Sellable(item._brainrotData.get(), sellYield_, NeededForRebirth(MOX_MapController::Ins)))
          ++left;
    counts_.sold += std::max(0, sellBefore_ - left);
  }
  fingers_.Press(window->closeButton);
  if (goal_ == Goal::Sell) SetGoal(Goal::Idle, dest_);
  return true;
}

bool Autoplayer::HandleRebirth(MOX_RebirthController* window) {
  const double now = Engine::Time::GameTime();
  if (now < popupPressAt_ || fingers_.Tapping()) return true;
  popupPressAt_ = now + 0.5;
  // One press; the window closes itself once the rebirth has gone through (after its advertisement).
  if (goal_ == Goal::Rebirth && step_ < 2) {
    const bool pressed = rebirthByVideo_ ? fingers_.Press(window->rebirthNowButton) : fingers_.Press(window->rebirthButton);
    if (pressed) {
      step_ = 2;
      stepSince_ = now;
      return true;
    }
  }
  if (goal_ == Goal::Rebirth && step_ == 2 && now - stepSince_ < 40.0) return true;
  fingers_.Press(window->closeButton);
  if (goal_ == Goal::Rebirth) SetGoal(Goal::Idle, dest_);
  return true;
}

bool Autoplayer::TapSignFrom(const glm::vec3& stand, Engine::GameObject* sign) {
  const double now = Engine::Time::GameTime();
  if (step_ == 0) {
    if (WalkToward(stand, 0.8f)) {
      step_ = 1;
      stepSince_ = now;
    }
    return false;
  }
  if (step_ == 1) {
    fingers_.Lift();
    if (!sign->activeInHierarchy() || now - stepSince_ > 6.0) return true;  // it did not work out
    if (fingers_.TurnToward(sign) && fingers_.TapWorld(CenterOf(sign))) step_ = 2;
    return false;
  }
  return !fingers_.Tapping();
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

void Autoplayer::OpenFromHud(Engine::GameObject* button, double& restUntil, bool restWhenNoWindow, double now) {
  const Engine::UI::Button* open = button ? button->GetComponent<Engine::UI::Button>() : nullptr;
  if (step_ == 0) {
    fingers_.Lift();
    if (!fingers_.Tapping() && fingers_.Press(open)) {
      step_ = 1;
      stepSince_ = now;
    } else if (now - goalSince_ > 2.0) {
      restUntil = now + 120.0;
      SetGoal(Goal::Idle, dest_);
    }
    return;
  }
  if (now - stepSince_ > 4.0) {  // no window came up, or it has gone again
    if (restWhenNoWindow) restUntil = now + 120.0;
    SetGoal(Goal::Idle, dest_);
  }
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
  if (tutorial_.Tick(fingers_)) return;  // a new player's tutorial comes first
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
  // A window on screen: the shop it went for is used; any other (an offer) is read a moment, then closed.
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) {
    MOX_IPopup* shown = hud->ShownPopup();
    if (shown && shown != hud->revivePopup && (shown->closeButton || shown == hud->offlineRWPopup)) {
      if (!popupSeen_) {
        popupSeen_ = true;
        popupCloseAt_ = now + 1.0;
        popupPressAt_ = now + 0.6;
        fingers_.LiftAll();
        walker_.Stop();
      }
      if (PressOnlineClaim(fingers_, shown, now, popupPressAt_) || PressOfflineClaim(fingers_, shown, now, popupPressAt_) ||
          HandleShop(shown))
        return;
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
  if (const int32_t stage = MOX_SavePref::GetDataRebirth(); stage != lastStage_) {
    if (lastStage_ >= 0 && stage > lastStage_) counts_.rebirths += stage - lastStage_;
    lastStage_ = stage;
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
  // 3. The best brainrot of the inventory: with a free slot, take it in hand; with the base full
  //    and it better than the weakest placed one, pick that one up first (into the inventory).
  int32_t bestEntry = -1;
  int64_t bestYield = -1;
  if (inv)
    for (size_t i = 0; i < inv->listItemInventory.size(); ++i) {
      const MOX_ItemInventory* e = inv->listItemInventory[i];
      if (e && e->interactable && e->_itemData._type == MOX_ItemType::brainrot && e->_itemData._brainrotData &&
          e->_itemData._brainrotData->typeBrainrot == MOX_TypeBrainrot::basicBrainrot &&
          e->_itemData._brainrotData->ProductivityCur() > bestYield) {
        bestYield = e->_itemData._brainrotData->ProductivityCur();
        bestEntry = static_cast<int32_t>(i);
      }
    }
  // A lucky block waits for a slot no brainrot wants (placed, it is opened there).
  if (bestEntry < 0 && inv && freeSlot >= 0)
    for (size_t i = 0; i < inv->listItemInventory.size() && bestEntry < 0; ++i) {
      const MOX_ItemInventory* e = inv->listItemInventory[i];
      if (e && e->interactable && e->_itemData._type == MOX_ItemType::brainrot && e->_itemData._brainrotData)
        bestEntry = static_cast<int32_t>(i);
    }
  const MOX_BasePutBrainrot* weakest = freeSlot < 0 ? WeakestPlaced(slots) : nullptr;
  if (bestEntry >= 0 && !player->IsHaveBrainrotHand()) {
    if (freeSlot >= 0) {
      placeIndex_ = bestEntry;
      SetGoal(Goal::Press, at);
      return;
    }
    if (weakest && bestYield > weakest->brainrot->brainrotData->ProductivityCur() && now >= swapRestUntil_) {
      slot_ = weakest->idxInBaseManager;
      SetGoal(Goal::Unplace, weakest->transform()->position() + glm::vec3(0.f, 0.f, 3.f));
      swapRestUntil_ = now + 30.0;
      return;
    }
  }
  // 3b. The base full and a handful of inventory brainrots no better than its weakest: sell them
  //     in the sell zone's window.
  if (weakest && inv && !player->IsHaveBrainrotHand() && now >= sellRestUntil_) {
    const std::vector<int32_t> keep = NeededForRebirth(map);
    const int64_t weakestYield = weakest->brainrot->brainrotData->ProductivityCur();
    int sellable = 0;
    for (const MOX_ItemData& item : inv->dataItemsInventoryOwned._list)
      if (item._type == MOX_ItemType::brainrot && Sellable(item._brainrotData.get(), weakestYield, keep)) ++sellable;
    const glm::vec3 zone = ZonePoint("SellZone");
    if (sellable >= kSellBatch && !std::isnan(zone.x)) {
      sellYield_ = weakestYield;
      sellBefore_ = sellable;
      sellRestUntil_ = now + 60.0;
      SetGoal(Goal::Sell, {zone.x, 0.f, zone.z});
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
  const int64_t money = MOX_SavePref::GetMoney();
  // 5. Rebirth: with the money and every brainrot it asks for, through the HUD's rebirth button
  //    and the window's rebirth button; with the money but a brainrot still missing after ten
  //    minutes, the window's video button ("Rebirth Now") instead.
  MOX_CanvasManager* hud = MOX_CanvasManager::Instance();
  MOX_RebirthController* rebirth = hud ? hud->rebirthPopup : nullptr;
  if (rebirth && rebirth->NextCost() > 0 && money >= rebirth->NextCost() && NextRebirth(map)) {
    if (coveredSince_ < 0) coveredSince_ = now;
  } else {
    coveredSince_ = -1;
  }
  if (rebirth && hud->rebirthBtn && now >= rebirthRestUntil_ &&
      (rebirth->CanRebirthNow() || (coveredSince_ >= 0 && now - coveredSince_ >= kRebirthNowAfter))) {
    rebirthByVideo_ = !rebirth->CanRebirthNow();
    rebirthRestUntil_ = now + 30.0;
    SetGoal(Goal::Rebirth, at);
    return;
  }
  // 6. A lucky block on the base: tap its open sign, and it rolls a brainrot in its place.
  for (const MOX_BasePutBrainrot* s : slots)
    if (s && s->brainrot && s->brainrot->IsLucky && !s->brainrot->isRolling && s->brainrot->openLuckyBlockInteractive &&
        s->brainrot->openLuckyBlockInteractive->gameObject()->activeInHierarchy() && now >= blockRestUntil_) {
      slot_ = s->idxInBaseManager;
      blockRestUntil_ = now + 30.0;
      SetGoal(Goal::OpenBlock, s->transform()->position() + glm::vec3(0.f, 0.f, 3.f));
      return;
    }
  // 7. Open the next head once the wallet covers it: from in front of its lock, tap the pay sign.
  if (MOX_UnlockMiniZone* lock = NextLock(map); lock && now >= headRestUntil_ && money >= lock->moneyRequireUnlock) {
    lock_ = lock->id;
    const glm::vec3 sign = CenterOf(lock->unlockInteractive->gameObject());
    float front = lock->transform()->position().z - 4.5f;
    if (auto* c = lock->gameObject()->GetComponent<Engine::Collider>()) front = c->bounds().min.z - 3.5f;
    // Well outside its volume (no advertisement ring) and off the teleport pads beside it.
    SetGoal(Goal::UnlockHead, {sign.x, 0.f, front});
    headRestUntil_ = now + 30.0;  // a try that comes to nothing is not repeated at once
    return;
  }
  // Saving up: a head or a rebirth that the yield pays within a few minutes keeps the wallet for
  // it — no gear, speed or upgrades meanwhile.
  const std::vector<int32_t> missing = MissingForRebirth(map);
  bool saving = false;
  auto saveFor = [&](int64_t cost) {
    if (cost > money && static_cast<double>(cost - money) <= static_cast<double>(perSecond) * kSaveHorizon) saving = true;
  };
  if (const MOX_UnlockMiniZone* lock = NextLock(map)) saveFor(lock->moneyRequireUnlock);
  if (const auto* record = NextRebirth(map); record && missing.empty()) saveFor(record->moneyRequire);
  // 8. Gear worth its price: into the gear-shop zone, where the shop opens.
  if (!saving && now >= shopRestUntil_ && PickGear() >= 0) {
    const glm::vec3 zone = ZonePoint("GearShopZone");
    if (!std::isnan(zone.x)) {
      SetGoal(Goal::Shop, {zone.x, 0.f, zone.z});
      shopRestUntil_ = now + 30.0;
      return;
    }
  }
  // 9. Speed: when the next worthwhile steal only needs a faster carry and the levels for it are
  //    the cheapest way there (no better shoes on offer), buy them in the speed window.
  const int64_t beat = freeSlot >= 0 ? -1 : weakest ? weakest->brainrot->brainrotData->ProductivityCur() : -1;
  int32_t levelsWished = 0;
  const MOX_BrainrotTarget target =
      freeSlot >= 0 || weakest ? PickSteal(at, beat, missing, &levelsWished) : MOX_BrainrotTarget{};
  MOX_UpSpeedPopup* speedShop = hud ? hud->upSpeedPopup : nullptr;
  const int64_t levelsPrice =
      target.room < 0 && levelsWished > 0 && speedShop ? speedShop->GetPriceMoreUp(speedShop->SpeedCur(), levelsWished) : -1;
  if (!saving && levelsPrice >= 0) saveFor(levelsPrice);  // the next steal is worth more than upgrades
  if (!saving && levelsPrice >= 0 && levelsPrice <= money && now >= speedRestUntil_ && PickGear() < 0) {
    speedTarget_ = speedShop->SpeedCur() + levelsWished;
    levelBefore_ = speedShop->SpeedCur();
    speedRestUntil_ = now + 30.0;
    SetGoal(Goal::Speed, at);
    return;
  }
  // 10. A spawn circle offering a brainrot worth having, with time left for its advertisements:
  //    stand in it and watch them (the ring asks for the first, the circle's sign for the rest).
  if (now >= circleRestUntil_) {
    auto visit = [&](int32_t kind, int32_t index) {
      const CircleOffer o = OfferOf(kind, index);
      circleKind_ = kind;
      circle_ = index;
      circleOffer_ = o.token;
      circleRestUntil_ = now + 60.0;
      SetGoal(Goal::Circle, CenterOf(o.zone));
    };
    auto timeFor = [](const CircleOffer& o) {
      return o.adsNeeded > 0 && o.timeLeft >= (o.adsNeeded - o.adsWatched) * kSecondsPerAd + 20.0;
    };
    for (size_t i = 0; i < map->randomBrainrotZones.size(); ++i) {
      const CircleOffer o = OfferOf(0, static_cast<int32_t>(i));
      if (!o.zone || !timeFor(o)) continue;
      const MOX_BrainrotData& offer = *map->randomBrainrotZones[i]->brainrotData;
      const bool isWanted = std::find(missing.begin(), missing.end(), offer.idBrainrot) != missing.end();
      if (!isWanted && (freeSlot < 0 && !weakest)) continue;
      if (!isWanted && (offer.ProductivityCur() <= beat || offer.ProductivityCur() <= perSecond / 4)) continue;
      visit(0, static_cast<int32_t>(i));
      return;
    }
    // A lucky-block stand whose weights promise more than the weakest placed brainrot's rank (or
    // anything, with a slot free), the fewest advertisements first; one roll per visit.
    if (now >= standRestUntil_) {
      const int32_t floorRank = freeSlot >= 0 ? -1 : weakest ? weakest->brainrot->idxRank : kRanksAll;
      int32_t bestStand = -1;
      std::pair<int32_t, double> bestKey{0, 0.0};
      for (size_t i = 0; i < map->luckyBlockZones.size(); ++i) {
        const CircleOffer o = OfferOf(2, static_cast<int32_t>(i));
        if (!o.zone || o.busy) continue;
        const auto& w = map->luckyBlockZones[i]->ratioLuckyBlock;
        double sum = 0, ranked = 0;
        for (size_t r = 0; r < w.size(); ++r) sum += std::max(0, w[r]), ranked += std::max(0, w[r]) * static_cast<double>(r);
        const double expected = sum > 0 ? ranked / sum : 0.0;
        if (expected <= floorRank) continue;
        const std::pair<int32_t, double> key{-(o.adsNeeded - o.adsWatched), expected};
        if (bestStand < 0 || key > bestKey) bestStand = static_cast<int32_t>(i), bestKey = key;
      }
      if (bestStand >= 0) {
        standRestUntil_ = now + kStandEvery;
        visit(2, bestStand);
        return;
      }
    }
    // The coil gift: gear better than the worn one of its kind.
    const CircleOffer coil = OfferOf(1, 0);
    const MOX_GearShopController* shop = GearShop();
    if (coil.zone && timeFor(coil) && shop && shop->StateOf(static_cast<int32_t>(coil.token)) == 0)
      if (const MOX_GearContentItem* card = shop->GetItemIndex(static_cast<int32_t>(coil.token))) {
        const auto& table = shop->DataAllGear()._list;
        const int32_t worn = shop->EquippedOfType(card->idxType + 1);
        const int64_t wornPrice =
            worn >= 0 && static_cast<size_t>(worn) < table.size() ? table[static_cast<size_t>(worn)].priceMoney : 0;
        if (card->priceMoney > wornPrice) {
          visit(1, 0);
          return;
        }
      }
  }
  // 11. Upgrade the cheapest placed brainrot the wallet covers, keeping a little for the road.
  const MOX_BasePutBrainrot* cheapest = nullptr;
  for (const MOX_BasePutBrainrot* s : slots)
    if (s && s->brainrot && !s->brainrot->IsLucky && s->brainrot->upgradeInteractive && s->brainrot->UpgradePrice() > 0 &&
        (!cheapest || s->brainrot->UpgradePrice() < cheapest->brainrot->UpgradePrice()))
      cheapest = s;
  if (!saving && cheapest && cheapest->brainrot->UpgradePrice() <= money && now >= upgradeRestUntil_) {
    slot_ = cheapest->idxInBaseManager;
    // Stand in front of the slot (toward the door) so the sign is ahead of the camera.
    SetGoal(Goal::Upgrade, cheapest->transform()->position() + glm::vec3(0.f, 0.f, 3.f));
    return;
  }
  // 12. Steal: the most productive brainrot of an open room whose boss the carrier can outrun.
  //     With the base full only one that beats the weakest placed one (it is swapped in), or one
  //     the next rebirth asks for (kept in the inventory).
  if (!player->canSteal || target.room < 0) return;
  room_ = target.room;
  unit_ = target.unit;
  SetGoal(Goal::Steal, target.position);
}

Autoplayer::MOX_BrainrotTarget Autoplayer::PickSteal(const glm::vec3& at, int64_t beat,
                                                     const std::vector<int32_t>& wanted, int32_t* levelsWished) const {
  MOX_BrainrotTarget best;
  bool bestWanted = false;
  const MOX_MapController* map = MOX_MapController::Ins;
  const MOX_PlayerProcessing* player = Player();
  const float levelStep = player->playerMove ? player->playerMove->moveSpeedAddMulti : 0.f;
  if (levelsWished) *levelsWished = 0;
  int64_t bestYield = -1;
  for (size_t r = 0; r < map->headRooms.size(); ++r) {
    const MOX_MiniHeadRoom* room = map->headRooms[r];
    if (!room || !RoomOpen(map, room)) continue;
    const MOX_Boss* boss = room->bossRoom;
    if (boss && boss->currentState == MOX_Boss::State::Chase) continue;
    const float bossSpeed = boss && boss->agent ? boss->agent->speed() : 0.f;
    for (size_t u = 0; u < room->listBrainrot.size(); ++u) {
      const MOX_Brainrot* unit = room->listBrainrot[u];
      // The pick sign shows only while the player stands at the unit: a unit with its brainrot
      // standing there is one to go for.
      if (!unit || !unit->brainrotData || !unit->modelBrainrot || !unit->pickMiniInteract || unit->isRolling ||
          !unit->gameObject()->activeInHierarchy())
        continue;
      const glm::vec3 pos = unit->transform()->position();
      if (SleeperUpNear(pos, kSleeperBerth)) continue;  // as a chasing room boss: not now
      if (PathLength(at, pos) == std::numeric_limits<float>::infinity()) continue;
      // The run home: from the unit to the safe side; the boss starts at its post.
      const float carry = CarrySpeed(player->playerMove, unit->brainrotData->delayPlayer);
      const float run = PathLength(pos, {pos.x, 0.f, -kSafeDepth});
      if (run == std::numeric_limits<float>::infinity()) continue;
      const int64_t yield = unit->brainrotData->ProductivityCur();
      const bool isWanted = std::find(wanted.begin(), wanted.end(), unit->brainrotData->idBrainrot) != wanted.end();
      if (!isWanted && yield <= beat) continue;
      const float gap = boss ? glm::length(boss->transform()->position() - pos) - kCatchReach : 0.f;
      auto outruns = [&](float speed) {
        return !boss || bossSpeed <= speed || run / speed + kEscapeMargin < gap / (bossSpeed - speed);
      };
      if (!outruns(carry)) {
        // Too slow with it now: how many speed levels would make the run safe?
        if (levelsWished && levelStep > 0.f)
          for (int32_t n = 1; n <= kMostLevelsWished; ++n)
            if (outruns(carry + levelStep * static_cast<float>(n))) {
              if (*levelsWished == 0 || n < *levelsWished) *levelsWished = n;
              break;
            }
        continue;
      }
      // What the next rebirth asks for comes first, then the yield.
      if (std::pair(isWanted, yield) > std::pair(bestWanted, bestYield)) {
        bestWanted = isWanted;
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
    case Goal::Unplace: {
      const auto slots = Slots(map->basePlayer);
      const MOX_BasePutBrainrot* s =
          slot_ >= 0 && static_cast<size_t>(slot_) < slots.size() ? slots[static_cast<size_t>(slot_)] : nullptr;
      if (!s || !s->brainrot || !s->brainrot->pickInteractive || player->IsHaveBrainrotHand()) {
        SetGoal(Goal::Idle, dest_);  // picked up (or gone): the next decision places the better one
        return;
      }
      if (TapSignFrom(dest_, s->brainrot->pickInteractive->gameObject())) SetGoal(Goal::Idle, dest_);
      return;
    }
    case Goal::OpenBlock: {
      const auto slots = Slots(map->basePlayer);
      const MOX_BasePutBrainrot* s =
          slot_ >= 0 && static_cast<size_t>(slot_) < slots.size() ? slots[static_cast<size_t>(slot_)] : nullptr;
      const MOX_Brainrot* unit = s ? s->brainrot : nullptr;
      if (!unit || !unit->IsLucky || unit->isRolling || !unit->openLuckyBlockInteractive) {
        if (unit && unit->isRolling && step_ >= 2) ++counts_.blocks;
        SetGoal(Goal::Idle, dest_);
        return;
      }
      if (TapSignFrom(dest_, unit->openLuckyBlockInteractive->gameObject())) {
        if (unit->isRolling) ++counts_.blocks;
        SetGoal(Goal::Idle, dest_);
      }
      return;
    }
    case Goal::Circle: {
      // The offer in the circle visited now: a spawn circle's brainrot or the coil gift's gear.
      const CircleOffer o = OfferOf(circleKind_, circle_);
      const AdManager* ads = AdManager::Ins;
      if (!o.zone || !ads || o.token != circleOffer_) {  // given (or replaced): done here
        if (o.zone && step_ >= 1 && (circleKind_ == 2 || circleAds_ + 1 >= circleNeed_))
          ++(circleKind_ == 0 ? counts_.circles : circleKind_ == 1 ? counts_.coils : counts_.stands);
        fingers_.LiftAll();
        SetGoal(Goal::Idle, dest_);
        return;
      }
      circleAds_ = o.adsWatched;
      circleNeed_ = o.adsNeeded;
      if (step_ == 0) {
        if (WalkToward(dest_, 0.6f)) {
          step_ = 1;
          stepSince_ = now;
        }
        return;
      }
      fingers_.Lift();
      if (now - goalSince_ > 240.0 || o.timeLeft <= 0) {  // (a stand's roll takes about 7 s)
        SetGoal(Goal::Idle, dest_);
        return;
      }
      // Between advertisements: the next one through the circle's sign, once one is loaded (a
      // stand that is rolling takes none).
      if (o.busy || ads->triggerCompleteMethod || (o.adsNeeded > 0 && !ads->IsRewardVideoAvailable())) {
        stepSince_ = now;
        return;
      }
      if (step_ == 1 && now - stepSince_ >= 2.0 && fingers_.TurnToward(o.sign) && fingers_.TapWorld(CenterOf(o.sign))) {
        step_ = 2;
        stepSince_ = now;
      }
      if (step_ == 2 && !fingers_.Tapping()) step_ = 1;
      return;
    }
    case Goal::UnlockHead: {
      MOX_UnlockMiniZone* lock =
          lock_ >= 0 && static_cast<size_t>(lock_) < map->unlockMiniZones.size() ? map->unlockMiniZones[static_cast<size_t>(lock_)] : nullptr;
      if (!lock || lock->isUnlock || !lock->unlockInteractive) {
        if (lock && lock->isUnlock && step_ >= 2) ++counts_.heads;
        SetGoal(Goal::Idle, dest_);
        return;
      }
      if (!TapSignFrom(dest_, lock->unlockInteractive->gameObject())) return;
      if (lock->isUnlock)
        ++counts_.heads;
      else
        headRestUntil_ = now + 60.0;
      SetGoal(Goal::Idle, dest_);
      return;
    }
    case Goal::Rebirth:
      // The HUD's rebirth button opens the window, which is then handled before Act runs.
      if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) OpenFromHud(hud->rebirthBtn, rebirthRestUntil_, false, now);
      return;
    case Goal::Speed:
      // The HUD's speed button opens the speed window, which is then handled before Act runs.
      if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance()) OpenFromHud(hud->upgradeSpeedBtn, speedRestUntil_, true, now);
      return;
    case Goal::Sell:
    case Goal::Shop:
      // The window opens after the zone's ring; its window is then handled before Act runs.
      if (step_ == 0) {
        if (WalkToward(dest_, 0.8f)) {
          step_ = 1;
          stepSince_ = now;
        }
        return;
      }
      fingers_.Lift();
      if (now - stepSince_ > 6.0) {  // no window came up
        (goal_ == Goal::Shop ? shopRestUntil_ : sellRestUntil_) = now + 120.0;
        SetGoal(Goal::Idle, dest_);
      }
      return;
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
