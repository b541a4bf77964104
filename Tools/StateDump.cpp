#include "StateDump.h"

#include <fmt/format.h>

#include <fstream>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Storage/PrefStore.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_SavePref.h"

namespace StateDump {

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
