// The program's one frame loop (Engine::Platform::Run) over a backend: the frame length comes
// from the backend, the screen size is set before each frame, a paused backend keeps presenting
// while the game stands still; and the headless backend as the program opens it.
#include <gtest/gtest.h>

#include <vector>

#include "../Core/CoreFixture.h"
#include "Engine/Platform/Platform.h"
#include "Engine/Platform/Screen.h"

namespace {

using Engine::Platform::Backend;

// A backend scripted per turn: its frame length, its screen size and whether it is paused.
struct Turn {
  double delta;
  glm::ivec2 screen;
  bool paused;
};

class ScriptedBackend final : public Backend {
 public:
  explicit ScriptedBackend(std::vector<Turn> turns) : turns_(std::move(turns)) {}
  double FrameDelta() override { return Now().delta; }
  void PumpEvents() override { ++pumped; }
  glm::ivec2 ScreenSize() const override { return Now().screen; }
  bool Paused() const override { return Now().paused; }
  void Present() override {
    presentedAtFrame.push_back(Engine::Time::FrameCount());
    ++turn_;
  }
  void Close() override {}
  bool Done() const { return turn_ >= turns_.size(); }

  int pumped = 0;
  std::vector<int64_t> presentedAtFrame;

 private:
  const Turn& Now() const { return turns_[turn_]; }
  std::vector<Turn> turns_;
  size_t turn_ = 0;
};

class PlatformLoop : public CoreFixture {
 protected:
  void TearDown() override {
    Engine::Screen::Set(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
    CoreFixture::TearDown();
  }
};

TEST_F(PlatformLoop, FramesTakeTheBackendsLengthAndScreenAndStandStillWhilePaused) {
  ScriptedBackend backend({{0.02, {1280, 720}, false},
                           {0.03, {800, 600}, false},
                           {0.05, {800, 600}, true},  // paused: no frame, still presented
                           {0.01, {640, 480}, false}});
  struct Seen {
    double delta;
    glm::ivec2 screen;
  };
  std::vector<Seen> seen;
  Engine::Platform::Run(
      backend, [&] { return backend.Done(); },
      [&] { seen.push_back({Engine::Time::UnscaledDeltaTime(), {Engine::Screen::width(), Engine::Screen::height()}}); });

  ASSERT_EQ(seen.size(), 3u) << "one game frame per unpaused turn";
  EXPECT_DOUBLE_EQ(seen[0].delta, 0.02);
  EXPECT_DOUBLE_EQ(seen[1].delta, 0.03);
  EXPECT_DOUBLE_EQ(seen[2].delta, 0.01);
  EXPECT_EQ(seen[0].screen, glm::ivec2(1280, 720));
  EXPECT_EQ(seen[1].screen, glm::ivec2(800, 600));
  EXPECT_EQ(seen[2].screen, glm::ivec2(640, 480)) << "the size is the one of the frame's own turn";
  EXPECT_EQ(backend.pumped, 4) << "events are pumped every turn, paused or not";
  EXPECT_EQ(backend.presentedAtFrame, (std::vector<int64_t>{1, 2, 2, 3})) << "the paused turn shows the same frame again";
  EXPECT_EQ(Engine::Time::FrameCount(), 3);
}

TEST_F(PlatformLoop, FinishedBeforeTheFirstTurnRunsNothing) {
  ScriptedBackend backend({{0.02, {1280, 720}, false}});
  int after = 0;
  Engine::Platform::Run(backend, [] { return true; }, [&] { ++after; });
  EXPECT_EQ(after, 0);
  EXPECT_EQ(backend.pumped, 0);
  EXPECT_EQ(Engine::Time::FrameCount(), 0);
}

TEST_F(PlatformLoop, HeadlessRunsSimulatedFramesOnItsOwnScreenSize) {
  Engine::Platform::Options o;
  o.kind = Engine::Platform::Kind::Headless;
  o.width = 1024;
  o.height = 768;
  std::string why;
  auto backend = Engine::Platform::Open(o, why);
  ASSERT_TRUE(backend) << why;
  int frames = 0;
  Engine::Platform::Run(*backend, [&] { return frames == 120; }, [&] { ++frames; });
  EXPECT_NEAR(Engine::Time::GameTime(), 2.0, 1e-9) << "120 frames of 1/60 s";
  EXPECT_EQ(Engine::Screen::width(), 1024);
  EXPECT_EQ(Engine::Screen::height(), 768);
  std::string finishWhy;
  EXPECT_TRUE(backend->Finish(finishWhy)) << finishWhy;
  backend->Close();
}

TEST_F(PlatformLoop, ScreenSizesThatAreNotPositiveAreRefused) {
  for (const glm::ivec2 bad : {glm::ivec2(0, 720), glm::ivec2(1280, -1)}) {
    Engine::Platform::Options o;
    o.width = bad.x;
    o.height = bad.y;
    std::string why;
    EXPECT_FALSE(Engine::Platform::Open(o, why)) << bad.x << "x" << bad.y;
    EXPECT_NE(why.find("not positive"), std::string::npos) << why;
  }
  // The screen itself keeps its last good size through a minimised window's zero size.
  Engine::Screen::Set(900, 500);
  Engine::Screen::Set(0, 0);
  EXPECT_EQ(Engine::Screen::size(), glm::vec2(900, 500));
}

}  // namespace
