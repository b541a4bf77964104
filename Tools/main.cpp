// headroom — the game program: the desktop game, or the same game headless on simulated time.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "Cli.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Platform/Platform.h"
#include "Engine/UI/Button.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_TriggerClickEffect.h"
#include "Engine/Storage/PrefStore.h"
#include "Scenes/GameBoot.h"
#include "Autoplay.h"
#include "AutoplayTutorial.h"
#include "EconomyLog.h"
#include "EconomyReport.h"
#include "Script.h"
#include "StateDump.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
extern "C" void OnStopSignal(int) { g_stop = 1; }

// Exit code of a run whose progress could not all be saved (a full disk, changes lost at the end).
constexpr int kExitSavesFailed = 3;
constexpr double kHeadlessDefaultSeconds = 60.0;
constexpr double kScreenshotDefaultSeconds = 10.0;

int PrintPrefs(const Cli::Options& o) {
  const auto dir = o.dataDir.empty() ? Engine::Application::DefaultDataPath() : std::filesystem::path(o.dataDir);
  auto& store = Engine::PrefStore::Instance();
  if (!store.Open(dir)) return 1;
  std::printf("%s\n", Engine::Json::Dump(StateDump::Prefs(), 2).c_str());
  store.Close();
  return 0;
}

bool Finished(const Cli::Options& o, double limit) {
  if (g_stop || Engine::Application::QuitRequested()) return true;
  return limit > 0 && Engine::Time::GameTime() >= limit;
}

// Space presses the HUD's jump button as a tap on it would: only while it is shown and interactable.
void PressJump() {
  Engine::GameObject* button = Engine::GameObject::Find("JumpBtn");
  if (!button || !button->activeInHierarchy()) return;
  auto* b = button->GetComponent<Engine::UI::Button>();
  auto* hold = button->GetComponent<MOX_TriggerClickEffect>();
  if (b && b->IsInteractable() && hold) hold->downAction.Invoke();
}

// Escape as a phone's back button: the window on screen closes; false when there is none.
bool PressBack() {
  MOX_CanvasManager* hud = MOX_CanvasManager::Existing();
  return hud && hud->OnBack();
}

}  // namespace

