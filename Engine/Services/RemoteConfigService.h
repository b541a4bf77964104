#pragma once
// Engine::RemoteConfig::Service — the device's remote-configuration service (stand-in for the
// phone SDK). It holds defaults set by the game, fetches a JSON object of values over HTTP(S) or
// from a file:// URL on a worker thread (libcurl), keeps the fetched values until they are
// activated, and answers reads from the active values, then the defaults, then empty text.
// Active values persist in the data directory, so a later run that cannot fetch still answers
// with what was activated before. Every completion runs on the frame thread through
// Engine::MainThread; no call throws.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::RemoteConfig {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };
/// State of the latest fetch: Pending before any fetch has completed and while one is running.
enum class FetchStatus { Success, Failure, Pending };
/// Where a value came from: Static (no such key, empty text), Default (SetDefaults), Remote (activated).
enum class ValueSource { Static, Default, Remote };

/// `url` without the user name and password of its authority ("https://u:p@host/x" ->
/// "https://host/x"); anything else unchanged. Every address that is logged or stored goes through
/// this; only the request itself uses the address as given.
std::string UrlWithoutCredentials(std::string_view url);

/// One configuration value in text form with typed readers.
struct Value {
  std::string text;
  ValueSource source = ValueSource::Static;

  /// "true", "1", "yes", "y", "on" (case-insensitive, surrounding blanks ignored) are true; anything else false.
  bool BoolValue() const;
  /// Decimal integer text; decimal fractions are cut toward zero ("12.7" -> 12, "1e3" -> 1000); values
  /// beyond the 64-bit range saturate; anything non-numeric -> 0.
  int64_t LongValue() const;
  /// Decimal number text ("0.25", "-3", "1e-2"); anything non-numeric or not finite -> 0.
  double DoubleValue() const;
  /// The text as stored, unchanged.
  const std::string& StringValue() const;
};

/// Construction settings.
struct Options {
  std::string url;                 // http://, https:// or file:// address of a JSON object
  std::filesystem::path dataDir;   // where the fetched cache and the active values live; empty: nothing is stored
  double timeoutSeconds = 5.0;     // total and connect time-out of one fetch
  bool dependenciesAvailable = true;  // false makes CheckDependencies answer UnavailableMissing
};

class Service {
 public:
  /// Loads the values activated by an earlier run from dataDir (a damaged file is reported and ignored).
  explicit Service(Options options);
  /// Completions still in flight are dropped (their callbacks are not called).
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  /// Reports whether the service can run; `done` is called on the frame thread.
  void CheckDependencies(std::function<void(DependencyStatus)> done);
  /// Replaces the default values (key -> text); `done` is called on the frame thread.
  void SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done);
  /// Fetches the values on a worker thread. With cacheExpirySeconds > 0 a successful fetch of the
  /// same URL younger than that is reused without the network. Fetched values are not active until
  /// Activate. `done` is called on the frame thread after LastFetchStatus has been updated.
  void Fetch(double cacheExpirySeconds, std::function<void()> done);
  /// Result of the latest fetch (Pending before the first completes and while one runs).
  FetchStatus LastFetchStatus() const;
  /// Makes the last fetched values active at once and stores them in dataDir; `done(changed)` is called
  /// on the frame thread, `changed` true when any active value differs. Without new fetched values: false.
  void Activate(std::function<void(bool)> done);
  /// The value of `key`: active, else default, else empty text with source Static.
  Value GetValue(const std::string& key) const;
  /// Every key that has an active or a default value, sorted.
  std::vector<std::string> Keys() const;

  /// Analytics-side settings of the same service family; forwarded to Engine::Analytics::Sink.
  void SetAnalyticsCollectionEnabled(bool enabled);
  /// Sets an analytics user property (name -> text).
  void SetUserProperty(const std::string& name, const std::string& value);
  /// Sets the analytics inactivity time-out in seconds.
  void SetSessionTimeout(double seconds);

  /// Paths of the files in dataDir (empty when there is no dataDir).
  std::filesystem::path FetchedCachePath() const;
  std::filesystem::path ActivePath() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace Engine::RemoteConfig
