#pragma once
// The whole game, started in process the way the program starts it headless: seed 1, simulated
// frames of 1/60 s, a data folder of the test's own. Boot runs until the loading screen is gone.
#include <filesystem>

#include <gtest/gtest.h>

#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Scenes/GameBoot.h"
#include "Tests/Support/TutorialPassed.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_DailyRwPopup.h"

namespace GameRun {

/// Frames until the game clock reads `gameTime`.
inline void RunUntil(double gameTime) {
  while (Engine::Time::GameTime() < gameTime) Engine::Loop::Frame(1.0 / 60.0);
}
inline void RunFor(double seconds) { RunUntil(Engine::Time::GameTime() + seconds); }

/// True once the game scene (build index 1) is the active one.
inline bool InGameScene() {
  const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
  return scene && scene->buildIndex() == 1;
}

/// Whether the game meets a player who has played the tutorial (the default for tests about other
/// things) or a brand-new one.
enum class Tutorial { Passed, New };

/// Starts the game on `dir` (a second boot after Stop is a restart on the same store) and runs
/// 14 s of game time, by when the game scene is up. Use inside ASSERT_NO_FATAL_FAILURE.
inline void Boot(const std::filesystem::path& dir, GameBoot::AdsMode ads = GameBoot::AdsMode::House,
                 Tutorial tutorial = Tutorial::Passed) {
  Engine::Runtime::Reset();
  if (tutorial == Tutorial::Passed) {
    ASSERT_NO_FATAL_FAILURE(TestSupport::PassTutorial(dir));
  }
  Engine::Random::Seed(1);
  Engine::Application::SetHeadless(true);
  Engine::MainThread::SetWaitForBackground(true);
  GameBoot::Options boot;
  boot.dataDir = dir;
  boot.ads = ads;
  ASSERT_TRUE(GameBoot::Start(boot));
  RunFor(14.0);
  ASSERT_TRUE(InGameScene()) << "the game scene is up";
  // A fresh data folder starts on the calendar's first day, whose window is on screen by now:
  // closed as a player would, so the tests meet the game with no window open.
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing())
    if (hud->dailyRwPopup && hud->dailyRwPopup->IsInQueue()) {
      hud->dailyRwPopup->ClosePopup();
      RunFor(0.6);
    }
}

/// Stops the game and clears the engine for the next test.
inline void Stop() {
  GameBoot::Stop();
  Engine::Runtime::Reset();
}

}  // namespace GameRun
