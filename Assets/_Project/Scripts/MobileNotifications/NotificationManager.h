#pragma once
// NotificationManager — the reminders that call the player back, through the device's
// local-notification service (ServiceHub::Notifications). Whenever the player leaves — the game
// pauses (a minimised window, a phone app sent to the background) or quits — the whole set is
// replaced: three reminders that offline earnings wait (ids 2001..2003, miniteShowOfflineRW
// minutes apart from now) and, per fire time of the config, three days of the daily reminder
// at that time of day (ids from 1000, three per fire time). A cold start cancels them all;
// resuming from a pause does not. Configuration entry 34 gives the minutes between the offline
// reminders, entry 35 ("H:M") the first fire time.
//
// One per process: Awake publishes Instance, keeps the object across scene changes, registers
// the channel and asks for the permission where the platform has one; a second copy destroys
// its root object. Without `config`, or with it disabled, nothing is cancelled or scheduled.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

struct FireTime {
  int32_t hour = 0;
  int32_t minute = 0;
};

/// The reminders' settings, laid out with the game.
struct NotificationConfig {
  bool enableNotification = true;
  std::vector<FireTime> fireTimes;
  std::vector<std::string> notificationMessages;  // not used
};

class NotificationManager : public Engine::Component {
 public:
  static NotificationManager* Instance;

  static constexpr const char* ANDROID_CHANNEL_ID = "default_channel";
  static constexpr int32_t ID_DAILY = 1000;
  static constexpr int32_t ID_OFFLINE = 2000;
  static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";
  static constexpr const char* kOfflineText = "您的离线奖励已准备好!请立即回来领取 🎁";
  static constexpr const char* kDailyText = "Free Lucky Block is available! Enter and catch now 🔥";
  static constexpr int kEntryOfflineMinutes = 34;
  static constexpr int kEntryDailyTime = 35;

  std::shared_ptr<NotificationConfig> config;  // scene: without it nothing is scheduled
  int32_t numSmallIcon = 3;
  int32_t numLargeIcon = 3;
  double miniteShowOfflineRW = 120.0;          // minutes
  std::string productName = "Headroom";        // the notifications' title

  /// Cancels everything pending and schedules the offline and daily reminders (config enabled only).
  void ScheduleAll();
  void ScheduleOfflineReward();
  void ScheduleDailyNotifications();
  /// Today's local hour:minute:00, or the same time tomorrow when that is not later than now
  /// (whole seconds since 1970-01-01 UTC).
  static int64_t GetNextFireTime(int32_t hour, int32_t minute);
  /// Sends one reminder on the channel, with random icons, titled with the product name.
  void ScheduleNotification(int64_t fireTime, const std::string& message, int32_t id, const std::string& intent);
  void CancelAllNotifications();
  /// The platform's SDK level, 0 when there is none or it cannot be read.
  static int AndroidVersion();
  void InitializePlatform();
  /// Waits for the configuration, then takes entries 34 and 35.
  Engine::Routine Ie_GetRemoteValue();
  /// Entry 35's form: "H:M" with plain integers; an hour outside 0..23 or a minute outside 0..59
  /// becomes 0. False for any other text (the fire time is then kept).
  static bool ParseFireTime(const std::string& text, FireTime& out);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  bool Enabled() const { return config && config->enableNotification; }
  bool isDuplicate_ = false;
  bool askedPermission_ = false;
};
