/*
 * Replaces the device's pending reminders each time the player leaves the game. Awake settles
 * which instance survives and prepares the platform; Start clears old reminders and begins waiting
 * for remote settings. Pause and quit both lead to ScheduleAll, which cancels everything and then
 * computes offline and daily times from the current clock. Each reminder ends in
 * ScheduleNotification, which does nothing without a notification service. Remote values change
 * only the fields read at the next scheduling, so reminders already pending keep their times.
 */
#include "MobileNotifications/NotificationManager.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "ServiceHub.h"

NotificationManager* NotificationManager::Instance = nullptr;

namespace {
constexpr int64_t kDay = 24 * 60 * 60;
}  // namespace

void NotificationManager::Awake() {
  if (Instance && Instance != this) {
    Engine::Log::Info("NotificationManager: another instance exists; removing this one");
    // Destroying the object may not stop its remaining callbacks at once; the flag keeps Start,
    // pause and quit on this copy from touching the shared reminders.
    isDuplicate_ = true;
    Engine::GameObject::Destroy(transform()->root()->gameObject());
    return;
  }
  Instance = this;
  Engine::SceneManager::DontDestroyOnLoad(transform()->root()->gameObject());
  InitializePlatform();
}

void NotificationManager::Start() {
  if (isDuplicate_ || !Enabled()) return;
  StartCoroutine(Ie_GetRemoteValue());
  CancelAllNotifications();
}

void NotificationManager::OnDestroy() {
  // Only the published instance clears the pointer, so the end of a duplicate leaves the survivor
  // reachable.
  if (Instance == this) Instance = nullptr;
}

void NotificationManager::OnApplicationPause(bool paused) {
  if (paused && !isDuplicate_) ScheduleAll();
}

void NotificationManager::OnApplicationQuit() {
  if (!isDuplicate_) ScheduleAll();
}

int NotificationManager::AndroidVersion() {
  const auto* service = ServiceHub::Notifications();
  return service ? service->SdkLevel() : 0;
}

void NotificationManager::InitializePlatform() {
  auto* service = ServiceHub::Notifications();
  if (!service) return;
  // Android asks for notification permission at run time from SDK level 33 on. Without a readable
  // level AndroidVersion gives 0, and the request is skipped.
  if (AndroidVersion() > 32 && !askedPermission_ && !service->PermissionGranted(kPermission)) {
    askedPermission_ = true;  // a refusal is not asked again in this run
    service->RequestPermission(kPermission);
  }
  // Registered whether or not permission was granted; Android 8 and later drop notifications whose
  // channel does not exist.
  service->RegisterChannel({ANDROID_CHANNEL_ID, "Game Notification", "Game reminder notifications", 3});
}

// Accepts exactly one colon with an integer on each side. `out` is written only on success, and
// each part is checked by itself: "25:30" becomes 0:30, while "9:15:00" is refused.
bool NotificationManager::ParseFireTime(const std::string& text, FireTime& out) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return false;
  int32_t hour = 0, minute = 0;
  if (!RemoteConfigManager::ParseInt32Text(text.substr(0, colon), hour) ||
      !RemoteConfigManager::ParseInt32Text(text.substr(colon + 1), minute))
    return false;
  out.hour = hour >= 0 && hour <= 23 ? hour : 0;
  out.minute = minute >= 0 && minute <= 59 ? minute : 0;
  return true;
}

Engine::Routine NotificationManager::Ie_GetRemoteValue() {
  // Instance and fetch state are both polled, since the configuration manager may appear later
  // than this object.
  co_await Engine::WaitUntil{[] { return RemoteConfigManager::Ins && RemoteConfigManager::Ins->IsFetchComplete(); }};
  if (float minutes = 0.f; RemoteConfigManager::TryGetFloat(kEntryOfflineMinutes, minutes)) miniteShowOfflineRW = minutes;
  std::string text;
  if (!RemoteConfigManager::TryGetString(kEntryDailyTime, text) || !config) co_return;
  FireTime t;
  if (!ParseFireTime(text, t)) {
    Engine::Log::Errorf("notifications: configuration entry {} \"{}\" is no hour:minute; the daily reminder keeps its time",
                        kEntryDailyTime, RemoteConfigManager::ShownText(text));
    co_return;
  }
  // Only the first fire time is replaced; further ones stay as configured. An empty list gains its
  // first entry here.
  if (config->fireTimes.empty()) config->fireTimes.push_back(t);
  else config->fireTimes[0] = t;
}

