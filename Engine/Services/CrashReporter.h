#pragma once
// Engine::CrashReporter — leaves a crash file behind when the process dies of a fatal signal.
// On SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL it writes dataDir/crash-<unixseconds>-<pid>.txt
// (signal name, code, fault address, pid, backtrace), then lets the default action end the process
// so the exit status still says which signal it was. The handler makes only async-signal-safe
// calls; everything else (paths, the unwinder) is prepared by Install. Call from the frame thread.
#include <filesystem>

namespace Engine::CrashReporter {

/// Installs the handlers (again with a new folder if already installed). Creates dataDir; an error line
/// and nothing installed when it cannot.
void Install(const std::filesystem::path& dataDir);
/// Puts back the handlers that were in place before Install (no effect when not installed).
void Uninstall();
/// True between Install and Uninstall.
bool IsInstalled();
/// "SIGSEGV", "SIGABRT", ... for the handled signals, "signal" for any other.
const char* SignalName(int sig);

}  // namespace Engine::CrashReporter
