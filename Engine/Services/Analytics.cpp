/*
 * Appends analytics records to a file, one JSON object per line. The recording methods check their
 * input, build a body and hand it to WriteLocked, which counts it, puts the kind and two times in
 * front and writes it. One mutex guards the state; it is not recursive, so code holding it must
 * not call a public method that locks. Errors about bad input are logged while the lock is not
 * held.
 */
#include "Engine/Services/Analytics.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Storage/PrivateFile.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace Engine::Analytics {
namespace {

constexpr const char* kFileName = "analytics.jsonl";

// "2026-01-02T03:04:05.678Z" for the device clock's current instant.
std::string UtcNowText() {
  auto now = Clock::NowUtc();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Rounds down for instants before 1970 too, so the milliseconds stay in 0..999: ms = -1 gives
  // secs = -1 and milli = 999, where plain division would give 0 and -1.
  int64_t secs = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  int milli = static_cast<int>(ms - secs * 1000);
  std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec, milli);
}

// WriteLocked assigns body members into the record by key, so a member with one of these names
// would replace the record's own value.
bool IsReserved(const std::string& key) { return key == "kind" || key == "gameTime" || key == "utc"; }

}  // namespace

Sink& Sink::Instance() {
  static Sink sink;
  return sink;
}

Sink::~Sink() {
  std::lock_guard lk(mu_);
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// The old file is closed before the new one is tried, so a failed Open leaves the sink closed.
// path_ is set only on success, which keeps it empty whenever no file is open. The count, user
// properties and settings carry over.
void Sink::Open(const fs::path& dataDir) {
  std::string error;
  {
    std::lock_guard lk(mu_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    path_.clear();
    writeFailed_ = false;
    std::string why;
    if (dataDir.empty()) {
      error = "analytics: no data folder given; records are dropped";
    } else if (!PrivateFile::EnsureFolder(dataDir, why)) {
      error = fmt::format("analytics: {}; records are dropped", why);
    } else {
      fs::path path = dataDir / kFileName;
      file_ = PrivateFile::OpenForAppend(path, why);
      if (file_)
        path_ = path;
      else
        error = fmt::format("analytics: {}; records are dropped", why);
    }
  }
  if (!error.empty()) Log::Error(error);
}

void Sink::Close() {
  std::lock_guard lk(mu_);
  if (file_) std::fclose(file_);
  file_ = nullptr;
  path_.clear();
}

bool Sink::IsOpen() const {
  std::lock_guard lk(mu_);
  return file_ != nullptr;
}

fs::path Sink::FilePath() const {
  std::lock_guard lk(mu_);
  return path_;
}

// A bad parameter is skipped and the event still written; of a repeated name the first value wins,
// so a=1, a=2 records a=1. With collection off a named event is neither counted nor are its
// parameters checked.
void Sink::LogEvent(const std::string& name, const std::vector<Param>& params) {
  std::vector<std::string> errors;
  {
    std::lock_guard lk(mu_);
    if (name.empty()) {
      errors.push_back("analytics: an event without a name was dropped");
    } else if (collectionEnabled_) {
      // Made an object at once, so an event without parameters writes {} and not null.
      ordered_json p = ordered_json::object();
      for (const Param& param : params) {
        if (param.name.empty()) {
          errors.push_back(fmt::format("analytics: event {}: a parameter without a name was skipped", name));
        } else if (p.contains(param.name)) {
          errors.push_back(fmt::format("analytics: event {}: repeated parameter {} was skipped", name, param.name));
        } else if (auto* text = std::get_if<std::string>(&param.value)) {
          p[param.name] = *text;
        } else {
          // JSON has no NaN or infinity; the library writes such a number as null.
          p[param.name] = std::get<double>(param.value);
        }
      }
      WriteLocked("event", ordered_json{{"name", name}, {"params", std::move(p)}});
    }
  }
  for (auto& e : errors) Log::Error(e);
}

void Sink::SetUserProperty(const std::string& name, const std::string& value) {
  bool bad = false;
  {
    std::lock_guard lk(mu_);
    if (name.empty()) {
      bad = true;
    } else {
      // Stored even with collection off. Only the record is withheld, and it is not written later
      // when collection is turned on.
      userProperties_[name] = value;
      if (collectionEnabled_) WriteLocked("user_property", ordered_json{{"name", name}, {"value", value}});
    }
  }
  if (bad) Log::Error("analytics: a user property without a name was ignored");
}

std::optional<std::string> Sink::UserProperty(const std::string& name) const {
  std::lock_guard lk(mu_);
  auto it = userProperties_.find(name);
  if (it == userProperties_.end()) return std::nullopt;
  return it->second;
}

void Sink::SetCollectionEnabled(bool enabled) {
  std::lock_guard lk(mu_);
  collectionEnabled_ = enabled;
  // Written whatever the flag says, so the file shows where collection stopped and resumed.
  WriteLocked("setting", ordered_json{{"name", "collection_enabled"}, {"value", enabled}});
}

bool Sink::CollectionEnabled() const {
  std::lock_guard lk(mu_);
  return collectionEnabled_;
}

void Sink::SetSessionTimeout(double seconds) {
  // Checked before locking, because the message calls SessionTimeout(), which takes the same
  // mutex. NaN needs the isfinite test, since NaN < 0 is false.
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Errorf("analytics: session time-out {} s is not a number >= 0; kept {} s", seconds, SessionTimeout());
    return;
  }
  std::lock_guard lk(mu_);
  sessionTimeout_ = seconds;
  WriteLocked("setting", ordered_json{{"name", "session_timeout"}, {"value", seconds}});
}

double Sink::SessionTimeout() const {
  std::lock_guard lk(mu_);
  return sessionTimeout_;
}

// One reserved member drops the whole record, uncounted. Only top-level names are checked, and an
// empty object is accepted. The collection flag is not consulted here.
void Sink::WriteRecord(const std::string& kind, ordered_json body) {
  std::string error;
  {
    std::lock_guard lk(mu_);
    if (kind.empty()) {
      error = "analytics: a record without a kind was dropped";
    } else if (!body.is_object()) {
      error = fmt::format("analytics: record {} dropped: its body is {}, not an object", kind, body.type_name());
    } else {
      for (auto& [key, value] : body.items()) {
        if (IsReserved(key)) {
          error = fmt::format("analytics: record {} dropped: member {} is reserved", kind, key);
          break;
        }
      }
      if (error.empty()) WriteLocked(kind, std::move(body));
    }
  }
  if (!error.empty()) Log::Error(error);
}

int64_t Sink::Written() const {
  std::lock_guard lk(mu_);
  return written_;
}

// The caller must hold mu_. Counting comes before the file check, so records made while no file is
// open, and those whose write fails, are included.
void Sink::WriteLocked(const std::string& kind, ordered_json body) {
  ++written_;
  if (!file_) return;
  ordered_json record = {{"kind", kind}, {"gameTime", Time::GameTime()}, {"utc", UtcNowText()}};
  for (auto& [key, value] : body.items()) record[key] = std::move(value);
  // Indent -1 keeps the record on one line, and line breaks inside strings are escaped. The
  // replace handler substitutes invalid UTF-8 bytes, where the default one would throw.
  std::string line = record.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  line += '\n';
  // A failed write leaves the file open, so the next record tries again.
  bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
  if (!ok && !writeFailed_) {
    writeFailed_ = true;  // reported once per file, not once per record
    // Logged under the lock: Engine::Log never calls back into the sink.
    Log::Errorf("analytics: cannot write to {}", path_.string());
  }
}

}  // namespace Engine::Analytics
