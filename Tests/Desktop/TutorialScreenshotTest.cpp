// The tutorial as a new player sees it, in the real program's window under Xvfb: a control step
// darkens the whole screen but the lit control, a world-guide step draws the guide ribbon from the
// player towards the place to go. Where things are on screen comes from the same start-up run in
// this process (the step's lit target, the arrow's ends through the main camera).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <vector>

#include "DesktopRun.h"
#include "Picture.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Storage/PrefStore.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/GameBoot.h"
#include "SupportChange/MOX_ConstName.h"
#include "TutorialUI/HighLightImage.h"
#include "UI/Tutorials/MOX_ITutorial.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace fs = std::filesystem;

namespace tutorial_shots {

constexpr double kSeconds = 14.0;
constexpr int32_t kJumpStep = 2, kGoToHeadsStep = 3;

// What the step shows at kSeconds, from the same start-up run headless in this process.
struct Probe {
  int32_t showing = -2;
  bool overlay = false;
  std::optional<Engine::UI::ScreenRect> lit;  // the lit target's rectangle
  bool decoy = false;
  bool arrow = false;
  std::vector<glm::vec2> ribbon;  // screen points along the guide line, in front of the camera
};

void StorePass(const fs::path& dataDir, int32_t pass) {
  Engine::PrefStore store;
  ASSERT_TRUE(store.Open(dataDir));
  store.SetInt(MOX_ConstName::TutorialPass, pass);
  ASSERT_TRUE(store.Save());
  ASSERT_TRUE(store.Close());
}

Probe ProbeAt(const fs::path& dataDir, int32_t pass) {
  Probe out;
  StorePass(dataDir, pass);
  Engine::Runtime::Reset();
  Engine::Random::Seed(1);
  Engine::Application::SetHeadless(true);
  Engine::MainThread::SetWaitForBackground(true);
  GameBoot::Options boot;
  boot.dataDir = dataDir;
  if (!GameBoot::Start(boot)) return out;
  while (Engine::Time::GameTime() < kSeconds) Engine::Loop::Frame(1.0 / 60.0);
  if (const MOX_TutorialManager* tm = MOX_TutorialManager::Existing()) {
    out.showing = tm->ShowingIndex();
    if (out.showing >= 0) {
      const MOX_ITutorial* step = tm->listTuts[static_cast<size_t>(out.showing)];
      if (const HighLightImage* light = step->highLight) {
        out.overlay = light->gameObject()->activeInHierarchy();
        if (const Engine::GameObject* t = light->Target())
          out.lit = Engine::UI::Canvas::ScreenRectOf(t->GetComponent<Engine::UI::RectTransform>());
        out.decoy = light->Decoy() != nullptr;
      }
    }
  }
  const MOX_GameManager* gm = MOX_GameManager::Existing();
  const MOX_PlayerProcessing* player = gm ? gm->playerBehaviour : nullptr;
  const Engine::Camera* cam = Engine::Camera::main();
  if (player && cam) {
    out.arrow = player->activeArrow && player->arrowTut && player->arrowTut->activeInHierarchy();
    for (int i = 1; i <= 12; ++i) {
      const float t = 0.04f * static_cast<float>(i);
      const glm::vec3 p = glm::mix(player->arrowPoints[0], player->arrowPoints[1], t);
      const glm::vec3 s = cam->WorldToScreenPoint(p);
      if (s.z > 0.f && s.x > 4.f && s.y > 4.f && s.x < 1276.f && s.y < 716.f) out.ribbon.emplace_back(s.x, s.y);
    }
  }
  GameBoot::Stop();
  Engine::Runtime::Reset();
  return out;
}

class TutorialShot : public DesktopRun::ProgramTest {
 protected:
  std::optional<Picture> Shoot(const std::string& name, int32_t pass) {
    const fs::path data = dir_ / ("data-" + name), png = dir_ / (name + ".png");
    StorePass(data, pass);
    const auto run = DesktopRun::Windowed(fmt::format("--data-dir {} --seed 1 --seconds {} --screenshot {}",
                                                      DesktopRun::Quote(data.string()), kSeconds,
                                                      DesktopRun::Quote(png.string())));
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
    auto picture = LoadPicture(png);
    EXPECT_TRUE(picture) << "no readable PNG at " << png;
    if (picture) EXPECT_EQ(picture->width, 1280);
    return picture;
  }
};

TEST_F(TutorialShot, ControlStepDarkensTheScreenButTheLitControl) {
  const Probe probe = ProbeAt(dir_ / "probe", kJumpStep - 1);
  ASSERT_EQ(probe.showing, kJumpStep) << "the jump lesson is not on screen at " << kSeconds << " s";
  ASSERT_TRUE(probe.overlay && probe.lit && probe.decoy);
  const auto shot = Shoot("jump", kJumpStep - 1);
  ASSERT_TRUE(shot);
  // The lit control (rows counted from the top of the picture), its middle half.
  const Engine::UI::ScreenRect r = *probe.lit;
  const glm::vec2 c = r.center(), q = r.size() * 0.25f;
  const double lit = shot->Brightness(int(c.x - q.x), shot->height - int(c.y + q.y), int(c.x + q.x), shot->height - int(c.y - q.y));
  // The world and HUD around it: the left half of the screen below the lesson's text.
  const double dark = shot->Brightness(0, shot->height / 2, shot->width / 2, shot->height);
  EXPECT_LT(dark, 70.0) << "the overlay should darken everything outside the hole";
  // Under the overlay a control keeps 0.3 of its brightness; the lit one all of it.
  EXPECT_GT(lit, 2.4 * dark) << "the lit control (" << lit << ") should stand out of the dark (" << dark << ")";
}

TEST_F(TutorialShot, WorldGuideStepDrawsTheGuideRibbon) {
  const Probe probe = ProbeAt(dir_ / "probe", kGoToHeadsStep - 1);
  ASSERT_EQ(probe.showing, kGoToHeadsStep) << "the way to the heads is not shown at " << kSeconds << " s";
  ASSERT_TRUE(probe.arrow);
  EXPECT_FALSE(probe.overlay) << "a world-guide step leaves the world in view";
  ASSERT_GE(probe.ribbon.size(), 3u) << "the guide line's start is not in front of the camera";
  const auto shot = Shoot("heads", kGoToHeadsStep - 1);
  ASSERT_TRUE(shot);
  // The ribbon's yellow near the points along it.
  int onRibbon = 0;
  for (const glm::vec2& p : probe.ribbon) {
    bool found = false;
    for (int dy = -4; dy <= 4 && !found; ++dy)
      for (int dx = -4; dx <= 4 && !found; ++dx) {
        const int x = int(p.x) + dx, y = shot->height - int(p.y) + dy;
        if (x < 0 || y < 0 || x >= shot->width || y >= shot->height) continue;
        const glm::ivec3 px = shot->At(x, y);
        found = px.x > 170 && px.y > 130 && px.z < 110 && px.x - px.z > 90;
      }
    onRibbon += found;
  }
  EXPECT_GE(onRibbon * 2, static_cast<int>(probe.ribbon.size()))
      << onRibbon << " of " << probe.ribbon.size() << " points along the guide line show its colour";
}

}  // namespace tutorial_shots
