/*
 * Checks web addresses and, depending on the mode, starts a program to open them or only logs
 * them. The two Use functions choose the mode by writing g_launch and g_system under g_lock, and
 * OpenUrl copies both under the same lock. Success from the default launcher means the program was
 * started, not that the page opened.
 */
#include "Engine/Platform/Url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "Engine/Core/Log.h"

extern char** environ;

namespace Engine::Platform {
namespace {

std::mutex g_lock;
Launcher g_launch;  // empty: headless, the address is only logged
// Decides alone whether an address is opened; when it is set, an empty g_launch means
// SpawnProgram.
bool g_system = false;

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) return false;
  const std::string_view rest = url.substr(scheme.size());
  if (rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;  // no host
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // blanks and control characters
  return true;
}

bool OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Errorf("open url: refused \"{}\": only https:// addresses with a host are opened", url);
    return false;
  }
  Launcher launch;
  bool system = false;
  {
    // Copied so that the launcher runs with the lock released and may itself switch the opener.
    std::lock_guard<std::mutex> guard(g_lock);
    launch = g_launch;
    system = g_system;
  }
  if (!system) {
    Log::Infof("open url: {} (not opened: no desktop)", url);
    return true;
  }
  std::string why;
  if (!(launch ? launch : Launcher(SpawnProgram))({"xdg-open", url}, why)) {
    Log::Errorf("open url: {} could not be opened: {}", url, why);
    return false;
  }
  Log::Infof("open url: {}", url);
  return true;
}

void UseSystemUrlOpener(Launcher launch) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_launch = std::move(launch);
  g_system = true;
}

void UseLoggedUrlOpener() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_launch = {};
  g_system = false;
}

bool SpawnProgram(const std::vector<std::string>& argv, std::string& why) {
  if (argv.empty()) {
    why = "no program named";
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  // posix_spawnp returns the error number instead of setting errno.
  if (rc != 0) {
    why = fmt::format("{}: {}", argv[0], std::strerror(rc));
    return false;
  }
  // The opener hands the address on and ends; its exit status is collected off the frame thread.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace Engine::Platform
