#pragma once
// A fresh engine, physics world and navigation service per test, with error lines collected (an
// unexpected one fails the test), the HUD hub the bosses read, and helpers for the flat floors the
// opponents walk on.
#include <string>

#include "Bot/MOX_Boss.h"
#include "Engine/Core/Random.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Player/MOX_CharacterController.h"
#include "Tests/Navigation/NavFixture.h"
#include "UI/MOX_CanvasManager.h"

/// Records the knock-backs a character receives.
class SlapRecorder : public MOX_CharacterController {
 public:
  struct Hit {
    glm::vec3 dir;
    float pow;
  };
  std::vector<Hit> hits;
  void BeSlap(glm::vec3 dir, float pow) override { hits.push_back({dir, pow}); }
};

class EnemyFixture : public NavFixture {
 protected:
  MOX_CanvasManager* canvas = nullptr;

  void SetUp() override {
    NavFixture::SetUp();
    Engine::Random::Seed(7);
    canvas = Engine::GameObject::Create("Canvas")->AddComponent<MOX_CanvasManager>();
  }

  /// Builds the mesh from floors; the test fails when it cannot be built.
  static void BuildMesh(std::vector<Engine::NavMeshSource> floors, std::vector<Engine::NavMeshObstacle> obstacles = {}) {
    Engine::NavMeshGeometry g;
    g.walkable = std::move(floors);
    g.obstacles = std::move(obstacles);
    Engine::NavMeshBuildSettings s;
    s.cellSize = 0.25f;
    s.cellHeight = 0.1f;
    ASSERT_TRUE(Engine::NavMesh::Build(g, s));
  }

  static Engine::GameObject* Point(const std::string& name, const glm::vec3& at) {
    auto* g = Engine::GameObject::Create(name);
    g->transform()->SetPosition(at);
    return g;
  }

  /// A solid box on the Default layer (a wall).
  static Engine::GameObject* Wall(const glm::vec3& center, const glm::vec3& size) {
    auto* g = Point("Wall", center);
    g->AddComponent<Engine::BoxCollider>()->SetSize(size);
    return g;
  }

  static void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  static float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
};
