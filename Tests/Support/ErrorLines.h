#pragma once
// Collects the error lines written while it lives (a test's view of what the game reported).
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Log.h"

namespace TestSupport {

class ErrorLines {
 public:
  ErrorLines()
      : sink_(Engine::Log::AddSink([this](Engine::Log::Level l, std::string_view line) {
          if (l == Engine::Log::Level::Error) lines.emplace_back(line);
        })) {}
  ~ErrorLines() { Engine::Log::RemoveSink(sink_); }
  ErrorLines(const ErrorLines&) = delete;
  ErrorLines& operator=(const ErrorLines&) = delete;

  std::vector<std::string> lines;

 private:
  int sink_;
};

}  // namespace TestSupport
