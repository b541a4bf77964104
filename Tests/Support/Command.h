#pragma once
// Test support for the tests that run programs: a shell command's exit code and printed text, a
// word quoted for the shell, and a file's text or JSON read back without exceptions.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace TestSupport {

struct CommandResult {
  int exitCode = -1;   // -1 when the command could not start or did not exit normally
  std::string output;  // what it wrote to standard output (the command's redirections choose the streams)
};

/// Runs `command` through the shell and waits for it.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

/// `s` as one shell word in single quotes (a quote inside is closed, escaped and reopened).
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

/// The bytes of `file`; empty when it is missing or unreadable.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// The JSON in `file`; a discarded value when the file is missing or malformed.
inline nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str(), nullptr, /*allow_exceptions=*/false);
}

}  // namespace TestSupport