int main(int argc, char** argv) {
  Cli::Options o;
  std::string error;
  if (!Cli::Parse(std::vector<std::string>(argv + 1, argv + argc), o, error)) {
    std::fprintf(stderr, "headroom: %s\n", error.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(Cli::Usage().c_str(), stdout);
    return 0;
  }
  // A player at the window sees warnings and errors; headless runs keep every line for the tools.
  Engine::Log::SetTerminalLevel(Cli::TerminalLogLevel(o));
  if (o.printPrefs) return PrintPrefs(o);
  if (!o.economyReport.empty()) {
    Tools::Economy::ReportOptions report;
    report.dir = o.economyReport;
    if (o.reportHours) report.hours = *o.reportHours;
    if (o.reportSeeds) report.seeds = *o.reportSeeds;
    report.jobs = o.reportJobs.value_or(4);
    report.remoteConfigUrl = o.remoteConfigUrl;
    return Tools::Economy::RunReport(report);
  }
  Tools::EconomyLog economyLog;
  if (!o.economyLog.empty() && !economyLog.Open(o.economyLog, o.seed.value_or(1), error)) {
    std::fprintf(stderr, "headroom: --economy-log: %s\n", error.c_str());
    return 1;
  }
  Script::Program program;
  if (!o.script.empty() && !Script::Load(o.script, program, error)) {
    std::fprintf(stderr, "headroom: --script: %s\n", error.c_str());
    return 2;
  }
  Script::Runner script(std::move(program));

  Engine::Random::Seed(o.seed.value_or(1));
  if (!o.clock.empty()) {
    const auto start = Engine::Clock::ParseIso8601(o.clock);  // checked by Parse
    Engine::Clock::Set(start->first, start->second);
  }
  const bool screenshot = !o.screenshot.empty();
  Engine::Application::SetHeadless(o.headless);
  // Headless and screenshot runs are replayable: a frame waits for the background work it started.
  Engine::MainThread::SetWaitForBackground(o.headless || screenshot);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  GameBoot::Options boot;
  boot.dataDir = o.dataDir;
  boot.remoteConfigUrl = o.remoteConfigUrl;
  boot.ads = o.ads;
  // A person at the window closes the house ads and sees the controls card; screenshot runs replay unattended.
  boot.playerAtWindow = !o.headless && !screenshot;

  double limit = o.seconds.value_or(o.headless ? kHeadlessDefaultSeconds : screenshot ? kScreenshotDefaultSeconds : 0.0);
  // A script without --seconds runs until 1 s after its last step has finished; the tutorial
  // follower until 1 s after the tutorial is complete (or a step of it sticks).
  const bool untilScriptEnds = !o.script.empty() && !o.seconds;
  const bool untilTutorialEnds = o.autoplayTutorial && !o.seconds;
  if (untilScriptEnds || untilTutorialEnds) limit = 0;

  Engine::Platform::Options platform;
  platform.kind = o.headless ? Engine::Platform::Kind::Headless
                  : screenshot ? Engine::Platform::Kind::Screenshot
                               : Engine::Platform::Kind::Desktop;
  platform.width = o.windowWidth;
  platform.height = o.windowHeight;
  platform.gles = o.gles;
  platform.screenshot = o.screenshot;
  platform.endTime = limit;
  platform.onJump = PressJump;
  platform.onBack = PressBack;
  auto backend = Engine::Platform::Open(platform, error);
  if (!backend) {
    std::fprintf(stderr, "headroom: %s\n", error.c_str());
    return 1;
  }
  if (!GameBoot::Start(boot)) {
    backend->Close();
    return 1;
  }

  double scriptDoneAt = -1;
  Tools::Autoplayer autoplayer;
  Tools::TutorialAutoplayer tutorialPlayer;
  auto tools = [&] {
    if (o.autoplayTutorial) {
      tutorialPlayer.Tick();
      const Tools::TutorialFollower& f = tutorialPlayer.follower();
      if (untilTutorialEnds && (f.Stuck() || (f.Complete() && Engine::Time::GameTime() >= f.CompleteAt() + 1.0)))
        Engine::Application::Quit();
    } else if (o.autoplay) {
      autoplayer.Tick();
    }
    economyLog.Tick();
    if (o.script.empty()) return;
    script.Tick();
    if (script.Failed()) {
      Engine::Application::Quit();
      return;
    }
    if (untilScriptEnds && script.Done()) {
      if (scriptDoneAt < 0) scriptDoneAt = std::max(Engine::Time::GameTime(), script.EndTime());
      if (Engine::Time::GameTime() >= scriptDoneAt + 1.0) Engine::Application::Quit();
    }
  };
  int code = 0;
  Engine::Platform::Run(*backend, [&] { return Finished(o, limit); }, tools);
  if (std::string why; !backend->Finish(why)) {
    std::fprintf(stderr, "headroom: --screenshot: %s\n", why.c_str());
    code = 1;
  }

  if (script.Failed()) {
    std::fprintf(stderr, "headroom: %s\n", script.failure().c_str());
    code = 1;
  }
  if (o.autoplayTutorial) {
    Engine::Log::Info(tutorialPlayer.Summary());
    if (untilTutorialEnds && tutorialPlayer.follower().Stuck()) code = 1;
  } else if (o.autoplay) {
    if (autoplayer.tutorial().Met()) Engine::Log::Info(autoplayer.tutorial().Summary());
    Engine::Log::Info(autoplayer.Summary());
  }
  if (std::string why; !economyLog.Good(why)) {
    std::fprintf(stderr, "headroom: %s\n", why.c_str());
    code = 1;
  }
  GameBoot::Stop([&] {
    if (o.dumpState.empty()) return;
    std::string why;
    if (!StateDump::Write(StateDump::Capture(), o.dumpState, why)) {
      Engine::Log::Error(why);
      code = 1;
    }
  });
  if (GameBoot::SavesFailed()) {
    std::fprintf(stderr, "headroom: progress could not be saved (see the error lines above)\n");
    code = kExitSavesFailed;
  }
  backend->Close();
  // The engine's services (physics and navigation worlds, routines, tweens) go down here, while
  // the loop they hook into still exists, not in static destruction.
  Engine::Runtime::Reset();
  return code;
}
