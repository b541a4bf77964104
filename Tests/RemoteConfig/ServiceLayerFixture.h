#pragma once
// A fresh engine plus the service layer's surroundings: an in-memory preference store, an analytics
// sink writing into a temporary folder (read back by AnalyticsEvents), no attribution, error lines
// captured, and helpers that build the remote-configuration manager, the ad manager (without an
// advertising network) and the configuration service pointed at a file:// JSON answer.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/Attribution.h"
#include "Engine/Storage/PrefStore.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "ServiceHub.h"
#include "Tests/Core/CoreFixture.h"

class ServiceLayerFixture : public CoreFixture {
 protected:
  std::filesystem::path dir;
  std::vector<std::string> errors;

  void SetUp() override {
    CoreFixture::SetUp();
    ClearInstances();
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() / fmt::format("headroom_rcla_{}_{}", ::getpid(), counter++);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Engine::PrefStore::Instance().OpenInMemory();
    ServiceHub::Reset();
    Engine::MainThread::SetWaitForBackground(true);
    Engine::Analytics::Sink::Instance().SetCollectionEnabled(true);
    Engine::Analytics::Sink::Instance().Open(dir / "analytics");
    Engine::Attribution::Service::Instance().Stop();
    Engine::Log::SetEnabled(true);
    Engine::Log::SetQuiet(true);
    sink_ = Engine::Log::AddSink([this](Engine::Log::Level level, std::string_view text) {
      if (level == Engine::Log::Level::Error) errors.emplace_back(text);
    });
  }

  void TearDown() override {
    Engine::MainThread::WaitIdle();
    CoreFixture::TearDown();
    ClearInstances();
    ServiceHub::Reset();
    Engine::Log::RemoveSink(sink_);
    Engine::Log::SetQuiet(false);
    Engine::Log::SetEnabled(true);
    Engine::Analytics::Sink::Instance().Close();
    Engine::Analytics::Sink::Instance().SetCollectionEnabled(true);
    Engine::Attribution::Service::Instance().Stop();
    Engine::MainThread::SetWaitForBackground(false);
    Engine::PrefStore::Instance().OpenInMemory();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  static void ClearInstances() {
    RemoteConfigManager::Ins = nullptr;
    LogEventManager::Ins = nullptr;
    AdManager::Ins = nullptr;
  }

  /// 37 String entries "e0".."e36" with defaults "d0".."d36".
  static std::vector<RemoteConfigData> PlainEntries() {
    std::vector<RemoteConfigData> v;
    for (int i = 0; i < RemoteConfigManager::kEntryCount; ++i)
      v.push_back({fmt::format("e{}", i), RemoteConfigDataType::String, fmt::format("d{}", i)});
    return v;
  }

  /// A manager whose entries are set before its Awake, as the scene builder does.
  static RemoteConfigManager* MakeManager(std::vector<RemoteConfigData> entries, const std::string& name = "RemoteConfig") {
    Engine::GameObject* go = Engine::GameObject::CreateInactive(name);
    auto* m = go->AddComponent<RemoteConfigManager>();
    m->RemoteData = std::move(entries);
    go->SetActive(true);
    return m;
  }

  /// A manager whose fetch has completed, with the given entries (no service involved).
  static RemoteConfigManager* MakeCompleteManager(std::vector<RemoteConfigData> entries) {
    RemoteConfigManager* m = MakeManager(std::move(entries));
    m->IsFetchComplete(true);
    return m;
  }

  /// The ad manager without an advertising network; `canInit` sets CanInitServices at once.
  static AdManager* MakeAdManager(bool canInit) {
    auto* ad = Engine::GameObject::Create("Ads")->AddComponent<AdManager>();
    ad->CanInitServices = canInit;
    return ad;
  }

  static LogEventManager* MakeLogManager(const std::string& name = "LogEvent") {
    return Engine::GameObject::Create(name)->AddComponent<LogEventManager>();
  }

  /// Writes `body` to a file and returns its file:// address.
  std::string ServeFile(const std::string& body, const std::string& file = "config.json") {
    std::filesystem::path p = dir / file;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << body;
    return "file://" + p.string();
  }

  /// An address nothing answers at.
  std::string DeadUrl() const { return "file://" + (dir / "nothing-here.json").string(); }

  Engine::RemoteConfig::Service* InstallService(const std::string& url, bool dependenciesAvailable = true) {
    Engine::RemoteConfig::Options o;
    o.url = url;
    o.dataDir = dir / "rc";
    o.dependenciesAvailable = dependenciesAvailable;
    ServiceHub::SetRemoteConfig(std::make_unique<Engine::RemoteConfig::Service>(o));
    return ServiceHub::RemoteConfig();
  }

  /// Runs frames until the manager reports its fetch complete; false if it never does within `maxFrames`.
  static bool RunUntilComplete(int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete()) return true;
      Frames(1);
    }
    return RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete();
  }

  /// The analytics events written so far, in order (each {"name", "params", "gameTime", ...}).
  static std::vector<nlohmann::ordered_json> AnalyticsEvents(const std::string& kind = "event") {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(Engine::Analytics::Sink::Instance().FilePath());
    std::string line;
    while (std::getline(in, line)) {
      auto j = nlohmann::ordered_json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.value("kind", "") == kind) out.push_back(std::move(j));
    }
    return out;
  }

  static std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (auto& e : AnalyticsEvents()) names.push_back(e["name"].get<std::string>());
    return names;
  }

  bool HasErrorContaining(const std::string& a, const std::string& b = "") const {
    for (auto& e : errors)
      if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
    return false;
  }

 private:
  int sink_ = 0;
};
