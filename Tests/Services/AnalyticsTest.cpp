// Analytics sink (JSON lines file), the attribution SDK's ad revenue records, and the crash reporter.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Time.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/Attribution.h"
#include "Engine/Services/CrashReporter.h"
#include "Engine/Services/RemoteConfigService.h"
#include "Tests/Support/Command.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using Engine::Analytics::Param;
using Engine::Analytics::Sink;

namespace {

// mkdtemp() overwrites the XXXXXX in place, so the template must live in a writable string, and
// that same string then names the directory created. On failure the path is empty, which both
// fixtures assert on before using it.
fs::path MakeTempDir(const char* tag) {
  std::string tmpl = (fs::temp_directory_path() / fmt::format("headroom-{}-XXXXXX", tag)).string();
  if (!::mkdtemp(tmpl.data())) return {};
  return tmpl;
}

using TestSupport::ReadText;

// Every line of the file parsed as JSON (a line that does not parse fails the test).
std::vector<ordered_json> ReadRecords(const fs::path& path) {
  // ordered_json keeps members in the order they were written. The key order checks depend on
  // this, since plain json would sort them.
  std::vector<ordered_json> out;
  std::istringstream lines(ReadText(path));
  std::string line;
  while (std::getline(lines, line)) {
    // The final false turns parse exceptions off: a bad line comes back as a discarded value, is
    // reported with its text, and the loop goes on to the next line.
    ordered_json j = ordered_json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << line;
    out.push_back(std::move(j));
  }
  return out;
}

// Copies the matching records in file order. Each record must be a JSON object, because value()
// throws on other types; an object without a kind counts as "".
std::vector<ordered_json> OfKind(const std::vector<ordered_json>& records, const std::string& kind) {
  std::vector<ordered_json> out;
  for (auto& r : records)
    if (r.value("kind", "") == kind) out.push_back(r);
  return out;
}

// The sink, the attribution service, the log and the clock are shared by the whole process, so
// SetUp and TearDown both bring them to a known state. Each test gets its own directory, and
// therefore starts with a file that holds no records.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("analytics");
    ASSERT_FALSE(dir_.empty());
    Sink& sink = Sink::Instance();
    // Closing first makes sure the enabling below happens with no file open. Otherwise its setting
    // record would upset tests that count records exactly, such as ServiceSettingsReachTheSink,
    // which expects three.
    sink.Close();
    sink.SetCollectionEnabled(true);  // before Open: not in the file
    sink.Open(dir_);
    ASSERT_TRUE(sink.IsOpen());
    // WhenEnabled holds its callback back only while the service has not been started, so a start
    // left over from another test would break the first attribution test.
    Engine::Attribution::Service::Instance().Stop();
    Engine::Log::SetQuiet(true);
    logSink_ = Engine::Log::AddSink([this](Engine::Log::Level level, std::string_view text) {
      // The view does not own its characters, so the text is copied for tests that search the
      // lines after the logging call has returned.
      lines_.emplace_back(text);
      if (level == Engine::Log::Level::Error) ++errors_;
    });
  }
  void TearDown() override {
    Engine::MainThread::WaitIdle();
    Engine::MainThread::Drain();
    Sink::Instance().Close();
    Sink::Instance().SetCollectionEnabled(true);
    Engine::Attribution::Service::Instance().Stop();
    // The log callback captured this fixture's address, so it has to go before the fixture is
    // destroyed.
    Engine::Log::RemoveSink(logSink_);
    Engine::Log::SetQuiet(false);
    Engine::Clock::UseSystem();
    // With an error_code, a failed delete does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path File() const { return dir_ / "analytics.jsonl"; }
  std::vector<ordered_json> Records() const { return ReadRecords(File()); }

  fs::path dir_;
  int logSink_ = 0;
  // Error-level log lines seen since SetUp. The fixture is constructed anew for each test, so this
  // starts at 0; tests run in a loop compare against a value saved before each call.
  int errors_ = 0;
  std::vector<std::string> lines_;
};

// ---- the sink --------------------------------------------------------------------

