/*
 * Builds one JSON snapshot of the running game out of its managers and object registries, and
 * writes such a value to disk. Capture fills a single object key by key and hands most sections to
 * small builders, which either receive the map or HUD pointer it looked up or find their own
 * singleton. The builders test for missing objects and put a placeholder such as null, zero or an
 * empty array in their place, which lets a dump be taken in a scene without a map, player or HUD.
 * Prefs stands apart and lists stored keys instead of live objects. Write accepts any finished
 * value and depends on none of its fields.
 */
#include "StateDump.h"
#include "OfferZonesDump.h"

#include "DumpProgress.h"

#include "BookAndSellDump.h"

#include "GearDump.h"
#include "LooksDump.h"
#include "TutorialDump.h"
#include "NotificationsDump.h"
#include "RewardsDump_Online.h"
#include "RewardsDump_Offline.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Registry.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Storage/PrefStore.h"
#include "Engine/Storage/PrivateFile.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "Engine/Render/TextDraw.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Event/InGame/MOX_CollectCoinZone.h"
#include "Event/MOX_DelayEffectInZone.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "Bot/MOX_Boss.h"
#include "Bot/MOX_BossWakeUp.h"
#include "Bot/MOX_WakeBossZone.h"
#include "Bot/MOX_BotAIController.h"
#include "Bot/MOX_BotAIMovement.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_LeaderBoard.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "SupportChange/MOX_SavePref.h"
#include "UI/MOX_CanvasManager.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Event/UI/MOX_NotifyText.h"
#include "UI/Popup/MOX_IPopup.h"
#include "UI/Popup/MOX_RevivePopup.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_InventoryItemController.h"

