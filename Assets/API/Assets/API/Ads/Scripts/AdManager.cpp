/*
 * Turns the advertising network's events into game callbacks, stored counts and analytics reports.
 * Start settles the settings and identifiers first, because InitAds binds the handlers and issues
 * the first loads from them. From then on the handlers drive most of the work: a load result
 * clears its in-flight flag, a close or display failure requests the next advertisement, and the
 * pending callback is taken out of its member and run a frame later. The show methods put the
 * callback and location into members before calling the network, since the handlers read them from
 * there. Net() stands between these methods and the network, so they do nothing, or answer at
 * once, when the bound network is no longer the installed one.
 */
#include "Ads/Scripts/AdManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Services/Attribution.h"
#include "Engine/Storage/PrefStore.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "ServiceHub.h"
#include "GamePlay/MOX_AudioManagerGame.h"

using Engine::Ads::AdError;
using Engine::Ads::AdInfo;
using Engine::Ads::Format;
using Engine::Ads::Reward;

AdManager* AdManager::Ins = nullptr;

namespace {

// These names are the storage format. Renaming one orphans what existing installs have saved: a
// count restarts at 0 and the settings fall back to the built-in record.
constexpr const char* kKeyAdsSetting = "AdsSetting";
constexpr const char* kKeyLastTimeRefocusShow = "LastTimeRefocusShow";
constexpr const char* kKeyNumInterShowed = "NumInterShowed";
constexpr const char* kKeyNumRewardShowed = "NumRewardShowed";
constexpr const char* kKeyNumAOAShowed = "NumAOAShowed";
// It works as a marker because neither a JSON settings record nor a round-trip date can be this
// single letter. OnServicesInitComplete also uses it for "no remote value".
constexpr const char* kAbsent = "O";  // what an absent stored text reads as

Engine::PrefStore& Prefs() { return Engine::PrefStore::Instance(); }

// Game seconds, used for the spacing of interstitials. The return-to-app spacing uses the device's
// UTC clock instead, because that time is stored and compared across runs.
float NowGame() { return static_cast<float>(Engine::Time::GameTime()); }

// The Android record serves the desktop build too; the other record is for the other phone platform.
bool UsesAndroidRecord() { return Engine::Application::platform() != Engine::Application::Platform::IPhonePlayer; }

// std::remove only moves the kept characters forward and returns the new end, so erase must cut
// off the tail. "a\r\nb" becomes "a\nb".
std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Reads a settings record from text; missing members keep the record's initial values.
bool ParseSetting(const std::string& text, AdsRemoteSetting& out, std::string& error) {
  // Parsing goes into a fresh record, so a failure leaves `out` as it was. OnServicesInitComplete
  // depends on this to keep the settings in force after bad text. It also means that a member
  // missing from the text gets the initial value, not the one `out` held before.
  AdsRemoteSetting fresh;
  if (!Engine::Json::Read(text, fresh, &error)) return false;
  out = fresh;
  return true;
}

bool ReadPlatform(const Engine::Json::Value& root, const char* name, AdsIdSetting& ids, AdsRemoteSetting& setting,
                  std::string& error) {
  auto it = root.find(name);
  // The end() test must come first, as the iterator may not be dereferenced otherwise.
  if (it == root.end() || !it->is_object()) {
    error = fmt::format("no \"{}\" object", name);
    return false;
  }
  auto idsIt = it->find("ids");
  auto settingIt = it->find("setting");
  if (idsIt == it->end() || settingIt == it->end()) {
    error = fmt::format("\"{}\" needs both \"ids\" and \"setting\"", name);
    return false;
  }
  // Both halves are read into locals and handed over together at the end, so a good "ids" with a
  // bad "setting" changes neither output.
  AdsIdSetting freshIds;
  AdsRemoteSetting freshSetting;
  std::string why;
  if (!Engine::Json::FromValue(*idsIt, freshIds, &why)) {
    error = fmt::format("{}.ids: {}", name, why);
    return false;
  }
  if (!Engine::Json::FromValue(*settingIt, freshSetting, &why)) {
    error = fmt::format("{}.setting: {}", name, why);
    return false;
  }
  ids = std::move(freshIds);
  setting = freshSetting;
  return true;
}

}  // namespace

// ---- settings file ---------------------------------------------------------------------------

bool AdManager::LoadIdSettings(const std::filesystem::path& file, AdsIdSetting& android, AdsIdSetting& ios,
                               AdsRemoteSetting& androidSetting, AdsRemoteSetting& iosSetting, std::string& error) {
  // Binary mode hands the bytes to the parser as they are, without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("ads settings: cannot open {}", file.string());
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  Engine::Json::Value root;
  std::string why;
  if (!Engine::Json::Parse(buffer.str(), root, &why)) {
    error = fmt::format("ads settings: {} is not valid JSON: {}", file.string(), why);
    return false;
  }
  if (!root.is_object()) {
    error = fmt::format("ads settings: {} must hold a JSON object", file.string());
    return false;
  }
  // Outputs are assigned after both platforms have been read, so an error in "ios" also rejects a
  // valid "android". The || stops at the first failure, which leaves `why` describing that one.
  AdsIdSetting a, i;
  AdsRemoteSetting as, is;
  if (!ReadPlatform(root, "android", a, as, why) || !ReadPlatform(root, "ios", i, is, why)) {
    error = fmt::format("ads settings: {}: {}", file.string(), why);
    return false;
  }
  android = std::move(a);
  ios = std::move(i);
  androidSetting = as;
  iosSetting = is;
  return true;
}

