// Remote-configuration service: fetching over a loopback HTTP server and file:// URLs, failures,
// activation, persistence across runs, the fetched-values cache and the typed readers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Services/RemoteConfigService.h"
#include "Engine/Storage/Json.h"

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace Engine::RemoteConfig;

namespace {

// Config answered by the loopback server at /config.
constexpr const char* kConfigBody =
    R"({"price":150,"name":"Brainrot","ratio":0.25,"enabled":true,"table":{"a":[1,2]},)"
    R"("lines":"a\r\nb","big":3000000000})";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A port on 127.0.0.1 that nothing listens on: bound by us, then released.
int DeadPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Loopback server: /config (body settable, counts requests), /slow (holds the answer until released),
// /malformed, /array, /error (500), /redirect-ok (to /config), /redirect-file (to a file:// URL).
class LoopbackServer {
 public:
  LoopbackServer() {
    svr_.Get("/config", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests_;
      std::lock_guard lk(mu_);
      authorization_ = req.get_header_value("Authorization");
      res.set_content(body_, "application/json");
    });
    svr_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lk(mu_);
      cv_.wait_for(lk, std::chrono::seconds(10), [this] { return released_; });
      res.set_content(body_, "application/json");
    });
    svr_.Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"price": 150,)", "application/json");
    });
    svr_.Get("/array", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("[1,2,3]", "application/json");
    });
    svr_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(R"({"price":1})", "application/json");
    });
    svr_.Get("/redirect-ok", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/config"); });
    svr_.Get("/redirect-file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(fmt::format("file://{}", fileTarget_));
    });
  }
  ~LoopbackServer() { Stop(); }

  void Start(const std::string& fileTarget) {
    fileTarget_ = fileTarget;
    port_ = svr_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { svr_.listen_after_bind(); });
    while (!svr_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    {
      std::lock_guard lk(mu_);
      released_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) {
      svr_.stop();
      thread_.join();
    }
  }
  void SetBody(std::string body) {
    std::lock_guard lk(mu_);
    body_ = std::move(body);
  }
  int Port() const { return port_; }
  int Requests() const { return requests_; }
  std::string Authorization() {
    std::lock_guard lk(mu_);
    return authorization_;
  }

 private:
  httplib::Server svr_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  std::string body_ = kConfigBody;
  std::string fileTarget_;
  std::string authorization_;
};

class RemoteConfigServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "headroom-rc-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    WriteText(dir_ / "served.json", kConfigBody);
    server_.Start((dir_ / "served.json").string());
    Engine::Log::SetQuiet(true);
    sink_ = Engine::Log::AddSink([this](Engine::Log::Level level, std::string_view text) {
      if (level == Engine::Log::Level::Error) errors_.emplace_back(text);
    });
  }
  void TearDown() override {
    Engine::MainThread::WaitIdle();
    Engine::MainThread::Drain();
    server_.Stop();
    Engine::Log::RemoveSink(sink_);
    Engine::Log::SetQuiet(false);
    Engine::Clock::UseSystem();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Replaces {port}, {dead} and {dir} in a URL pattern.
  std::string Url(const std::string& pattern) {
    return fmt::format(fmt::runtime(pattern), fmt::arg("port", server_.Port()), fmt::arg("dead", DeadPort()),
                       fmt::arg("dir", dir_.string()));
  }
  Options MakeOptions(const std::string& pattern, double timeout = 5.0) {
    Options o;
    o.url = Url(pattern);
    o.dataDir = dir_;
    o.timeoutSeconds = timeout;
    return o;
  }
  static void Pump() {
    Engine::MainThread::WaitIdle();
    Engine::MainThread::Drain();
  }
  // Fetches and delivers the completion; true when `done` ran.
  static bool FetchNow(Service& svc, double expiry = 0) {
    bool called = false;
    svc.Fetch(expiry, [&] { called = true; });
    Pump();
    return called;
  }
  // Activates; the `changed` answer, or nullopt when the callback never ran.
  static std::optional<bool> ActivateNow(Service& svc) {
    std::optional<bool> changed;
    svc.Activate([&](bool c) { changed = c; });
    Pump();
    return changed;
  }
  static void SetDefaultsNow(Service& svc, std::map<std::string, std::string> defaults) {
    bool called = false;
    svc.SetDefaults(std::move(defaults), [&] { called = true; });
    Pump();
    ASSERT_TRUE(called);
  }
  bool ErrorMentions(const std::string& fragment) const {
    return std::any_of(errors_.begin(), errors_.end(),
                       [&](const std::string& e) { return Lower(e).find(Lower(fragment)) != std::string::npos; });
  }
  std::string Errors() const {
    std::string all;
    for (auto& e : errors_) all += e + "\n";
    return all;
  }

  fs::path dir_;
  LoopbackServer server_;
  int sink_ = 0;
  std::vector<std::string> errors_;
};

