// The dark cover of a control step in the whole game, as a new player's fingers meet it: the
// tutorial follower plays up to the jump lesson (the jump button lit, everything else dark), then a
// HUD button and a world sign are touched outside the hole — neither reacts — and the jump button
// inside it, which passes the lesson. Once the next step (a world guide, no cover) shows, the same
// two touches reach the button and the sign.
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "AutoplayTutorial.h"
#include "CameraFPS/MOX_CameraPlayerController.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "Fingers.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "Input/MOX_Interactive.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Tests/Support/GameRun.h"
#include "TutorialUI/HighLightImage.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
#include "UI/Tutorials/MOX_ITutorial.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kLessonJump = 2;

class TutorialHoleTest : public ::testing::Test {
 protected:
  fs::path dir;
  Tools::Fingers fingers;
  void SetUp() override {
    dir = fs::temp_directory_path() / fmt::format("headroom-tutorial-hole-{}", ::getpid());
    fs::remove_all(dir);
    ASSERT_NO_FATAL_FAILURE(GameRun::Boot(dir, GameBoot::AdsMode::None, GameRun::Tutorial::New));
  }
  void TearDown() override {
    GameRun::Stop();
    fs::remove_all(dir);
  }
  /// Frames with the test's own fingers until `done` holds (false after `seconds`).
  bool FramesUntil(const std::function<bool()>& done, double seconds) {
    const double until = Engine::Time::GameTime() + seconds;
    while (!done()) {
      if (Engine::Time::GameTime() >= until) return false;
      Engine::Loop::Frame(1.0 / 60.0);
      fingers.Tick();
    }
    return true;
  }
  void TapAndSettle(const glm::vec2& at) {
    fingers.Tap(at);
    FramesUntil([&] { return !fingers.Tapping(); }, 2.0);
    GameRun::RunFor(0.7);  // a window takes a moment to open
  }
};

glm::vec2 ScreenMiddleOf(const Engine::GameObject* g) {
  return Engine::UI::Canvas::ScreenRectOf(g->GetComponent<Engine::UI::RectTransform>()).center();
}

TEST_F(TutorialHoleTest, OnlyTheLitControlTakesATouchWhileTheCoverShows) {
  MOX_TutorialManager* tutorial = MOX_TutorialManager::Existing();
  MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  MOX_MapController* map = MOX_MapController::Ins;
  ASSERT_TRUE(tutorial && hud && map && map->basePlayer && hud->upSpeedPopup && hud->upgradeSpeedBtn);
  ASSERT_FALSE(tutorial->completeShowTut) << "a new player meets the tutorial";

  // The newcomer plays the thumbs' first two lessons; the jump lesson lights the jump button.
  Tools::TutorialAutoplayer newcomer;
  const double until = Engine::Time::GameTime() + 60.0;
  const MOX_ITutorial* jump = nullptr;
  while (Engine::Time::GameTime() < until) {
    Engine::Loop::Frame(1.0 / 60.0);
    if (tutorial->ShowingIndex() == kLessonJump) {
      jump = tutorial->listTuts[kLessonJump];
      if (jump->highLight && jump->highLight->gameObject()->activeInHierarchy() && jump->highLight->Target()) break;
    }
    newcomer.Tick();
  }
  ASSERT_NE(jump, nullptr) << "the jump lesson shows";
  ASSERT_TRUE(jump->highLight->Target()) << "with its control lit";
  GameRun::RunFor(0.5);  // the newcomer's own touch would come now; ours come instead

  // A world sign on the screen, its ray clear: a locked slot's unlock sign at the base.
  MOX_Interactive* sign = nullptr;
  for (MOX_BasePutBrainrot* slot : map->basePlayer->listBasePutBrainrotLock)
    if (slot && slot->unlockInteractive && slot->unlockInteractive->gameObject()->activeInHierarchy()) {
      sign = slot->unlockInteractive;
      break;
    }
  ASSERT_NE(sign, nullptr) << "the base shows an unlock sign";
  int clicks = 0;
  sign->SetAction([&clicks] { ++clicks; });
  auto aimAtSign = [&]() -> glm::vec2 {
    const glm::vec3 at = sign->GetComponent<Engine::Collider>() ? sign->GetComponent<Engine::Collider>()->bounds().center()
                                                                : sign->transform()->position();
    MOX_CameraPlayerController* cam = MOX_GameManager::Instance()->playerThidPersonCamController;
    const glm::vec3 from = MOX_GameManager::Instance()->playerBehaviour->transform()->position();
    const glm::vec3 to = at - from;
    cam->SetCurrentCamera({20.f, glm::degrees(std::atan2(to.x, to.z)), 0.f});
    GameRun::RunFor(0.3);
    EXPECT_TRUE(Tools::Fingers::InView(at) && Tools::Fingers::RayReaches(at, sign->gameObject()))
        << "the sign is on the screen with nothing in front of it";
    const glm::vec3 s = Engine::Camera::main()->WorldToScreenPoint(at);
    return {s.x, s.y};
  };
  const Engine::UI::ScreenRect hole = Engine::UI::Canvas::ScreenRectOf(
      jump->highLight->Target()->GetComponent<Engine::UI::RectTransform>());
  const glm::vec2 signAt = aimAtSign();
  ASSERT_FALSE(hole.Contains(signAt));
  const glm::vec2 speedAt = ScreenMiddleOf(hud->upgradeSpeedBtn);
  ASSERT_FALSE(hole.Contains(speedAt));

  // Outside the hole: neither the HUD's speed button nor the sign reacts.
  TapAndSettle(speedAt);
  EXPECT_FALSE(hud->upSpeedPopup->IsInQueue()) << "the speed window opened through the cover";
  TapAndSettle(signAt);
  EXPECT_EQ(clicks, 0) << "the sign was tapped through the cover";
  EXPECT_EQ(tutorial->ShowingIndex(), kLessonJump);

  // Inside it: the jump button, which passes the lesson.
  const int32_t pass = tutorial->tutPas;
  TapAndSettle(ScreenMiddleOf(jump->highLight->Target()));
  EXPECT_EQ(tutorial->tutPas, pass + 1) << "the lit jump button took the touch";

  // The next step guides through the world without a cover: the same touches reach both.
  ASSERT_TRUE(FramesUntil([&] { return tutorial->ShowingIndex() == kLessonJump + 1; }, 5.0));
  TapAndSettle(aimAtSign());
  EXPECT_EQ(clicks, 1) << "the sign takes a tap with no cover over it";
  TapAndSettle(speedAt);
  EXPECT_TRUE(hud->upSpeedPopup->IsInQueue()) << "the speed button takes a press with no cover over it";
}

}  // namespace
