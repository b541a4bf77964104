#pragma once
// LogEventManager — the one road by which the game reports play and advertising to the analytics
// service (Engine::Analytics::Sink) and ad revenue to the attribution SDK
// (Engine::Attribution::Service). Event names are normalised; every event is held until the
// remote configuration has completed its fetch (RemoteConfigManager::IsFetchComplete), then
// handed to the sink on the frame thread, in the order it was raised. If the fetch never
// completes, nothing is sent. Survives scene changes; a second copy destroys its root object.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Services/AdNetwork.h"
#include "Engine/Services/Analytics.h"

class LogEventManager : public Engine::Component {
 public:
  /// The instance (set in Awake, cleared in OnDestroy).
  static LogEventManager* Ins;

  /// The `ad_platform` text of ad_impression when the caller gives no mediation name.
  static constexpr const char* kDefaultMediationName = "house_mediation";

  /// Scene setting; not consulted.
  bool IsUseAnalyticsLogEvent = true;
  /// Scene setting: the engine's ordinary log lines are written exactly when it is true.
  bool IsUseDebug = true;

  // ---- sending ----------------------------------------------------------------------------
  /// Sends an event without parameters (normalised, held until the fetch has completed).
  void LogAnalyticsEvent(const std::string& eventName);
  /// Sends an event with its parameters in order; writes a log line with name and parameters.
  void LogAnalyticsEvent(const std::string& eventName, const std::vector<Engine::Analytics::Param>& parameters);
  /// Sends an event with one parameter (wrapped into a list of one).
  void LogAnalyticsEvent(const std::string& eventName, const Engine::Analytics::Param& parameter);

  /// Every maximal run of characters outside 0-9, a-z, A-Z becomes one "_", then lower case.
  static std::string NormalizeEventName(const std::string& eventName);
  /// Every space of a placement becomes "_".
  static std::string CleanPlacement(const std::string& placement);

  // ---- advertising reports (called by the ad manager) --------------------------------------
  // Each sends its event with `placement` cleaned (spaces -> "_"). An empty placement is an error
  // line and the event is not sent; show_aoa_ads_sucess and show_aoa_ads_click send it unchanged.
  void OnCallShowRewardedVideoAds(const std::string& placement);  // show_rewarded_ads
  void OnShowedRewardedAds(const std::string& placement);         // show_rewarded_ads_sucess
  void OnClickRewardedAds(const std::string& placement);          // show_rewarded_ads_click
  /// impdau_reward_passed: ImpdauPassed = numReach, placement, level = levelId.
  void OnRewardedVideoNumReach(int32_t numReach, const std::string& placement, int32_t levelId);
  void OnCallShowInterstitialAds(const std::string& placement);   // show_interstitial_ads
  void OnShowedInterstitialAds(const std::string& placement);     // show_interstitial_ads_suscces
  void OnClickInterstitialAds(const std::string& placement);      // show_interstitial_ads_click
  /// impdau_inter_passed.
  void OnInterstitialNumReach(int32_t numReach, const std::string& placement, int32_t levelId);
  void OnCallShowAOA(const std::string& placement);               // show_aoa_ads
  void OnShowedAOA(const std::string& placement);                 // show_aoa_ads_sucess (unchanged)
  void OnClickAOA(const std::string& placement);                  // show_aoa_ads_click (unchanged)
  /// impdau_aoa_passed.
  void OnAOANumReach(int32_t numReach, const std::string& placement, int32_t levelId);
  void OnCallShowMrecAds(const std::string& placement);           // show_mrec_ads
  void OnShowedMrecAds(const std::string& placement);             // show_mrec_ads_sucess (the ad manager sends show_mrec_ads through OnCallShowMrecAds)
  void OnClickMrecAds(const std::string& placement);              // show_mrec_ads_click
  /// ClickBanner, no parameters.
  void OnBannerClick();

  /// ad_impression for one paid impression: ad_platform = mediationName, ad_source = networkName,
  /// ad_unit_name = adUnitId, currency "USD", value = revenue (a number), placement = the SDK's
  /// placement, country_code = countryCode (the network's CountryCode()), ad_format = format.
  /// The ad manager passes its network's CountryCode() and MediationName().
  void OnMediationAdsRevenuePaid(const Engine::Ads::AdInfo& adInfo, const std::string& countryCode,
                                 const std::string& mediationName = kDefaultMediationName);
  /// Gives the attribution SDK an ad revenue record (source Engine::Attribution::kSourceMediation,
  /// revenue in USD, network, unit, placement).
  void OnMediationAdsRevenueAttribution(const Engine::Ads::AdInfo& adInfo);

  // ---- generic helpers (offered; not used by the game) ---------------------------------------
  void OnLevelStartLogEvent(const std::string& levelName);     // "level_" + name + "_start"
  void OnLevelCompleteLogEvent(const std::string& levelName);  // "level_" + name + "_complete"
  void OnUseItemLog(const std::string& ItemName, const std::string& levelName);  // "use_<item>_level_<level>"
  /// Runs `finish` once the remote configuration has completed its fetch.
  void WaitForAnalyticsInit(std::function<void()> finish);
  /// Runs `onComplete` once the attribution SDK reports itself enabled.
  void WaitInitAttribution(std::function<void()> onComplete);

  // ---- counters (state dump) --------------------------------------------------------------
  /// Events handed to the analytics sink by this instance.
  int64_t SentCount() const { return sentCount_; }
  /// Events waiting for the fetch to complete.
  int64_t HeldCount() const { return heldCount_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Send(std::string name, std::vector<Engine::Analytics::Param> params);
  Engine::Routine IEWaitSend(std::string name, std::vector<Engine::Analytics::Param> params);
  Engine::Routine IEWaitAnalyticsInit(std::function<void()> finish);
  void Deliver(const std::string& name, const std::vector<Engine::Analytics::Param>& params);
  void SendPlacement(const char* eventName, const std::string& placement, bool clean);
  void SendNumReach(const char* eventName, int32_t numReach, const std::string& placement, int32_t levelId);

  int64_t sentCount_ = 0;
  int64_t heldCount_ = 0;
};