// ---- lifecycle ---------------------------------------------------------------------------------

void AdManager::Awake() {
  // The first copy to wake keeps Ins. The later one marks itself, and its other lifecycle methods
  // test the mark, so it neither starts a second set of loads nor clears the Ins of the first.
  if (Ins && Ins != this) {
    isDuplicate_ = true;
    Engine::GameObject::Destroy(transform()->root()->gameObject());
    return;
  }
  Ins = this;
  // The root is kept rather than this object alone, so everything under the same root outlives
  // scene changes as well.
  Engine::SceneManager::DontDestroyOnLoad(transform()->root()->gameObject());
}

void AdManager::Start() {
  if (isDuplicate_) return;
  // The lifetime counts.
  numInterShowed = Prefs().GetInt(kKeyNumInterShowed, 0);
  numRewardShowed = Prefs().GetInt(kKeyNumRewardShowed, 0);
  numAOAShowed = Prefs().GetInt(kKeyNumAOAShowed, 0);

  // The settings in force: the record stored by the last run, else the built-in one.
  const AdsRemoteSetting& builtIn = UsesAndroidRecord() ? androidSetting : iosSetting;
  std::string stored = Prefs().GetString(kKeyAdsSetting, kAbsent);
  if (stored == kAbsent) {
    curSetting = builtIn;
    // Saving the built-in record on the first run means later runs find a stored one, which then
    // wins over the built-in record. A changed built-in record therefore does not by itself reach
    // an install that already has a readable stored one.
    StoreSetting();
  } else {
    std::string error;
    // A failed parse has not touched curSetting, so the built-in record is put in its place and
    // written over the damaged text. The next start then reads a good record.
    if (!ParseSetting(stored, curSetting, error)) {
      Engine::Log::Errorf("AdManager: the stored ads settings are damaged ({}); using the built-in settings", error);
      curSetting = builtIn;
      StoreSetting();
    }
  }
  // Identifiers are not stored; they are taken from the scene settings on each start.
  curIdSetting = UsesAndroidRecord() ? androidIdSetting : iosIdSetting;

  // Must follow the choice of curSetting and curIdSetting. If the network is already initialized,
  // InitAds issues all start-up requests before it returns, using those records.
  InitAds();
  StartCoroutine(WaitInitRemoveConfig());
}

void AdManager::Update() {
  // Only the published instance pumps; a second copy would pump the network twice in one frame.
  if (isDuplicate_ || Ins != this) return;
  if (auto* net = ServiceHub::AdNetwork()) net->Pump();
}

void AdManager::OnDestroy() {
  if (isDuplicate_) return;
  // Clears the pointer just when it is our own, so code that tests Ins does not see a destroyed
  // manager.
  if (Ins == this) Ins = nullptr;
  // The subscribed lambda captures `this`, so it has to be removed before the object goes. The
  // manager holding it may already be gone, hence the test of its Ins; 0 stands for no
  // subscription.
  if (RemoteConfigManager::Ins && fetchSubscription_) RemoteConfigManager::Ins->OnFetchComplete.Remove(fetchSubscription_);
  fetchSubscription_ = 0;
  UnbindNetworkEvents();
}

// Runs on leaving and on returning; only a return that comes late enough gets past the time test.
// With TimeBetweenRefocusShow at 30, coming back 20 seconds after the last attempt ends there,
// with isAdsLeaveApp and the stored time unchanged.
void AdManager::OnApplicationPause(bool paused) {
  if (isDuplicate_) return;
  if (!curSetting.IsRefocusShowAds) return;
  auto now = Engine::Clock::NowUtc();
  auto since = std::chrono::duration<double>(now - lastTimeRefocusShow).count();
  if (since < curSetting.TimeBetweenRefocusShow || paused) return;
  Engine::Log::Infof("OnApplicationPause {}", isAdsLeaveApp);
  if (isAdsLeaveApp) {
    // The flag is used up by this one return. The time is not moved, so the next return is
    // measured from the earlier attempt.
    isAdsLeaveApp = false;  // the player left through an advertisement: nothing to show on return
    return;
  }
  if (curSetting.IsUseAppOpenAd) ShowAppOpen("app_unpause");
  // Moved even when no advertisement was ready or app-open is switched off: the spacing counts
  // attempts, not shows. Storing it carries the spacing over a restart.
  lastTimeRefocusShow = now;
  Prefs().SetString(kKeyLastTimeRefocusShow, Engine::Clock::ToRoundTrip(now));
}