TEST_F(AnalyticsTest, EventsAreAppendedInOrderWithParamsInOrder) {
  // A fixed clock lets the time be compared as an exact string: all three events must carry
  // 03:04:05.000Z.
  auto start = Engine::Clock::ParseIso8601("2026-01-02T03:04:05Z")->first;
  Engine::Clock::Set(start, 420);  // the record's time is UTC whatever the local offset
  Sink& sink = Sink::Instance();
  // The counter belongs to the shared sink and may already be above zero, so only the difference
  // is checked.
  int64_t before = sink.Written();

  sink.LogEvent("first");
  sink.LogEvent("second", {{"zeta", std::string("z")}, {"alpha", 1.5}, {"mid", std::string("m")}});
  sink.LogEvent("third", {{"value", 0.0125}});
  EXPECT_EQ(sink.Written(), before + 3);

  auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  const char* names[] = {"first", "second", "third"};
  for (size_t i = 0; i < records.size(); ++i) {
    const ordered_json& r = records[i];
    std::vector<std::string> keys;
    for (auto& [k, v] : r.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "gameTime", "utc", "name", "params"}));
    EXPECT_EQ(r["kind"], "event");
    EXPECT_EQ(r["name"], names[i]);
    EXPECT_EQ(r["gameTime"].get<double>(), Engine::Time::GameTime());
    EXPECT_EQ(r["utc"], "2026-01-02T03:04:05.000Z");
  }
  // An event logged without parameters still carries an empty object, so readers can rely on
  // params being there.
  EXPECT_TRUE(records[0]["params"].is_object() && records[0]["params"].empty());

  const ordered_json& params = records[1]["params"];
  std::vector<std::string> order;
  for (auto& [k, v] : params.items()) order.push_back(k);
  // This is the order of the call; sorted keys would have given alpha, mid, zeta.
  EXPECT_EQ(order, (std::vector<std::string>{"zeta", "alpha", "mid"}));
  EXPECT_EQ(params["zeta"], "z");
  EXPECT_TRUE(params["alpha"].is_number());
  EXPECT_EQ(params["alpha"].get<double>(), 1.5);
  EXPECT_EQ(records[2]["params"]["value"].get<double>(), 0.0125);
}

TEST_F(AnalyticsTest, ReopeningAppendsToTheSameFile) {
  Sink& sink = Sink::Instance();
  sink.LogEvent("before_close");
  sink.Close();
  EXPECT_FALSE(sink.IsOpen());
  // Opening the same directory again must continue the existing file rather than truncate it, or
  // the first event would be lost.
  sink.Open(dir_);
  sink.LogEvent("after_open");
  auto events = OfKind(Records(), "event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "before_close");
  EXPECT_EQ(events[1]["name"], "after_open");
}

TEST_F(AnalyticsTest, DisabledCollectionDropsEventsAndUserProperties) {
  Sink& sink = Sink::Instance();
  sink.SetCollectionEnabled(false);
  // Taken after the switch-off, so the setting record written by the switch itself cannot enter
  // the comparison.
  int64_t before = sink.Written();
  sink.LogEvent("dropped", {{"a", std::string("b")}});
  sink.SetUserProperty("sign_up_method", "Google");
  EXPECT_EQ(sink.Written(), before);
  // The property is still remembered in memory although no record of it was written.
  EXPECT_EQ(sink.UserProperty("sign_up_method"), std::optional<std::string>("Google"));
  sink.SetCollectionEnabled(true);
  sink.LogEvent("kept");

  auto records = Records();
  auto events = OfKind(records, "event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "kept");
  EXPECT_TRUE(OfKind(records, "user_property").empty());
  auto settings = OfKind(records, "setting");
  // Both switches are recorded, including the one that turns collection off, so the file itself
  // shows where the gap in events begins and ends.
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[0]["value"], false);
  EXPECT_EQ(settings[1]["value"], true);
}

TEST_F(AnalyticsTest, BeforeOpenRecordsAreCountedAndDropped) {
  Sink& sink = Sink::Instance();
  sink.LogEvent("on_file");
  sink.Close();
  std::string onDisk = ReadText(File());
  int64_t before = sink.Written();
  sink.LogEvent("no_file_1");
  sink.LogEvent("no_file_2", {{"x", 1.0}});
  // Without a file the events still count as written, unlike events dropped because collection is
  // off, which leave the counter alone.
  EXPECT_EQ(sink.Written(), before + 2);
  EXPECT_EQ(ReadText(File()), onDisk);
  EXPECT_EQ(errors_, 0);
}

TEST_F(AnalyticsTest, ServiceSettingsReachTheSink) {
  // The service is given no sink; its settings arrive in the same process-wide one the fixture
  // opened, in call order.
  Engine::RemoteConfig::Service svc(Engine::RemoteConfig::Options{});
  svc.SetAnalyticsCollectionEnabled(true);
  svc.SetUserProperty("sign_up_method", "Google");
  svc.SetSessionTimeout(1800);
  EXPECT_EQ(Sink::Instance().SessionTimeout(), 1800);
  EXPECT_EQ(Sink::Instance().UserProperty("sign_up_method"), std::optional<std::string>("Google"));

  auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["kind"], "setting");
  EXPECT_EQ(records[0]["name"], "collection_enabled");
  EXPECT_EQ(records[1]["kind"], "user_property");
  EXPECT_EQ(records[1]["name"], "sign_up_method");
  EXPECT_EQ(records[1]["value"], "Google");
  EXPECT_EQ(records[2]["name"], "session_timeout");
  EXPECT_EQ(records[2]["value"].get<double>(), 1800.0);
}

