#pragma once
// A small headless world for the map tests: an in-memory store, error lines collected, a zone
// recorder on the bus, and helpers for a remote-configuration manager laid out by hand and for a
// "Player"-tagged body with a character capsule that tests put into trigger volumes by moving it
// (the physics world mirrors transforms before every step).
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/RZEventManager.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "Tests/SupportChange/SavePrefFixture.h"

/// Records the zone events raised on the bus.
class MapEventRecorder : public RZEventListener<MOX_InGameEvent> {
 public:
  MapEventRecorder() { RZEventManager::AddListener<MOX_InGameEvent>(this); }
  ~MapEventRecorder() override { RZEventManager::RemoveListener<MOX_InGameEvent>(this); }
  void OnRZEvent(const MOX_InGameEvent& e) override { events.push_back(e); }
  int Count(MOX_InGameEventType type) const {
    int n = 0;
    for (const auto& e : events) n += e.EventType == type;
    return n;
  }
  std::vector<MOX_InGameEvent> events;
};

class MapFixture : public SavePrefFixture {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  /// A configuration manager that answers with `entries` (index → text) and reports its fetch done.
  RemoteConfigManager* Remote(const std::vector<std::pair<int, std::string>>& entries) {
    auto* go = Engine::GameObject::Create("RemoteConfig");
    auto* rc = go->AddComponent<RemoteConfigManager>();
    go->SetActive(false);  // no fetch: the values are laid out here
    rc->RemoteData.resize(RemoteConfigManager::kEntryCount);
    for (const auto& [n, text] : entries) rc->RemoteData[n].Data = text;
    rc->IsFetchComplete(true);
    return rc;
  }

  /// The player's body: tagged "Player", a capsule, the carry state and the movement factors.
  MOX_PlayerProcessing* Player(const glm::vec3& at = glm::vec3(0.f, 0.f, -50.f)) {
    auto* body = Engine::GameObject::Create("Player");
    body->SetTag("Player");
    body->transform()->SetPosition(at);
    auto* cc = body->AddComponent<Engine::CharacterController>();
    cc->SetRadius(0.4f);
    cc->SetHeight(1.8f);
    cc->SetCenter({0.f, 0.9f, 0.f});
    auto* player = body->AddComponent<MOX_PlayerProcessing>();
    player->playerMove = body->AddComponent<MOX_PlayerMoveController>();
    MOX_GameManager::Instance()->playerBehaviour = player;
    return player;
  }

  /// A trigger box at `center`, carrying component T.
  template <class T>
  T* Zone(const std::string& name, const glm::vec3& center, const glm::vec3& size = glm::vec3(2.f, 2.f, 2.f)) {
    auto* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition(center);
    auto* box = go->AddComponent<Engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return go->AddComponent<T>();
  }

  /// Moves the body to `at` and lets two frames pass (the physics step notices the move).
  static void MoveTo(MOX_PlayerProcessing* p, const glm::vec3& at, int frames = 2) {
    p->transform()->SetPosition(at);
    Frames(frames);
  }

  /// Game seconds as whole frames.
  static void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
};
