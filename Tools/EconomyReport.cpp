/*
 * Runs one child process of this same program per seed, then merges their per-minute CSV logs into
 * a single CSV, a plot and a text summary. RunReport drives it all: it spawns and reaps the games,
 * passes each log through ParseCsv, groups the merged rows with BySeed and hands those runs to
 * DrawPlot and Summary. CsvLine and ParseCsv are the two halves of one format and must change
 * together with kCsvHeader. A failed game makes the exit code 1, but the report is still built
 * from whatever rows could be read.
 */
#include "EconomyReport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "EconomyPlot.h"

// POSIX leaves it to the program to declare this; RunReport passes it on so that the games inherit
// the environment.
extern char** environ;

namespace Tools::Economy {
namespace fs = std::filesystem;
namespace {

// Indexed by rank, so the order must match the positions of the flags in Row::ranks.
constexpr const char* kRankNames[kRanks] = {"Common", "Uncommon", "Rare", "Epic", "Legendary", "Mythic", "Secret"};
// Every game of the report starts on the same device clock, so a seed replays the same report.
constexpr const char* kClock = "2026-01-05T09:00:00Z";

// Keeps empty fields: "a,,b" gives three and a trailing comma gives a last empty one, so the field
// count in ParseCsv is exact. The views point into the caller's line, which must outlive them.
std::vector<std::string_view> Split(std::string_view line, char by) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t at = line.find(by, start);
    out.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// Accepts the text only if all of it is one number that fits T: "12x", " 12", an empty field and
// an overflowing value all fail, as does "-1" for the unsigned seed.
template <typename T>
bool Number(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// An empty text passes, so a row may have no heads; the length of the ranks is checked by
// ParseCsv.
bool Flags(std::string_view text, std::string& out) {
  for (char c : text)
    if (c != '0' && c != '1') return false;
  out = std::string(text);
  return true;
}

// A file that cannot be opened reads as an empty text, which ParseCsv then reports as an empty
// file.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Minute(const std::optional<int32_t>& m) { return m ? fmt::format("{} min", *m) : std::string("never"); }

// The money text of the summary: whole numbers with thousands separators.
std::string Grouped(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: 1234567 gets one before i = 1
    // (six left) and i = 4 (three left), giving 1,234,567. The sign is added afterwards so that it
    // is not counted as a digit.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

}  // namespace

std::string CsvLine(const Row& r) {
  return fmt::format("{},{},{},{},{},{},{},{},{}", r.seed, r.minute, r.money, r.yieldPerSecond, r.rebirth, r.speed,
                     r.brainrots, r.heads, r.ranks);
}

// Rows collect in a local vector and move to the caller only at the end, so a failure leaves
// `rows` as it was. A header with no rows after it is a success with zero rows.
bool ParseCsv(const std::string& text, std::vector<Row>& rows, std::string& why) {
  std::vector<Row> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // getline strips only the line feed, so the carriage return of a CRLF file would otherwise end
    // up in the header or the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (n == 1) {
      if (line != kCsvHeader) {
        why = fmt::format("line 1: the header is not '{}'", kCsvHeader);
        return false;
      }
      continue;
    }
    // Blank lines are skipped but still counted, so the number in an error message matches the
    // file.
    if (line.empty()) continue;
    const auto f = Split(line, ',');
    Row r;
    if (f.size() != 9) {
      why = fmt::format("line {}: {} fields, expected 9", n, f.size());
      return false;
    }
    if (!Number(f[0], r.seed) || !Number(f[1], r.minute) || !Number(f[2], r.money) ||
        !Number(f[3], r.yieldPerSecond) || !Number(f[4], r.rebirth) || !Number(f[5], r.speed) ||
        !Number(f[6], r.brainrots) || !Flags(f[7], r.heads) || !Flags(f[8], r.ranks) ||
        r.ranks.size() != static_cast<size_t>(kRanks)) {
      why = fmt::format("line {}: a field is not a number (or a row of 0/1 flags)", n);
      return false;
    }
    // Within a seed the minutes count up from 0 one at a time.
    const Row* prev = nullptr;
    // Searching from the back finds the seed's latest row, at once when its rows are adjacent, and
    // lets the rows of several seeds be interleaved. After minutes 0 and 1 only 2 is accepted; a
    // repeat or a gap fails.
    for (auto it = out.rbegin(); it != out.rend(); ++it)
      if (it->seed == r.seed) {
        prev = &*it;
        break;
      }
    const int32_t want = prev ? prev->minute + 1 : 0;
    if (r.minute != want) {
      why = fmt::format("line {}: seed {} minute {} where minute {} was due", n, r.seed, r.minute, want);
      return false;
    }
    out.push_back(std::move(r));
  }
  if (n == 0) {
    why = "line 1: the file is empty";
    return false;
  }
  rows = std::move(out);
  return true;
}

// Each milestone is set once and then kept, so the rows must belong to one seed and be in minute
// order.
Milestones MilestonesOf(const std::vector<Row>& rows) {
  Milestones m;
  for (const Row& r : rows) {
    if (!m.firstRebirth && r.rebirth > 0) m.firstRebirth = r.minute;
    // Grows to the longest row seen; the new entries start as "never".
    if (m.heads.size() < r.heads.size()) m.heads.resize(r.heads.size());
    for (size_t h = 0; h < r.heads.size(); ++h)
      if (!m.heads[h] && r.heads[h] == '1') m.heads[h] = r.minute;
    for (int k = 0; k < kRanks && static_cast<size_t>(k) < r.ranks.size(); ++k)
      if (!m.ranks[k] && r.ranks[static_cast<size_t>(k)] == '1') m.ranks[k] = r.minute;
  }
  return m;
}

// Keeps the row order within each seed. A run is created together with its first row, so no run is
// empty and front() is valid on each.
std::vector<std::vector<Row>> BySeed(const std::vector<Row>& rows) {
  std::vector<std::vector<Row>> out;
  for (const Row& r : rows) {
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& run) { return run.front().seed == r.seed; });
    if (it == out.end())
      out.push_back({r});
    else
      it->push_back(r);
  }
  return out;
}