TEST_F(AnalyticsTest, BadInputIsReportedAndWritesNothing) {
  Sink& sink = Sink::Instance();
  // A valid value goes in first, so the last check can show that -1 and NaN left the 600 in place.
  // The file is read after this call because the call adds a record.
  sink.SetSessionTimeout(600);
  std::string onDisk = ReadText(File());
  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"empty event name", [&] { sink.LogEvent("", {{"a", 1.0}}); }},
      {"empty user property name", [&] { sink.SetUserProperty("", "v"); }},
      {"negative session time-out", [&] { sink.SetSessionTimeout(-1); }},
      {"NaN session time-out", [&] { sink.SetSessionTimeout(std::numeric_limits<double>::quiet_NaN()); }},
      {"record without kind", [&] { sink.WriteRecord("", ordered_json::object()); }},
      {"record body not an object", [&] { sink.WriteRecord("x", ordered_json::array({1, 2})); }},
      {"record with reserved member", [&] { sink.WriteRecord("x", ordered_json{{"utc", "forged"}}); }},
  };
  // Each call must log exactly one error and leave the file's text unchanged. The last case is
  // refused because utc is a member the sink fills in itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int errorsBefore = errors_;
    c.call();
    EXPECT_EQ(errors_, errorsBefore + 1);
    EXPECT_EQ(ReadText(File()), onDisk);
  }
  EXPECT_EQ(sink.SessionTimeout(), 600);
}

