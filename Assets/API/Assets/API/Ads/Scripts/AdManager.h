#pragma once
// AdManager — the game's only gateway to the advertising network (ServiceHub::AdNetwork()).
// It starts the network, keeps one rewarded video, interstitial, banner, medium rectangle and
// app-open advertisement loaded, gates interstitials by time, shows an app-open advertisement once
// while the game loads and again when the player comes back to the app, counts impressions and
// forwards every paid impression to analytics and attribution (LogEventManager).
//
// Game features call ShowRewardedVideo / ShowFull / ShowAppOpen with a location string and a
// callback. Callbacks to the game run on the frame after the network's event, never inside it;
// one callback is held per format and a new show call replaces a pending one.
//
// It also gates the start of the configuration and analytics services: CanInitServices turns true
// one second of real time after the network has started, or when the first app-open advertisement
// has loaded. Its own settings record comes from the remote configuration (androidSettingKey).
//
// Without a network (none installed) or without an SDK key nothing is requested, every show call
// answers "not available", and — as when app-open advertisements are switched off — both
// first-open flags are set at once, so the loading screen never waits for an app-open advertisement.
//
// The manager calls ServiceHub::AdNetwork()->Pump() once per frame from its Update.
//
// Life: Awake publishes Ins (a second copy destroys its root object) and survives scene changes.
// The scene settings (androidSetting, androidIdSetting, ...) are read on the first frame (Start),
// so a scene builder may fill them right after AddComponent. Start then picks the settings in
// force ("AdsSetting", else the built-in record), reads the lifetime counts and starts the network.
// The Android record is used on every platform but the other phone platform (desktop included).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Ads/Scripts/AdsIdSetting.h"
#include "Ads/Scripts/AdsLogData.h"
#include "Ads/Scripts/AdsRemoteSetting.h"
#include "Ads/Scripts/BannerColor.h"
#include "Ads/Scripts/BannerPos.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Services/AdNetwork.h"

class AdManager : public Engine::Component {
 public:
  static AdManager* Ins;
  /// Width of the banner asked of the network (game UI units) on a phone and on a tablet.
  static constexpr float kBannerWidthPhone = 350.f;
  static constexpr float kBannerWidthTablet = 800.f;

  // ---- scene settings ----
  AdsRemoteSetting androidSetting;  // built-in settings of the Android build (also used on desktop)
  AdsIdSetting androidIdSetting;
  AdsRemoteSetting iosSetting;      // built-in settings of the other mobile platform
  AdsIdSetting iosIdSetting;

  // ---- state ----
  AdsLogData LogData;               // counters of this run
  AdsRemoteSetting curSetting;      // the settings in force
  AdsIdSetting curIdSetting;        // the identifiers in force
  bool isUseAnalytics = true;       // scene setting; not consulted
  bool CanInitServices = false;     // the configuration and analytics services may start
  std::string levelPrefString = ""; // preference key of the player's level (count reports)
  int32_t defaultLevel = 1;         // level when that key is absent
  std::string androidSettingKey = "test_android";  // configuration key of the settings record
  std::string iosSettingKey = "test_ios";          // the same for the other platform; not used
  bool isAdsInited = false;         // the network has started
  bool isAdsLeaveApp = false;       // the app is being left because of an advertisement
  bool isAOAOff = false;            // an app-open advertisement has closed at least once
  int32_t numInterShowed = 0;       // lifetime count of closed interstitials (stored)
  int32_t numRewardShowed = 0;      // lifetime count of rewarded videos that granted the reward (stored)
  int32_t numAOAShowed = 0;         // lifetime count of closed app-open advertisements (stored)
  bool bannerLoaded = false;
  bool isAutoLoadFull = true;       // scene setting: request interstitials at start and after each one
  bool isAutoLoadMrec = true;       // scene setting: request the medium rectangle at start
  int32_t curRetryFull = 0;         // interstitial load failures since the last success
  int32_t maxFullRetryCount = 3;    // not consulted
  float lastTimeShowFull = 0;       // game seconds of the last interstitial
  std::function<void(bool)> OnFullClosed;  // pending interstitial callback
  std::string curInterLocation;
  bool showFirstOpen = false;       // the one first-open app-open chance is used up
  bool showedFirstOpen = false;     // the first-open app-open advertisement has closed, or none will come
  bool isShowingAd = false;         // cleared when an app-open advertisement closes; not consulted
  bool isInitAOA = false;           // app-open loading has begun
  std::function<void()> OnAOAClosed;       // pending app-open callback
  std::string curAOALocation;
  bool triggerCompleteMethod = false;      // a rewarded video is open and has not granted its reward
  int32_t currentRetryRewardedVideo = 0;   // rewarded load failures since the last success
  int32_t maxRetryCount = 3;               // limit of immediate rewarded reloads
  std::function<void(bool)> OnCompleteMethod;  // pending rewarded callback
  std::string curRewardedLocation;
  float lastTimeShowReward = 0;     // game seconds of the last rewarded video
  Engine::Clock::TimePoint lastTimeRefocusShow{};  // device time of the last return-to-app attempt
  int32_t maxRetryMrecCount = 5;    // not consulted