// ---- successful fetches ----------------------------------------------------------

struct SuccessCase {
  const char* name;
  const char* url;
};

class RemoteConfigServiceSuccess : public RemoteConfigServiceTest,
                                   public ::testing::WithParamInterface<SuccessCase> {};

TEST_P(RemoteConfigServiceSuccess, FetchActivateAndReadEveryType) {
  Service svc(MakeOptions(GetParam().url));
  SetDefaultsNow(svc, {{"price", "100"}, {"only_default", "x"}});
  EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Pending);

  ASSERT_TRUE(FetchNow(svc));
  ASSERT_EQ(svc.LastFetchStatus(), FetchStatus::Success) << Errors();
  EXPECT_TRUE(errors_.empty()) << Errors();
  // Fetched but not active yet: the default still answers.
  EXPECT_EQ(svc.GetValue("price").text, "100");
  EXPECT_EQ(svc.GetValue("price").source, ValueSource::Default);

  EXPECT_EQ(ActivateNow(svc), std::optional<bool>(true));
  Value price = svc.GetValue("price");
  EXPECT_EQ(price.source, ValueSource::Remote);
  EXPECT_EQ(price.LongValue(), 150);
  EXPECT_EQ(svc.GetValue("ratio").DoubleValue(), 0.25);
  EXPECT_TRUE(svc.GetValue("enabled").BoolValue());
  EXPECT_EQ(svc.GetValue("name").StringValue(), "Brainrot");
  EXPECT_EQ(svc.GetValue("table").StringValue(), R"({"a":[1,2]})");
  EXPECT_EQ(svc.GetValue("lines").StringValue(), "a\r\nb");
  EXPECT_EQ(svc.GetValue("big").LongValue(), 3000000000LL);
  EXPECT_EQ(svc.GetValue("only_default").source, ValueSource::Default);
  Value missing = svc.GetValue("missing");
  EXPECT_EQ(missing.source, ValueSource::Static);
  EXPECT_EQ(missing.text, "");

  std::vector<std::string> keys = svc.Keys();
  EXPECT_EQ(keys, (std::vector<std::string>{"big", "enabled", "lines", "name", "only_default", "price", "ratio",
                                            "table"}));
  // Nothing new fetched: a second activation changes nothing.
  EXPECT_EQ(ActivateNow(svc), std::optional<bool>(false));
  EXPECT_TRUE(fs::exists(svc.ActivePath()));
  EXPECT_TRUE(fs::exists(svc.FetchedCachePath()));
}