TEST_F(AnalyticsTest, UnnamedOrRepeatedParamsAreSkipped) {
  // Traced through: a="1" is kept, the unnamed 2.0 is skipped, the second a is skipped because the
  // first one wins, and b=4.0 is kept. That gives two errors, yet the event is still written with
  // the two good parameters.
  Sink::Instance().LogEvent("evt", {{"a", std::string("1")}, {"", 2.0}, {"a", std::string("3")}, {"b", 4.0}});
  EXPECT_EQ(errors_, 2);
  auto events = OfKind(Records(), "event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["params"], (ordered_json{{"a", "1"}, {"b", 4.0}}));
}

// ---- attribution -------------------------------------------------------------------

TEST_F(AnalyticsTest, AttributionRecordsAdRevenueWithTheTokenMasked) {
  const std::string token = "abcd1234wxyz";
  auto& attribution = Engine::Attribution::Service::Instance();
  // An optional tells "not called yet" apart from "called with false".
  std::optional<bool> enabled;
  attribution.WhenEnabled([&](bool e) { enabled = e; });
  Engine::MainThread::Drain();
  EXPECT_FALSE(enabled.has_value());  // waits for Start

  Engine::Attribution::Config config;
  config.appToken = token;
  config.environment = "sandbox";
  attribution.Start(config);
  EXPECT_TRUE(attribution.IsEnabled());
  EXPECT_FALSE(enabled.has_value());  // delivered on the frame thread
  Engine::MainThread::Drain();
  EXPECT_EQ(enabled, std::optional<bool>(true));

  Engine::Attribution::AdRevenue r;
  r.source = std::string(Engine::Attribution::kSourceMediation);
  r.revenue = 0.0125;
  r.network = "house_network";
  r.unit = "unit-42";
  r.placement = "Main Menu";
  attribution.TrackAdRevenue(r);

  auto revenue = OfKind(Records(), "ad_revenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["source"], "house_mediation");
  EXPECT_EQ(revenue[0]["revenue"].get<double>(), 0.0125);
  // The currency was never set on the record above, so this checks the default.
  EXPECT_EQ(revenue[0]["currency"], "USD");
  EXPECT_EQ(revenue[0]["network"], "house_network");
  EXPECT_EQ(revenue[0]["unit"], "unit-42");
  EXPECT_EQ(revenue[0]["placement"], "Main Menu");
  EXPECT_EQ(revenue[0]["app"], "ab…yz");

  std::string text = ReadText(File());
  EXPECT_EQ(text.find(token), std::string::npos);
  EXPECT_NE(text.find("ab…yz"), std::string::npos);
  // The token must stay out of the log at every level, not just out of the file.
  for (auto& line : lines_) EXPECT_EQ(line.find(token), std::string::npos) << line;
  EXPECT_EQ(errors_, 0);

  // A later callback is answered at the next drain.
  std::optional<bool> late;
  attribution.WhenEnabled([&](bool e) { late = e; });
  Engine::MainThread::Drain();
  EXPECT_EQ(late, std::optional<bool>(true));
}

TEST_F(AnalyticsTest, AttributionRefusesABadStart) {
  struct Case {
    const char* name;
    const char* token;
    const char* environment;
  } cases[] = {{"empty token", "", "production"}, {"unknown environment", "abcd1234wxyz", "staging"}};
  auto& attribution = Engine::Attribution::Service::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attribution.Stop();
    int errorsBefore = errors_;
    Engine::Attribution::Config config;
    config.appToken = c.token;
    config.environment = c.environment;
    attribution.Start(config);
    EXPECT_EQ(errors_, errorsBefore + 1);
    EXPECT_FALSE(attribution.IsEnabled());
    std::optional<bool> enabled;
    attribution.WhenEnabled([&](bool e) { enabled = e; });
    Engine::MainThread::Drain();
    // A refused start answers the callback with false, whereas a service that was never started
    // keeps it waiting.
    EXPECT_EQ(enabled, std::optional<bool>(false));

    Engine::Attribution::AdRevenue r;
    r.source = "house_mediation";
    r.revenue = 1;
    attribution.TrackAdRevenue(r);
    // One error comes from the refused Start and one from tracking revenue while not enabled;
    // WhenEnabled adds none.
    EXPECT_EQ(errors_, errorsBefore + 2);
  }
  EXPECT_TRUE(OfKind(Records(), "ad_revenue").empty());
  EXPECT_EQ(ReadText(File()).find("abcd1234wxyz"), std::string::npos);
}

TEST_F(AnalyticsTest, AttributionDropsBadRevenue) {
  auto& attribution = Engine::Attribution::Service::Instance();
  Engine::Attribution::Config config;
  config.appToken = "abcd1234wxyz";
  attribution.Start(config);
  // Each case spoils one field and keeps the others valid, so the error can be tied to that field.
  // NaN needs its own case because it compares false with everything, so a plain "less than zero"
  // test would let it through.
  struct Case {
    const char* name;
    std::string source;
    double revenue;
    std::string currency;
  } cases[] = {{"no source", "", 1.0, "USD"},
               {"negative", "house_mediation", -0.5, "USD"},
               {"not a number", "house_mediation", std::numeric_limits<double>::quiet_NaN(), "USD"},
               {"infinite", "house_mediation", std::numeric_limits<double>::infinity(), "USD"},
               {"no currency", "house_mediation", 1.0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int errorsBefore = errors_;
    Engine::Attribution::AdRevenue r;
    r.source = c.source;
    r.revenue = c.revenue;
    r.currency = c.currency;
    attribution.TrackAdRevenue(r);
    EXPECT_EQ(errors_, errorsBefore + 1);
  }
  EXPECT_TRUE(OfKind(Records(), "ad_revenue").empty());
}

TEST(AttributionMask, MasksAllButTheEnds) {
  // Five characters or fewer give only the ellipsis. From six on, two characters show at each end,
  // so "abcdef" still hides "cd".
  struct Case {
    const char* token;
    const char* masked;
  } cases[] = {{"", "…"}, {"abcde", "…"}, {"abcdef", "ab…ef"}, {"abcd1234wxyz", "ab…yz"}};
  for (const Case& c : cases) EXPECT_EQ(Engine::Attribution::Service::MaskToken(c.token), c.masked) << c.token;
}

// ---- crash reporter ----------------------------------------------------------------

class CrashReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("crash");
    ASSERT_FALSE(dir_.empty());
    // fork() copies only the calling thread, so a mutex held by a worker at that moment would stay
    // locked in the child for good.
    Engine::MainThread::WaitIdle();  // no worker thread in the middle of something when we fork
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Forks a child that runs `body` (which should die of a signal); returns the child's wait status.
  static std::pair<pid_t, int> RunChild(const std::function<void()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
      // A zero limit keeps the deliberate crashes from leaving core files behind.
      rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      // If the body returns, _exit(0) ends the child without running the parent's remaining tests
      // or exit handlers, and the caller's WIFSIGNALED check then fails.
      body();
      ::_exit(0);
    }
    // Waiting for the child to end also means its crash file is complete before the test reads it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {pid, status};
  }
  std::vector<fs::path> CrashFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("crash-", 0) == 0) out.push_back(e.path());
    return out;
  }
  fs::path dir_;
};

