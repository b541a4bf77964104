/*
 * Builds the world that the unit tests alter through plain pointers, and makes the records and
 * units they feed into it. SetUp wires the components under an inactive root, switches the root on
 * and runs one frame, so links between components are in place before any of them starts; the
 * inventory entries and the opening balance follow after that frame. BuildUnit is the template the
 * pool calls for new units, while Record and LuckyBlock make the data to put on them. The two
 * recorders listen on the event bus for as long as they exist, so a test creates one just before
 * the action it watches.
 */
#pragma once
// A small headless world for the unit tests: an in-memory store, the rank tables, a pool whose
// unit template carries every label, sign and prompt of a brainrot unit, brainrot models and
// effects, the wallet, the inventory with item templates, the zone dispatcher, the tutorial list,
// the player's body (tagged "Player") with its movement, and a map stand-in that only publishes
// its tables (its own start never runs). Built inactive and switched on together so every
// component starts in the first frame, as the scene builder's objects do.
#include <memory>
#include <string>
#include <vector>

#include "Bot/MOX_Boss.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_UIEvent.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "Event/RZEventManager.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Input/MOX_Interactive.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "Tests/SupportChange/SavePrefFixture.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

/// Records the zone events raised on the bus.
class UnitZoneRecorder : public RZEventListener<MOX_InGameEvent> {
 public:
  // The bus is handed this object's address, so the recorder must stay where it is, and the
  // destructor has to take it off again; otherwise the next event would call a dead object.
  UnitZoneRecorder() { RZEventManager::AddListener<MOX_InGameEvent>(this); }
  ~UnitZoneRecorder() override { RZEventManager::RemoveListener<MOX_InGameEvent>(this); }
  // Stores a copy, so the events can be read after the call that raised them has returned.
  void OnRZEvent(const MOX_InGameEvent& e) override { events.push_back(e); }
  std::vector<MOX_InGameEvent> events;
};

/// Records the HUD events raised on the bus.
class UnitUIRecorder : public RZEventListener<MOX_UIEvent> {
 public:
  // Same lifetime rule as for the zone recorder: events raised before construction are not seen.
  UnitUIRecorder() { RZEventManager::AddListener<MOX_UIEvent>(this); }
  ~UnitUIRecorder() override { RZEventManager::RemoveListener<MOX_UIEvent>(this); }
  void OnRZEvent(const MOX_UIEvent& e) override { events.push_back(e); }
  std::vector<MOX_UIEvent> events;
};

class UnitsFixture : public SavePrefFixture {
 protected:
  // Records used with models need an id from 0 to 39. The lucky blocks' default id of 30, and 30
  // to 36 in the room tests, fit within it.
  static constexpr int kModelIds = 40;

  MOX_PoolManager* pool = nullptr;
  MOX_MoneyUI* wallet = nullptr;
  MOX_InventoryItemController* inventory = nullptr;
  MOX_PlayerProcessing* player = nullptr;
  MOX_PlayerMoveController* playerMove = nullptr;
  MOX_ZoneListenerManager* listener = nullptr;
  MOX_TutorialManager* tutorial = nullptr;
  MOX_MapController* map = nullptr;
  Engine::GameObject* root = nullptr;

  void SetUp() override {
    SavePrefFixture::SetUp();
    // Children of an inactive root do not start, which gives the lines below time to set links
    // such as playerMove and moneyTMP.
    root = Engine::GameObject::CreateInactive("World");
    auto* t = root->transform();
    Child("GameController", t)->AddComponent<MOX_GameController>();
    pool = Child("Pool", t)->AddComponent<MOX_PoolManager>();
    pool->brainrotTemplate = Engine::Prefab{"Unit", &BuildUnit};
    // The position in the list is the model id, so the order matters. The factory captures id by
    // value because it is called long after the loop has ended.
    for (int id = 0; id < kModelIds; ++id)
      pool->modelBrainrots.push_back(Engine::Prefab{"Model", [id](Engine::Transform* parent) {
                                                      return Engine::GameObject::Create("Model" + std::to_string(id),
                                                                                        parent);
                                                    }});
    for (int i = 0; i < 6; ++i) {
      pool->effects.push_back(Engine::Prefab{"Fx", [i](Engine::Transform* parent) {
                                               return Engine::GameObject::Create("Fx" + std::to_string(i), parent);
                                             }});
      pool->effectsLuckyBlock.push_back(Engine::Prefab{"LuckyFx", [i](Engine::Transform* parent) {
                                                         return Engine::GameObject::Create(
                                                             "LuckyFx" + std::to_string(i), parent);
                                                       }});
    }
    listener = Child("ZoneListener", t)->AddComponent<MOX_ZoneListenerManager>();
    inventory = Child("Inventory", t)->AddComponent<MOX_InventoryItemController>();
    tutorial = Child("Tutorial", t)->AddComponent<MOX_TutorialManager>();
    auto* canvas = Child("Canvas", t)->AddComponent<MOX_CanvasManager>();
    auto* moneyGo = Child("MoneyUI", canvas->transform());
    wallet = moneyGo->AddComponent<MOX_MoneyUI>();
    // Both texts are assigned while the root is still off, so the wallet has somewhere to write
    // from its first frame on.
    wallet->moneyTMP = Child("MoneyText", moneyGo->transform())->AddComponent<Engine::UI::Text>();
    wallet->productOneHourText = Child("PerHour", moneyGo->transform())->AddComponent<Engine::UI::Text>();
    canvas->moneyUI = wallet;

    auto* playerGo = Child("PlayerBody", t);
    player = playerGo->AddComponent<MOX_PlayerProcessing>();
    playerMove = playerGo->AddComponent<MOX_PlayerMoveController>();
    player->playerMove = playerMove;
    auto* gm = Child("GameManager", t)->AddComponent<MOX_GameManager>();
    gm->playerBehaviour = player;
    root->SetActive(true);

    // The map only publishes its tables here: its object is switched off before its first frame.
    auto* mapGo = Engine::GameObject::Create("Map");
    map = mapGo->AddComponent<MOX_MapController>();
    mapGo->SetActive(false);

    // The components' starts run here; the steps below build on started objects.
    Frames(1);
    for (int id = 0; id < kModelIds; ++id) {
      MOX_ItemPriorities p;
      // One inventory entry for each id that has a model, so a record made with any of these ids
      // can be matched to an item.
      p.name = "item" + std::to_string(id);
      p.data = MOX_ItemData(MOX_ItemType::brainrot, id, id, 0, nullptr);
      inventory->dataItemBrainrot.priorities.push_back(p);
    }
    wallet->ShowMoney(0);
  }

