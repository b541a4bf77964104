#pragma once
// The gear shop in a small headless world (the base fixture's wallet, inventory, player and pool),
// with the game's own tables (gear, gear templates, rebirth), the real card recipe, a map
// controller that reads the rebirth table, and a scripted ad network behind the ad manager. The
// store can be file-backed, so a restart closes it and opens it again from the disk.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Ads/Scripts/AdManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "Engine/Services/ScriptedAdNetwork.h"
#include "Engine/UI/RectTransform.h"
#include "ServiceHub.h"
#include "Scenes/GearShopBuilder.h"
#include "Tests/World/Base/BaseFixture.h"
#include "UI/Item/MOX_GearContentItem.h"
#include "UI/Popup/MOX_GearShopController.h"

class GearFixture : public BaseFixture {
 protected:
  using Net = Engine::Ads::ScriptedAdNetwork;

  Net* net = nullptr;
  MOX_GearShopController* shop = nullptr;
  MOX_MapController* map = nullptr;
  std::filesystem::path storeDir;

  static std::string ReadData(const std::string& relative) {
    std::ifstream in(std::string(HEADROOM_SOURCE_DIR) + "/Assets/Data/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void SetUp() override {
    InstallNetwork();
    BaseFixture::SetUp();
  }
  void InstallNetwork() {
    ServiceHub::Reset();
    auto n = std::make_unique<Net>();
    net = n.get();
    ServiceHub::SetAdNetwork(std::move(n));
  }
  /// For a table of cases: a fresh engine, an empty store, a fresh network and the world anew.
  void Fresh() {
    Engine::Runtime::Reset();
    Engine::PrefStore::Instance().OpenInMemory();
    InstallNetwork();
    errors.clear();
    shop = nullptr;
    map = nullptr;
    Build();
  }
  void TearDown() override {
    BaseFixture::TearDown();
    ServiceHub::Reset();
    if (!storeDir.empty()) std::filesystem::remove_all(storeDir);
  }

  /// The ad manager on the scripted network, started (its loads answered).
  void Ads() {
    auto* go = Engine::GameObject::Create("AdManager", root_->transform());
    auto* ad = go->AddComponent<AdManager>();
    AdsIdSetting ids;
    ids.SDK_KEY_MEDIATION = "gear-tests";
    ids.REWARD_ID_MEDIATION = "t_reward";
    ids.FULL_ID_MEDIATION = "t_inter";
    ids.BANNER_ID_MEDIATION = "t_banner";
    ids.AOA_ID_MEDIATION = "t_aoa";
    ids.MREC_ID_MEDIATION = "t_mrec";
    ad->androidIdSetting = ad->iosIdSetting = ids;
    Frames(4);
  }

  /// A configuration manager that answers with `entries` (index → text), its fetch complete.
  static RemoteConfigManager* Remote(const std::vector<std::pair<int, std::string>>& entries) {
    auto* go = Engine::GameObject::Create("RemoteConfig");
    auto* rc = go->AddComponent<RemoteConfigManager>();
    go->SetActive(false);  // no fetch: the values are laid out here
    rc->RemoteData.resize(RemoteConfigManager::kEntryCount);
    for (const auto& [n, text] : entries) rc->RemoteData[static_cast<size_t>(n)].Data = text;
    rc->IsFetchComplete(true);
    return rc;
  }

  /// The gear templates of the game, as the inventory reads them.
  void Templates() {
    inventory->dataItemGearStr = ReadData("Tables/inventory_gear_items.json");
    inventory->LoadTemplates();
  }

  /// The map controller reading `rebirthText` (the game's table by default).
  void Map(const std::string& rebirthText) {
    auto* go = Engine::GameObject::CreateInactive("Map", root_->transform());
    map = go->AddComponent<MOX_MapController>();
    map->dataBrainrot = ReadData("Tables/brainrots.json");
    map->dataRebirth = rebirthText;
    go->SetActive(true);
  }

  /// The shop window: a frame and blocker the popup animates, a card grid, the pool's card recipe
  /// and `tableText` as its built-in table. Runs its first frames.
  void Shop(const std::string& tableText) {
    auto* rootGo = Engine::GameObject::CreateInactive("GearShopPopup", root_->transform());
    rootGo->AddComponent<Engine::UI::RectTransform>();
    MOX_CanvasManager* hud = MOX_CanvasManager::Instance();
    if (!hud->showRWFailGO) {
      hud->showRWFailGO = Engine::GameObject::Create("RewardFailed", hud->transform());
      hud->showRWFailGO->SetActive(false);
    }
    auto* frame = Engine::GameObject::Create("GearShopPopupFrame", rootGo->transform());
    auto* rect = frame->AddComponent<Engine::UI::RectTransform>();
    frame->SetActive(false);
    auto* block = Engine::GameObject::Create("GearShopPopupBlocker", rootGo->transform());
    block->SetActive(false);
    auto* grid = Engine::GameObject::Create("Cards", frame->transform());
    grid->AddComponent<Engine::UI::RectTransform>();
    shop = rootGo->AddComponent<MOX_GearShopController>();
    shop->framePopup = rect;
    shop->bgBlock = block;
    shop->content = grid->transform();
    shop->dataAllGearStr = tableText;
    MOX_CanvasManager::Instance()->gearShopPopup = shop;
    if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->gearContentItemTemplate = SceneBuild::GearCardPrefab();
    rootGo->SetActive(true);
    Frames(3);
  }

  /// The whole set-up: templates, map (game rebirth table), shop (game gear table), ads.
  void Game() {
    Templates();
    Map(ReadData("Tables/rebirth.json"));
    Ads();
    Shop(ReadData("Tables/gear.json"));
  }

  /// Switches to a store in a folder of its own, so it can be closed and opened again.
  void FileStore() {
    storeDir = std::filesystem::temp_directory_path() /
               ("headroom-gear-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(storeDir);
    ASSERT_TRUE(Engine::PrefStore::Instance().Open(storeDir));
  }

  /// Quits and starts again: the world goes, the store is closed and opened from its file, the
  /// world and the game's set-up are built anew.
  void Restart() {
    DestroyWorld();
    shop = nullptr;
    map = nullptr;
    ASSERT_TRUE(Engine::PrefStore::Instance().Close());
    ASSERT_TRUE(Engine::PrefStore::Instance().Open(storeDir));
    Build();
    Game();
  }

  MOX_GearContentItem* Card(int i) const { return shop->items.at(static_cast<size_t>(i)); }
  int64_t Wallet() const { return wallet->moneyCur; }
  void SetWallet(int64_t m) {
    MOX_UIEvent::AddMoney(m - wallet->moneyCur, false);
    Frames(1);
  }
};
