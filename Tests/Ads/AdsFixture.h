#pragma once
// A fresh engine with a scripted ad network installed, an in-memory preference store and the
// ad manager built the way the loading scene builds it (settings filled after AddComponent).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../Core/CoreFixture.h"
#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/Attribution.h"
#include "Engine/Services/ScriptedAdNetwork.h"
#include "Engine/Storage/PrefStore.h"
#include "ServiceHub.h"

class AdsFixture : public CoreFixture {
 protected:
  using Net = Engine::Ads::ScriptedAdNetwork;
  using Format = Engine::Ads::Format;

  Net* net = nullptr;
  std::vector<std::string> errors;  // error lines written during the test
  int sink_ = 0;

  void SetUp() override {
    CoreFixture::SetUp();
    ServiceHub::Reset();
    Engine::PrefStore::Instance().OpenInMemory();
    Engine::Attribution::Service::Instance().Stop();
    Engine::Clock::UseSystem();
    Engine::Log::SetQuiet(true);
    sink_ = Engine::Log::AddSink([this](Engine::Log::Level level, std::string_view line) {
      if (level == Engine::Log::Level::Error) errors.emplace_back(line);
    });
    InstallNetwork();
  }

  void InstallNetwork() {
    auto n = std::make_unique<Net>();
    net = n.get();
    ServiceHub::SetAdNetwork(std::move(n));
  }

  /// For a table of cases: a fresh engine, an empty store and a fresh network, so no case sees
  /// the calls, ready ads or stored settings that an earlier case left behind.
  void Restart() {
    Engine::Runtime::Reset();  // the old manager unbinds from the old network first
    Engine::PrefStore::Instance().OpenInMemory();
    InstallNetwork();
  }

  void TearDown() override {
    CoreFixture::TearDown();  // destroys the manager while its network is still installed
    ServiceHub::Reset();
    Engine::Attribution::Service::Instance().Stop();
    Engine::PrefStore::Instance().OpenInMemory();
    Engine::Log::RemoveSink(sink_);
    Engine::Log::SetQuiet(false);
  }

  /// The built-in record the tests start from: app-open off unless a test turns it on.
  static AdsRemoteSetting Setting() {
    AdsRemoteSetting s;
    s.IsShowBanner = true;
    return s;
  }
  static AdsIdSetting Ids() {
    AdsIdSetting ids;
    ids.ATTRIBUTION_APP_TOKEN = "token-for-tests-123";
    ids.SDK_KEY_MEDIATION = "headroom-house-ads";
    ids.BANNER_ID_MEDIATION = "t_banner";
    ids.FULL_ID_MEDIATION = "t_inter";
    ids.REWARD_ID_MEDIATION = "t_reward";
    ids.AOA_ID_MEDIATION = "t_aoa";
    ids.MREC_ID_MEDIATION = "t_mrec";
    return ids;
  }

  /// Creates the manager; its first frame runs on the next Frames() call.
  AdManager* Make(const AdsRemoteSetting& setting = Setting(), const AdsIdSetting& ids = Ids()) {
    auto* go = Engine::GameObject::Create("AdManager");
    auto* ad = go->AddComponent<AdManager>();
    ad->androidSetting = setting;
    ad->androidIdSetting = ids;
    ad->iosSetting = setting;
    ad->iosIdSetting = ids;
    return ad;
  }

  /// Creates the manager and runs the frames until the network has started and answered the first loads.
  AdManager* MakeStarted(const AdsRemoteSetting& setting = Setting(), const AdsIdSetting& ids = Ids()) {
    AdManager* ad = Make(setting, ids);
    Frames(3);
    return ad;
  }

  /// Number of Show calls of the format with this placement.
  int Shows(Format f, const std::string& placement) const {
    int n = 0;
    for (const auto& c : net->Calls())
      if (c.op == "Show" && c.format == f && c.placement == placement) ++n;
    return n;
  }
  int Calls(const std::string& op) const {
    int n = 0;
    for (const auto& c : net->Calls())
      if (c.op == op) ++n;
    return n;
  }
};

/// Records what a bool callback received.
struct BoolAnswer {
  int calls = 0;
  bool last = false;
  std::function<void(bool)> Fn() {
    return [this](bool v) {
      ++calls;
      last = v;
    };
  }
};
