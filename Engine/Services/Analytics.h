#pragma once
// Engine::Analytics::Sink — the device's analytics service (stand-in for the phone SDK).
// Every record is one JSON line appended to dataDir/analytics.jsonl and flushed at once, so a
// killed process keeps what it wrote:
//   {"kind":"event","gameTime":12.5,"utc":"2026-01-02T03:04:05.678Z","name":"x","params":{"a":"b","value":1.5}}
// Kinds: "event", "user_property", "setting", and whatever other services write ("ad_revenue", ...).
// With collection disabled, events and user properties are dropped. Before Open records are
// counted and dropped. Thread-safe; meant to be called from the frame thread.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Engine::Analytics {

/// One event parameter: text, or a number (written as a JSON number).
struct Param {
  std::string name;
  std::variant<std::string, double> value;
};

class Sink {
 public:
  /// The process-wide sink.
  static Sink& Instance();

  /// Starts appending to dataDir/analytics.jsonl (creates the folder); closes a file opened before.
  void Open(const std::filesystem::path& dataDir);
  /// Stops writing; later records are counted and dropped.
  void Close();
  bool IsOpen() const;
  /// Path of the open file (empty when closed).
  std::filesystem::path FilePath() const;

  /// Records an event with its parameters in the given order. Empty names are refused with an error line.
  void LogEvent(const std::string& name, const std::vector<Param>& params = {});
  /// Sets a user property (kept in memory and recorded as "user_property").
  void SetUserProperty(const std::string& name, const std::string& value);
  /// The last value set for a user property, if any.
  std::optional<std::string> UserProperty(const std::string& name) const;
  /// Turns collection on or off (default on); recorded as a "setting".
  void SetCollectionEnabled(bool enabled);
  bool CollectionEnabled() const;
  /// Sets the inactivity time-out in seconds (default 1800); must be >= 0. Recorded as a "setting".
  void SetSessionTimeout(double seconds);
  double SessionTimeout() const;
  /// Writes one record of `kind` whose members follow kind, gameTime and utc. `body` must be an
  /// object; members named kind, gameTime or utc are refused with an error line.
  void WriteRecord(const std::string& kind, nlohmann::ordered_json body);
  /// Records accepted since start (including those dropped before Open).
  int64_t Written() const;

  ~Sink();

 private:
  Sink() = default;
  void WriteLocked(const std::string& kind, nlohmann::ordered_json body);

  mutable std::mutex mu_;
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  bool writeFailed_ = false;
  bool collectionEnabled_ = true;
  double sessionTimeout_ = 1800.0;
  std::map<std::string, std::string> userProperties_;
  int64_t written_ = 0;
};

}  // namespace Engine::Analytics
