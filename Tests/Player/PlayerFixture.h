#pragma once
// A fresh engine per test, with no fingers down and nobody listening to the two input streams;
// and the game's own player, built by the same function as in the game scene, on flat ground.
#include <gtest/gtest.h>

#include "Engine/Core/Loop.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Touch.h"
#include "Engine/Physics/BoxCollider.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "Input/MOX_UserInput.h"
#include "Player/MOX_PlayerController.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/Level.h"
#include "Scenes/PlayerBuilder.h"

class PlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Frames(int n, double dt = 1.0 / 60.0) { Engine::Loop::RunFrames(n, dt); }
  static void Clean() {
    Engine::Runtime::Reset();
    Engine::Input::Control::Reset();
    MOX_UserInput::UpdateMove.Clear();
    MOX_UserInput::UpdateRotate.Clear();
  }

  /// The parts of the built player the tests reach into.
  struct GamePlayer {
    MOX_GameManager* gm = nullptr;
    Engine::GameObject* body = nullptr;
    Engine::CharacterController* cc = nullptr;
    Engine::Transform* pivot = nullptr;
    Engine::Transform* follow = nullptr;
    MOX_PlayerMoveController* move = nullptr;
    MOX_PlayerController* controller = nullptr;
    MOX_PlayerProcessing* player = nullptr;
  };

  /// A 200 m flat ground with its top at y = 0, a game manager, and the game's player standing
  /// at the origin (a level without bases), settled for `settle` frames.
  static GamePlayer BuildGamePlayer(int settle = 10) {
    Engine::GameObject* ground = Engine::GameObject::Create("Ground");
    ground->transform()->SetPosition({0.f, -0.5f, 0.f});
    ground->AddComponent<Engine::BoxCollider>()->SetSize({200.f, 1.f, 200.f});
    GamePlayer p;
    p.gm = Engine::GameObject::Create("GameManager")->AddComponent<MOX_GameManager>();
    const SceneBuild::Level level;
    p.player = SceneBuild::BuildPlayer(level, p.gm, nullptr);
    p.body = p.player->gameObject();
    p.cc = p.gm->characterController;
    p.move = p.player->playerMove;
    p.controller = p.move->playerController;
    p.pivot = p.player->playerRotation;
    p.follow = p.controller->camFollowTarget;
    Frames(settle);
    return p;
  }

  /// A map that only lends its base point (where the player goes home to): its object is off
  /// before its first frame, so nothing else of it runs.
  static MOX_MapController* MapWithBasePointOnly() {
    Engine::GameObject* mapGo = Engine::GameObject::Create("Map");
    auto* map = mapGo->AddComponent<MOX_MapController>();
    map->posTeleBase = Engine::GameObject::Create("BasePoint")->transform();
    mapGo->SetActive(false);
    return map;
  }
};