// Every run needs at least one row, since the first and last are read unchecked; BySeed guarantees
// that.
std::string Summary(const std::vector<std::vector<Row>>& runs, double hours) {
  std::string s = fmt::format(
      "Economy report: {} seed{} x {:g} simulated hour{} of headless autoplay\n"
      "(\"N min\": first seen in the row of minute N, i.e. during the N-th simulated minute)\n\n",
      runs.size(), runs.size() == 1 ? "" : "s", hours, hours == 1.0 ? "" : "s");
  std::vector<Milestones> ms;
  size_t heads = 0;
  for (const auto& run : runs) {
    ms.push_back(MilestonesOf(run));
    heads = std::max(heads, ms.back().heads.size());
  }
  // Lines first, so every seed's column is as wide as its widest cell (at least 16).
  std::vector<std::pair<std::string, std::vector<std::string>>> lines;
  size_t width = 16;
  // Builds one table line by asking `cell` for each seed's text. The width is shared by all
  // columns and includes a gap of two: a 17-character cell such as 1,234,567,890,123 widens them
  // all to 19.
  auto line = [&](const std::string& what, auto cell) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < runs.size(); ++i) {
      cells.push_back(cell(i));
      width = std::max(width, cells.back().size() + 2);
    }
    lines.emplace_back(what, std::move(cells));
  };
  line("", [&](size_t i) { return fmt::format("seed {}", runs[i].front().seed); });
  line("first rebirth", [&](size_t i) { return Minute(ms[i].firstRebirth); });
  for (size_t h = 0; h < heads; ++h)
    line(fmt::format("head {} open", h), [&](size_t i) {
      // Seeds may have different numbers of heads; one that lacks this head shows "never".
      const auto& at = h < ms[i].heads.size() ? ms[i].heads[h] : std::optional<int32_t>{};
      // Row 0 is the state before any simulated time has passed, so a head open there was not
      // opened by play.
      return at && *at == 0 ? std::string("from the start") : Minute(at);
    });
  for (int k = 0; k < kRanks; ++k)
    line(fmt::format("first {} brainrot", kRankNames[k]), [&](size_t i) { return Minute(ms[i].ranks[k]); });
  line("at the end: minute", [&](size_t i) { return std::to_string(runs[i].back().minute); });
  line("            money", [&](size_t i) { return Grouped(runs[i].back().money); });
  line("            yield /s", [&](size_t i) { return Grouped(runs[i].back().yieldPerSecond); });
  line("            rebirth stage", [&](size_t i) { return std::to_string(runs[i].back().rebirth); });
  line("            speed level", [&](size_t i) { return std::to_string(runs[i].back().speed); });
  line("            brainrots", [&](size_t i) { return std::to_string(runs[i].back().brainrots); });
  for (const auto& [what, cells] : lines) {
    s += fmt::format("{:<26}", what);
    for (const std::string& c : cells) s += fmt::format("{:>{}}", c, width);
    s += '\n';
  }
  return s;
}