namespace StateDump {
namespace {

using Value = Engine::Json::Value;

// Gives [x, y, z] rounded to three decimals, so 1.23456 becomes 1235 / 1000 = 1.235 and tiny float
// noise does not change the dump.
Value Vec(const glm::vec3& v) {
  Value a = Value::array();
  for (int i = 0; i < 3; ++i) a.push_back(Engine::Json::ToValue(std::round(v[i] * 1000.f) / 1000.f));
  return a;
}

// Declared ahead because BotBases needs it before its definition further down.
const MOX_BotAIController* BotOf(const MOX_BaseManager* base);

// Every state other than Chase is reported as "idle", including one added to the enum later.
const char* BossStateName(MOX_Boss::State s) { return s == MOX_Boss::State::Chase ? "chase" : "idle"; }

// The words are shared with the other dumps where the meaning is the same: "chase" as for room
// bosses, "wander" as for bots. The switch has no default, so a compiler can warn about an
// unhandled enumerator; the return after it covers a value outside the enum.
const char* SleepingBossStateName(MOX_BossState s) {
  switch (s) {
    case MOX_BossState::None: return "none";
    case MOX_BossState::Sleep: return "sleep";
    case MOX_BossState::Awake: return "awake";
    case MOX_BossState::Chasing: return "chase";
    case MOX_BossState::Attack: return "attack";
    case MOX_BossState::WalkRandom: return "wander";
  }
  return "none";
}

const char* BotStateName(MOX_BotState s) {
  switch (s) {
    case MOX_BotState::None: return "none";
    case MOX_BotState::Wander: return "wander";
    case MOX_BotState::Stunned: return "stunned";
  }
  return "none";
}

// Who a boss chases: "player", another object's name, or null.
Value TargetOf(const Engine::Transform* target) {
  if (!target) return nullptr;
  const auto* gm = MOX_GameManager::Existing();
  // Compared by address, so the player is reported as "player" whatever its object is called.
  // Without a manager or player the target falls through to its object name.
  if (gm && gm->playerBehaviour && target == gm->playerBehaviour->transform()) return "player";
  return target->gameObject()->name();
}

// Null when the unit or its data is missing. Rank and luck belong to the unit in the world, while
// the other fields come from its data, so both are needed for a full entry.
Value BrainrotOf(const MOX_Brainrot* unit) {
  if (!unit || !unit->brainrotData) return nullptr;
  const MOX_BrainrotData& r = *unit->brainrotData;
  Value b = Value::object();
  b["id"] = r.idBrainrot;
  b["name"] = r.nameBrainrot;
  b["level"] = r.level;
  b["rank"] = unit->idxRank;
  b["variant"] = r.typeVariant;
  b["productivity"] = r.ProductivityCur();
  b["lucky"] = unit->IsLucky;
  return b;
}

// A base's slots in slot-index order, from both of its lists (a bot's slots stay in the list of
// locked slots, a player's unlocked slots move to the other one).
std::vector<const MOX_BasePutBrainrot*> SlotsInOrder(const MOX_BaseManager* base, size_t count) {
  // Positions start as null and stay so when no slot claims them; callers must test each one.
  std::vector<const MOX_BasePutBrainrot*> slots(count, nullptr);
  // The unlocked list is read first and a filled position is not overwritten, so an unlocked slot
  // wins over a locked one with the same index. With a count of 3 and slots indexed 2 and 0, the
  // result is [slot 0, null, slot 2]. Negative indices and those at or above the count are dropped
  // before they are used as a subscript.
  for (const auto* list : {&base->listBasePutBrainrotUnlock, &base->listBasePutBrainrotLock})
    for (const MOX_BasePutBrainrot* s : *list)
      if (s && s->idxInBaseManager >= 0 && static_cast<size_t>(s->idxInBaseManager) < count &&
          !slots[s->idxInBaseManager])
        slots[s->idxInBaseManager] = s;
  return slots;
}

// The player's base: one entry per slot in slot order, and the yield per second of the whole base.
Value PlayerBase(const MOX_BaseManager* base) {
  Value d = Value::object();
  d["slots"] = Value::array();
  d["totalPerSecond"] = base ? base->totalProfitPerSecond : 0;
  // Without a base the result still has both keys: an empty slot array and a total of 0.
  if (!base) return d;
  // The list of slot states sets the count, so slots[i] is in range for each state and both
  // describe the same index.
  const auto slots = SlotsInOrder(base, base->listBasePutUnlocked.size());
  for (size_t i = 0; i < base->listBasePutUnlocked.size(); ++i) {
    Value slot = Value::object();
    slot["index"] = static_cast<int>(i);
    slot["state"] = base->listBasePutUnlocked[i];
    const MOX_BasePutBrainrot* s = slots[i];
    // A missing slot object and an empty slot both give null here; the state above is written
    // either way.
    slot["brainrot"] = s ? BrainrotOf(s->brainrot) : Value(nullptr);
    // 0 also stands for a slot that has no collect zone.
    slot["pending"] = s && s->collectCoinZone ? s->collectCoinZone->profit : 0;
    d["slots"].push_back(std::move(slot));
  }
  return d;
}

// Every bot's base: its owner's name, the brainrot id per slot (null when empty) and the ids alone.
Value BotBases(const MOX_MapController* map) {
  Value out = Value::array();
  if (!map) return out;
  for (const MOX_BaseManager* base : map->listBases) {
    // The player's base is left out, so a reader must match bases by "index", which is idBase, and
    // not by the position in this array.
    if (!base || !base->isBot) continue;
    Value b = Value::object();
    b["index"] = base->idBase;
    b["owner"] = base->factoryNameText ? base->factoryNameText->text() : "";
    b["slots"] = Value::array();
    b["brainrots"] = Value::array();
    // Both lists together bound the slot index. Five locked slots and one unlocked slot give
    // positions 0 to 5.
    const size_t count = base->listBasePutBrainrotLock.size() + base->listBasePutBrainrotUnlock.size();
    for (const MOX_BasePutBrainrot* s : SlotsInOrder(base, count)) {
      // A position that no slot claims adds nothing, so a null in "slots" means a slot that exists
      // and holds no brainrot.
      if (!s) continue;
      if (s->brainrot && s->brainrot->brainrotData) {
        b["slots"].push_back(s->brainrot->brainrotData->idBrainrot);
        b["brainrots"].push_back(s->brainrot->brainrotData->idBrainrot);
      } else {
        b["slots"].push_back(nullptr);
      }
    }
    const MOX_BotAIController* bot = BotOf(base);
    // Null for both state and position tells a base without a walking bot from a bot whose state
    // is "none".
    b["state"] = bot ? Value(BotStateName(bot->currentState)) : Value(nullptr);
    b["position"] = bot ? Vec(bot->transform()->position()) : Value(nullptr);
    out.push_back(std::move(b));
  }
  return out;
}

// Every head room: its brainrots in display order, each with its replacement countdown.
Value HeadRooms(const MOX_MapController* map) {
  Value out = Value::array();
  if (!map) return out;
  for (size_t i = 0; i < map->headRooms.size(); ++i) {
    const MOX_MiniHeadRoom* room = map->headRooms[i];
    Value r = Value::object();
    // A null room still gets an entry, which keeps "index" equal to the position in the array.
    r["index"] = static_cast<int>(i);
    // The number of spawn points, not of units; compare it with the length of "brainrots" to see
    // how full the room is.
    r["places"] = room ? static_cast<int>(room->posSpawnBrainrot.size()) : 0;
    r["brainrots"] = Value::array();
    if (room)
      for (const MOX_Brainrot* unit : room->listBrainrot) {
        if (!unit) continue;
        Value b = BrainrotOf(unit);
        // A unit without data comes back as null. It is turned into an object so that the
        // countdown and carried flag can still be reported for it.
        if (b.is_null()) b = Value::object();
        b["countdown"] = unit->timeCountDown;
        // Carried is inferred from the missing model; there is no separate flag read here.
        b["carried"] = !unit->modelBrainrot;
        r["brainrots"].push_back(std::move(b));
      }
    out.push_back(std::move(r));
  }
  return out;
}

// The player: where it stands, how fast it walks, what it carries or holds, and whether it lives.
Value Player() {
  const auto* gm = MOX_GameManager::Existing();
  const MOX_PlayerProcessing* p = gm ? gm->playerBehaviour : nullptr;
  // The whole section is null without a player, so a condition on one of its fields has nothing to
  // read.
  if (!p) return nullptr;
  Value d = Value::object();
  d["position"] = Vec(p->transform()->position());
  d["speed"] = p->playerMove ? Engine::Json::ToValue(p->playerMove->MoveSpeed()) : Value(0);
  // Both cases below read the same dataBrainrotInHand, and isGet decides which one applies: set
  // means carrying, clear together with isHaveBrainrotHand means inHand. At most one of the two
  // keys is therefore non-null.
  if (p->isGet && p->dataBrainrotInHand) {
    Value c = Value::object();
    c["id"] = p->dataBrainrotInHand->idBrainrot;
    c["room"] = p->idZoneGetBrainrot;
    d["carrying"] = std::move(c);
  } else {
    d["carrying"] = nullptr;
  }
  if (!p->isGet && p->isHaveBrainrotHand && p->dataBrainrotInHand) {
    Value h = Value::object();
    h["id"] = p->dataBrainrotInHand->idBrainrot;
    h["name"] = p->dataBrainrotInHand->nameBrainrot;
    d["inHand"] = std::move(h);
  } else {
    d["inHand"] = nullptr;
  }
  d["inSafeZone"] = p->isInSaveZone;
  d["alive"] = p->IsAlive();
  d["skin"] = PlayerSkin(p);
  // False as well when the player has no move controller.
  d["knockedDown"] = p->playerMove && p->playerMove->isSlaped;
  return d;
}

// The inventory bar, entry by entry: type (0 brainrot, 1 hand attack, 2 spring speed), the item's
// id, its name (the brainrot's, or the gear template's), rank and whether it is in use.
Value Inventory() {
  Value d = Value::object();
  d["items"] = Value::array();
  const auto* inv = MOX_InventoryItemController::Existing();
  // Without the controller only the empty "items" array is present; "width" is added at the end
  // and is absent here.
  if (!inv) return d;
  for (size_t i = 0; i < inv->dataItemsInventoryOwned._list.size(); ++i) {
    const MOX_ItemData& r = inv->dataItemsInventoryOwned._list[i];
    Value item = Value::object();
    item["type"] = static_cast<int32_t>(r._type);
    item["id"] = r._idItem;
    // Stays empty when no brainrot data or matching template is found.
    std::string name;
    if (r._type == MOX_ItemType::brainrot) {
      if (r._brainrotData) name = r._brainrotData->nameBrainrot;
    } else {
      // Type and id must both match, because the id alone is not compared across types. The scan
      // runs to the end, so the last matching template gives the name.
      for (const auto& t : inv->dataItemGear.priorities)
        if (t.data._type == r._type && t.data._idItem == r._idItem) name = t.name;
    }
    item["name"] = name;
    item["rank"] = r._idxRank;
    // Bar entries are paired with owned items by position. The bar list may be shorter than the
    // owned list, hence the bounds check; an item without an entry counts as not in use.
    const MOX_ItemInventory* entry = i < inv->listItemInventory.size() ? inv->listItemInventory[i] : nullptr;
    item["inUse"] = entry && entry->isUsed;
    d["items"].push_back(std::move(item));
  }
  // Measured for the number of bar entries, which can differ from the number of owned items.
  d["width"] = Engine::Json::ToValue(inv->BarWidth(static_cast<int32_t>(inv->listItemInventory.size())));
  return d;
}

// Every head room's boss (by room) and every sleeping boss: state, target and position.
Value Bosses(const MOX_MapController* map) {
  // Room bosses come first in room order, then the sleeping ones in hierarchy order. Only the
  // first group needs the map, so sleeping bosses are listed even without one.
  Value out = Value::array();
  if (map)
    for (size_t i = 0; i < map->headRooms.size(); ++i) {
      const MOX_MiniHeadRoom* room = map->headRooms[i];
      const MOX_Boss* boss = room ? room->bossRoom : nullptr;
      // Rooms without a boss are skipped, so "room" and not the array position tells which room a
      // boss belongs to.
      if (!boss) continue;
      Value b = Value::object();
      b["room"] = static_cast<int>(i);
      b["kind"] = "room";
      b["state"] = BossStateName(boss->currentState);
      b["target"] = TargetOf(boss->target);
      b["position"] = Vec(boss->transform()->position());
      out.push_back(std::move(b));
    }
  for (const MOX_BossWakeUp* boss : Engine::Registry<MOX_BossWakeUp>::InHierarchyOrder()) {
    Value b = Value::object();
    // Null because a sleeping boss is not tied to a head room; "name" identifies it instead.
    b["room"] = nullptr;
    b["kind"] = "sleeping";
    b["name"] = boss->gameObject()->name();
    b["state"] = SleepingBossStateName(boss->curState);
    b["target"] = TargetOf(boss->target);
    b["position"] = Vec(boss->transform()->position());
    // More than one zone may point at the same boss, and a single stirring zone is enough to set
    // this.
    b["stirring"] = false;
    for (const MOX_WakeBossZone* zone : Engine::Registry<MOX_WakeBossZone>::Items())
      if (zone->boss == boss && zone->Stirring()) b["stirring"] = true;
    b["wandered"] = Engine::Json::ToValue(boss->randomWalkTimer);
    b["forcedAsleep"] = boss->isSleepHowever;
    out.push_back(std::move(b));
  }
  return out;
}

// The bot walking for a base, if any.
const MOX_BotAIController* BotOf(const MOX_BaseManager* base) {
  // Ownership is tested by comparing base pointers. Bots that only wander are excluded even if
  // they have a base set, since they are listed under "wanderers"; the first match in hierarchy
  // order wins.
  for (const MOX_BotAIController* bot : Engine::Registry<MOX_BotAIController>::InHierarchyOrder())
    if (bot->botMovement && bot->botMovement->baseOwner == base && !bot->isBotOnlyWander) return bot;
  return nullptr;
}

// Coil wanderers: bots that belong to no base.
Value Wanderers() {
  Value out = Value::array();
  for (const MOX_BotAIController* bot : Engine::Registry<MOX_BotAIController>::InHierarchyOrder()) {
    if (!bot->isBotOnlyWander) continue;
    Value b = Value::object();
    // The name is read from the bot's label and is empty when it has none.
    b["name"] = bot->botMovement && bot->botMovement->name ? bot->botMovement->name->text() : "";
    b["state"] = BotStateName(bot->currentState);
    b["position"] = Vec(bot->transform()->position());
    out.push_back(std::move(b));
  }
  return out;
}

// All four keys are written before the HUD check, so their set is the same with and without a HUD.
Value Popups(const MOX_CanvasManager* hud) {
  Value p = Value::object();
  p["revive"] = hud && hud->revivePopup && hud->revivePopup->isShow;
  p["queue"] = Value::array();
  p["onScreen"] = nullptr;
  p["isProcessing"] = hud && hud->isProcessing;
  if (!hud) return p;
  // Entries whose handle gives no popup are left out, so this array can be shorter than the queue
  // itself.
  for (const auto& w : hud->queuePopup)
    if (const MOX_IPopup* popup = w.Get()) p["queue"].push_back(popup->gameObject()->name());
  // Asked of the HUD separately from the queue; stays null when no popup is shown.
  if (const MOX_IPopup* shown = hud->ShownPopup()) p["onScreen"] = shown->gameObject()->name();
  return p;
}

// "shown" holds object names, so an entry can be used directly as the target of a scripted press
// by name.
Value Hud(const MOX_CanvasManager* hud) {
  Value h = Value::object();
  h["shown"] = Value::array();
  h["sleepBoss"] = hud ? hud->SleepBossSecondsLeft() : 0;
  h["carpet"] = hud ? hud->CarpetSecondsLeft() : 0;
  h["isUseBoosterSleepBoss"] = hud && hud->isUseBoosterSleepBoss;
  h["slowMode"] = hud && hud->IsSlowMode();
  if (!hud) return h;
  // The order here is the order of "shown", not the layout on screen. The last two members are
  // components and must be tested for null before their object is taken; the others are objects
  // already and are tested in the loop.
  const Engine::GameObject* buttons[] = {
      hud->jumpBtn, hud->attackBtn, hud->dropBtn, hud->moveCarpetGroup, hud->teleBaseBtn, hud->teleShopBtn,
      hud->teleBaseAdBtn, hud->settingBtn, hud->colectionBtn, hud->rebirthBtn, hud->iconNotiRebirth, hud->tutRebirth,
      hud->upgradeSpeedBtn, hud->onlineRwBtn, hud->btnSwitchCam, hud->slowModeBtn,
      hud->SleepBossBtn ? hud->SleepBossBtn->gameObject() : nullptr, hud->CarpetBtn ? hud->CarpetBtn->gameObject() : nullptr};
  for (const Engine::GameObject* b : buttons)
    if (b && b->activeInHierarchy()) h["shown"].push_back(b->name());
  return h;
}

// The notice on screen: the HUD's notice line, else the reward-failed notice while it plays, else null.
Value Notice(const MOX_CanvasManager* hud) {
  // A non-empty notice line wins even while the reward-failed notice plays; an empty one falls
  // through to it.
  if (const auto* line = Engine::Registry<MOX_NotifyText>::First(); line && !line->ShownText().empty())
    return line->ShownText();
  // The loop returns on its first pass, so the first text child supplies the notice. With no text
  // child the result is null.
  if (hud && hud->IsShowingRwFail() && hud->showRWFailGO)
    for (const Engine::UI::Text* t : hud->showRWFailGO->GetComponentsInChildren<Engine::UI::Text>()) return t->text();
  return nullptr;
}

// Describes only the first registered ring. Without one the placeholders are type and listener -1,
// delay 0 and arc 360, so check "type" before trusting the rest.
Value Zones() {
  Value z = Value::object();
  const auto* ring = Engine::Registry<MOX_DelayEffectInZone>::First();
  z["ringRunning"] = ring && ring->isLoading;
  z["type"] = ring ? static_cast<int32_t>(ring->_type) : -1;
  z["idListener"] = ring ? ring->_idListen : -1;
  z["delay"] = ring ? Engine::Json::ToValue(ring->_timeDelay) : Value(0);
  z["arc"] = ring ? Engine::Json::ToValue(ring->fillAmount) : Value(360);
  return z;
}

// The world leaderboard's rows in order, and the player's rank; null without a board.
Value LeaderBoard() {
  const auto* board = Engine::Registry<MOX_LeaderBoard>::First();
  if (!board) return nullptr;
  Value b = Value::object();
  b["rankPlayer"] = board->rankPlayer;
  b["rows"] = Value::array();
  // Null rows are dropped; "rank" comes from the row itself and not from its position.
  for (const auto& row : board->data)
    if (row) b["rows"].push_back({{"rank", row->rank}, {"name", row->playerName}, {"score", row->score}});
  return b;
}

// Where the world labels of the last drawn frame stood on screen: the label's object path, its
// text and [x0, y0, x1, y1] in pixels from the bottom-left. Empty when nothing was drawn.
Value DrawnLabels() {
  Value list = Value::array();
  for (const auto& d : Engine::Render::TextDraw::LastDrawnLabels()) {
    const Engine::UI::WorldText* t = d.text.Get();
    // Labels are held by handle from the last drawn frame, and one that no longer resolves is
    // skipped.
    if (!t) continue;
    std::string path = t->gameObject()->name();
    // The path grows from the label upwards by putting each parent in front: "Text" becomes
    // "Sign/Text", then "Room0/Sign/Text". It ends at the root and has the form that script steps
    // accept as a name.
    for (const Engine::Transform* p = t->transform()->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
    list.push_back({{"path", path}, {"text", t->PlainText()},
                    {"rect", {d.rect.min.x, d.rect.min.y, d.rect.max.x, d.rect.max.y}}});
  }
  return list;
}

}  // namespace

// Each top-level key is set on every call, whatever is loaded, so readers can rely on it being
// present and test its value.
Engine::Json::Value Capture() {
  Engine::Json::Value d = Engine::Json::Value::object();
  auto* scene = Engine::SceneManager::GetActiveScene();
  d["scene"] = scene ? scene->name() : "";
  d["gameTime"] = Engine::Time::GameTime();
  d["realTime"] = Engine::Time::RealtimeSinceStartup();
  d["frame"] = Engine::Time::FrameCount();
  d["money"] = MOX_SavePref::GetMoney();

  // The reference points into d and is used up before the next key is added to d, so it need not
  // survive an insertion. The sections below that take references keep the same order.
  auto& rc = d["remoteConfig"];
  rc = Engine::Json::Value::object();
  rc["fetchComplete"] = RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete();
  rc["entries"] = Engine::Json::Value::array();
  if (RemoteConfigManager::Ins)
    for (const auto& e : RemoteConfigManager::Ins->RemoteData) rc["entries"].push_back(e.Data);

  auto& ads = d["ads"];
  ads = Engine::Json::Value::object();
  // Without an ad manager the flags read false and the counters 0, which looks the same as a
  // manager that has shown nothing yet.
  const AdManager* am = AdManager::Ins;
  ads["inited"] = am && am->isAdsInited;
  ads["canInitServices"] = am && am->CanInitServices;
  ads["showFirstOpen"] = am && am->showFirstOpen;
  ads["showedFirstOpen"] = am && am->showedFirstOpen;
  ads["offAds"] = am && am->curSetting.IsOffAds;
  ads["numInterShowed"] = am ? am->numInterShowed : 0;
  ads["numRewardShowed"] = am ? am->numRewardShowed : 0;
  ads["numAOAShowed"] = am ? am->numAOAShowed : 0;

  auto& an = d["analytics"];
  an = Engine::Json::Value::object();
  an["sent"] = LogEventManager::Ins ? LogEventManager::Ins->SentCount() : 0;
  an["held"] = LogEventManager::Ins ? LogEventManager::Ins->HeldCount() : 0;

  const MOX_MapController* map = MOX_MapController::Ins;
  // The null check on the map happens here; PlayerBase then handles a null base itself.
  d["base"] = PlayerBase(map ? map->basePlayer : nullptr);
  d["bots"] = BotBases(map);
  d["headRooms"] = HeadRooms(map);
  d["miniZones"] = MiniZones();
  d["spawnCircles"] = SpawnCircles();
  d["luckyBlocks"] = LuckyBlocks();
  d["zones"] = Zones();
  d["player"] = Player();
  d["inventory"] = Inventory();
  d["bosses"] = Bosses(map);
  d["wanderers"] = Wanderers();
  const auto* hud = MOX_CanvasManager::Existing();
  d["popups"] = Popups(hud);
  d["hud"] = Hud(hud);
  d["notice"] = Notice(hud);
  d["speed"] = Speed();
  d["rebirth"] = Rebirth();
  // The gear section reads from the HUD's shop popup, so it has to come after the HUD lookup.
  d["gear"] = Gear(hud ? hud->gearShopPopup : nullptr);
  d["coilGift"] = CoilGift();
  d["tutorial"] = Tutorial();
  d["leaderBoard"] = LeaderBoard();
  d["collection"] = Collection();
  d["sell"] = SellWindow();
  auto& rewards = d["rewards"];
  rewards = Engine::Json::Value::object();
  rewards["online"] = RewardsOnline();
  rewards["breakTime"] = RewardsBreakTime();
  rewards["offline"] = RewardsOffline();
  rewards["daily"] = RewardsDaily();
  d["labels"] = DrawnLabels();
  d["notifications"] = Notifications();

  const MOX_AudioManagerGame* audio = MOX_AudioManagerGame::Existing();
  auto& au = d["audio"];
  au = Engine::Json::Value::object();
  // Without an audio manager the stored settings stand in, where the value 1 means on.
  au["music"] = audio ? audio->RunMusic() : MOX_SavePref::GetMusic() == 1;
  au["sfx"] = audio ? audio->RunSfx() : MOX_SavePref::GetSfx() == 1;
  au["played"] = Engine::Json::Value::object();
  // Play counts exist only in the live manager, so the object stays empty without it.
  if (audio)
    for (const auto& [name, count] : audio->playedCount) au["played"][name] = count;
  return d;
}

bool Write(const Engine::Json::Value& dump, const std::filesystem::path& file, std::string& error) {
  // A dump written into the data folder is private like everything else there.
  std::error_code sameEc;
  // An empty data path skips the comparison and takes the ordinary route below.
  const auto data = Engine::Application::PersistentDataPath();
  // The file is made absolute first because a bare "dump.json" has no parent folder to compare.
  // equivalent() compares the folders themselves, so a different spelling or a symbolic link still
  // matches. With the error code, a folder that does not exist gives false instead of an
  // exception.
  if (!data.empty() && std::filesystem::equivalent(std::filesystem::absolute(file).parent_path(), data, sameEc)) {
    if (Engine::PrivateFile::WriteAtomically(file, Engine::Json::Dump(dump, 2) + '\n', error)) return true;
    error = "state dump: " + error;
    return false;
  }
  std::filesystem::path tmp = file;
  // The temporary file sits beside the target, "out.json.tmp" for "out.json", so the rename stays
  // within one folder.
  tmp += ".tmp";
  {
    // The stream lives in its own block so that it is closed before the rename; some systems
    // refuse to move an open file.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = fmt::format("state dump: cannot write {}", tmp.string());
      return false;
    }
    out << Engine::Json::Dump(dump, 2) << '\n';
    // Pushes buffered bytes out now, so a full disk shows in the stream state tested next. Left to
    // the destructor, such a failure would go unnoticed and a cut-off file would be moved into
    // place.
    out.flush();
    if (!out) {
      error = fmt::format("state dump: writing {} failed", tmp.string());
      // A failed cleanup is not reported, so the error text keeps the write failure that matters.
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);
      return false;
    }
  }
  std::error_code ec;
  // The target is replaced only at this point; until then a previous dump stays as it was.
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    // The message must be built before the removal below, which reuses ec and would overwrite the
    // reason for the failed move.
    error = fmt::format("state dump: cannot move {} to {}: {}", tmp.string(), file.string(), ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

Engine::Json::Value Prefs() {
  Engine::Json::Value out = Engine::Json::Value::object();
  for (const auto& e : Engine::PrefStore::Instance().Entries()) {
    Engine::Json::Value item = Engine::Json::Value::object();
    // The entry's type selects the one field that is read: i, f or s. The type is written next to
    // the value because JSON alone may not tell an int from a whole float such as 2.0.
    switch (e.type) {
      case Engine::PrefStore::Entry::Type::Int:
        item["type"] = "int";
        item["value"] = e.i;
        break;
      case Engine::PrefStore::Entry::Type::Float:
        item["type"] = "float";
        item["value"] = Engine::Json::ToValue(e.f);
        break;
      case Engine::PrefStore::Entry::Type::String:
        item["type"] = "string";
        item["value"] = e.s;
        break;
    }
    out[e.key] = std::move(item);
  }
  return out;
}

}  // namespace StateDump