void AdManager::OnApplicationFocus(bool focused) {
  if (isDuplicate_) return;
  Engine::Log::Infof("AdManager: OnApplicationFocus {}", focused);
}

// ---- start-up ------------------------------------------------------------------------------------

Engine::Ads::IAdNetwork* AdManager::Net() const {
  // The network we bound to, while it is still the installed one (a replaced network is gone).
  return network_ && network_ == ServiceHub::AdNetwork() ? network_ : nullptr;
}

void AdManager::InitAds() {
  Engine::Log::Infof("AdManager: units banner \"{}\", interstitial \"{}\", rewarded \"{}\", app-open \"{}\", mrec \"{}\"",
                     curIdSetting.BANNER_ID_MEDIATION, curIdSetting.FULL_ID_MEDIATION, curIdSetting.REWARD_ID_MEDIATION,
                     curIdSetting.AOA_ID_MEDIATION, curIdSetting.MREC_ID_MEDIATION);

  std::string storedRefocus = Prefs().GetString(kKeyLastTimeRefocusShow, kAbsent);
  // Set before the stored text is tried, so it stays in place when that text is absent or
  // unreadable. A day ago lets the first return through unless TimeBetweenRefocusShow is above
  // 86400 seconds.
  lastTimeRefocusShow = Engine::Clock::NowUtc() - std::chrono::hours(24);
  if (storedRefocus != kAbsent) {
    if (auto parsed = Engine::Clock::ParseRoundTrip(storedRefocus)) {
      lastTimeRefocusShow = *parsed;
    } else {
      Engine::Log::Errorf("AdManager: stored \"{}\" is not a date and time (\"{}\"); using a day ago",
                          kKeyLastTimeRefocusShow, storedRefocus);
    }
  }

  // The first interstitial is allowed at once.
  lastTimeShowFull = NowGame() - static_cast<float>(curSetting.TimeBetweenShowFull);
  // Back-dating by the spacing opens the gate now: at game second 5 with a spacing of 30 this
  // stores -25, and 5 - (-25) >= 30 holds. CanShowFull reads the spacing in force at the time of
  // the call, so if a fetched record raises it to 60, the gate opens at second 35.
  lastTimeShowReward = NowGame() - static_cast<float>(curSetting.TimeBetweenRewardAndShowFull);

  Engine::Ads::IAdNetwork* net = ServiceHub::AdNetwork();
  if (!net || curIdSetting.SDK_KEY_MEDIATION.empty()) {
    Engine::Log::Infof("AdManager: {}; advertising is off for this run",
                       net ? "no SDK key" : "no advertising network");
    // No app-open advertisement will ever come: the loading screen must not wait for one, and
    // the configuration and analytics services start on the usual one-second wait instead of
    // waiting for an SDK that is not there.
    showFirstOpen = true;
    showedFirstOpen = true;
    StartCoroutine(WaitInitServices());
    return;
  }
  // Set before binding and before any request, because BindNetworkEvents reads it and the loads
  // reach the network through Net().
  network_ = net;
  BindNetworkEvents();
  // A network that is already running is handled by a direct call, without waiting for an
  // `initialized` event.
  if (net->IsInitialized()) {
    OnSdkInitialized();
    return;
  }
  // The handlers are bound by now, so an `initialized` event raised from inside Initialize is not
  // missed.
  net->SetSdkKey(curIdSetting.SDK_KEY_MEDIATION);
  net->Initialize();
}

void AdManager::OnSdkInitialized() {
  // Makes a repeated `initialized` event harmless: the requests, the one-second wait and
  // attribution are each started once.
  if (isAdsInited) return;
  RequestRewardBasedVideo();
  if (isAutoLoadFull) RequestFull();
  if (isAutoLoadMrec) RequestMrec();
  RequestMediationBanner();
  if (curSetting.IsUseAppOpenAd) RequestMediationAppOpen();
  // Set after the requests, so HaveShowFull and CanShowFull answer false until the start-up
  // requests have been issued.
  isAdsInited = true;
  StartCoroutine(WaitInitServices());
  InitAttribution();
}

void AdManager::InitAttribution() {
  auto& attribution = Engine::Attribution::Service::Instance();
  if (attribution.IsEnabled()) return;  // already started in this process
  // The game starts the SDK in production with its default options (Config's defaults).
  Engine::Attribution::Config config;
  config.appToken = curIdSetting.ATTRIBUTION_APP_TOKEN;
  attribution.Start(config);
}

Engine::Routine AdManager::WaitInitRemoveConfig() {
  co_await Engine::WaitUntil{[] { return RemoteConfigManager::Ins != nullptr; }};
  // Keeps the id so that OnDestroy can remove the callback. Subscribing has to wait for the other
  // manager's Ins, as nothing here fixes which of the two starts first.
  fetchSubscription_ = RemoteConfigManager::Ins->OnFetchComplete.Add([this] { OnServicesInitComplete(); });
}