int RunReport(const ReportOptions& o) {
  std::error_code ec;
  const fs::path runs = o.dir / "runs";
  fs::create_directories(runs, ec);
  if (ec) {
    std::fprintf(stderr, "headroom: --economy-report: cannot make %s: %s\n", runs.c_str(), ec.message().c_str());
    return 1;
  }
  // The link names the running executable itself, so the games use the same program however it was
  // started.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "headroom: --economy-report: cannot find the program itself: %s\n", ec.message().c_str());
    return 1;
  }
  const std::string seconds = fmt::format("{:g}", o.hours * 3600.0);

  // `pid` is positive only while the game runs; it is -1 before the start, after a failed start
  // and once reaped. A game that never started keeps exit code -1 and so counts as failed below.
  struct Game {
    uint64_t seed;
    fs::path data, csv, log;
    pid_t pid = -1;
    int exitCode = -1;
  };
  std::vector<Game> games;
  for (uint64_t seed : o.seeds) {
    Game g{seed, runs / fmt::format("seed-{}", seed), runs / fmt::format("seed-{}.csv", seed),
           runs / fmt::format("seed-{}.log", seed)};
    fs::remove_all(g.data, ec);  // every game starts as a new player's
    games.push_back(std::move(g));
  }
  const auto started = std::chrono::steady_clock::now();
  auto start = [&](Game& g) {
    std::vector<std::string> args = {self.string(), "--headless", "--autoplay", "--seconds", seconds,
                                     "--seed",      std::to_string(g.seed),     "--clock",   kClock,
                                     "--data-dir",  g.data.string(),            "--economy-log", g.csv.string()};
    if (!o.remoteConfigUrl.empty()) args.insert(args.end(), {"--remote-config", o.remoteConfigUrl});
    // posix_spawn wants a null-terminated array of mutable pointers. They point into the strings
    // of `args`, so `args` must be complete before this loop and outlive the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Standard output is opened on the log first and standard error then duplicated from it, so
    // both share one file offset and do not overwrite each other.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, g.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    // The error comes back as the return value, not through errno.
    const int err = posix_spawn(&g.pid, self.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (err != 0) {
      std::fprintf(stderr, "headroom: --economy-report: cannot start the game of seed %llu: %s\n",
                   static_cast<unsigned long long>(g.seed), std::strerror(err));
      // After a failed spawn the content of `pid` is unspecified, so it is reset for the loop
      // below.
      g.pid = -1;
    }
  };
  // At most `jobs` games at once; the next starts as one ends.
  size_t next = 0;
  int running = 0;
  const int jobs = std::max(1, o.jobs);
  for (;;) {
    while (running < jobs && next < games.size()) {
      start(games[next]);
      // A game that failed to start takes no slot; counting it would keep `running` above zero for
      // good and the loop would not end.
      if (games[next].pid > 0) ++running;
      ++next;
    }
    if (running == 0) break;
    bool reaped = false;
    for (Game& g : games) {
      if (g.pid <= 0) continue;
      int status = 0;
      // WNOHANG returns 0 while the game still runs, so one slow game does not delay noticing that
      // another has ended.
      const pid_t r = waitpid(g.pid, &status, WNOHANG);
      if (r == 0) continue;
      // Death by signal follows the shell convention: signal 9 becomes 137.
      g.exitCode = r < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      g.pid = -1;
      --running;
      reaped = true;
    }
    // Sleeps only when nothing ended, so a freed slot is refilled without delay.
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  int code = 0;
  std::vector<Row> all;
  for (const Game& g : games) {
    const std::string log = ReadAll(g.log);
    // Error lines in a log are reported but do not change the exit code.
    const size_t errors = [&] {
      size_t n = 0;
      for (size_t at = log.find("[error]"); at != std::string::npos; at = log.find("[error]", at + 1)) ++n;
      return n;
    }();
    if (g.exitCode != 0) {
      std::fprintf(stderr, "headroom: --economy-report: the game of seed %llu ended with exit code %d (see %s)\n",
                   static_cast<unsigned long long>(g.seed), g.exitCode, g.log.c_str());
      code = 1;
    }
    if (errors > 0)
      std::fprintf(stderr, "headroom: --economy-report: the game of seed %llu logged %zu error line%s (see %s)\n",
                   static_cast<unsigned long long>(g.seed), errors, errors == 1 ? "" : "s", g.log.c_str());
    std::vector<Row> rows;
    std::string why;
    // A log with only a header parses without a reason, hence the separate "no rows" text. The
    // other seeds still go into the report.
    if (!ParseCsv(ReadAll(g.csv), rows, why) || rows.empty()) {
      std::fprintf(stderr, "headroom: --economy-report: %s: %s\n", g.csv.c_str(), rows.empty() && why.empty() ? "no rows" : why.c_str());
      code = 1;
      continue;
    }
    all.insert(all.end(), rows.begin(), rows.end());
  }
  if (all.empty()) return 1;

  const fs::path csv = o.dir / "economy.csv", png = o.dir / "economy.png", summary = o.dir / "summary.txt";
  {
    std::ofstream out(csv, std::ios::trunc);
    out << kCsvHeader << '\n';
    for (const Row& r : all) out << CsvLine(r) << '\n';
    // Flushing brings out write errors still hidden in the buffer, and a failed open shows up here
    // too. Without the merged CSV the report stops; a failed plot or summary only sets the exit
    // code.
    if (!out.flush()) {
      std::fprintf(stderr, "headroom: --economy-report: cannot write %s\n", csv.c_str());
      return 1;
    }
  }
  const auto bySeed = BySeed(all);
  std::string why, note;
  if (!DrawPlot(bySeed, png, why, &note)) {
    std::fprintf(stderr, "headroom: --economy-report: %s: %s\n", png.c_str(), why.c_str());
    code = 1;
  }
  if (!note.empty()) std::fprintf(stderr, "headroom: --economy-report: %s: %s\n", png.c_str(), note.c_str());
  const std::string text = Summary(bySeed, o.hours);
  {
    std::ofstream out(summary, std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::fprintf(stderr, "headroom: --economy-report: cannot write %s\n", summary.c_str());
      code = 1;
    }
  }
  std::fputs(text.c_str(), stdout);
  // With fewer games than jobs the smaller number is printed: 8 jobs for 4 seeds shows 4 at once.
  std::printf("\n%zu game%s in %.1f s of wall time (%d at once); %s, %s, %s\n", games.size(),
              games.size() == 1 ? "" : "s", wall, std::min<int>(jobs, static_cast<int>(games.size())), csv.c_str(),
              png.c_str(), summary.c_str());
  return code;
}

}  // namespace Tools::Economy
