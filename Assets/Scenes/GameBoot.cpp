#include "Scenes/GameBoot.h"

#include <memory>

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/Attribution.h"
#include "Engine/Services/CrashReporter.h"
#include "Engine/Storage/PrivateFile.h"
#include "Engine/Services/HouseAdNetwork.h"
#include "Engine/Services/RemoteConfigService.h"
#include "Engine/Services/ScriptedAdNetwork.h"
#include "Engine/Storage/PrefStore.h"
#include "Scenes/GameScene.h"
#include "Scenes/LoadingScene.h"
#include "ServiceHub.h"
#include "UI/MOX_CanvasManager.h"

namespace GameBoot {
namespace {

struct BootState {
  bool started = false;
  bool playerAtWindow = false;
  Engine::Event<>::Id endOfFrame = 0;
  Engine::Event<bool>::Id pause = 0, focus = 0;
  Engine::Event<>::Id notificationTimer = 0;
  Engine::Event<Engine::PrefStore::Space>::Id space = 0;
};
// Kept past Stop, for the program's exit code.
bool g_savesFailed = false;
BootState& State() {
  static BootState s;
  return s;
}

std::unique_ptr<Engine::Ads::IAdNetwork> MakeNetwork(AdsMode mode, const std::filesystem::path& dataFiles,
                                                     bool playerCloses) {
  switch (mode) {
    case AdsMode::House:
      return std::make_unique<Engine::Ads::HouseAdNetwork>((dataFiles / "ads_house.json").string(), !playerCloses);
    case AdsMode::ScriptedSuccess: return Engine::Ads::ScriptedAdNetwork::AllSucceed();
    case AdsMode::ScriptedFail: return Engine::Ads::ScriptedAdNetwork::AllFail();
    case AdsMode::None: return nullptr;
  }
  return nullptr;
}

// The store writes on its own a moment after a change; leaving the app (pause, lost focus)
// writes at once, as the phone may end a paused app without warning.
void SaveNow() { Engine::PrefStore::Instance().Save(); }

}  // namespace

bool ParseAdsMode(const std::string& text, AdsMode& out) {
  if (text == "house") out = AdsMode::House;
  else if (text == "scripted-success") out = AdsMode::ScriptedSuccess;
  else if (text == "scripted-fail") out = AdsMode::ScriptedFail;
  else if (text == "none") out = AdsMode::None;
  else return false;
  return true;
}

bool PlayerAtWindow() { return State().playerAtWindow; }

bool SavesFailed() { return g_savesFailed; }

std::filesystem::path DataFiles() { return Engine::Application::DataFilesPath(); }

bool Start(const Options& options) {
  if (State().started) Stop();
  if (!options.dataFilesDir.empty()) Engine::Application::SetDataFilesPath(options.dataFilesDir);
  const auto files = DataFiles();
  std::error_code ec;
  if (!std::filesystem::is_directory(files, ec)) {
    Engine::Log::Errorf("boot: the game's content folder {} does not exist", files.string());
    return false;
  }
  const auto dataDir = options.dataDir.empty() ? Engine::Application::DefaultDataPath() : options.dataDir;
  // The data folder is the player's alone; files an earlier version left readable are tightened.
  if (std::string why; !Engine::PrivateFile::EnsureFolderAndFiles(dataDir, why)) {
    Engine::Log::Errorf("boot: cannot use the data folder {}: {}", dataDir.string(), why);
    return false;
  }
  Engine::Application::SetPersistentDataPath(dataDir);

  std::string error;
  if (!LoadingScene::Register(files, error) || !GameScene::Register(files, error)) {
    Engine::Log::Errorf("boot: {}", error);
    return false;
  }
  g_savesFailed = false;
  if (!Engine::PrefStore::Instance().Open(dataDir)) return false;  // the store has said why

  Engine::Analytics::Sink::Instance().Open(dataDir);
  Engine::CrashReporter::Install(dataDir);

  Engine::RemoteConfig::Options rc;
  rc.url = options.remoteConfigUrl.empty()
               ? "file://" + std::filesystem::absolute(files / "remote_config_bundled.json").string()
               : options.remoteConfigUrl;
  rc.dataDir = dataDir;
  rc.timeoutSeconds = options.remoteConfigTimeout;
  ServiceHub::SetRemoteConfig(std::make_unique<Engine::RemoteConfig::Service>(rc));
  ServiceHub::SetAdNetwork(MakeNetwork(options.ads, files, options.playerAtWindow));
  // Reminders are shown on the desktop only when a person plays in the window; every other run
  // records them in the data folder.
  if (options.playerAtWindow)
    ServiceHub::SetNotifications(std::make_unique<Engine::Notifications::DesktopService>(dataDir, "Headroom"));
  else
    ServiceHub::SetNotifications(std::make_unique<Engine::Notifications::Recorder>(dataDir));

  auto& s = State();
  s.endOfFrame = Engine::Loop::GetHooks().endOfFrame.Add([] { Engine::PrefStore::Instance().Pump(); });
  // Nothing more can be saved: play would go on only to be lost, so the run ends here.
  s.space = Engine::PrefStore::Instance().SpaceChanged().Add([](Engine::PrefStore::Space space) {
    MOX_CanvasManager::OnStoreSpace(space);  // the player is told of a full disk
    if (space != Engine::PrefStore::Space::Full) return;
    Engine::Log::Error("boot: the disk is full and progress can no longer be saved; quitting");
    g_savesFailed = true;
    Engine::Application::Quit();
  });
  s.notificationTimer = Engine::Loop::GetHooks().everyTurn.Add([] {
    if (auto* n = ServiceHub::Notifications()) n->Pump();
  });
  s.pause = Engine::Application::PauseChanged().Add([](bool paused) {
    if (paused) SaveNow();
  });
  s.focus = Engine::Application::FocusChanged().Add([](bool focused) {
    if (!focused) SaveNow();
  });
  s.started = true;
  s.playerAtWindow = options.playerAtWindow;
  Engine::SceneManager::LoadScene(LoadingScene::kBuildIndex);
  return true;
}

void Stop(const std::function<void()>& afterQuit) {
  auto& s = State();
  if (!s.started) {
    if (afterQuit) afterQuit();
    return;
  }
  Engine::Loop::Shutdown(afterQuit);
  auto& store = Engine::PrefStore::Instance();
  store.SpaceChanged().Remove(s.space);
  if (!store.Close()) g_savesFailed = true;  // Close saves first and says what was lost
  Engine::Loop::GetHooks().endOfFrame.Remove(s.endOfFrame);
  Engine::Loop::GetHooks().everyTurn.Remove(s.notificationTimer);
  Engine::Application::PauseChanged().Remove(s.pause);
  Engine::Application::FocusChanged().Remove(s.focus);
  ServiceHub::Reset();
  Engine::Attribution::Service::Instance().Stop();
  Engine::Analytics::Sink::Instance().Close();
  Engine::CrashReporter::Uninstall();
  s = BootState{};
}

}  // namespace GameBoot
