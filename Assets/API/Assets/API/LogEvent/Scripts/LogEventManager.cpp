/*
 * Turns the game's play, advertising and revenue reports into named events with parameters and
 * passes them to the analytics sink. The placement reports go through SendPlacement or
 * SendNumReach to a LogAnalyticsEvent overload, which normalises the name and calls Send. Send
 * either delivers at once or starts a waiting routine, and both ways end in Deliver. heldCount_
 * ties the two ways together: while it is above zero, a new event queues even if the fetch is
 * already complete. The attribution calls go straight to their service and take no part in this
 * queue.
 */
#include "LogEvent/Scripts/LogEventManager.h"

#include <cctype>

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Services/Attribution.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"

using Engine::Analytics::Param;

LogEventManager* LogEventManager::Ins = nullptr;

namespace {

// A missing configuration manager counts as "not complete", so events raised before it awakes are
// held instead of lost. A failed fetch can still end as complete, because RemoteConfigManager sets
// its flag in that case too.
bool FetchComplete() { return RemoteConfigManager::Ins != nullptr && RemoteConfigManager::Ins->IsFetchComplete(); }

// Used for the log line only. Parameters {"ImpdauPassed", "5"} and {"level", "2"} give
// "ImpdauPassed=5, level=2". A value that is not text must hold a double, or std::get throws.
std::string ParamsText(const std::vector<Param>& params) {
  std::string s;
  for (const Param& p : params) {
    if (!s.empty()) s += ", ";
    s += p.name;
    s += '=';
    if (const auto* text = std::get_if<std::string>(&p.value))
      s += *text;
    else
      s += fmt::format("{}", std::get<double>(p.value));
  }
  return s;
}

}  // namespace

// ---- names ----------------------------------------------------------------------------------

std::string LogEventManager::NormalizeEventName(const std::string& eventName) {
  // One pass, with inRun remembering that the current run already has its "_". "level_Boss
  // 1!_start" becomes "level_boss_1_start": the "!" writes the underscore and the "_" after it
  // falls into the same run. Runs at the ends are kept, so "!go!" gives "_go_".
  std::string out;
  out.reserve(eventName.size());
  bool inRun = false;
  for (char c : eventName) {
    unsigned char u = static_cast<unsigned char>(c);
    // Plain ASCII ranges keep the result independent of the locale. Each byte of a UTF-8 letter
    // falls outside them, so an accented letter turns into a single "_".
    bool keep = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (keep) {
      out += static_cast<char>(std::tolower(u));
      inRun = false;
    } else if (!inRun) {
      out += '_';
      inRun = true;
    }
  }
  return out;
}

