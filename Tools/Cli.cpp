/*
 * Turns the command line into an Options value, or into one error line when something in it cannot
 * be used. Parse goes through the arguments once from left to right, hands each value to a small
 * checker and stops at the first one that fails; only then does it test which options can go
 * together. The checkers share one contract: true with the result filled in, or false with `error`
 * set. TerminalLogLevel works on the finished options, and Usage holds the help text that
 * describes them.
 */
#include "Cli.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Text.h"
#include "Engine/Services/RemoteConfigService.h"

namespace Cli {
namespace {

// An argument as an error line quotes it: a newline or other control character in it is escaped,
// so the error stays one line.
std::string Shown(std::string_view text) { return Engine::Text::Printable(text); }

// Whether the whole of `text` is one number (read into `out`).
template <typename T>
bool WholeNumber(std::string_view text, T& out) {
  // from_chars skips no blanks and takes no plus sign, and it must stop exactly at the end, so "
  // 60", "+60" and "60s" all fail. A number too large for T sets ec, and an unsigned T refuses
  // "-1" instead of wrapping it round.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& text, double& out, std::string& error) {
  double v = 0;
  // from_chars reads "inf" and "nan" as valid doubles, so they have to be refused separately.
  if (!WholeNumber(text, v) || !std::isfinite(v)) {
    error = fmt::format("--seconds: '{}' is not a number of seconds", Shown(text));
    return false;
  }
  // Tested apart from the syntax, so "0" or "-5" is told that it must be positive and not that it
  // is no number.
  if (v <= 0) {
    error = fmt::format("--seconds: {} must be positive", Shown(text));
    return false;
  }
  out = v;
  return true;
}

bool ParseSeed(const std::string& text, uint64_t& out, std::string& error) {
  // A text such as "12x" leaves 12 in `out` although the answer is false. Parse therefore passes a
  // local and copies it only on true.
  if (!WholeNumber(text, out)) {
    error = fmt::format("--seed: '{}' is not a whole number from 0 to 18446744073709551615", Shown(text));
    return false;
  }
  return true;
}

bool ParseHours(const std::string& text, double& out, std::string& error) {
  double v = 0;
  // Both ends matter: 0 is refused, while 0.5 and exactly 1000 pass.
  if (!WholeNumber(text, v) || !std::isfinite(v) || v <= 0 || v > 1000) {
    error = fmt::format("--hours: '{}' is not a number of hours above 0 and up to 1000", Shown(text));
    return false;
  }
  out = v;
  return true;
}

// "1,2,3": 1 to 64 different seeds.
bool ParseSeeds(const std::string& text, std::vector<uint64_t>& out, std::string& error) {
  std::vector<uint64_t> seeds;
  const std::string_view all(text);
  size_t start = 0;
  for (;;) {
    const size_t comma = all.find(',', start);
    // For "1,2" the first turn takes one character from 0 and the second takes the rest from 2.
    // After a trailing comma `start` equals the length, which substr allows; the empty piece it
    // gives is then refused as no number.
    const std::string_view one = all.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    uint64_t seed = 0;
    // Seeds are compared as numbers, so "1,01" counts as a repeat. The size is tested before the
    // push: the 64th seed still fits and a 65th fails the whole list.
    if (!WholeNumber(one, seed) || std::find(seeds.begin(), seeds.end(), seed) != seeds.end() || seeds.size() >= 64) {
      error = fmt::format("--seeds: '{}' is not a list of 1 to 64 different whole numbers joined by commas (e.g. 1,2,3,4)",
                          Shown(text));
      return false;
    }
    seeds.push_back(seed);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  out = std::move(seeds);
  return true;
}

bool CheckUrl(const std::string& url, std::string& error) {
  for (const char* scheme : {"http://", "https://", "file://"}) {
    const std::string s = scheme;
    if (url.rfind(s, 0) == 0 && url.size() > s.size()) return true;
  }
  error = fmt::format("--remote-config: '{}' is not an http://, https:// or file:// address",
                      Shown(Engine::RemoteConfig::UrlWithoutCredentials(url)));
  return false;
}

}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height, std::string& error) {
  const auto x = text.find('x');
  auto number = [](std::string_view t, int& out) { return WholeNumber(t, out) && out >= 1 && out <= 16384; };
  int w = 0, h = 0;
  const std::string_view all(text);
  // The npos test has to come first: npos + 1 wraps to 0, so "1280" would otherwise be read twice
  // and pass as 1280 by 1280. Only the first x splits the text, so "1280x720x2" fails on its
  // second half, "720x2".
  if (x == std::string::npos || !number(all.substr(0, x), w) || !number(all.substr(x + 1), h)) {
    error = fmt::format("--window: '{}' is not WIDTHxHEIGHT in pixels (each 1 to 16384, e.g. 1280x720)", Shown(text));
    return false;
  }
  // Written only once both halves have passed, so a bad height does not leave a new width behind.
  width = w;
  height = h;
  return true;
}

// Reading starts at args[0], so the caller must leave out the program's name, or it is refused as
// an unknown argument. An option given twice keeps its last value, and an empty list gives the
// defaults of Options.
bool Parse(const std::vector<std::string>& args, Options& out, std::string& error) {
  Options o;  // filled aside, so a bad argument leaves `out` as it was
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` onto the value, and the loop's own step then passes it. The next argument is taken
    // as it stands, even with a leading dash, which is how "--seconds -5" reaches ParseSeconds and
    // gets its message.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        // `a` has already matched a known option wherever this is called, so it is quoted without
        // escaping.
        error = fmt::format("{} needs a value (see --help)", a);
        return false;
      }
      v = args[++i];
      return true;
    };
    // A value naming a file or folder (`what`): present and not empty.
    auto name = [&](std::string& v, const char* what) {
      if (!value(v)) return false;
      // The checks after the loop take an empty string to mean that the option was not given, so
      // an empty name must not get that far.
      if (v.empty()) {
        error = fmt::format("{}: the {} name is empty", a, what);
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      // Only noted: reading goes on, so a bad argument after --help still makes the parse fail.
      o.help = true;
    } else if (a == "--print-prefs") {
      o.printPrefs = true;
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v) || !ParseSeconds(v, s, error)) return false;
      // Stored only when given; the report check below asks has_value() to tell an explicit
      // --seconds from none.
      o.seconds = s;
    } else if (a == "--data-dir") {
      if (!name(v, "folder")) return false;
      o.dataDir = v;
    } else if (a == "--seed") {
      uint64_t seed = 0;
      if (!value(v) || !ParseSeed(v, seed, error)) return false;
      o.seed = seed;
    } else if (a == "--clock") {
      if (!value(v)) return false;
      std::string why;
      // The instant is parsed only to check it and to learn the reason for a refusal; the options
      // keep the text.
      if (!Engine::Clock::ParseIso8601(v, &why)) {
        error = fmt::format("--clock: '{}' is not a usable ISO-8601 instant: {} (e.g. 2026-01-02T08:00:00+07:00)",
                            Shown(v), why);
        return false;
      }
      o.clock = v;
    } else if (a == "--remote-config") {
      if (!value(v) || !CheckUrl(v, error)) return false;
      o.remoteConfigUrl = v;
    } else if (a == "--ads") {
      if (!value(v)) return false;
      if (!GameBoot::ParseAdsMode(v, o.ads)) {
        error = fmt::format("--ads: '{}' is not one of house, scripted-success, scripted-fail, none", Shown(v));
        return false;
      }
    } else if (a == "--dump-state") {
      if (!name(v, "file")) return false;
      o.dumpState = v;
    } else if (a == "--script") {
      if (!name(v, "file")) return false;
      o.script = v;
    } else if (a == "--autoplay") {
      o.autoplay = true;
      // An optional mode follows; the next option starts with a dash.
      if (i + 1 < args.size() && args[i + 1].rfind('-', 0) != 0) {
        // A word without a leading dash is taken for a mode, even an empty one, so a stray word
        // here gets this message and not the one for unknown arguments.
        if (args[i + 1] != "tutorial") {
          error = fmt::format("--autoplay: '{}' is not a mode (tutorial; none: the whole game)", Shown(args[i + 1]));
          return false;
        }
        o.autoplayTutorial = true;
        // Steps over the mode by hand, because value() would have made it compulsory. In
        // "--autoplay --headless" `i` stays put and the next turn reads --headless.
        ++i;
      }
    } else if (a == "--screenshot") {
      if (!name(v, "file")) return false;
      o.screenshot = v;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--economy-log") {
      if (!name(v, "file")) return false;
      o.economyLog = v;
    } else if (a == "--economy-report") {
      if (!name(v, "folder")) return false;
      o.economyReport = v;
    } else if (a == "--hours") {
      double h = 0;
      if (!value(v) || !ParseHours(v, h, error)) return false;
      o.reportHours = h;
    } else if (a == "--seeds") {
      std::vector<uint64_t> seeds;
      if (!value(v) || !ParseSeeds(v, seeds, error)) return false;
      o.reportSeeds = std::move(seeds);
    } else if (a == "--jobs") {
      int jobs = 0;
      if (!value(v)) return false;
      if (!WholeNumber(std::string_view(v), jobs) || jobs < 1 || jobs > 64) {
        error = fmt::format("--jobs: '{}' is not a whole number from 1 to 64", Shown(v));
        return false;
      }
      o.reportJobs = jobs;
    } else if (a == "--window") {
      // Writes straight into `o`, which is dropped on failure.
      if (!value(v) || !ParseWindowSize(v, o.windowWidth, o.windowHeight, error)) return false;
    } else if (a == "--verbose") {
      // Sets the same field as --log-level, so whichever comes later wins.
      o.logLevel = Engine::Log::Level::Info;
    } else if (a == "--log-level") {
      if (!value(v)) return false;
      Engine::Log::Level level;
      if (!Engine::Log::ParseLevel(v, level)) {
        error = fmt::format("--log-level: '{}' is not info, warning or error", Shown(v));
        return false;
      }
      o.logLevel = level;
    } else {
      error = fmt::format("unknown argument '{}' (see --help)", Shown(a));
      return false;
    }
  }
  // Conflicts are tested after the loop so that the order of the arguments does not matter.
  if (o.autoplay && !o.script.empty()) {
    error = "--autoplay and --script both want the controls; give one of them";
    return false;
  }
  if (!o.economyReport.empty()) {
    // The report runs its own games: it takes no options meant for a single game.
    for (const auto& [given, what] : {std::pair{o.autoplay, "--autoplay"}, {!o.script.empty(), "--script"},
                                      {!o.screenshot.empty(), "--screenshot"}, {!o.dumpState.empty(), "--dump-state"},
                                      {!o.economyLog.empty(), "--economy-log"}, {o.seconds.has_value(), "--seconds"},
                                      {o.seed.has_value(), "--seed"}, {!o.dataDir.empty(), "--data-dir"},
                                      {!o.clock.empty(), "--clock"}, {o.printPrefs, "--print-prefs"}})
      if (given) {
        // Names the first conflict in the order of the list, not of the command line: "--seed 3
        // --autoplay" complains about --autoplay.
        error = fmt::format("--economy-report runs its own headless games; {} cannot go with it (the report takes "
                            "--hours, --seeds, --jobs and --remote-config)",
                            what);
        return false;
      }
  } else if (o.reportHours || o.reportSeeds || o.reportJobs) {
    // Refused and not ignored, so leaving out --economy-report does not start an ordinary game
    // with these settings lost.
    error = "--hours, --seeds and --jobs belong to --economy-report";
    return false;
  }
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs the window; it cannot go with --headless";
    return false;
  }
  if (o.headless && o.gles) {
    error = "--gles chooses the window's renderer; it cannot go with --headless";
    return false;
  }
  out = std::move(o);
  return true;
}

Engine::Log::Level TerminalLogLevel(const Options& o) {
  if (o.logLevel) return *o.logLevel;
  // A report and --print-prefs count as having no window even when --headless is not given, so
  // they show info lines by default.
  const bool window = !o.headless && o.screenshot.empty() && o.economyReport.empty() && !o.printPrefs;
  return window ? Engine::Log::Level::Warning : Engine::Log::Level::Info;
}

std::string Usage() {
  // Nothing ties this text to the code: an option, range or default that changes must be changed
  // here by hand too. It is a raw string, so every character and line break in it, down to the
  // last, is part of the help.
  return R"(headroom [options]
  --headless             run without window and sound, on simulated time (1/60 s per frame)
  --seconds S            game seconds to run, then quit as the application would
                         (headless default 60; windowed: until interrupted)
  --data-dir DIR         save store, analytics, configuration cache and crash reports
                         (default $XDG_DATA_HOME/headroom or ~/.local/share/headroom)
  --seed N               seed of the game's random source (default 1)
  --clock ISO-8601       the device clock starts there (e.g. 2026-01-02T08:00:00+07:00)
                         and advances with game time; the clock shows 1970-01-01T00:00:00Z
                         to 2200-12-31T23:59:59Z, offsets -12:00 to +14:00; a date or time
                         that does not exist (2026-02-30, 24:00) is refused
  --remote-config URL    http://, https:// or file:// address of the configuration answer
                         (default: Assets/Data/remote_config_bundled.json)
  --ads MODE             house | scripted-success | scripted-fail | none (default house)
  --dump-state FILE      write the state dump (JSON) to FILE at exit
  --script FILE          play the steps of FILE through the player's inputs (walk_to, tap,
                         press, drag_camera, jump, wait_until, expect, ...; see README);
                         a run without --seconds lasts until 1 s after the last step;
                         a failed expectation ends the run with exit code 1
  --autoplay             the game plays itself like a sensible new player, through the same
                         inputs (a new player's tutorial first, then steal, bring home, place,
                         upgrade, collect, avoid bosses, sell, buy speed and gear, open heads,
                         rebirth, watch offers' videos)
  --autoplay tutorial    a newcomer who does only what the tutorial shows: walks where its
                         arrow points, presses the lit control, taps the sign it points at;
                         without --seconds the run ends 1 s after the tutorial is complete
                         (exit code 1 when a step of it sticks)
  --screenshot FILE      run --seconds of game (default 10) on simulated time (1/60 s per
                         frame, replayable like --headless) in a window with the renderer,
                         drawing only the last few frames, write the last frame as a PNG and
                         exit (exit 1 when the file cannot be written); keys and mouse are ignored
  --window WxH           window size in pixels (default 1280x720)
  --gles                 draw through an OpenGL ES 3.0 context (the phone's renderer)
                         instead of OpenGL 3.3 core
  --economy-log FILE     write a CSV row of the economy (money, yield per second, rebirth
                         stage, speed level, brainrots owned, heads open, ranks owned)
                         every simulated minute
  --economy-report DIR   the economy report: --hours H (default 2) of headless autoplay for
                         each of --seeds LIST (default 1,2,3,4), --jobs N games at once
                         (default 4), each from a fresh data folder under DIR/runs; writes
                         DIR/economy.csv, DIR/economy.png and DIR/summary.txt
  --log-level LEVEL      the log lines the terminal shows: info | warning | error (default:
                         warning in the window, info headless and for screenshots)
  --verbose              the same as --log-level info
  --print-prefs          print every stored key with its type and value as JSON, then exit
  --help                 this text
)";
}

}  // namespace Cli