INSTANTIATE_TEST_SUITE_P(Sources, RemoteConfigServiceSuccess,
                         ::testing::Values(SuccessCase{"Http", "http://127.0.0.1:{port}/config"},
                                           SuccessCase{"HttpRedirect", "http://127.0.0.1:{port}/redirect-ok"},
                                           SuccessCase{"File", "file://{dir}/served.json"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- failed fetches ----------------------------------------------------------------

struct FailureCase {
  const char* name;
  const char* url;
  double timeout;
  const char* reason;  // fragment the error line must contain (case-insensitive)
};

class RemoteConfigServiceFailure : public RemoteConfigServiceTest,
                                   public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RemoteConfigServiceFailure, FailsWithReasonAndKeepsDefaults) {
  const FailureCase& c = GetParam();
  Service svc(MakeOptions(c.url, c.timeout));
  SetDefaultsNow(svc, {{"price", "100"}});

  ASSERT_TRUE(FetchNow(svc));
  EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Failure);
  EXPECT_TRUE(ErrorMentions(c.reason)) << "errors were:\n" << Errors();
  EXPECT_EQ(ActivateNow(svc), std::optional<bool>(false));
  EXPECT_EQ(svc.GetValue("price").text, "100");
  EXPECT_EQ(svc.GetValue("price").source, ValueSource::Default);
  EXPECT_EQ(svc.GetValue("name").source, ValueSource::Static);
  EXPECT_FALSE(fs::exists(svc.FetchedCachePath()));
  EXPECT_FALSE(fs::exists(svc.ActivePath()));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RemoteConfigServiceFailure,
    ::testing::Values(FailureCase{"UnreachablePort", "http://127.0.0.1:{dead}/config", 5.0, "connect"},
                      FailureCase{"SlowAnswer", "http://127.0.0.1:{port}/slow", 0.5, "timeout"},
                      FailureCase{"MalformedBody", "http://127.0.0.1:{port}/malformed", 5.0, "not JSON"},
                      FailureCase{"ArrayBody", "http://127.0.0.1:{port}/array", 5.0, "not a JSON object"},
                      FailureCase{"Http500", "http://127.0.0.1:{port}/error", 5.0, "HTTP status 500"},
                      FailureCase{"Http404", "http://127.0.0.1:{port}/nothing", 5.0, "HTTP status 404"},
                      FailureCase{"FtpScheme", "ftp://127.0.0.1:{port}/config", 5.0, "protocol"},
                      FailureCase{"RedirectToFile", "http://127.0.0.1:{port}/redirect-file", 5.0, "protocol"},
                      FailureCase{"MissingFile", "file://{dir}/absent.json", 5.0, "read a file"},
                      FailureCase{"NoUrl", "", 5.0, "no URL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigServiceTest, FailedFetchLeavesEarlierFetchedValuesForActivate) {
  Service svc(MakeOptions("http://127.0.0.1:{port}/config"));
  ASSERT_TRUE(FetchNow(svc));
  ASSERT_EQ(svc.LastFetchStatus(), FetchStatus::Success);

  server_.SetBody("[\"not\", \"an object\"]");
  ASSERT_TRUE(FetchNow(svc));
  EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Failure);

  EXPECT_EQ(ActivateNow(svc), std::optional<bool>(true));
  EXPECT_EQ(svc.GetValue("price").LongValue(), 150);
}

TEST_F(RemoteConfigServiceTest, StatusIsPendingWhileTheFetchRuns) {
  Service svc(MakeOptions("http://127.0.0.1:{port}/config"));
  bool called = false;
  svc.Fetch(0, [&] { called = true; });
  EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Pending);
  EXPECT_FALSE(called);  // completions only run when the frame thread drains
  Pump();
  EXPECT_TRUE(called);
  EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Success);
}

TEST_F(RemoteConfigServiceTest, ServiceDestroyedBeforeCompletionDropsCallbacks) {
  bool fetched = false, activated = false;
  {
    Service svc(MakeOptions("http://127.0.0.1:{port}/config"));
    svc.Fetch(0, [&] { fetched = true; });
    svc.Activate([&](bool) { activated = true; });
  }
  Pump();
  EXPECT_FALSE(fetched);
  EXPECT_FALSE(activated);
}

// ---- persistence ----------------------------------------------------------------

TEST_F(RemoteConfigServiceTest, ActivatedValuesSurviveANewServiceThatCannotFetch) {
  {
    Service first(MakeOptions("http://127.0.0.1:{port}/config"));
    ASSERT_TRUE(FetchNow(first));
    ASSERT_EQ(ActivateNow(first), std::optional<bool>(true));
  }
  Service second(MakeOptions("http://127.0.0.1:{dead}/config"));
  SetDefaultsNow(second, {{"price", "100"}});
  EXPECT_EQ(second.GetValue("price").LongValue(), 150);
  ASSERT_TRUE(FetchNow(second));
  EXPECT_EQ(second.LastFetchStatus(), FetchStatus::Failure);
  Value price = second.GetValue("price");
  EXPECT_EQ(price.LongValue(), 150);
  EXPECT_EQ(price.source, ValueSource::Remote);
  EXPECT_EQ(second.GetValue("name").StringValue(), "Brainrot");

  // Activating the same values again in a later run reports no change.
  Service third(MakeOptions("http://127.0.0.1:{port}/config"));
  ASSERT_TRUE(FetchNow(third));
  EXPECT_EQ(ActivateNow(third), std::optional<bool>(false));
}

