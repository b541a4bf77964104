#pragma once
// GameBoot — brings the whole game up the way the device does: opens the save store, analytics and
// the crash reporter in the data folder, installs the advertising network and the configuration
// service, registers the two scenes and opens the loading scene. The program and the scenario tests
// both start the game through here, so they run the very same start-up.
#include <filesystem>
#include <functional>
#include <string>

namespace GameBoot {

enum class AdsMode { House, ScriptedSuccess, ScriptedFail, None };

struct Options {
  std::filesystem::path dataDir;       // save store, analytics, configuration cache, crash reports
  std::filesystem::path dataFilesDir;  // the game's content (Assets/Data); empty: the engine's default
  std::string remoteConfigUrl;         // empty: the bundled answer in the content folder
  AdsMode ads = AdsMode::House;
  double remoteConfigTimeout = 5.0;    // seconds one fetch may take
  bool playerAtWindow = false;         // a person plays in the window: house ads wait for their
                                       // close, the controls card shows on the first launch
};

/// Parses "house", "scripted-success", "scripted-fail", "none".
bool ParseAdsMode(const std::string& text, AdsMode& out);

/// Starts the game: after this, each Engine::Loop::Frame advances it. False (with an error line)
/// when the data folder cannot be used or the content cannot be read.
bool Start(const Options& options);

/// Quits as the application would: OnApplicationQuit everywhere, then `afterQuit` (the scenes still
/// stand: the state dump is taken there), then scenes torn down, the store flushed and closed,
/// services removed. Safe to call when Start failed or was never called.
void Stop(const std::function<void()>& afterQuit = {});

/// The saves of the last run failed for good: the disk filled after the store's reserve was used
/// up (the game then quits at the end of that frame), or changes were lost when the store closed.
bool SavesFailed();

/// Whether the running game was started with playerAtWindow.
bool PlayerAtWindow();

/// The content folder in use (Assets/Data unless overridden).
std::filesystem::path DataFiles();

}  // namespace GameBoot
