/*
 * Gates ad revenue records behind a validated start. Start checks the config, keeps a copy and
 * turns tracking on; TrackAdRevenue then writes accepted impressions to the analytics sink, tagged
 * with the masked token and the environment. Two flags carry the state: started_ says that Start
 * has run, enabled_ that it succeeded, so a refused config leaves the first true and the second
 * false. WhenEnabled queues callbacks until Start has an outcome to give them.
 */
#include "Engine/Services/Attribution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "Engine/Core/Log.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Services/Analytics.h"

namespace Engine::Attribution {
namespace {

constexpr std::array<std::string_view, 2> kEnvironments = {"production", "sandbox"};
constexpr std::array<std::string_view, 7> kLogLevels = {"verbose", "debug", "info", "warn",
                                                        "error",   "assert", "suppress"};

template <size_t N>
bool OneOf(const std::array<std::string_view, N>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

Service& Service::Instance() {
  static Service service;
  return service;
}

std::string Service::MaskToken(std::string_view token) {
  // Six is the shortest length that shows characters: "abcdef" becomes "ab…ef" with two hidden,
  // while "abcde" becomes a bare "…".
  if (token.size() < 6) return "…";
  return fmt::format("{}…{}", token.substr(0, 2), token.substr(token.size() - 2));
}

void Service::Start(const Config& config) {
  // Tests enabled_ rather than started_, so a Start refused for its config can be repeated with a
  // corrected one without calling Stop.
  if (enabled_) {
    Log::Errorf("attribution: already started (token {}); second start ignored", MaskToken(config_.appToken));
    return;
  }
  // Set even if the checks below fail: from here on WhenEnabled answers with false instead of
  // queueing.
  started_ = true;
  bool ok = true;
  if (config.appToken.empty()) {
    Log::Error("attribution: no app token; the SDK stays disabled");
    ok = false;
  } else if (!OneOf(kEnvironments, config.environment)) {
    Log::Errorf("attribution: unknown environment \"{}\" (production or sandbox); the SDK stays disabled",
                config.environment);
    ok = false;
  }
  if (ok) {
    config_ = config;
    if (!OneOf(kLogLevels, config_.logLevel)) {
      Log::Errorf("attribution: unknown log level \"{}\"; using info", config_.logLevel);
      config_.logLevel = "info";
    }
    enabled_ = true;
    Log::Infof("attribution: started, token {}, environment {}", MaskToken(config_.appToken), config_.environment);
    Analytics::Sink::Instance().WriteRecord(
        "attribution_start", nlohmann::ordered_json{{"app", MaskToken(config_.appToken)},
                                                    {"environment", config_.environment},
                                                    {"logLevel", config_.logLevel}});
  }
  // The queue is emptied before posting, so each waiting callback hears the outcome of one Start
  // only.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& fn : waiting)
    if (fn) MainThread::Post([fn = std::move(fn), ok] { fn(ok); });
}

bool Service::IsEnabled() const { return enabled_; }

void Service::WhenEnabled(std::function<void(bool)> done) {
  if (!done) return;
  if (!started_) {
    waiting_.push_back(std::move(done));
    return;
  }
  // Captures enabled_ as it is now; a Stop before the callback runs does not change the value it
  // receives.
  MainThread::Post([done = std::move(done), enabled = enabled_] { done(enabled); });
}

void Service::TrackAdRevenue(const AdRevenue& r) {
  if (!enabled_) {
    Log::Errorf("attribution: ad revenue from {} dropped: the SDK is not enabled", r.network);
    return;
  }
  if (r.source.empty() || r.currency.empty()) {
    Log::Errorf("attribution: ad revenue from {} dropped: no source or no currency", r.network);
    return;
  }
  // The isfinite test is needed because NaN < 0 is false and would pass the second check. A
  // revenue of 0 is accepted.
  if (!std::isfinite(r.revenue) || r.revenue < 0) {
    Log::Errorf("attribution: ad revenue {} from {} dropped: not a number >= 0", r.revenue, r.network);
    return;
  }
  Analytics::Sink::Instance().WriteRecord("ad_revenue", nlohmann::ordered_json{{"source", r.source},
                                                                               {"revenue", r.revenue},
                                                                               {"currency", r.currency},
                                                                               {"network", r.network},
                                                                               {"unit", r.unit},
                                                                               {"placement", r.placement},
                                                                               {"app", MaskToken(config_.appToken)},
                                                                               {"environment", config_.environment}});
}

void Service::Stop() {
  started_ = false;
  enabled_ = false;
  config_ = Config{};
  waiting_.clear();
}

}  // namespace Engine::Attribution