void NotificationManager::ScheduleAll() {
  if (!Enabled()) return;
  // Cancelling first keeps repeated pauses from leaving reminders with outdated times.
  CancelAllNotifications();
  ScheduleOfflineReward();
  ScheduleDailyNotifications();
}

void NotificationManager::ScheduleOfflineReward() {
  const int64_t now = Engine::Clock::UnixSeconds();
  for (int32_t k = 1; k <= 3; ++k) {
    // Multiplied in double and rounded to whole seconds, so fractions of a minute count. At 120
    // minutes the offsets are 7200, 14400 and 21600 seconds; at 2.5 minutes the first is 150.
    const auto after = static_cast<int64_t>(std::llround(static_cast<double>(k) * miniteShowOfflineRW * 60.0));
    ScheduleNotification(now + after, kOfflineText, ID_OFFLINE + k, "offline_reward");
  }
}

void NotificationManager::ScheduleDailyNotifications() {
  if (!config || config->fireTimes.empty()) return;
  int32_t next = ID_DAILY;
  for (const FireTime& f : config->fireTimes) {
    const int64_t t = GetNextFireTime(f.hour, f.minute);
    for (int32_t d = 0; d < 3; ++d) ScheduleNotification(t + d * kDay, kDailyText, next + d, "daily_reward");
    // Each fire time takes a block of three ids: 1000 to 1002, then 1003 to 1005. Up to 333 fire
    // times stay clear of the offline ids, which start at 2001.
    next += 3;
  }
}

int64_t NotificationManager::GetNextFireTime(int32_t hour, int32_t minute) {
  const int64_t now = Engine::Clock::UnixSeconds();
  const Engine::Clock::LocalTime local = Engine::Clock::NowLocal();
  // Subtracting the local time of day from now gives local midnight as a UTC timestamp. At
  // 15:30:20 that is 55820 seconds back; 20:00 is then still ahead today, while 09:00 has passed
  // and moves to tomorrow.
  const int64_t midnight = now - (local.hour * 3600 + local.minute * 60 + local.second);
  const int64_t today = midnight + hour * 3600 + minute * 60;
  // A time equal to now counts as passed and moves on by a day.
  return today > now ? today : today + kDay;
}

void NotificationManager::ScheduleNotification(int64_t fireTime, const std::string& message, int32_t id,
                                               const std::string& intent) {
  auto* service = ServiceHub::Notifications();
  if (!service) return;
  Engine::Notifications::Request r;
  r.id = id;
  r.channel = ANDROID_CHANNEL_ID;
  r.title = productName;
  r.text = message;
  r.time = fireTime;
  // The lower limit of 1 keeps the random range from being empty or reversed when an icon count is
  // zero or negative.
  r.smallIcon = "iconsmall_" + std::to_string(Engine::Random::Range(0, std::max(numSmallIcon, 1)));
  r.largeIcon = "iconlarge_" + std::to_string(Engine::Random::Range(0, std::max(numLargeIcon, 1)));
  r.intent = intent;
  service->Send(r);
  Engine::Log::Infof("notifications: reminder {} ({}) at {}", id, intent,
                     Engine::Clock::ToRoundTrip(std::chrono::system_clock::time_point(std::chrono::seconds(fireTime))));
}

void NotificationManager::CancelAllNotifications() {
  if (auto* service = ServiceHub::Notifications()) service->CancelAll();
}
