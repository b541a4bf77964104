// Crash reports from any thread: a worker thread that overflows its stack or aborts, and the frame
// thread overflowing its own, each leave a private crash file and a last error line before the
// process dies of the signal. The children are death tests re-executed from scratch, so a
// sanitizer runtime can be told not to lend threads its own signal stacks: the engine must make them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/MainThread.h"
#include "Engine/Services/CrashReporter.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDirVariable = "HEADROOM_CRASH_TEST_DIR";

volatile int g_stop = 0;

// Recurses until the stack runs out (g_stop is never set).
[[gnu::noinline]] int Overflow(int depth) {
  volatile char frame[2048];
  frame[0] = static_cast<char>(depth);
  if (g_stop) return frame[0];
  return Overflow(depth + 1) + frame[0];
}

void OnWorker(void (*body)()) {
  Engine::MainThread::RunInBackground([body]() -> std::function<void()> {
    body();
    return nullptr;
  });
  Engine::MainThread::WaitIdle();  // the worker's signal ends the process
}

struct Case {
  const char* name;
  int signal;
  const char* thread;
  void (*crash)();
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CrashReporterThreads : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (const char* inherited = std::getenv(kDirVariable)) {  // the re-executed child
      dir_ = inherited;
      child_ = true;
      return;
    }
    std::string tmpl = (fs::temp_directory_path() / "headroom-crash-threads-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    ::setenv(kDirVariable, dir_.c_str(), 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    savedAsan_ = asan ? std::optional<std::string>(asan) : std::nullopt;
    // Release builds have no runtime that gives threads a signal stack; make the test build alike.
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":use_sigaltstack=0").c_str(), 1);
    Engine::MainThread::WaitIdle();
  }
  void TearDown() override {
    if (child_) return;
    ::unsetenv(kDirVariable);
    if (savedAsan_) ::setenv("ASAN_OPTIONS", savedAsan_->c_str(), 1);
    else ::unsetenv("ASAN_OPTIONS");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::vector<fs::path> CrashFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("crash-", 0) == 0) out.push_back(e.path());
    return out;
  }

  fs::path dir_;
  bool child_ = false;
  std::optional<std::string> savedAsan_;
};

TEST_P(CrashReporterThreads, ReportIsWrittenBeforeTheProcessEnds) {
  const Case& c = GetParam();
  const std::string line = std::string("fatal signal ") + Engine::CrashReporter::SignalName(c.signal) +
                           "; crash report written to " + (dir_ / "crash-").string();
  auto child = [&] {
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    Engine::CrashReporter::Install(dir_);
    c.crash();
  };
  EXPECT_EXIT(child(), ::testing::KilledBySignal(c.signal), line);

  auto files = CrashFiles();
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0]);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(std::string("signal: ") + Engine::CrashReporter::SignalName(c.signal)), std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find(c.thread), std::string::npos) << text.str();
  struct stat st {};
  ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(
    Threads, CrashReporterThreads,
    ::testing::Values(Case{"WorkerOverflowsItsStack", SIGSEGV, "(worker)", [] { OnWorker([] { Overflow(0); }); }},
                      Case{"WorkerAborts", SIGABRT, "(worker)", [] { OnWorker([] { std::abort(); }); }},
                      Case{"FrameThreadOverflowsItsStack", SIGSEGV, "(main)", [] { Overflow(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