Engine::Routine AdManager::WaitInitServices() {
  // Real time, so a paused or slowed game clock does not hold back the services.
  co_await Engine::WaitForSecondsRealtime{1.0};
  CanInitServices = true;
}

void AdManager::OnServicesInitComplete() {
  // Starting from the marker sends "no configuration service" and "no remote value" down the same
  // path below, which falls back to the stored record.
  std::string text = kAbsent;
  if (auto* service = ServiceHub::RemoteConfig()) {
    text = WithoutCarriageReturns(service->GetValue(androidSettingKey).StringValue());
  } else {
    Engine::Log::Error("AdManager: no configuration service; keeping the ads settings in force");
  }
  Engine::Log::Infof("AdManager: settings key {} = {}", androidSettingKey, text);

  if (text == kAbsent) {
    // Re-reading the stored record also undoes spacings changed through TimeBetweenInter or
    // TimeBetweenRewardAndInter, since those setters change curSetting without storing it.
    std::string stored = Prefs().GetString(kKeyAdsSetting, kAbsent);
    std::string error;
    if (stored == kAbsent) {
      curSetting = UsesAndroidRecord() ? androidSetting : iosSetting;
      StoreSetting();
    } else if (!ParseSetting(stored, curSetting, error)) {
      Engine::Log::Errorf("AdManager: the stored ads settings are damaged ({}); keeping the settings in force", error);
      // Writes the settings in force over the damaged text, so the next start can read them.
      StoreSetting();
    }
  } else {
    std::string error;
    // Replaces the whole record, not just the members named in the text, and then stores it for
    // the next start.
    if (ParseSetting(text, curSetting, error)) {
      StoreSetting();
    } else {
      Engine::Log::Errorf("AdManager: configuration error: \"{}\" is not an ads settings record ({}); keeping the "
                          "settings in force",
                          androidSettingKey, error);
    }
  }

  if (!curSetting.IsUseAppOpenAd) {
    showFirstOpen = true;  // no first-open advertisement will come
    showedFirstOpen = true;
  } else if (!isInitAOA && Net() && isAdsInited) {
    // Reached when the stored record had app-open switched off and the fetched one switches it on.
    // If the network has not started yet, OnSdkInitialized makes this request itself from the new
    // settings.
    RequestMediationAppOpen();
  }
}

void AdManager::StoreSetting() { Prefs().SetString(kKeyAdsSetting, Engine::Json::Write(curSetting)); }

int32_t AdManager::PlayerLevel() const {
  if (levelPrefString.empty()) return defaultLevel;
  return Prefs().GetInt(levelPrefString, defaultLevel);
}

// Callers take the callback out of its member before passing it here. A show call made from inside
// it can then store a new callback without losing it.
void AdManager::NextFrame(std::function<void()> fn) {
  if (!fn) return;
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    fn();  // no routine can run on an inactive object; better now than never
    return;
  }
  StartCoroutine(IE_Deferred(std::move(fn)));
}

// The function is taken by value because the routine resumes after NextFrame has returned; a
// reference would dangle by then.
Engine::Routine AdManager::IE_Deferred(std::function<void()> fn) {
  co_await Engine::NextFrame{};
  fn();
}

// ---- network events ------------------------------------------------------------------------------

