#pragma once
// A fresh engine, an in-memory store, a HUD with its wallet, an optional configuration answer and
// the error lines the game writes: enough of the game scene for one economy window at a time.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Storage/PrefStore.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_SavePref.h"
#include "Tests/Core/CoreFixture.h"
#include "Tests/Support/ErrorLines.h"
#include "UI/MOX_CanvasManager.h"

class EconomyFixture : public CoreFixture {
 protected:
  MOX_CanvasManager* hud = nullptr;
  MOX_MoneyUI* wallet = nullptr;

  void SetUp() override {
    CoreFixture::SetUp();
    Engine::PrefStore::Instance().OpenInMemory();
    Engine::Log::SetQuiet(true);
    errors = std::make_unique<TestSupport::ErrorLines>();
    hud = Engine::GameObject::Create("CanvasManager")->AddComponent<MOX_CanvasManager>();
    wallet = Engine::GameObject::Create("Wallet")->AddComponent<MOX_MoneyUI>();
    hud->moneyUI = wallet;
  }
  void TearDown() override {
    errors.reset();
    Engine::Log::SetQuiet(false);
    CoreFixture::TearDown();
    Engine::PrefStore::Instance().OpenInMemory();
  }

  /// A fetched configuration whose String entries `texts` are (entry, text) pairs.
  void Config(const std::vector<std::pair<int, std::string>>& texts) {
    auto* go = Engine::GameObject::Create("RemoteConfig");
    auto* rc = go->AddComponent<RemoteConfigManager>();
    go->SetActive(false);  // no fetch: the values are laid out by hand
    std::string why;
    // The game's own entries and defaults, then the texts under test.
    EXPECT_TRUE(RemoteConfigManager::LoadEntries(std::filesystem::path(HEADROOM_SOURCE_DIR) / "Assets/Data/remote_config.json",
                                                 rc->RemoteData, why))
        << why;
    rc->RemoteData.resize(RemoteConfigManager::kEntryCount);
    for (const auto& [n, text] : texts) rc->RemoteData[n].Data = text;
    rc->IsFetchComplete(true);
  }

  /// Sets the wallet (the stored money too) to `money`.
  void Money(int64_t money) {
    MOX_SavePref::SaveMoney(money);
    wallet->ShowMoney(money);
  }

  std::unique_ptr<TestSupport::ErrorLines> errors;
};