  /// Reads the identifiers and built-in settings of both platforms from a settings file
  /// ({"android": {"ids": {...}, "setting": {...}}, "ios": {...}}). On a missing file or malformed
  /// text returns false with a message in `error` and leaves every output untouched.
  static bool LoadIdSettings(const std::filesystem::path& file, AdsIdSetting& android, AdsIdSetting& ios,
                             AdsRemoteSetting& androidSetting, AdsRemoteSetting& iosSetting, std::string& error);

  // ---- called by the game ----
  /// Rewarded video; `callback(true)` when the reward was earned, false otherwise (absent is allowed).
  /// A loaded video that then fails to display answers nothing: the caller's popup stays as it was.
  /// While the video of an earlier request is on screen (until its answer has been given), a new
  /// request is answered false at once and the earlier one keeps its answer.
  void ShowRewardedVideo(const std::string& location, std::function<void(bool)> callback);
  /// Interstitial; `callback(false)` when nothing was shown, true after a shown one closed or failed to display.
  /// While an earlier one is on screen, a new request is answered false at once and the earlier keeps its answer.
  void ShowFull(const std::string& location, std::function<void(bool)> callback = nullptr);
  /// A rewarded video went to the screen and its answer has not been given yet (false again after
  /// the answer, and after a display failure, which answers nothing).
  bool RewardedAnswerDue() const { return rewardedAnswerDue_; }
  /// What a window waits for after asking: nothing, an interstitial's answer (one always comes), or
  /// a rewarded video's (none comes after a display failure, and then the window may be pressed again).
  enum class Awaited { nothing, interstitial, video };
  /// Whether the answer a window waits for can still come.
  static bool StillAwaited(Awaited what) {
    return what == Awaited::interstitial || (what == Awaited::video && Ins && Ins->RewardedAnswerDue());
  }
  /// App-open advertisement; the callback runs after it closed, or at once when none is ready.
  void ShowAppOpen(const std::string& location, std::function<void()> callback = nullptr);
  void ShowBanner();
  void HideBanner();
  void MoveBanner(BannerPos pos);
  void ShowMREC(const std::string& placement);
  void HideMREC();
  bool IsShowMrec() const { return curSetting.IsShowMrec; }

  /// A rewarded video is loaded.
  bool IsRewardVideoAvailable() const;
  /// The network has started and an interstitial is loaded.
  bool HaveShowFull() const;
  /// The interstitial timing gate: started, and both spacings have passed (game seconds).
  bool CanShowFull() const;
  /// The next interstitial waits a full TimeBetweenShowFull from now.
  void ResetShowFullTime();

  int32_t TimeBetweenInter() const { return curSetting.TimeBetweenShowFull; }
  void TimeBetweenInter(int32_t seconds) { curSetting.TimeBetweenShowFull = seconds; }
  int32_t TimeBetweenRewardAndInter() const { return curSetting.TimeBetweenRewardAndShowFull; }
  void TimeBetweenRewardAndInter(int32_t seconds) { curSetting.TimeBetweenRewardAndShowFull = seconds; }
  bool IsAdsInited() const { return isAdsInited; }
  bool IsAdsLeaveApp() const { return isAdsLeaveApp; }
  void IsAdsLeaveApp(bool value) { isAdsLeaveApp = value; }
  bool IsAOAOff() const { return isAOAOff; }
  bool IsOffAds() const { return curSetting.IsOffAds; }
  bool ShowFirstOpen() const { return showFirstOpen; }
  void ShowFirstOpen(bool value) { showFirstOpen = value; }
  bool ShowedFirstOpen() const { return showedFirstOpen; }
  const std::string& GetKey() const { return androidSettingKey; }

  /// The configuration has its values: takes the settings record from it (RemoteConfigManager's OnFetchComplete).
  void OnServicesInitComplete();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  Engine::Ads::IAdNetwork* Net() const;
  void InitAds();
  void OnSdkInitialized();
  void InitAttribution();
  void BindNetworkEvents();
  void UnbindNetworkEvents();
  void RequestRewardBasedVideo();
  void RequestFull();
  void RequestMrec();
  void RequestMediationBanner();
  void RequestMediationAppOpen();
  void LoadRewarded();
  void LoadFull();
  void LoadAppOpen();
  void LoadMREC();
  void ReportRevenue(const Engine::Ads::AdInfo& info);
  void StoreSetting();
  int32_t PlayerLevel() const;
  /// Runs `fn` on the next frame (through a routine of this component).
  void NextFrame(std::function<void()> fn);

  Engine::Routine WaitInitRemoveConfig();
  Engine::Routine WaitInitServices();
  Engine::Routine IE_Deferred(std::function<void()> fn);
  Engine::Routine IE_RetryFull(double seconds);

  Engine::Ads::IAdNetwork* network_ = nullptr;  // the network the events are bound to
  std::vector<std::function<void()>> unbind_;   // removes each callback bound to the network
  uint64_t fetchSubscription_ = 0;              // our callback in RemoteConfigManager::OnFetchComplete
  bool isDuplicate_ = false;                    // a second copy, destroying itself
  bool rewardedAnswerDue_ = false;              // a shown video's caller still waits for its answer
  bool fullAnswerDue_ = false;                  // a shown interstitial's caller still waits for its answer
  bool rewardedLoading_ = false, fullLoading_ = false, aoaLoading_ = false;  // a load is in flight
  std::string curMrecPlacement_;                // placement of the last ShowMREC (for its click report)
};
