#pragma once
// The whole game headless (GameBoot, a fresh data folder, seed 1) for the offer-zone tests: the
// head locks, the lucky-block stands and the spawn circles as the level lays them out. The
// advertisement network is the scripted one (every show completes unless a test queues another
// outcome), so advertisements answer one frame after they are asked for.
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Services/ScriptedAdNetwork.h"
#include "Event/MOX_UIEvent.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/GameBoot.h"
#include "Tests/Support/GameRun.h"
#include "ServiceHub.h"
#include "StateDump.h"
#include "UI/MOX_CanvasManager.h"

class OfferZonesGame : public ::testing::Test {
 protected:
  std::filesystem::path dir;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / fmt::format("headroom-offer-zones-{}", ::getpid());
    std::filesystem::remove_all(dir);
    Boot();
  }
  void TearDown() override {
    GameRun::Stop();
    std::filesystem::remove_all(dir);
  }

  /// Starts the game on `dir` (a second call after Stop is a restart on the same store) and runs
  /// until the map is assembled and the loading screen is gone.
  void Boot() {
    ASSERT_NO_FATAL_FAILURE(GameRun::Boot(dir, GameBoot::AdsMode::ScriptedSuccess));
    ASSERT_TRUE(MOX_MapController::Ins && MOX_MapController::Ins->isLoadDataByType);
  }
  void Restart() {
    GameBoot::Stop();
    Boot();
  }

  static void RunFor(double seconds) { GameRun::RunFor(seconds); }
  static Engine::Ads::ScriptedAdNetwork* Net() {
    return dynamic_cast<Engine::Ads::ScriptedAdNetwork*>(ServiceHub::AdNetwork());
  }
  /// The next rewarded advertisement is closed early: no reward.
  static void NextAdFails() {
    ASSERT_NE(Net(), nullptr);
    Net()->QueueShowOutcome(Engine::Ads::Format::Rewarded, Engine::Ads::ScriptedAdNetwork::ShowOutcome::Skip);
  }
  static MOX_PlayerProcessing* Player() { return MOX_GameManager::Instance()->playerBehaviour; }
  static int64_t Wallet() { return MOX_CanvasManager::Instance()->moneyUI->moneyCur; }
  /// Makes the wallet hold exactly `amount`.
  static void SetWallet(int64_t amount) {
    MOX_UIEvent::AddMoney(amount - Wallet(), false);
    RunFor(0.05);
  }
  /// Puts the player's body at `where` (as the script's teleport does) and lets the physics notice.
  static void PutPlayerAt(Engine::Transform* where) {
    Player()->TeleportPlayer(where, 0.f, false);
    RunFor(0.3);  // the capsule is off for 0.1 s of the jump
  }
  static std::string Notice() {
    const auto n = StateDump::Capture()["notice"];
    return n.is_string() ? n.get<std::string>() : std::string();
  }
};
