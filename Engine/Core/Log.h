#pragma once
// Engine::Log — the device log. Plain text lines to standard error: ordinary, warning or error.
// Nothing is logged to a file. Tests and tools may add a sink to see the lines as well.
// Which lines reach standard error is set by SetTerminalLevel (every line by default; a player at
// the desktop window sees warnings and errors only); sinks see every written line either way.
#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>

namespace Engine::Log {

enum class Level { Info, Warning, Error };

/// Writes one ordinary line ("[info] text").
void Info(std::string_view text);
/// Writes one warning line ("[warning] text"): something a player may want to know (no sound).
void Warning(std::string_view text);
/// Writes one error line ("[error] text").
void Error(std::string_view text);

template <class... A> void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

/// Ordinary lines are written only while enabled (error lines always are). Default: enabled.
void SetEnabled(bool enabled);
bool Enabled();

/// Number of error lines written since start (or the last ResetCounters).
int ErrorCount();
void ResetCounters();

/// Adds a sink that sees every line that is written; returns an id for RemoveSink.
int AddSink(std::function<void(Level, std::string_view)> sink);
void RemoveSink(int id);

/// Lines below `lowest` are not written to standard error (sinks still see them). Default: Info.
void SetTerminalLevel(Level lowest);
Level TerminalLevel();
/// Parses "info", "warning" or "error"; false for anything else.
bool ParseLevel(std::string_view text, Level& out);

/// Silences standard error output (sinks still see the lines). For tests that expect errors.
void SetQuiet(bool quiet);

}  // namespace Engine::Log