class CrashReporterSignal : public CrashReporterTest, public ::testing::WithParamInterface<int> {};

TEST_P(CrashReporterSignal, FatalSignalWritesACrashFileAndStillDies) {
  const int sig = GetParam();
  // The handlers are installed only in the child, so the test process keeps its own. Results come
  // back through the wait status and the files in dir_.
  auto [pid, status] = RunChild([&] {
    Engine::CrashReporter::Install(dir_);
    std::raise(sig);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited normally with " << WEXITSTATUS(status);
  // After writing its file the handler must let the same signal end the process, so that the
  // parent sees the true cause of death.
  EXPECT_EQ(WTERMSIG(status), sig);

  auto files = CrashFiles();
  ASSERT_EQ(files.size(), 1u);
  std::string name = files[0].filename().string();
  std::string suffix = fmt::format("-{}.txt", pid);
  // The length is compared first because the unsigned subtraction would wrap around for a name
  // shorter than the suffix.
  EXPECT_TRUE(name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      << name;
  // Names have the form crash-<digits>-<pid>.txt, and "crash-" is 6 characters. For
  // crash-1700000000-4321.txt the length is 25 and the suffix 9, leaving 25 - 6 - 9 = 10 digits.
  std::string stamp = name.substr(6, name.size() - 6 - suffix.size());
  EXPECT_FALSE(stamp.empty());
  EXPECT_TRUE(std::all_of(stamp.begin(), stamp.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) << name;

  std::string text = ReadText(files[0]);
  EXPECT_NE(text.find(fmt::format("signal: {} ({})", Engine::CrashReporter::SignalName(sig), sig)),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(fmt::format("pid: {}", pid)), std::string::npos) << text;
  size_t bt = text.find("backtrace:\n");
  ASSERT_NE(bt, std::string::npos) << text;
  // The header is 11 characters including its newline, so this asks for at least two more
  // characters after it.
  EXPECT_GT(text.size(), bt + 12) << "no frames after the backtrace header";
}

// The signal's name becomes part of the test name, so SignalName must give a distinct one for each
// value, made only of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Signals, CrashReporterSignal, ::testing::Values(SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL),
                         [](const auto& info) { return std::string(Engine::CrashReporter::SignalName(info.param)); });

TEST_F(CrashReporterTest, UninstallRestoresTheEarlierHandler) {
  auto [pid, status] = RunChild([&] {
    Engine::CrashReporter::Install(dir_);
    Engine::CrashReporter::Uninstall();
    std::raise(SIGABRT);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  // The signal still kills the child, but with the reporter removed no file may appear.
  EXPECT_TRUE(CrashFiles().empty());
}

TEST_F(CrashReporterTest, UnusableFolderIsReportedAndNothingInstalled) {
  // A path below a regular file cannot be created even by root, which makes this more dependable
  // than a directory with its permissions removed.
  std::ofstream(dir_ / "plain-file") << "x";
  Engine::Log::SetQuiet(true);
  // This fixture adds no log sink, so the log's own running error count is compared instead.
  int before = Engine::Log::ErrorCount();
  Engine::CrashReporter::Install(dir_ / "plain-file" / "sub");
  EXPECT_EQ(Engine::Log::ErrorCount(), before + 1);
  EXPECT_FALSE(Engine::CrashReporter::IsInstalled());
  Engine::CrashReporter::Install("");
  EXPECT_EQ(Engine::Log::ErrorCount(), before + 2);
  EXPECT_FALSE(Engine::CrashReporter::IsInstalled());
  Engine::Log::SetQuiet(false);
}

}  // namespace
