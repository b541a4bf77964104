#pragma once
// The economy report (--economy-report DIR): N simulated hours of headless autoplay for several
// seeds, each seed a separate `headroom` process (run side by side), each writing one CSV row per
// simulated minute (--economy-log, Tools/EconomyLog.h). The report gathers the rows into one CSV,
// draws the curves into a PNG (Tools/EconomyPlot.h) and writes a short text summary: when each
// seed first rebirthed, opened each head and first owned a brainrot of each rank.
//
// Row m of a seed is the state at m simulated minutes, so "minute 37" in the summary means the
// thing happened during the 37th minute (after row 36, by row 37).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Tools::Economy {

inline constexpr int kRanks = 7;
inline constexpr const char* kCsvHeader =
    "seed,minute,money,yield_per_second,rebirth,speed,brainrots,heads_open,ranks_obtained";

/// One simulated minute of one seed's game.
struct Row {
  uint64_t seed = 0;
  int32_t minute = 0;
  int64_t money = 0;
  int64_t yieldPerSecond = 0;  // the base's yield per second
  int32_t rebirth = 0;         // rebirth stage
  int32_t speed = 0;           // bought speed level
  int32_t brainrots = 0;       // ordinary brainrots owned: on the base and in the inventory
  std::string heads;           // per head (mini zone): '1' open, '0' closed
  std::string ranks;           // per rank 0..6: '1' once a brainrot of that rank was owned
  bool operator==(const Row&) const = default;
};

/// The CSV line of a row (no line end).
std::string CsvLine(const Row& row);
/// Parses a whole CSV text (header line first). False with "line N: ..." in `why` on a wrong
/// header, a missing or malformed field, or minutes that do not rise by one within a seed.
bool ParseCsv(const std::string& text, std::vector<Row>& rows, std::string& why);

/// The first minute each thing was seen in one seed's rows (nullopt: never).
struct Milestones {
  std::optional<int32_t> firstRebirth;
  std::vector<std::optional<int32_t>> heads;  // per head
  std::optional<int32_t> ranks[kRanks];
};
Milestones MilestonesOf(const std::vector<Row>& rows);

/// The rows split by seed, in the order the seeds first appear.
std::vector<std::vector<Row>> BySeed(const std::vector<Row>& rows);

/// The summary text of the runs (one vector of rows per seed).
std::string Summary(const std::vector<std::vector<Row>>& runs, double hours);

struct ReportOptions {
  std::filesystem::path dir;                   // where the report goes
  double hours = 2.0;                          // simulated hours per seed
  std::vector<uint64_t> seeds{1, 2, 3, 4};
  int jobs = 4;                                // games run at once
  std::string remoteConfigUrl;                 // passed to every game; empty: the bundled answer
};

/// Runs the report: every seed's game from a fresh data folder under DIR/runs, then
/// DIR/economy.csv, DIR/economy.png and DIR/summary.txt (the summary also to standard output).
/// Returns the exit code: 0, or 1 when a game failed or a file could not be written (the reason
/// on standard error).
int RunReport(const ReportOptions& options);

}  // namespace Tools::Economy
