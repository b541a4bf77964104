#include "StateDump.h"

#include <fmt/format.h>

#include <fstream>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Storage/PrefStore.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Event/InGame/MOX_CollectCoinZone.h"
#include "Event/MOX_DelayEffectInZone.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "SupportChange/MOX_SavePref.h"

namespace StateDump {
namespace {

using Value = Engine::Json::Value;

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
  std::vector<const MOX_BasePutBrainrot*> slots(count, nullptr);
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
  if (!base) return d;
  const auto slots = SlotsInOrder(base, base->listBasePutUnlocked.size());
  for (size_t i = 0; i < base->listBasePutUnlocked.size(); ++i) {
    Value slot = Value::object();
    slot["index"] = static_cast<int>(i);
    slot["state"] = base->listBasePutUnlocked[i];
    const MOX_BasePutBrainrot* s = slots[i];
    slot["brainrot"] = s ? BrainrotOf(s->brainrot) : Value(nullptr);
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
    if (!base || !base->isBot) continue;
    Value b = Value::object();
    b["index"] = base->idBase;
    b["owner"] = base->factoryNameText ? base->factoryNameText->text() : "";
    b["slots"] = Value::array();
    b["brainrots"] = Value::array();
    const size_t count = base->listBasePutBrainrotLock.size() + base->listBasePutBrainrotUnlock.size();
    for (const MOX_BasePutBrainrot* s : SlotsInOrder(base, count)) {
      if (!s) continue;
      if (s->brainrot && s->brainrot->brainrotData) {
        b["slots"].push_back(s->brainrot->brainrotData->idBrainrot);
        b["brainrots"].push_back(s->brainrot->brainrotData->idBrainrot);
      } else {
        b["slots"].push_back(nullptr);
      }
    }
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
    r["index"] = static_cast<int>(i);
    r["places"] = room ? static_cast<int>(room->posSpawnBrainrot.size()) : 0;
    r["brainrots"] = Value::array();
    if (room)
      for (const MOX_Brainrot* unit : room->listBrainrot) {
        if (!unit) continue;
        Value b = BrainrotOf(unit);
        if (b.is_null()) b = Value::object();
        b["countdown"] = unit->timeCountDown;
        b["carried"] = !unit->modelBrainrot;
        r["brainrots"].push_back(std::move(b));
      }
    out.push_back(std::move(r));
  }
  return out;
}

Value Zones() {
  Value z = Value::object();
  const auto* ring = Engine::FindObjectOfType<MOX_DelayEffectInZone>(true);
  z["ringRunning"] = ring && ring->isLoading;
  z["type"] = ring ? static_cast<int32_t>(ring->_type) : -1;
  z["idListener"] = ring ? ring->_idListen : -1;
  z["delay"] = ring ? Engine::Json::ToValue(ring->_timeDelay) : Value(0);
  z["arc"] = ring ? Engine::Json::ToValue(ring->fillAmount) : Value(360);
  return z;
}

}  // namespace

Engine::Json::Value Capture() {
  Engine::Json::Value d = Engine::Json::Value::object();
  auto* scene = Engine::SceneManager::GetActiveScene();
  d["scene"] = scene ? scene->name() : "";
  d["gameTime"] = Engine::Time::GameTime();
  d["realTime"] = Engine::Time::RealtimeSinceStartup();
  d["frame"] = Engine::Time::FrameCount();
  d["money"] = MOX_SavePref::GetMoney();

  auto& rc = d["remoteConfig"];
  rc = Engine::Json::Value::object();
  rc["fetchComplete"] = RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete();
  rc["entries"] = Engine::Json::Value::array();
  if (RemoteConfigManager::Ins)
    for (const auto& e : RemoteConfigManager::Ins->RemoteData) rc["entries"].push_back(e.Data);

  auto& ads = d["ads"];
  ads = Engine::Json::Value::object();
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
  d["base"] = PlayerBase(map ? map->basePlayer : nullptr);
  d["bots"] = BotBases(map);
  d["headRooms"] = HeadRooms(map);
  d["zones"] = Zones();
  return d;
}

bool Write(const Engine::Json::Value& dump, const std::filesystem::path& file, std::string& error) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = fmt::format("state dump: cannot write {}", tmp.string());
      return false;
    }
    out << Engine::Json::Dump(dump, 2) << '\n';
    out.flush();
    if (!out) {
      error = fmt::format("state dump: writing {} failed", tmp.string());
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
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