void AdManager::BindNetworkEvents() {
  Engine::Ads::IAdNetwork* net = network_;
  if (!net) return;
  auto bind = [this](auto& event, auto handler) {
    auto id = event.Add(std::move(handler));
    // The remover holds a reference to the network's own event, so it may run only while that
    // network exists. UnbindNetworkEvents checks this.
    unbind_.push_back([&event, id] { event.Remove(id); });
  };
  unbind_.clear();
  bind(net->initialized, [this] { OnSdkInitialized(); });

  // Rewarded video.
  auto& rv = net->Events(Format::Rewarded);
  bind(rv.loaded, [this](std::string, AdInfo) {
    // Both load results must clear this flag, or LoadRewarded would refuse every later request.
    rewardedLoading_ = false;
    currentRetryRewardedVideo = 0;
  });
  bind(rv.loadFailed, [this](std::string, AdError e) {
    rewardedLoading_ = false;
    Engine::Log::Infof("Rewarded ad failed to load with error code: {}", e.code);
    // With maxRetryCount at 3, failures one to three each reload at once and the fourth does not.
    // The count returns to 0 only on a successful load, so a later request gets a single try until
    // one succeeds.
    if (currentRetryRewardedVideo < maxRetryCount) {
      ++currentRetryRewardedVideo;
      LoadRewarded();
    }
  });
  bind(rv.displayed, [this](std::string, AdInfo) {
    ++LogData.RewardShowNum;
    if (auto* log = LogEventManager::Ins) log->OnShowedRewardedAds(curRewardedLocation);
  });
  bind(rv.displayFailed, [this](std::string, AdError e, AdInfo) {
    Engine::Log::Infof("Rewarded ad failed to display with error code: {}", e.code);
    // No answer to the caller: its popup stays as it was and the player may tap again.
    rewardedAnswerDue_ = false;
    LoadRewarded();
  });
  bind(rv.clicked, [this](std::string, AdInfo) {
    isAdsLeaveApp = true;
    ++LogData.RewardClickNum;
    if (auto* log = LogEventManager::Ins) log->OnClickRewardedAds(curRewardedLocation);
  });
  bind(rv.rewardReceived, [this](std::string, Reward, AdInfo) {
    // Tells the `hidden` handler that the reward was granted, so the close that follows does not
    // answer false.
    triggerCompleteMethod = false;
    LoadRewarded();
    auto done = std::exchange(OnCompleteMethod, nullptr);
    // After a granted video the game's audio is brought back (the feature's success path).
    if (done) NextFrame([this, done] {
        // Cleared before the callback runs, so that the callback may ask for another video without
        // being refused.
        rewardedAnswerDue_ = false;
        done(true);
        MOX_AudioManagerGame::ResetIfPresent();
      });
    else rewardedAnswerDue_ = false;
    ++numRewardShowed;
    Prefs().SetInt(kKeyNumRewardShowed, numRewardShowed);
    if (auto* log = LogEventManager::Ins) log->OnRewardedVideoNumReach(numRewardShowed, curRewardedLocation, PlayerLevel());
  });
  bind(rv.hidden, [this](std::string, AdInfo) {
    // After a granted reward this is a second request for the same format; rewardedLoading_ turns
    // it into a no-op while the first is still in flight.
    LoadRewarded();
    if (triggerCompleteMethod) {  // closed without the reward
      triggerCompleteMethod = false;
      auto done = std::exchange(OnCompleteMethod, nullptr);
      if (done) NextFrame([this, done] {
          rewardedAnswerDue_ = false;
          done(false);
        });
      else rewardedAnswerDue_ = false;
    }
  });
  bind(rv.revenuePaid, [this](std::string, AdInfo info) { ReportRevenue(info); });

  // Interstitial.
  auto& fi = net->Events(Format::Interstitial);
  bind(fi.loaded, [this](std::string, AdInfo) {
    fullLoading_ = false;
    curRetryFull = 0;
  });
  bind(fi.loadFailed, [this](std::string, AdError e) {
    fullLoading_ = false;
    Engine::Log::Infof("Interstitial failed to load with error code: {} {}", e.code, e.message);
    ++curRetryFull;
    // The wait doubles with each failure and stops growing at the sixth: 2, 4, 8, 16, 32, then 64
    // seconds. A successful load resets the count, so the next failure waits 2 seconds again.
    double wait = std::pow(2.0, std::min(6, curRetryFull));
    StartCoroutine(IE_RetryFull(wait));
  });
  bind(fi.displayed, [this](std::string, AdInfo) {
    ++LogData.InterstitialShowNum;
    Engine::Log::Infof("AdManager: interstitial shown at {}", curInterLocation);
    if (auto* log = LogEventManager::Ins) log->OnShowedInterstitialAds(curInterLocation);
  });
  bind(fi.displayFailed, [this](std::string, AdError e, AdInfo) {
    Engine::Log::Infof("Interstitial failed to display with error code: {} {}", e.code, e.message);
    if (isAutoLoadFull) LoadFull();
    // A display failure answers true like a close, so the caller's flow goes on, but it does not
    // raise numInterShowed. The spacing already began in ShowFull.
    auto done = std::exchange(OnFullClosed, nullptr);
    NextFrame([this, done] {
      // Cleared outside the callback test, because ShowFull may be called without a callback and
      // the flag would otherwise refuse every later interstitial.
      fullAnswerDue_ = false;
      if (done) done(true);
    });
  });
  bind(fi.clicked, [this](std::string, AdInfo) {
    isAdsLeaveApp = true;
    if (auto* log = LogEventManager::Ins) log->OnClickInterstitialAds(curInterLocation);
    ++LogData.InterstitialClickNum;
  });
  bind(fi.hidden, [this](std::string, AdInfo) {
    // ShowFull does not request a load when none is ready, so the next interstitial depends on
    // this reload and on the retry after a failed load.
    if (isAutoLoadFull) LoadFull();
    auto done = std::exchange(OnFullClosed, nullptr);
    NextFrame([this, done] {
      fullAnswerDue_ = false;
      if (done) {
        done(true);
        MOX_AudioManagerGame::ResetIfPresent();
      }
    });
    ++numInterShowed;
    Prefs().SetInt(kKeyNumInterShowed, numInterShowed);
    if (auto* log = LogEventManager::Ins) log->OnInterstitialNumReach(numInterShowed, curInterLocation, PlayerLevel());
  });
  bind(fi.revenuePaid, [this](std::string, AdInfo info) { ReportRevenue(info); });

  // App-open advertisement.
  auto& ao = net->Events(Format::AppOpen);
  bind(ao.loaded, [this](std::string, AdInfo) {
    aoaLoading_ = false;
    if (!showFirstOpen) {  // the one first-open chance
      // The callback marks the first-open advertisement as over when it closes, when it fails to
      // display, or at once if it turns out not to be ready. Each of these releases whoever waits
      // on ShowedFirstOpen.
      ShowAppOpen("loading_home", [this] { showedFirstOpen = true; });
      showFirstOpen = true;
      CanInitServices = true;
    }
  });
  bind(ao.loadFailed, [this](std::string, AdError e) {
    // Has to be cleared before LoadAppOpen, which returns at once while the flag is set.
    aoaLoading_ = false;
    Engine::Log::Infof("AdManager: app-open failed to load with error code: {} {}", e.code, e.message);
    LoadAppOpen();
  });
  bind(ao.displayed, [this](std::string, AdInfo) {
    Engine::Log::Info("ShowAOA");
    ++LogData.AOAShowNum;
    if (auto* log = LogEventManager::Ins) log->OnShowedAOA(curAOALocation);
  });
  bind(ao.displayFailed, [this](std::string, AdError, AdInfo) {
    Engine::Log::Info("ShowAOAFailed");
    isShowingAd = false;
    LoadAppOpen();
    // Whoever waits for the advertisement to close (the loading screen) must not wait for ever.
    auto done = std::exchange(OnAOAClosed, nullptr);
    if (done) NextFrame(std::move(done));
  });
  bind(ao.clicked, [this](std::string, AdInfo) {
    ++LogData.AOAClickNum;
    if (auto* log = LogEventManager::Ins) log->OnClickAOA(curAOALocation);
  });
  bind(ao.hidden, [this](std::string, AdInfo) {
    isShowingAd = false;
    LoadAppOpen();
    isAOAOff = true;
    auto done = std::exchange(OnAOAClosed, nullptr);
    if (done) NextFrame(std::move(done));
    ++numAOAShowed;
    Prefs().SetInt(kKeyNumAOAShowed, numAOAShowed);
    if (auto* log = LogEventManager::Ins) log->OnAOANumReach(numAOAShowed, curAOALocation, PlayerLevel());
  });
  bind(ao.revenuePaid, [this](std::string, AdInfo info) { ReportRevenue(info); });

  // Banner.
  auto& bn = net->Events(Format::Banner);
  bind(bn.loaded, [this](std::string, AdInfo) { bannerLoaded = true; });
  bind(bn.loadFailed, [this](std::string, AdError e) {
    Engine::Log::Infof("FailLoadBanner {} {}", e.code, e.message);
    bannerLoaded = false;
  });
  bind(bn.clicked, [this](std::string, AdInfo) {
    if (auto* log = LogEventManager::Ins) log->OnBannerClick();
    Engine::Log::Info("OnBannerClick");
    isAdsLeaveApp = true;
    ++LogData.BannerClickNum;
    // With a limit of 3, the third click hides the banner, and ShowBanner then refuses to bring it
    // back. The clicks are counted in LogData, which is not stored here, so a restart begins a new
    // count.
    if (LogData.BannerClickNum >= curSetting.MaxClickBanner) HideBanner();
  });
  bind(bn.revenuePaid, [this](std::string, AdInfo info) { ReportRevenue(info); });

  // Medium rectangle.
  auto& mr = net->Events(Format::MRec);
  bind(mr.loaded, [](std::string, AdInfo) { Engine::Log::Info("Mrec Loaded"); });
  bind(mr.loadFailed, [this](std::string, AdError e) {
    Engine::Log::Infof("Mrec Failed {}", e.code);
    LoadMREC();
  });
  bind(mr.clicked, [this](std::string, AdInfo) {
    Engine::Log::Info("Mrec Clicked");
    isAdsLeaveApp = true;
    // The event does not bring our placement, so the one from the last ShowMREC is used, with a
    // fixed name when none was given.
    if (auto* log = LogEventManager::Ins) log->OnClickMrecAds(curMrecPlacement_.empty() ? "MREC" : curMrecPlacement_);
  });
  bind(mr.revenuePaid, [this](std::string, AdInfo info) { ReportRevenue(info); });
}