TEST_F(RemoteConfigServiceTest, DamagedActiveFileIsReportedAndIgnored) {
  const char* damaged[] = {"{not json", "[1,2]", R"({"values": [1]})", R"({"values": {"price": 150}})"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    errors_.clear();
    WriteText(dir_ / "remote_config_active.json", text);
    Service svc(MakeOptions("http://127.0.0.1:{port}/config"));
    EXPECT_TRUE(ErrorMentions("damaged")) << Errors();
    SetDefaultsNow(svc, {{"price", "100"}});
    EXPECT_EQ(svc.GetValue("price").text, "100");
    EXPECT_EQ(svc.GetValue("price").source, ValueSource::Default);
  }
}

// ---- fetched-values cache ---------------------------------------------------------

TEST_F(RemoteConfigServiceTest, CacheExpiryReusesAFreshFetchOfTheSameUrl) {
  auto t0 = Engine::Clock::ParseIso8601("2026-03-01T10:00:00Z")->first;
  Engine::Clock::Set(t0, 0);
  Service svc(MakeOptions("http://127.0.0.1:{port}/config"));

  ASSERT_TRUE(FetchNow(svc, 0));
  EXPECT_EQ(server_.Requests(), 1);

  server_.SetBody(R"({"price": 999})");
  ASSERT_TRUE(FetchNow(svc, 3600));  // 0 s old: from the cache
  EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Success);
  EXPECT_EQ(server_.Requests(), 1);
  ASSERT_TRUE(ActivateNow(svc).has_value());
  EXPECT_EQ(svc.GetValue("price").LongValue(), 150);

  Engine::Clock::Set(t0 + std::chrono::seconds(3599), 0);
  ASSERT_TRUE(FetchNow(svc, 3600));  // still fresh
  EXPECT_EQ(server_.Requests(), 1);

  Engine::Clock::Set(t0 + std::chrono::seconds(3600), 0);
  ASSERT_TRUE(FetchNow(svc, 3600));  // expired: the network answers
  EXPECT_EQ(server_.Requests(), 2);
  ASSERT_TRUE(ActivateNow(svc).has_value());
  EXPECT_EQ(svc.GetValue("price").LongValue(), 999);

  ASSERT_TRUE(FetchNow(svc, 0));  // zero expiry always asks the server
  EXPECT_EQ(server_.Requests(), 3);

  // The cache belongs to the URL it came from.
  Service other(MakeOptions("http://127.0.0.1:{port}/redirect-ok"));
  ASSERT_TRUE(FetchNow(other, 3600));
  EXPECT_EQ(server_.Requests(), 4);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(RemoteConfigServiceTest, DamagedCacheIsReportedAndTheNetworkUsed) {
  Service svc(MakeOptions("http://127.0.0.1:{port}/config"));
  WriteText(svc.FetchedCachePath(), "{\"url\": 12");
  ASSERT_TRUE(FetchNow(svc, 3600));
  EXPECT_TRUE(ErrorMentions("damaged")) << Errors();
  EXPECT_EQ(server_.Requests(), 1);
  EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Success);
}

// ---- dependencies, readers ---------------------------------------------------------

TEST_F(RemoteConfigServiceTest, CheckDependenciesAnswersOnTheFrameThread) {
  struct Case {
    bool available;
    DependencyStatus expected;
  } cases[] = {{true, DependencyStatus::Available}, {false, DependencyStatus::UnavailableMissing}};
  for (const Case& c : cases) {
    Options o = MakeOptions("http://127.0.0.1:{port}/config");
    o.dependenciesAvailable = c.available;
    Service svc(o);
    std::optional<DependencyStatus> got;
    svc.CheckDependencies([&](DependencyStatus s) { got = s; });
    EXPECT_FALSE(got.has_value());
    Pump();
    EXPECT_EQ(got, std::optional<DependencyStatus>(c.expected));
  }
}

