#include "Engine/Services/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "Engine/Core/Log.h"
#include "Engine/Core/SignalStack.h"
#include "Engine/Storage/PrivateFile.h"

namespace fs = std::filesystem;

namespace Engine::CrashReporter {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kPrefixMax = 4000;
constexpr int kMaxFrames = 64;

// Everything the handler reads is prepared here by Install.
char g_prefix[kPrefixMax];  // "<dataDir>/crash-"
struct sigaction g_previous[kSignalCount];
bool g_installed = false;
// Thread id of the thread writing the report (0: none). A second thread that dies meanwhile
// waits for it; a fault inside the handler itself goes straight to the default action.
std::atomic<long> g_handlingThread{0};
static_assert(std::atomic<long>::is_always_lock_free);

// ---- async-signal-safe text building ----

struct Buf {
  char* data;
  size_t cap;
  size_t len = 0;
  void Put(const char* s) {
    while (*s && len + 1 < cap) data[len++] = *s++;
    data[len] = '\0';
  }
  void PutUnsigned(unsigned long long v, unsigned base = 10) {
    char tmp[32];
    int n = 0;
    do {
      unsigned d = static_cast<unsigned>(v % base);
      tmp[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
      v /= base;
    } while (v && n < 32);
    while (n > 0 && len + 1 < cap) data[len++] = tmp[--n];
    data[len] = '\0';
  }
  void PutSigned(long long v) {
    if (v < 0) {
      Put("-");
      PutUnsigned(0ULL - static_cast<unsigned long long>(v));
    } else {
      PutUnsigned(static_cast<unsigned long long>(v));
    }
  }
};

void WriteAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    ssize_t n = ::write(fd, data, len);
    if (n <= 0) return;
    data += n;
    len -= static_cast<size_t>(n);
  }
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  const long self = static_cast<long>(syscall(SYS_gettid));
  long expected = 0;
  if (!g_handlingThread.compare_exchange_strong(expected, self) && expected != self) {
    // Another thread is writing its report and ends the process when done; give it time.
    for (int i = 0; i < 500; ++i) {
      timespec pause{0, 10 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  } else if (expected == 0) {
    // The crash file is stamped with the machine clock: the device clock is not safe to read here.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    char path[kPrefixMax + 64];
    Buf p{path, sizeof(path)};
    p.Put(g_prefix);
    p.PutSigned(static_cast<long long>(ts.tv_sec));
    p.Put("-");
    p.PutSigned(static_cast<long long>(getpid()));
    p.Put(".txt");

    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      char head[512];
      Buf h{head, sizeof(head)};
      h.Put("Headroom crash report\nsignal: ");
      h.Put(SignalName(sig));
      h.Put(" (");
      h.PutSigned(sig);
      h.Put(")\ncode: ");
      h.PutSigned(info ? info->si_code : 0);
      h.Put("\naddress: 0x");
      h.PutUnsigned(info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0ULL, 16);
      h.Put("\npid: ");
      h.PutSigned(static_cast<long long>(getpid()));
      h.Put("\nthread: ");
      h.PutSigned(self);
      h.Put(self == static_cast<long>(getpid()) ? " (main)" : " (worker)");
      h.Put("\nunix time: ");
      h.PutSigned(static_cast<long long>(ts.tv_sec));
      h.Put("\nbacktrace:\n");
      WriteAll(fd, head, h.len);
      void* frames[kMaxFrames];
      int n = backtrace(frames, kMaxFrames);
      backtrace_symbols_fd(frames, n, fd);
      ::close(fd);
    }
    char line[kPrefixMax + 160];
    Buf l{line, sizeof(line)};
    l.Put("[error] fatal signal ");
    l.Put(SignalName(sig));
    l.Put(fd >= 0 ? "; crash report written to " : "; could not write the crash report ");
    l.Put(path);
    l.Put("\n");
    WriteAll(STDERR_FILENO, line, l.len);
  }
  // Default action from here on; the signal is delivered again when the handler returns (a fault
  // re-executes the faulting instruction, raise() covers signals sent by abort() or kill()).
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  errno = savedErrno;
  raise(sig);
}

}  // namespace

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
  }
}

void Install(const fs::path& dataDir) {
  if (g_installed) Uninstall();
  std::error_code ec;
  fs::path dir = dataDir.empty() ? fs::path{} : fs::absolute(dataDir, ec);
  if (dir.empty() || ec) {
    Log::Errorf("crash reporter: no usable folder \"{}\"; not installed", dataDir.string());
    return;
  }
  if (std::string why; !PrivateFile::EnsureFolder(dir, why)) {
    Log::Errorf("crash reporter: {}; not installed", why);
    return;
  }
  std::string prefix = (dir / "crash-").string();
  if (prefix.size() + 1 > kPrefixMax) {
    Log::Errorf("crash reporter: folder path too long ({} bytes); not installed", prefix.size());
    return;
  }
  std::memcpy(g_prefix, prefix.c_str(), prefix.size() + 1);
  g_handlingThread.store(0);

  // The first backtrace() loads the unwinder, which allocates: do it now, not inside the handler.
  void* warm[4];
  backtrace(warm, 4);

  // This thread's own signal stack; the engine's worker threads take theirs when they start.
  if (!SignalStack::EnsureForThisThread())
    Log::Error("crash reporter: no signal stack for this thread; a stack overflow here is not reported");

  struct sigaction sa {};
  sa.sa_sigaction = OnFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : kSignals) sigaddset(&sa.sa_mask, sig);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
  g_installed = true;
}

void Uninstall() {
  if (!g_installed) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
}

bool IsInstalled() { return g_installed; }

}  // namespace Engine::CrashReporter