void AdManager::UnbindNetworkEvents() {
  // Only while the network is still installed: a replaced one has been destroyed with its events.
  if (Net())
    for (auto& remove : unbind_) remove();
  // The order matters: Net() compares network_, so it can be cleared only after the removers have
  // run.
  unbind_.clear();
  network_ = nullptr;
}

void AdManager::ReportRevenue(const AdInfo& info) {
  Engine::Ads::IAdNetwork* net = Net();
  if (auto* log = LogEventManager::Ins) {
    log->OnMediationAdsRevenuePaid(info, net ? net->CountryCode() : "", net ? net->MediationName() : "");
    log->OnMediationAdsRevenueAttribution(info);
    // Each paid impression takes one of two routes: through the analytics manager, or directly to
    // attribution below.
    return;
  }
  // Without the analytics manager the attribution SDK still hears of the revenue.
  auto& attribution = Engine::Attribution::Service::Instance();
  if (!attribution.IsEnabled()) return;
  Engine::Attribution::AdRevenue revenue;
  revenue.source = std::string(Engine::Attribution::kSourceMediation);
  revenue.revenue = info.revenue;
  // The amount is passed on unconverted, so info.revenue is taken to be in US dollars.
  revenue.currency = "USD";
  revenue.network = info.networkName;
  revenue.unit = info.adUnitId;
  revenue.placement = info.placement;
  attribution.TrackAdRevenue(revenue);
}

