/*
 * Builds a whole world under one root, wires its components to each other by hand, then switches
 * the root on and steps one frame. Tests reach the parts through raw pointers that Build fills;
 * DestroyWorld frees the objects behind them, so a pointer kept from before a restart must not be
 * used after it. The store is left alone by both calls, which lets a test tear the world down,
 * build it again and see what was saved. Build leaves the base without an owner: RestorePlayerBase
 * makes it the player's.
 */
#pragma once
// A small headless world for the base tests: an in-memory store, the rank tables, a pool that
// makes brainrot units, the HUD's wallet, the zone dispatcher, the player's body (tagged "Player")
// and one base of ten slots, each with its coin zone and lock model. Built inactive and switched on
// together so every component starts in the first frame, like the scene builder's objects.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Event/InGame/MOX_CollectAllCoinZone.h"
#include "Event/InGame/MOX_CollectCoinZone.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "Event/RZEventManager.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"
#include "Tests/SupportChange/SavePrefFixture.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"

/// Records the zone events raised on the bus.
class ZoneEventRecorder : public RZEventListener<MOX_InGameEvent> {
 public:
  // Listening lasts exactly as long as the object lives, so a recorder made late in a test holds
  // only the events raised from then on.
  ZoneEventRecorder() { RZEventManager::AddListener<MOX_InGameEvent>(this); }
  ~ZoneEventRecorder() override { RZEventManager::RemoveListener<MOX_InGameEvent>(this); }
  void OnRZEvent(const MOX_InGameEvent& e) override { events.push_back(e); }
  std::vector<MOX_InGameEvent> events;
};

class BaseFixture : public SavePrefFixture {
 protected:
  // On a first run slots 0 to 7 are open and 8 and 9 are locked; the tests rely on these two
  // indexes.
  static constexpr int kSlots = 10;

  MOX_BaseManager* base = nullptr;
  std::vector<MOX_BasePutBrainrot*> slots;
  MOX_MoneyUI* wallet = nullptr;
  MOX_InventoryItemController* inventory = nullptr;
  MOX_PlayerProcessing* player = nullptr;
  MOX_ZoneListenerManager* listener = nullptr;
  Engine::UI::Text* perHourText = nullptr;
  Engine::UI::Text* walletText = nullptr;

  void SetUp() override {
    SavePrefFixture::SetUp();
    Build();
  }

  /// Builds the world (also used to "restart" on the same store after DestroyWorld).
  void Build(bool activateBase = true) {
    // Fills every public pointer anew. With `activateBase` false the base and its slots stay off
    // until the test switches them on.
    root_ = Engine::GameObject::CreateInactive("World");
    auto* t = root_->transform();
    Child("GameController", t)->AddComponent<MOX_GameController>();
    auto* pool = Child("Pool", t)->AddComponent<MOX_PoolManager>();
    // The prefab is a factory: each call makes a separate unit under the parent it is given.
    pool->brainrotTemplate = Engine::Prefab{"Unit", [](Engine::Transform* parent) {
                                              auto* go = Engine::GameObject::Create("Unit", parent);
                                              go->AddComponent<MOX_Brainrot>();
                                              return go;
                                            }};
    listener = Child("ZoneListener", t)->AddComponent<MOX_ZoneListenerManager>();

    inventory = Child("Inventory", t)->AddComponent<MOX_InventoryItemController>();
    auto* canvas = Child("Canvas", t)->AddComponent<MOX_CanvasManager>();
    auto* moneyGo = Child("MoneyUI", canvas->transform());
    wallet = moneyGo->AddComponent<MOX_MoneyUI>();
    walletText = Child("MoneyText", moneyGo->transform())->AddComponent<Engine::UI::Text>();
    perHourText = Child("PerHour", moneyGo->transform())->AddComponent<Engine::UI::Text>();
    wallet->moneyTMP = walletText;
    wallet->productOneHourText = perHourText;
    canvas->moneyUI = wallet;

    auto* playerGo = Child("Player", t);
    playerGo->SetTag("Player");
    player = playerGo->AddComponent<MOX_PlayerProcessing>();
    auto* gm = Child("GameManager", t)->AddComponent<MOX_GameManager>();
    gm->playerBehaviour = player;

    auto* baseGo = Child("Base", t);
    base = baseGo->AddComponent<MOX_BaseManager>();
    base->factoryNameText = Child("Name", baseGo->transform())->AddComponent<Engine::UI::WorldText>();
    // Build runs again after a restart, and stale pointers would otherwise come before the new
    // slots. The base's own list needs no clearing, since the base is a new component.
    slots.clear();
    for (int i = 0; i < kSlots; ++i) {
      auto* slotGo = Child("Slot" + std::to_string(i), baseGo->transform());
      slotGo->transform()->SetLocalPosition({static_cast<float>(i) * 4.f, 0.f, 0.f});
      auto* slot = slotGo->AddComponent<MOX_BasePutBrainrot>();
      slot->modelLock = Child("Lock", slotGo->transform());
      slot->posSpawnBrainrot = Child("Spawn", slotGo->transform())->transform();
      auto* zoneGo = Child("Coin", slotGo->transform());
      auto* zone = zoneGo->AddComponent<MOX_CollectCoinZone>();
      zone->profitText = Child("Profit", zoneGo->transform())->AddComponent<Engine::UI::WorldText>();
      // Slot and zone point at each other; both links have to be set before the root is switched
      // on.
      zone->basePutBrainrot = slot;
      slot->collectCoinZone = zone;
      slots.push_back(slot);
      // The order of this list decides each slot's index in the base, so it must match the order
      // of `slots`.
      base->listBasePutBrainrotLock.push_back(slot);
    }
    // Has to come before the root is switched on, or the base would start with the rest.
    if (!activateBase) baseGo->SetActive(false);
    root_->SetActive(true);
    Frames(1);
  }

  // Destroying the root takes every object of the world with it, and the frame lets the
  // destruction finish before anything new is built. Only `root_` is reset; the other pointers
  // stay stale until Build.
  void DestroyWorld() {
    Engine::GameObject::Destroy(root_);
    root_ = nullptr;
    Frames(1);
  }

  /// Restores the player's base and runs the restore routine.
  void RestorePlayerBase() {
    // The call itself only loads the slot states; the routine that opens the slots and places the
    // brainrots needs the frames.
    base->SetPlayerData();
    Frames(2);
  }

  // Each call makes a new record, so two records with the same values still differ when a test
  // compares pointers.
  static std::shared_ptr<MOX_BrainrotData> Record(int32_t id, int64_t productivity, const std::string& name = "") {
    auto r = std::make_shared<MOX_BrainrotData>();
    r->idBrainrot = id;
    r->nameBrainrot = name.empty() ? "Brainrot " + std::to_string(id) : name;
    r->baseProductivity = productivity;
    r->upgradePrice = 50;
    r->sellPrice = 10;
    return r;
  }

  /// Puts `record` in the player's hand as an inventory brainrot in use.
  void HoldInHand(const std::shared_ptr<MOX_BrainrotData>& record) {
    MOX_ItemData item(MOX_ItemType::brainrot, record->idBrainrot, record->idBrainrot, 0, record);
    inventory->AddItem(item, true);
  }

  // Counts 60 frames to the second. Adding 0.5 before the cut rounds to the nearest frame, so 0.4
  // s gives 24 frames even if the product falls just short of 24.
  static void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  // Null between DestroyWorld and the next Build.
  Engine::GameObject* root_ = nullptr;

 private:
  static Engine::GameObject* Child(const std::string& name, Engine::Transform* parent) {
    return Engine::GameObject::Create(name, parent);
  }
};
