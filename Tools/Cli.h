#pragma once
// The command line of `headroom`. Parse() never exits or prints: it fills Options or gives one
// error line, and main decides.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Scenes/GameBoot.h"

namespace Cli {

struct Options {
  bool headless = false;
  bool help = false;
  bool printPrefs = false;
  std::optional<double> seconds;  // game seconds to run before quitting
  std::string dataDir;            // empty: the default data folder
  std::optional<uint64_t> seed;
  std::string clock;              // ISO-8601 start of the device clock; empty: the system clock
  std::string remoteConfigUrl;    // empty: the bundled answer
  GameBoot::AdsMode ads = GameBoot::AdsMode::House;
  std::string dumpState;          // file to write the state dump to at exit
  std::string script;             // scripted steps to run against the game (see Tools/Script.h)
  bool autoplay = false;          // the autoplayer drives the inputs (see Tools/Autoplay.h)
  bool autoplayTutorial = false;  // --autoplay tutorial: only what the tutorial shows (Tools/AutoplayTutorial.h)
  std::string screenshot;         // PNG of the last frame, written after --seconds of simulated time
  int windowWidth = 1280;         // window size in pixels (--window WxH)
  int windowHeight = 720;
  bool gles = false;              // the window draws through OpenGL ES 3.0 (--gles)
  std::string economyLog;         // CSV of the economy, one row per simulated minute (--economy-log)
  std::string economyReport;      // folder of the economy report (--economy-report); the run is the report
  std::optional<double> reportHours;           // --hours: simulated hours per seed
  std::optional<std::vector<uint64_t>> reportSeeds;  // --seeds: the report's seeds
  std::optional<int> reportJobs;               // --jobs: games run at once
  // The lowest kind of log line written to the terminal (--log-level, --verbose); unset: the
  // desktop window shows warnings and errors, headless and screenshot runs every line.
  std::optional<Engine::Log::Level> logLevel;
};

/// The lowest log level the terminal shows for `o` (see Options::logLevel).
Engine::Log::Level TerminalLogLevel(const Options& o);

/// Parses argv[1..]. Returns false with a one-line message in `error` on a bad argument.
bool Parse(const std::vector<std::string>& args, Options& out, std::string& error);

/// Parses "WxH" (each 1..16384). False with a one-line message.
bool ParseWindowSize(const std::string& text, int& width, int& height, std::string& error);

/// The --help text.
std::string Usage();

}  // namespace Cli