// ---- loads -------------------------------------------------------------------------------------

void AdManager::LoadRewarded() {
  // The network's own state, not isAdsInited: the start-up requests run before that flag is set.
  auto* net = Net();
  if (!net || !net->IsInitialized() || rewardedLoading_) return;
  // Set before Load, so that a result raised from inside the call clears the flag instead of
  // leaving it stuck.
  rewardedLoading_ = true;
  net->Load(Format::Rewarded, curIdSetting.REWARD_ID_MEDIATION);
}

void AdManager::LoadFull() {
  auto* net = Net();
  if (!net || !net->IsInitialized() || fullLoading_) return;
  fullLoading_ = true;
  net->Load(Format::Interstitial, curIdSetting.FULL_ID_MEDIATION);
}

void AdManager::LoadAppOpen() {
  auto* net = Net();
  // Tests isInitAOA rather than the network's state, so no app-open load starts until
  // RequestMediationAppOpen has asked for the format.
  if (!net || !isInitAOA || aoaLoading_) return;
  aoaLoading_ = true;
  net->Load(Format::AppOpen, curIdSetting.AOA_ID_MEDIATION);
}

void AdManager::LoadMREC() {
  auto* net = Net();
  if (!net) return;
  // The cast carries the number over unchanged, so the position enum must keep the same numbering
  // as the network's Anchor. The banner calls rely on the same match.
  net->CreateMRec(curIdSetting.MREC_ID_MEDIATION, static_cast<Engine::Ads::Anchor>(curSetting.MrecPos));
}

Engine::Routine AdManager::IE_RetryFull(double seconds) {
  co_await Engine::WaitForSeconds{seconds};
  // LoadFull tests everything again after the wait, so this does nothing if the network was
  // replaced or another load has begun meanwhile.
  LoadFull();
}

void AdManager::RequestRewardBasedVideo() {
  if (LogData.RewardClickNum >= curSetting.MaxClickVideo || IsRewardVideoAvailable()) return;
  LoadRewarded();
}

void AdManager::RequestFull() {
  auto* net = Net();
  if (!net || LogData.InterstitialClickNum >= curSetting.MaxClickFull ||
      net->IsReady(Format::Interstitial, curIdSetting.FULL_ID_MEDIATION))
    return;
  LoadFull();
}

void AdManager::RequestMrec() {
  if (!curSetting.IsShowMrec) return;
  LoadMREC();
}

void AdManager::RequestMediationBanner() {
  auto* net = Net();
  if (!net) return;
  if (LogData.BannerClickNum >= curSetting.MaxClickBanner) {
    Engine::Log::Info("RequestCan'tRequest");
    return;
  }
  const float width = net->IsTablet() ? kBannerWidthTablet : kBannerWidthPhone;
  Engine::Ads::Color background = curSetting.BannerColor == ::BannerColor::Black ? Engine::Ads::Color{0, 0, 0, 1}
                                                                                  : Engine::Ads::Color{1, 1, 1, 0};
  net->CreateBanner(curIdSetting.BANNER_ID_MEDIATION, static_cast<Engine::Ads::Anchor>(curSetting.BannerPos), width,
                    background);
}

void AdManager::RequestMediationAppOpen() {
  // Must be set first, as LoadAppOpen refuses to load without it.
  isInitAOA = true;
  LoadAppOpen();
}

// ---- shows -------------------------------------------------------------------------------------

bool AdManager::IsRewardVideoAvailable() const {
  auto* net = Net();
  return net && net->IsReady(Format::Rewarded, curIdSetting.REWARD_ID_MEDIATION);
}

bool AdManager::HaveShowFull() const {
  auto* net = Net();
  return isAdsInited && net && net->IsReady(Format::Interstitial, curIdSetting.FULL_ID_MEDIATION);
}

bool AdManager::CanShowFull() const {
  // Both spacings must have passed. With 30 seconds between interstitials and 15 after a reward, a
  // show at second 100 and a video at 120 open the gate at 135, not at 130.
  float now = NowGame();
  return isAdsInited && now - lastTimeShowFull >= static_cast<float>(curSetting.TimeBetweenShowFull) &&
         now - lastTimeShowReward >= static_cast<float>(curSetting.TimeBetweenRewardAndShowFull);
}

void AdManager::ResetShowFullTime() { lastTimeShowFull = NowGame(); }