  /// A unit object as the level lays it out: labels, signs and prompts as children.
  static Engine::GameObject* BuildUnit(Engine::Transform* parent) {
    // Being static, this function can be passed as a plain function pointer and must not touch the
    // fixture's members. The unit component is added before its fields are filled, which works
    // because its start waits for the next frame.
    auto* go = Engine::GameObject::Create("Unit", parent);
    auto* u = go->AddComponent<MOX_Brainrot>();
    auto* gt = go->transform();
    auto label = [gt](const char* n) { return Child(n, gt)->AddComponent<Engine::UI::WorldText>(); };
    // Tagged like a sign in the level, but given no collider, so the ray cannot hit it; a test has
    // to click such a sign through its component.
    auto sign = [gt](const char* n) {
      auto* s = Child(n, gt);
      s->SetTag("Interactive");
      return s->AddComponent<MOX_Interactive>();
    };
    u->infoGroup = Child("Info", gt);
    u->timeText = label("Time");
    u->variantText = label("Variant");
    u->nameText = label("Name");
    u->rankText = label("Rank");
    u->productivityText = label("Productivity");
    u->levelText = label("Level");
    u->upgradePriceText = label("UpgradePrice");
    u->stealAdText = label("StealAd");
    u->stealFreeText = Child("StealFree", gt);
    u->upgradeAdObj = Child("UpgradeAd", gt);
    u->interactMiniZoneGroup = Child("MiniPrompt", gt);
    u->interactInBaseGroup = Child("BasePrompt", gt);
    u->iconTutPickRoom = Child("TutPick", gt);
    u->iconTutUpgrade = Child("TutUpgrade", gt);
    u->posSpawnModel = Child("ModelPoint", gt)->transform();
    u->posEffect = Child("EffectPoint", gt)->transform();
    u->pickInteractive = sign("Pick");
    u->pickMiniInteract = sign("PickMini");
    u->upgradeInteractive = sign("Upgrade");
    u->stealInteractive = sign("Steal");
    u->openLuckyBlockInteractive = sign("OpenLucky");
    return go;
  }

  // The rank is not an argument, as it follows from the productivity: 10 gives rank 0 and 50 gives
  // rank 1. Each call returns a separate record, so tests can tell records apart by pointer even
  // when the ids match.
  static std::shared_ptr<MOX_BrainrotData> Record(int32_t id, int64_t productivity, int32_t timeSpawnAgain = 60) {
    auto r = std::make_shared<MOX_BrainrotData>();
    r->idBrainrot = id;
    r->nameBrainrot = "Brainrot " + std::to_string(id);
    r->baseProductivity = productivity;
    r->upgradePrice = 50;
    r->sellPrice = 10;
    r->timeSpawnAgain = timeSpawnAgain;
    r->delayPlayer = 2.f;
    return r;
  }
  // A lucky block carries its rank in typeVariant, as its productivity starts at 0. A test that
  // sorts blocks against ordinary units sets baseProductivity itself.
  static std::shared_ptr<MOX_BrainrotData> LuckyBlock(int32_t rank, int32_t id = 30) {
    auto r = Record(id, 0);
    r->typeBrainrot = MOX_TypeBrainrot::luckyBlock;
    r->nameBrainrot = "Lucky " + std::to_string(rank);
    r->typeVariant = rank;
    return r;
  }

  /// A unit from the pool, started (its first frame has run).
  MOX_Brainrot* StartedUnit() {
    // The unit comes without a record, so the caller still has to run SetupBrainrot. The frame
    // advances the whole world, not just this unit.
    MOX_Brainrot* u = pool->GetBrainrot();
    Frames(1);
    return u;
  }

  // Null counts as not shown. Only the object's own switch is read, so a child that is on under a
  // parent that is off still counts as shown.
  static bool Shown(const Engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool Shown(const Engine::GameObject* o) { return o && o->activeSelf(); }
  // Adding 0.5 before the cut rounds to the nearest frame, so a product that falls just short of a
  // whole number does not lose one: 0.25 s is 15 frames.
  static void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  static Engine::GameObject* Child(const std::string& name, Engine::Transform* parent) {
    return Engine::GameObject::Create(name, parent);
  }
};
