// The economy report: its command line, the CSV it reads and writes, the summary's milestones,
// and a real report of two short games read back and checked against itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "EconomyReport.h"
#include "../Support/Command.h"

namespace fs = std::filesystem;
using Tools::Economy::Row;

namespace {

using TestSupport::ReadText;

// Splits a line and keeps empty fields. getline yields nothing after a final separator, so "a,b,"
// would give two fields; the check on the last character adds the empty third. An empty line gives
// no fields at all.
std::vector<std::string> Fields(const std::string& line, char by) {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string f;
  while (std::getline(s, f, by)) out.push_back(f);
  if (!line.empty() && line.back() == by) out.emplace_back();
  return out;
}

// ---- command line ---------------------------------------------------------------------------

TEST(EconomyReportCli, ReadsTheReportAndTheLog) {
  Cli::Options o;
  std::string error;
  // Stops the test on failure, because the optionals dereferenced below are only expected to hold
  // values after a successful parse.
  ASSERT_TRUE(Cli::Parse({"--economy-report", "out", "--hours", "0.5", "--seeds", "7,3,11", "--jobs", "2"}, o, error))
      << error;
  EXPECT_EQ(o.economyReport, "out");
  EXPECT_DOUBLE_EQ(*o.reportHours, 0.5);
  // The seeds keep the order they were typed in, 7, 3, 11, and are not sorted.
  EXPECT_EQ(*o.reportSeeds, (std::vector<uint64_t>{7, 3, 11}));
  EXPECT_EQ(*o.reportJobs, 2);
  ASSERT_TRUE(Cli::Parse({"--headless", "--autoplay", "--economy-log", "e.csv"}, o, error)) << error;
  EXPECT_EQ(o.economyLog, "e.csv");
  // The same Options object is parsed into twice, so the "out" of the first command line must not
  // survive the second.
  EXPECT_TRUE(o.economyReport.empty());
  EXPECT_NE(Cli::Usage().find("--economy-report DIR"), std::string::npos);
}

// Three kinds of refusal: a value that is out of range or malformed, an option of a single game
// given beside --economy-report, and a report option given without it. Each case names a fragment
// the message must contain, so a refusal for some other reason does not pass.
TEST(EconomyReportCli, RefusesBadValuesAndOptionsOfASingleGame) {
  const struct {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--economy-report", ""}, "folder name is empty"},
      {{"--economy-report", "d", "--hours", "0"}, "--hours: '0'"},
      {{"--economy-report", "d", "--hours", "-1"}, "--hours"},
      {{"--economy-report", "d", "--hours", "1001"}, "up to 1000"},
      {{"--economy-report", "d", "--hours", "nan"}, "--hours"},
      {{"--economy-report", "d", "--seeds", "1,1"}, "different"},
      {{"--economy-report", "d", "--seeds", "1,,2"}, "--seeds"},
      {{"--economy-report", "d", "--seeds", ""}, "--seeds"},
      {{"--economy-report", "d", "--seeds", "2,"}, "--seeds"},
      {{"--economy-report", "d", "--jobs", "0"}, "--jobs: '0'"},
      {{"--economy-report", "d", "--jobs", "65"}, "--jobs"},
      {{"--economy-report", "d", "--jobs"}, "needs a value"},
      {{"--economy-report", "d", "--seed", "3"}, "--seed cannot go with it"},
      {{"--economy-report", "d", "--autoplay"}, "--autoplay cannot go with it"},
      {{"--economy-report", "d", "--seconds", "60"}, "--seconds cannot go with it"},
      {{"--economy-report", "d", "--economy-log", "x.csv"}, "--economy-log cannot go with it"},
      {{"--hours", "2"}, "belong to --economy-report"},
      {{"--seeds", "1,2"}, "belong to --economy-report"},
      {{"--economy-log", ""}, "file name is empty"},
  };
  for (const auto& c : cases) {
    Cli::Options o;
    std::string error;
    EXPECT_FALSE(Cli::Parse(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << "error: " << error << " / wanted: " << c.mentions;
    // The reason has to fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// ---- the CSV ---------------------------------------------------------------------------------

Row MakeRow(uint64_t seed, int32_t minute, int32_t rebirth = 0, std::string heads = "10000",
            std::string ranks = "1000000") {
  // Most figures follow from the minute, so rows of different minutes differ: minute 3 gives money
  // 3000, yield 13, speed 1 (integer division) and 3 brainrots. heads and ranks are strings of 0
  // and 1 with one character per head or rank; the character's position is its index.
  Row r;
  r.seed = seed;
  r.minute = minute;
  r.money = 1000 * minute;
  r.yieldPerSecond = 10 + minute;
  r.rebirth = rebirth;
  r.speed = minute / 2;
  r.brainrots = minute;
  r.heads = std::move(heads);
  r.ranks = std::move(ranks);
  return r;
}

TEST(EconomyCsv, RowsSurviveTheirOwnText) {
  // Two games with interleaved rows and heads strings of different lengths, since the number of
  // heads is not fixed the way the seven ranks are.
  const std::vector<Row> rows = {MakeRow(4, 0), MakeRow(9, 0), MakeRow(4, 1, 1, "11000", "1100000"),
                                 MakeRow(9, 1, 0, "1", "0000001")};
  std::string text = std::string(Tools::Economy::kCsvHeader) + "\n";
  for (const Row& r : rows) text += Tools::Economy::CsvLine(r) + "\n";
  std::vector<Row> back;
  std::string why;
  ASSERT_TRUE(Tools::Economy::ParseCsv(text, back, why)) << why;
  // Compares whole rows, so a field that CsvLine writes and ParseCsv reads differently shows up
  // here.
  EXPECT_EQ(back, rows);
  const auto bySeed = Tools::Economy::BySeed(back);
  ASSERT_EQ(bySeed.size(), 2u);
  // Rows 0 and 2 belong to seed 4, rows 1 and 3 to seed 9; each group keeps its rows in minute
  // order.
  EXPECT_EQ(bySeed[0], (std::vector<Row>{rows[0], rows[2]}));
  EXPECT_EQ(bySeed[1], (std::vector<Row>{rows[1], rows[3]}));
}

TEST(EconomyCsv, RefusesMalformedTextNamingTheLine) {
  const std::string header = std::string(Tools::Economy::kCsvHeader) + "\n";
  // A valid row for seed 1 at minute 0. Its last two fields are one head flag and seven rank
  // flags, and the cases below spoil one thing at a time.
  const std::string good = "1,0,5,0,0,0,0,1,0000000\n";
  const struct {
    std::string text;
    const char* mentions;
  } cases[] = {
      {"", "line 1: the file is empty"},
      {"seed,minute\n" + good, "line 1: the header"},
      {header + "1,0,5,0,0,0,0,1\n", "line 2: 8 fields"},
      {header + "1,0,5,0,0,0,0,1,0000000,9\n", "line 2: 10 fields"},
      {header + "1,0,five,0,0,0,0,1,0000000\n", "line 2: a field"},
      {header + "1,0,5,0,0,0,0,2,0000000\n", "line 2: a field"},
      {header + "1,0,5,0,0,0,0,1,000000\n", "line 2: a field"},
      {header + "-1,0,5,0,0,0,0,1,0000000\n", "line 2: a field"},
      {header + "1,1,5,0,0,0,0,1,0000000\n", "line 2: seed 1 minute 1 where minute 0 was due"},
      {header + good + "1,2,5,0,0,0,0,1,0000000\n", "line 3: seed 1 minute 2 where minute 1 was due"},
      {header + good + good, "line 3: seed 1 minute 0 where minute 1 was due"},
  };
  for (const auto& c : cases) {
    // One row is already in the output, so a parser that clears or appends before it has checked
    // the text is caught below.
    std::vector<Row> rows = {MakeRow(1, 0)};
    std::string why;
    EXPECT_FALSE(Tools::Economy::ParseCsv(c.text, rows, why)) << c.text;
    EXPECT_NE(why.find(c.mentions), std::string::npos) << "why: " << why << " / wanted: " << c.mentions;
    EXPECT_EQ(rows.size(), 1u) << "a refused text leaves the rows as they were";
  }
}

// ---- milestones and the summary --------------------------------------------------------------

TEST(EconomySummary, MilestonesAreTheFirstRowsThatShowThem) {
  // Head 0 open from the start, head 2 opened by minute 2; rank 1 and rank 3 owned by minute 1 and
  // 3 (and rank 1 sold again at minute 3: still the same first minute); rebirth by minute 2.
  const std::vector<Row> rows = {MakeRow(1, 0, 0, "10000", "0000000"), MakeRow(1, 1, 0, "10000", "0100000"),
                                 MakeRow(1, 2, 1, "10100", "0100000"), MakeRow(1, 3, 2, "10100", "0001000")};
  const auto m = Tools::Economy::MilestonesOf(rows);
  // The rebirth counts are 0, 0, 1, 2, so the first row above zero is minute 2; the later rise to
  // 2 changes nothing.
  EXPECT_EQ(m.firstRebirth, 2);
  // Guards the indexing below; the five entries match the five flags in the heads strings.
  ASSERT_EQ(m.heads.size(), 5u);
  EXPECT_EQ(m.heads[0], 0);
  // An empty optional means that no row showed it, which is distinct from minute 0, the value for
  // something open from the start.
  EXPECT_EQ(m.heads[1], std::nullopt);
  EXPECT_EQ(m.heads[2], 2);
  EXPECT_EQ(m.ranks[0], std::nullopt);
  EXPECT_EQ(m.ranks[1], 1);
  EXPECT_EQ(m.ranks[3], 3);

  // The second game has a single row, one head and no ranks, so the summary has to print "never"
  // beside real minutes and cope with games that differ in their number of heads.
  const std::string s = Tools::Economy::Summary({rows, {MakeRow(8, 0, 0, "1", "0000000")}}, 0.05);
  // Returns what follows the label on the first line that starts with it, with the cells of both
  // games still joined; the checks below therefore search for a fragment instead of comparing a
  // cell.
  auto cells = [&](const std::string& label) {
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(label, 0) == 0) return line.substr(label.size());
    return std::string("(no line " + label + ")");
  };
  EXPECT_NE(s.find("2 seeds x 0.05 simulated hours"), std::string::npos) << s;
  EXPECT_NE(cells("first rebirth").find("2 min"), std::string::npos) << s;
  EXPECT_NE(cells("first rebirth").find("never"), std::string::npos) << s;
  EXPECT_NE(cells("head 0 open").find("from the start"), std::string::npos) << s;
  EXPECT_NE(cells("head 2 open").find("2 min"), std::string::npos) << s;
  EXPECT_NE(cells("first Uncommon brainrot").find("1 min"), std::string::npos) << s;
  EXPECT_NE(cells("first Epic brainrot").find("3 min"), std::string::npos) << s;
  EXPECT_EQ(cells("first Common brainrot").find("min"), std::string::npos) << s;
}

TEST(EconomySummary, ColumnsStayApartWhateverTheNumbers) {
  Row rich = MakeRow(1, 0);
  // Written without commas here; the grouping is added by the summary and brings the figure to 17
  // characters.
  rich.money = 3840158296469;  // "3,840,158,296,469": wider than the narrowest column
  Row poor = MakeRow(2, 0);
  const std::string s = Tools::Economy::Summary({{rich}, {poor}}, 1);
  std::istringstream in(s);
  size_t tableWidth = 0;
  for (std::string line; std::getline(in, line);) {
    // Keeps the lines of the table only: the one with the seeds, the milestones, the heads, the
    // end heading and the indented figures. Titles and other text may have any length.
    if (line.find("seed 1") == std::string::npos && line.rfind("first", 0) != 0 && line.rfind("    ", 0) != 0 &&
        line.rfind("head", 0) != 0 && line.rfind("at the end", 0) != 0)
      continue;
    // The first table line sets the width and each later one must match it. A figure that
    // overflowed its column would make its own line longer than the others.
    if (tableWidth == 0) tableWidth = line.size();
    EXPECT_EQ(line.size(), tableWidth) << "every table line as wide: " << line;
  }
  // The two spaces on either side show that the wide figure still has a gap to its neighbours.
  EXPECT_NE(s.find("  3,840,158,296,469  "), std::string::npos) << s;
}

// ---- a real report ---------------------------------------------------------------------------

class EconomyReportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders. Anything left under that name is removed first, so old output cannot be taken for
    // new.
    dir_ = fs::temp_directory_path() / ("headroom-economy-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Treats the CSV as the record of what happened and checks the rest against it: first the rows
// themselves, then each game's own log, then the summary cells worked out again from the rows, and
// last the header of the picture. Errors go to a file of their own, so the captured output holds
// only what the program prints normally.
TEST_F(EconomyReportRun, TwoShortGamesGiveACsvAPictureAndASummaryThatAgree) {
  // Three simulated minutes for each of two seeds, side by side.
  const auto run = TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " --economy-report " + dir_.string() +
                                           " --hours 0.05 --seeds 5,2 --jobs 2 2>" + (dir_ / "err.txt").string());
  const std::string errors = ReadText(dir_ / "err.txt");
  ASSERT_EQ(run.exitCode, 0) << errors << run.output;
  EXPECT_EQ(errors, "") << "no game logged an error line";

  // The CSV, read field by field.
  std::istringstream csv(ReadText(dir_ / "economy.csv"));
  std::string line;
  ASSERT_TRUE(std::getline(csv, line));
  EXPECT_EQ(line, "seed,minute,money,yield_per_second,rebirth,speed,brainrots,heads_open,ranks_obtained");
  // The map sorts by seed, so it would give 2 before 5. The separate order vector remembers which
  // seed came first in the file, and the summary's columns are matched against that.
  std::map<uint64_t, std::vector<std::vector<std::string>>> bySeed;
  std::vector<uint64_t> order;
  while (std::getline(csv, line)) {
    const auto f = Fields(line, ',');
    // Must stop the test here, since later steps index as far as f[8].
    ASSERT_EQ(f.size(), 9u) << line;
    const uint64_t seed = std::stoull(f[0]);
    if (!bySeed.count(seed)) order.push_back(seed);
    bySeed[seed].push_back(f);
  }
  EXPECT_EQ(order, (std::vector<uint64_t>{5, 2}));
  for (auto& [seed, rows] : bySeed) {
    // 0.05 hours are 3 minutes, and with the starting row at minute 0 that makes 4 rows.
    ASSERT_EQ(rows.size(), 4u) << "minutes 0 to 3 of seed " << seed;
    // Seven zeros, so the first row has nothing to lose; after that each row is compared with the
    // one before it.
    std::string ranksBefore(7, '0');
    for (size_t m = 0; m < rows.size(); ++m) {
      const auto& f = rows[m];
      EXPECT_EQ(std::stoi(f[1]), static_cast<int>(m)) << "minutes rise one at a time";
      EXPECT_GE(std::stoll(f[2]), 0) << "money, seed " << seed << " minute " << m;
      EXPECT_GE(std::stoll(f[3]), 0);
      EXPECT_GE(std::stoi(f[4]), 0);
      EXPECT_GE(std::stoi(f[5]), 0);
      EXPECT_GE(std::stoi(f[6]), 0);
      ASSERT_EQ(f[8].size(), 7u);
      for (size_t k = 0; k < 7; ++k)
        EXPECT_FALSE(ranksBefore[k] == '1' && f[8][k] == '0') << "a rank once owned stays owned, rank " << k;
      ranksBefore = f[8];
      if (m == 0) {
        EXPECT_EQ(f[2], "1500") << "a new player's wallet";
        EXPECT_EQ(f[6], "0");
      }
    }
    EXPECT_GT(std::stoi(rows.back()[6]), 0) << "the autoplayer brought brainrots home within three minutes";
    EXPECT_EQ(rows.back()[8][0], '1') << "among them a Common one";
    // Each game's own log holds the same rows.
    std::istringstream own(ReadText(dir_ / "runs" / ("seed-" + std::to_string(seed) + ".csv")));
    // Skips the header of the game's own log, so that its next line pairs with minute 0.
    std::getline(own, line);
    for (const auto& f : rows) {
      ASSERT_TRUE(std::getline(own, line));
      // Puts the commas back between the fields, which rebuilds the report's line exactly and lets
      // the two files be compared as text.
      std::string joined;
      for (size_t i = 0; i < f.size(); ++i) joined += (i ? "," : "") + f[i];
      EXPECT_EQ(line, joined);
    }
  }

  // The summary: every milestone cell is the first minute whose row shows it.
  const std::string summary = ReadText(dir_ / "summary.txt");
  EXPECT_NE(run.output.find(summary), std::string::npos) << "the summary is printed too";
  // Rows are in minute order, so the first one that satisfies the predicate gives the earliest
  // minute. The wording follows the summary's head lines: "from the start" for minute 0, "N min"
  // after that, and "never" when no row matches.
  auto firstMinute = [&](uint64_t seed, auto shows) -> std::string {
    for (const auto& f : bySeed[seed])
      if (shows(f)) return f[1] == "0" ? std::string("from the start") : f[1] + " min";
    return "never";
  };
  // Cells are right-aligned in columns of one width after a 26-wide label: the header line (the
  // seeds) gives the width.
  size_t width = 0;
  {
    std::istringstream in(summary);
    for (std::string l; std::getline(in, l);)
      if (l.rfind(std::string(26, ' ') + " ", 0) == 0 && l.find("seed") != std::string::npos) {
        // What remains after the 26-character label is shared equally between the seeds: a header
        // of 58 characters with two seeds gives columns of 16.
        width = (l.size() - 26) / order.size();
        break;
      }
  }
  // A width of 0, left when no header line was found, would keep the loop in cellsOf from ever
  // advancing, so the test has to stop here.
  ASSERT_GE(width, 16u) << summary;
  // Cuts a line into cells by position, not at spaces, because a cell such as "from the start"
  // contains spaces itself. With a width of 16 the cells begin at 26 and 42, and the padding on
  // the left is then removed. If the line is missing, a failure is recorded and the empty result
  // makes the caller's at() throw.
  auto cellsOf = [&](const std::string& label) {
    std::istringstream in(summary);
    for (std::string l; std::getline(in, l);)
      if (l.rfind(label, 0) == 0) {
        std::vector<std::string> cells;
        for (size_t at = 26; at + width <= l.size(); at += width) {
          std::string c = l.substr(at, width);
          c.erase(0, c.find_first_not_of(' '));
          cells.push_back(c);
        }
        return cells;
      }
    ADD_FAILURE() << "no summary line " << label << "\n" << summary;
    return std::vector<std::string>{};
  };
  const char* rankNames[] = {"Common", "Uncommon", "Rare", "Epic", "Legendary", "Mythic", "Secret"};
  for (size_t i = 0; i < order.size(); ++i) {
    // Column i belongs to the i-th seed in the file's order, not in the map's.
    const uint64_t seed = order[i];
    EXPECT_EQ(cellsOf(std::string(26, ' ')).at(i), "seed " + std::to_string(seed));
    const std::string rebirth = firstMinute(seed, [](const auto& f) { return std::stoi(f[4]) > 0; });
    // Rebirth and rank lines write minute 0 as "0 min"; only the head lines say "from the start",
    // so the expected text is translated here and for the ranks below.
    EXPECT_EQ(cellsOf("first rebirth").at(i), rebirth == "from the start" ? "0 min" : rebirth);
    for (size_t k = 0; k < 7; ++k) {
      std::string want = firstMinute(seed, [k](const auto& f) { return f[8][k] == '1'; });
      if (want == "from the start") want = "0 min";
      EXPECT_EQ(cellsOf(std::string("first ") + rankNames[k] + " brainrot").at(i), want) << "seed " << seed;
    }
    // The last row gives the number of heads to look for. The size check in the predicate below
    // covers an earlier row with a shorter heads string.
    const size_t heads = bySeed[seed].back()[7].size();
    for (size_t h = 0; h < heads; ++h)
      EXPECT_EQ(cellsOf("head " + std::to_string(h) + " open").at(i),
                firstMinute(seed, [h](const auto& f) { return h < f[7].size() && f[7][h] == '1'; }))
          << "seed " << seed << " head " << h;
    std::string money = cellsOf("            money").at(i);
    // The summary groups digits with commas and the CSV does not, so "1,500" has to become "1500"
    // before the two are compared.
    std::erase(money, ',');
    EXPECT_EQ(money, bySeed[seed].back()[2]) << "the wallet at the end";
    EXPECT_EQ(cellsOf("            brainrots").at(i), bySeed[seed].back()[6]);
  }

  // The picture: a PNG of the report's size.
  const std::string png = ReadText(dir_ / "economy.png");
  // The last byte read below is at index 23, the end of the height field.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // PNG stores integers with the highest byte first. Each char goes through uint8_t before it is
  // widened, because where char is signed a byte such as 0xDC would otherwise turn into a negative
  // number and spoil the upper bits.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  // After the 8-byte signature come a 4-byte chunk length and then the chunk type at 12, so the
  // width starts at 16 and the height at 20.
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(16), 1500u);
  EXPECT_EQ(be32(20), 960u);
}

// The folder "missing" is never created, so the log cannot be opened. The absent data folder then
// shows that the log is tried before the game sets up its save data.
TEST_F(EconomyReportRun, AnUnwritableLogEndsTheGameBeforeItStarts) {
  const auto run = TestSupport::RunCommand(std::string(HEADROOM_BINARY) + " --headless --seconds 5 --data-dir " +
                                           (dir_ / "data").string() + " --economy-log " +
                                           (dir_ / "missing" / "e.csv").string() + " 2>&1");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("headroom: --economy-log: cannot write"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "no game was started";
}

}  // namespace