void AdManager::ShowRewardedVideo(const std::string& location, std::function<void(bool)> callback) {
  if (IsOffAds()) {
    // With advertisements off the reward is granted without a video. ShowFull answers false in the
    // same case, because there nothing was shown and nothing is owed.
    if (callback) callback(true);
    return;
  }
  if (rewardedAnswerDue_) {
    // A zone or a button asking while another request's video plays must not take that request's
    // answer away: the player watching would be paid nothing, and its window would wait for ever.
    Engine::Log::Infof("AdManager: rewarded video at {} refused, one for {} is on screen", location, curRewardedLocation);
    if (callback) callback(false);
    return;
  }
  OnCompleteMethod = std::move(callback);
  triggerCompleteMethod = true;
  curRewardedLocation = location;
  if (auto* log = LogEventManager::Ins) log->OnCallShowRewardedVideoAds(location);
  if (IsRewardVideoAvailable()) {
    // The spacing is measured from the moment of showing, not from the close.
    lastTimeShowReward = NowGame();
    isAdsLeaveApp = true;
    // Set before Show, so that a display failure raised inside the call can clear it.
    rewardedAnswerDue_ = true;
    // Net() cannot be null here, since IsRewardVideoAvailable has just tested it.
    Net()->Show(Format::Rewarded, curIdSetting.REWARD_ID_MEDIATION, location);
    return;
  }
  // Nothing is ready: a load is started for a later request, and this one is answered false within
  // the same call rather than a frame later.
  LoadRewarded();
  triggerCompleteMethod = false;
  auto done = std::exchange(OnCompleteMethod, nullptr);
  if (done) done(false);
}

void AdManager::ShowFull(const std::string& location, std::function<void(bool)> callback) {
  if (IsOffAds()) {
    if (callback) callback(false);
    return;
  }
  if (fullAnswerDue_) {
    Engine::Log::Infof("AdManager: interstitial at {} refused, the one for {} is on screen", location, curInterLocation);
    if (callback) callback(false);
    return;
  }
  // Stored after the refusal above, so a refused request cannot displace the callback of the
  // interstitial on screen.
  OnFullClosed = std::move(callback);
  if (isAdsInited) {
    curInterLocation = location;
    if (auto* log = LogEventManager::Ins) log->OnCallShowInterstitialAds(location);
    if (CanShowFull() && HaveShowFull()) {
      isAdsLeaveApp = true;
      // The spacing starts at the show call, so an interstitial that then fails to display still
      // delays the next one.
      lastTimeShowFull = NowGame();
      fullAnswerDue_ = true;
      Net()->Show(Format::Interstitial, curIdSetting.FULL_ID_MEDIATION, location);
      return;
    }
  }
  // Reached when the network has not started, the spacing has not passed or none is loaded. Taking
  // the callback out first lets it call ShowFull again without its new callback being wiped.
  auto done = std::exchange(OnFullClosed, nullptr);
  if (done) done(false);
}

void AdManager::ShowAppOpen(const std::string& location, std::function<void()> callback) {
  if (IsOffAds() && callback) {
    callback();
    callback = nullptr;  // answered; it is not called a second time
  }
  OnAOAClosed = std::move(callback);
  curAOALocation = location;
  if (auto* log = LogEventManager::Ins) log->OnCallShowAOA(location);
  auto* net = Net();
  if (net && net->IsReady(Format::AppOpen, curIdSetting.AOA_ID_MEDIATION)) {
    isShowingAd = true;
    net->Show(Format::AppOpen, curIdSetting.AOA_ID_MEDIATION, location);
    // Makes the next return that passes the time test use up this flag instead of showing another
    // app-open advertisement.
    isAdsLeaveApp = true;
    return;
  }
  auto done = std::exchange(OnAOAClosed, nullptr);
  if (done) done();
}

void AdManager::ShowBanner() {
  if (!curSetting.IsShowBanner) {
    Engine::Log::Info("Can't Show Banner");
    return;
  }
  if (LogData.BannerClickNum >= curSetting.MaxClickBanner) {
    Engine::Log::Info("Can't Request Banner");
    return;
  }
  bannerLoaded = false;
  Engine::Log::Info("ShowBanner");
  if (auto* net = Net()) net->ShowBanner(curIdSetting.BANNER_ID_MEDIATION);
}

void AdManager::HideBanner() {
  if (auto* net = Net()) net->HideBanner(curIdSetting.BANNER_ID_MEDIATION);
}

void AdManager::MoveBanner(BannerPos pos) {
  if (auto* net = Net()) net->SetBannerAnchor(curIdSetting.BANNER_ID_MEDIATION, static_cast<Engine::Ads::Anchor>(pos));
}

void AdManager::ShowMREC(const std::string& placement) {
  if (IsOffAds()) return;
  Engine::Log::Info("Mrec Showed");
  // Kept for the click handler, which reports the click under this placement.
  curMrecPlacement_ = placement;
  if (auto* net = Net()) net->ShowMRec(curIdSetting.MREC_ID_MEDIATION);
  if (auto* log = LogEventManager::Ins) log->OnCallShowMrecAds(placement);
}

void AdManager::HideMREC() {
  if (auto* net = Net()) net->HideMRec(curIdSetting.MREC_ID_MEDIATION);
}