TEST(RemoteConfigValue, TypedReaders) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* text;
    bool b;
    int64_t l;
    double d;
  } cases[] = {
      {"True", true, 0, 0},
      {"true", true, 0, 0},
      {"1", true, 1, 1},
      {"yes", true, 0, 0},
      {"Y", true, 0, 0},
      {"ON", true, 0, 0},
      {" on\r\n", true, 0, 0},
      {"no", false, 0, 0},
      {"False", false, 0, 0},
      {"0", false, 0, 0},
      {"12.7", false, 12, 12.7},
      {"-12.7", false, -12, -12.7},
      {"+42", false, 42, 42},
      {" 42 ", false, 42, 42},
      {"1e3", false, 1000, 1000},
      {"3000000000", false, 3000000000LL, 3e9},
      {"99999999999999999999", false, kMax, 1e20},
      {"-99999999999999999999", false, kMin, -1e20},
      {"1e300", false, kMax, 1e300},
      {"abc", false, 0, 0},
      {"12abc", false, 0, 0},
      {"0x10", false, 0, 0},
      {"", false, 0, 0},
      {"nan", false, 0, 0},
      {"inf", false, 0, 0},
      {"1e400", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Value v{c.text, ValueSource::Remote};
    EXPECT_EQ(v.BoolValue(), c.b);
    EXPECT_EQ(v.LongValue(), c.l);
    EXPECT_DOUBLE_EQ(v.DoubleValue(), c.d);
    EXPECT_EQ(v.StringValue(), c.text);
  }
}