// Milder than the name rule: case and other characters stay and runs are not merged, so "Shop
// Main" with two spaces gives "Shop__Main".
std::string LogEventManager::CleanPlacement(const std::string& placement) {
  std::string s = placement;
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

// ---- lifecycle --------------------------------------------------------------------------------

void LogEventManager::Awake() {
  // The duplicate leaves before it touches Ins or the log switch, so its own IsUseDebug has no
  // effect.
  if (Ins && Ins != this) {
    Engine::Log::Info("LogEventManager: another instance exists; removing this one");
    Engine::GameObject::Destroy(transform()->root()->gameObject());
    return;
  }
  Ins = this;
  Engine::SceneManager::DontDestroyOnLoad(transform()->root()->gameObject());
  Engine::Log::SetEnabled(IsUseDebug);
}

void LogEventManager::Start() {
  // Again here: the scene builder sets IsUseDebug after adding the component.
  if (Ins == this) Engine::Log::SetEnabled(IsUseDebug);
}

// The count must go back to zero here. The ended routines can no longer lower it, and Send would
// go on queueing every later event behind events that no longer exist.
void LogEventManager::OnDisable() {
  // Disabling ends the waiting routines, and the events they held with them.
  heldCount_ = 0;
}

void LogEventManager::OnDestroy() {
  // The comparison keeps a duplicate's destruction from clearing the pointer to the surviving
  // instance.
  if (Ins == this) Ins = nullptr;
}

// ---- sending ------------------------------------------------------------------------------------

void LogEventManager::LogAnalyticsEvent(const std::string& eventName) { Send(NormalizeEventName(eventName), {}); }

void LogEventManager::LogAnalyticsEvent(const std::string& eventName, const std::vector<Param>& parameters) {
  std::string name = NormalizeEventName(eventName);
  // Written when the event is raised, not when it is delivered, so a held event shows up here
  // before it reaches the sink. The overload without parameters writes no such line.
  Engine::Log::Infof("LogEvent: {} [{}]", name, ParamsText(parameters));
  Send(std::move(name), parameters);
}

void LogEventManager::LogAnalyticsEvent(const std::string& eventName, const Param& parameter) {
  LogAnalyticsEvent(eventName, std::vector<Param>{parameter});
}

void LogEventManager::Send(std::string name, std::vector<Param> params) {
  // Once the fetch is complete and nothing is still held, the event goes out at once; otherwise it
  // waits in a routine of its own behind the ones already waiting, so the order is kept.
  if (FetchComplete() && heldCount_ == 0) {
    Deliver(name, params);
    return;
  }
  // Counted before the start because the routine itself takes the one back. Example: with A and B
  // held, the fetch completes and A goes out; an event C raised before B has gone still finds a
  // count of 1 and queues behind B.
  ++heldCount_;
  Engine::RoutineHandle h = StartCoroutine(IEWaitSend(std::move(name), std::move(params)));
  if (!h) --heldCount_;  // refused (the object is inactive); the error line is already written
}

// Name and parameters are taken by value so that they live in the routine's own frame. References
// would dangle once Send has returned.
Engine::Routine LogEventManager::IEWaitSend(std::string name, std::vector<Param> params) {
  co_await Engine::WaitUntil{FetchComplete};
  // Lowered before delivery, so after the last held event the direct way in Send is open again.
  --heldCount_;
  Deliver(name, params);
}

// Both ways out of Send meet here. sentCount_ counts hand-overs to the sink and says nothing about
// what the service does with them.
void LogEventManager::Deliver(const std::string& name, const std::vector<Param>& params) {
  Engine::Analytics::Sink::Instance().LogEvent(name, params);
  ++sentCount_;
}

// ---- advertising reports ------------------------------------------------------------------------

void LogEventManager::SendPlacement(const char* eventName, const std::string& placement, bool clean) {
  // The check for an empty placement depends on clean, so the two app-open events that pass false
  // go out even when the placement is empty.
  if (clean && placement.empty()) {
    Engine::Log::Errorf("LogEvent: {} reported without a placement; not sent", eventName);
    return;
  }
  LogAnalyticsEvent(eventName, Param{"placement", clean ? CleanPlacement(placement) : placement});
}

void LogEventManager::SendNumReach(const char* eventName, int32_t numReach, const std::string& placement,
                                   int32_t levelId) {
  if (placement.empty()) {
    Engine::Log::Errorf("LogEvent: {} reported without a placement; not sent", eventName);
    return;
  }
  // The numbers travel as text: numReach 5 at level 12 gives ImpdauPassed "5" and level "12". Only
  // the revenue event sends a real number.
  LogAnalyticsEvent(eventName, std::vector<Param>{{"ImpdauPassed", std::to_string(numReach)},
                                                  {"placement", CleanPlacement(placement)},
                                                  {"level", std::to_string(levelId)}});
}

// The event texts in these reports already have normalised form, so they reach the sink letter for
// letter. Changing a spelling would start a separate event in the analytics data.
void LogEventManager::OnCallShowRewardedVideoAds(const std::string& p) { SendPlacement("show_rewarded_ads", p, true); }
void LogEventManager::OnShowedRewardedAds(const std::string& p) { SendPlacement("show_rewarded_ads_sucess", p, true); }
void LogEventManager::OnClickRewardedAds(const std::string& p) { SendPlacement("show_rewarded_ads_click", p, true); }
void LogEventManager::OnRewardedVideoNumReach(int32_t numReach, const std::string& p, int32_t levelId) {
  SendNumReach("impdau_reward_passed", numReach, p, levelId);
}

void LogEventManager::OnCallShowInterstitialAds(const std::string& p) {
  SendPlacement("show_interstitial_ads", p, true);
}
void LogEventManager::OnShowedInterstitialAds(const std::string& p) {
  SendPlacement("show_interstitial_ads_suscces", p, true);
}
void LogEventManager::OnClickInterstitialAds(const std::string& p) {
  SendPlacement("show_interstitial_ads_click", p, true);
}
void LogEventManager::OnInterstitialNumReach(int32_t numReach, const std::string& p, int32_t levelId) {
  SendNumReach("impdau_inter_passed", numReach, p, levelId);
}

void LogEventManager::OnCallShowAOA(const std::string& p) { SendPlacement("show_aoa_ads", p, true); }
void LogEventManager::OnShowedAOA(const std::string& p) { SendPlacement("show_aoa_ads_sucess", p, false); }
void LogEventManager::OnClickAOA(const std::string& p) { SendPlacement("show_aoa_ads_click", p, false); }
void LogEventManager::OnAOANumReach(int32_t numReach, const std::string& p, int32_t levelId) {
  SendNumReach("impdau_aoa_passed", numReach, p, levelId);
}

void LogEventManager::OnCallShowMrecAds(const std::string& p) { SendPlacement("show_mrec_ads", p, true); }
void LogEventManager::OnShowedMrecAds(const std::string& p) { SendPlacement("show_mrec_ads_sucess", p, true); }
void LogEventManager::OnClickMrecAds(const std::string& p) { SendPlacement("show_mrec_ads_click", p, true); }

// Normalisation lowers the case, so the sink receives "clickbanner".
void LogEventManager::OnBannerClick() { LogAnalyticsEvent("ClickBanner"); }

// ---- revenue --------------------------------------------------------------------------------------

void LogEventManager::OnMediationAdsRevenuePaid(const Engine::Ads::AdInfo& adInfo, const std::string& countryCode,
                                                const std::string& mediationName) {
  Engine::Log::Infof("LogEvent: ad revenue at {:.2f} s: {} USD (precision {})", Engine::Time::GameTime(),
                     adInfo.revenue, adInfo.revenuePrecision);
  // The placement goes out as the ad SDK gave it: it is neither cleaned nor required to be
  // non-empty, unlike in SendPlacement.
  LogAnalyticsEvent("ad_impression", std::vector<Param>{{"ad_platform", mediationName},
                                                        {"ad_source", adInfo.networkName},
                                                        {"ad_unit_name", adInfo.adUnitId},
                                                        {"currency", std::string("USD")},
                                                        {"value", adInfo.revenue},
                                                        {"placement", adInfo.placement},
                                                        {"country_code", countryCode},
                                                        {"ad_format", adInfo.format}});
}

// Does not pass through Send, so the record is not held for the configuration fetch and not
// counted in sentCount_.
void LogEventManager::OnMediationAdsRevenueAttribution(const Engine::Ads::AdInfo& adInfo) {
  Engine::Log::Infof("LogEvent: ad revenue for attribution at {:.2f} s: {} USD (precision {})",
                     Engine::Time::GameTime(), adInfo.revenue, adInfo.revenuePrecision);
  Engine::Attribution::AdRevenue r;
  r.source = std::string(Engine::Attribution::kSourceMediation);
  r.revenue = adInfo.revenue;
  r.currency = "USD";
  r.network = adInfo.networkName;
  r.unit = adInfo.adUnitId;
  r.placement = adInfo.placement;
  Engine::Attribution::Service::Instance().TrackAdRevenue(r);
}

// ---- generic helpers ---------------------------------------------------------------------------------

void LogEventManager::OnLevelStartLogEvent(const std::string& levelName) {
  // The level name is normalised together with the rest, so names that differ only in case or
  // punctuation share one event: "A-1" and "a 1" both give "level_a_1_start".
  LogAnalyticsEvent("level_" + levelName + "_start");
}

void LogEventManager::OnLevelCompleteLogEvent(const std::string& levelName) {
  LogAnalyticsEvent("level_" + levelName + "_complete");
}

void LogEventManager::OnUseItemLog(const std::string& ItemName, const std::string& levelName) {
  LogAnalyticsEvent("use_" + ItemName + "_level_" + levelName);
}

void LogEventManager::WaitForAnalyticsInit(std::function<void()> finish) {
  // Calling an empty std::function throws, so an empty one is dropped here. The wait is not
  // counted in heldCount_ and has no fixed order against held events.
  if (!finish) return;
  StartCoroutine(IEWaitAnalyticsInit(std::move(finish)));
}

Engine::Routine LogEventManager::IEWaitAnalyticsInit(std::function<void()> finish) {
  co_await Engine::WaitUntil{FetchComplete};
  finish();
}

void LogEventManager::WaitInitAttribution(std::function<void()> onComplete) {
  if (!onComplete) return;
  // The service may answer after this component is gone. The weak reference then yields null and
  // onComplete is not run; it is also not run when the answer is "not enabled".
  Engine::Weak<LogEventManager> self(this);
  Engine::Attribution::Service::Instance().WhenEnabled([self, onComplete = std::move(onComplete)](bool enabled) {
    if (enabled && self.Get()) onComplete();
  });
}
