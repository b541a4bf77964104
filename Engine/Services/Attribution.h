#pragma once
// Engine::Attribution::Service — the install-attribution SDK (stand-in for the phone SDK).
// Start it once with the app's token; it then reports itself enabled and records ad revenue
// as "ad_revenue" lines of Engine::Analytics::Sink. The app token never appears in clear in a
// log line or a record, only masked ("ab…yz"). Callbacks run on the frame thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Attribution {

/// Source identifier of ad revenue that comes through our ad mediation layer.
inline constexpr std::string_view kSourceMediation = "house_mediation";

/// SDK settings; the defaults are the SDK's.
struct Config {
  std::string appToken;
  std::string environment = "production";  // "production" or "sandbox"
  std::string logLevel = "info";           // verbose, debug, info, warn, error, assert, suppress
  bool sendInBackground = false, eventBuffering = false, launchDeferredDeeplink = true, costData = false,
       preinstallTracking = false, readDeviceIds = true, childDirected = false, kidsApp = false,
       linkMatching = false;
};

/// One paid impression, in `currency` units.
struct AdRevenue {
  std::string source;
  double revenue = 0;
  std::string currency = "USD", network, unit, placement;
};

class Service {
 public:
  /// The process-wide SDK.
  static Service& Instance();

  /// Starts the SDK. An empty token or an unknown environment is an error line and leaves it disabled;
  /// an unknown log level is an error line and falls back to "info". A second Start is refused.
  void Start(const Config& config);
  /// True after a successful Start (until Stop).
  bool IsEnabled() const;
  /// Calls `done(enabled)` on the frame thread: at once (next drain) when started, else when Start runs.
  void WhenEnabled(std::function<void(bool)> done);
  /// Records the revenue as an "ad_revenue" analytics record. Disabled, empty source or currency, or a
  /// negative or non-finite revenue: error line, nothing recorded.
  void TrackAdRevenue(const AdRevenue& revenue);
  /// Back to not started (shutdown and tests); waiting callbacks are dropped.
  void Stop();

  /// The token as it may appear in logs: first two and last two characters ("ab…yz"), or "…" when short.
  static std::string MaskToken(std::string_view token);

 private:
  Service() = default;
  bool started_ = false;
  bool enabled_ = false;
  Config config_;
  std::vector<std::function<void(bool)>> waiting_;
};

}  // namespace Engine::Attribution
