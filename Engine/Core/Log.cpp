/*
 * Sends log lines to standard error and to the registered sinks, both through Write. The level and
 * quiet settings hold back the terminal copy alone, while SetEnabled(false) stops ordinary lines
 * before Write, so sinks miss those too. Settings, sinks and the error count are process-wide
 * state.
 */
#include "Engine/Core/Log.h"

#include <cstdio>
#include <map>

namespace Engine::Log {
namespace {
bool g_enabled = true;
bool g_quiet = false;
Level g_terminal = Level::Info;
int g_errors = 0;
int g_nextSink = 1;
std::map<int, std::function<void(Level, std::string_view)>>& Sinks() {
  static std::map<int, std::function<void(Level, std::string_view)>> s;
  return s;
}
// The text need not end in a null, hence the explicit length in the format. The sinks are walked
// in place, so a sink must not remove itself while it is being called.
void Write(Level level, std::string_view text) {
  if (!g_quiet && level >= g_terminal) {
    const char* tag = level == Level::Error ? "[error]" : level == Level::Warning ? "[warning]" : "[info]";
    std::fprintf(stderr, "%s %.*s\n", tag, static_cast<int>(text.size()), text.data());
  }
  for (auto& [id, sink] : Sinks()) sink(level, text);
}
}  // namespace

void Info(std::string_view text) {
  if (g_enabled) Write(Level::Info, text);
}
void Warning(std::string_view text) { Write(Level::Warning, text); }
void Error(std::string_view text) {
  ++g_errors;
  Write(Level::Error, text);
}
void SetEnabled(bool enabled) { g_enabled = enabled; }
bool Enabled() { return g_enabled; }
int ErrorCount() { return g_errors; }
void ResetCounters() { g_errors = 0; }
int AddSink(std::function<void(Level, std::string_view)> sink) {
  int id = g_nextSink++;
  Sinks()[id] = std::move(sink);
  return id;
}
void RemoveSink(int id) { Sinks().erase(id); }
void SetTerminalLevel(Level lowest) { g_terminal = lowest; }
Level TerminalLevel() { return g_terminal; }
// Matches whole lower-case words; out keeps its value when nothing matches.
bool ParseLevel(std::string_view text, Level& out) {
  if (text == "info") out = Level::Info;
  else if (text == "warning") out = Level::Warning;
  else if (text == "error") out = Level::Error;
  else return false;
  return true;
}
void SetQuiet(bool quiet) { g_quiet = quiet; }

}  // namespace Engine::Log