TEST_F(RemoteConfigServiceTest, BadOptionsAndExpiryAreReportedAndReplaced) {
  Service svc(MakeOptions("http://127.0.0.1:{port}/config", -1.0));
  EXPECT_TRUE(ErrorMentions("time-out")) << Errors();
  ASSERT_TRUE(FetchNow(svc, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(ErrorMentions("cache expiry")) << Errors();
  EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Success);
  EXPECT_EQ(server_.Requests(), 1);
}

TEST_F(RemoteConfigServiceTest, NoDataDirStoresNothing) {
  Options o = MakeOptions("http://127.0.0.1:{port}/config");
  o.dataDir.clear();
  Service svc(o);
  ASSERT_TRUE(FetchNow(svc, 3600));
  EXPECT_EQ(ActivateNow(svc), std::optional<bool>(true));
  EXPECT_EQ(svc.GetValue("price").LongValue(), 150);
  EXPECT_TRUE(svc.ActivePath().empty());
  EXPECT_FALSE(fs::exists(dir_ / "remote_config_active.json"));
  EXPECT_TRUE(errors_.empty()) << Errors();
}

// ---- hostile answers ----------------------------------------------------------------

// `depth` nested arrays around 1.
std::string Nested(size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

TEST_F(RemoteConfigServiceTest, NestingIsBoundedOnReadingTheAnswer) {
  const size_t limit = Engine::Json::kMaxNesting;  // the answer's own object is one level
  struct Case {
    const char* name;
    std::string body;
    bool accepted;
  } cases[] = {
      {"AtTheLimit", R"({"price":150,"table":)" + Nested(limit - 1) + "}", true},
      {"BracketsInsideText", R"({"price":150,"table":")" + std::string(100000, '[') + R"(\""})", true},
      {"OneLevelTooDeep", R"({"price":150,"table":)" + Nested(limit) + "}", false},
      {"HundredThousandDeep", R"({"price":150,"table":)" + Nested(100000) + "}", false},
      {"DeepAndCutOff", R"({"price":150,"table":)" + std::string(100000, '{'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    fs::remove(dir_ / "remote_config_active.json");
    // An earlier run activated price 7.
    WriteText(dir_ / "remote_config_active.json", R"({"activatedAt":1,"values":{"price":"7"}})");
    WriteText(dir_ / "deep.json", c.body);
    Service svc(MakeOptions("file://{dir}/deep.json"));
    ASSERT_TRUE(FetchNow(svc));
    ActivateNow(svc);
    if (c.accepted) {
      EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Success) << Errors();
      EXPECT_EQ(svc.GetValue("price").text, "150");
      EXPECT_TRUE(errors_.empty()) << Errors();
    } else {
      EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Failure);
      EXPECT_EQ(svc.GetValue("price").text, "7");  // the earlier values answer
      ASSERT_EQ(errors_.size(), 1u) << Errors();
      EXPECT_TRUE(ErrorMentions(fmt::format("nested deeper than {} levels", limit))) << Errors();
    }
  }
}

TEST_F(RemoteConfigServiceTest, DeeplyNestedStoredFilesAreDamaged) {
  WriteText(dir_ / "remote_config_active.json", R"({"values":{"price":)" + Nested(100000) + "}}");
  Service svc(MakeOptions("http://127.0.0.1:{port}/config"));
  EXPECT_TRUE(ErrorMentions("damaged active values")) << Errors();
  EXPECT_TRUE(ErrorMentions("nested deeper")) << Errors();
  WriteText(svc.FetchedCachePath(), R"({"url":"x","fetchTime":1,"values":)" + Nested(100000) + "}");
  ASSERT_TRUE(FetchNow(svc, 3600));
  EXPECT_TRUE(ErrorMentions("damaged cache")) << Errors();
  EXPECT_EQ(svc.LastFetchStatus(), FetchStatus::Success);
}

// ---- addresses with a user name and password ------------------------------------------

TEST(RemoteConfigUrl, CredentialsAreStripped) {
  struct Case {
    const char* url;
    const char* shown;
  } cases[] = {
      {"https://user:secret@example.com/config.json", "https://example.com/config.json"},
      {"http://user@example.com:8080/a?b=c", "http://example.com:8080/a?b=c"},
      {"https://u:p@ss@example.com", "https://example.com"},
      {"https://:secret@example.com/", "https://example.com/"},
      {"https://example.com/path@with-at", "https://example.com/path@with-at"},
      {"https://example.com/?q=a@b#frag@x", "https://example.com/?q=a@b#frag@x"},
      {"file:///tmp/config.json", "file:///tmp/config.json"},
      {"not an address", "not an address"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlWithoutCredentials(c.url), c.shown) << c.url;
}

TEST_F(RemoteConfigServiceTest, PasswordIsUsedForTheRequestButNeverStoredOrLogged) {
  {
    Service svc(MakeOptions("http://player:hunter2@127.0.0.1:{port}/config"));
    ASSERT_TRUE(FetchNow(svc));
    ASSERT_EQ(svc.LastFetchStatus(), FetchStatus::Success) << Errors();
    EXPECT_EQ(server_.Authorization(), "Basic cGxheWVyOmh1bnRlcjI=");  // player:hunter2
    ASSERT_EQ(ActivateNow(svc), std::optional<bool>(true));
    for (const fs::path& file : {svc.FetchedCachePath(), svc.ActivePath()}) {
      std::ifstream in(file);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_FALSE(text.empty()) << file;
      EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
      EXPECT_EQ(text.find("player"), std::string::npos) << text;
    }
    // The stored address still matches the configured one, so the cache is reused.
    ASSERT_TRUE(FetchNow(svc, 3600));
    EXPECT_EQ(server_.Requests(), 1);
  }
  Service failing(MakeOptions("http://player:hunter2@127.0.0.1:{dead}/config"));
  ASSERT_TRUE(FetchNow(failing));
  EXPECT_EQ(failing.LastFetchStatus(), FetchStatus::Failure);
  ASSERT_FALSE(errors_.empty());
  EXPECT_TRUE(ErrorMentions("fetch from http://127.0.0.1:")) << Errors();
  EXPECT_FALSE(ErrorMentions("hunter2")) << Errors();
  EXPECT_FALSE(ErrorMentions("player")) << Errors();
}

// ---- file modes -------------------------------------------------------------------

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST_F(RemoteConfigServiceTest, StoredFilesArePrivateEvenWhenAnEarlierVersionLeftThemOpen) {
  fs::path data = dir_ / "data";
  fs::create_directories(data);
  ::chmod(data.c_str(), 0755);
  WriteText(data / "remote_config_active.json", R"({"values":{"price":"1"}})");
  WriteText(data / "remote_config_fetched.json", R"({"url":"x","fetchTime":1,"values":{}})");
  ::chmod((data / "remote_config_active.json").c_str(), 0644);
  ::chmod((data / "remote_config_fetched.json").c_str(), 0666);
  Options o = MakeOptions("http://127.0.0.1:{port}/config");
  o.dataDir = data;
  Service svc(o);
  ASSERT_TRUE(FetchNow(svc));
  ASSERT_EQ(ActivateNow(svc), std::optional<bool>(true));
  EXPECT_EQ(ModeOf(data), 0700u);
  EXPECT_EQ(ModeOf(svc.FetchedCachePath()), 0600u);
  EXPECT_EQ(ModeOf(svc.ActivePath()), 0600u);
  EXPECT_FALSE(fs::exists(data / "remote_config_active.json.tmp"));
}

}  // namespace
