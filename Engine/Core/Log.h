#pragma once
// Engine::Log — the device log. Plain text lines to standard error, ordinary or error.
// Nothing is logged to a file. Tests and tools may add a sink to see the lines as well.
#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>

namespace Engine::Log {

enum class Level { Info, Error };

/// Writes one ordinary line ("[info] text").
void Info(std::string_view text);
/// Writes one error line ("[error] text").
void Error(std::string_view text);

template <class... A> void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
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

/// Silences standard error output (sinks still see the lines). For tests that expect errors.
void SetQuiet(bool quiet);

}  // namespace Engine::Log
