// The reminders: what leaving the game schedules (offline reminders from now, the daily reminder
// on the next three days), what a cold start cancels, the configuration entries they follow, and
// the channel and permission asked at creation.
#include "Engine/Core/Clock.h"
#include "Engine/Services/Notifications.h"
#include "MobileNotifications/NotificationManager.h"
#include "Tests/RemoteConfig/ServiceLayerFixture.h"

namespace {

// Turns a table's time into Unix seconds, the unit of a pending reminder's time.
// "2026-03-02T21:00:00+07:00" is the instant 14:00 UTC. A string that does not parse records a
// failure and gives 0, so the caller goes on.
int64_t At(const std::string& iso) {
  auto t = Engine::Clock::ParseIso8601(iso);
  EXPECT_TRUE(t.has_value()) << iso;
  return t ? std::chrono::duration_cast<std::chrono::seconds>(t->first.time_since_epoch()).count() : 0;
}

// Sets both the instant and the second half of the parse result, so that 19:30 means local time in
// the zone of the string. The ASSERT leaves only this helper: after a bad string the test
// continues with the clock as it was.
void SetClock(const std::string& iso) {
  auto t = Engine::Clock::ParseIso8601(iso);
  ASSERT_TRUE(t.has_value()) << iso;
  Engine::Clock::Set(t->first, t->second);
}

class NotificationManagerTest : public ServiceLayerFixture {
 protected:
  // The base goes first because dir belongs to it. Instance is static and outlives a test; a
  // pointer left there would make the next manager a second copy, which destroys itself.
  void SetUp() override {
    ServiceLayerFixture::SetUp();
    NotificationManager::Instance = nullptr;
    std::filesystem::create_directories(dir / "data");
  }
  void TearDown() override {
    NotificationManager::Instance = nullptr;
    ServiceLayerFixture::TearDown();
    // Without this the fixed time of one test would carry over into the next.
    Engine::Clock::UseSystem();
  }

  // The hub owns the recorder, so the returned pointer is borrowed and must not be used after the
  // next SetNotifications. Each recorder reads the same data folder, so it starts with whatever
  // the one before it left pending.
  Engine::Notifications::Recorder* InstallRecorder() {
    auto r = std::make_unique<Engine::Notifications::Recorder>(dir / "data");
    auto* raw = r.get();
    ServiceHub::SetNotifications(std::move(r));
    return raw;
  }

  /// A manager as the loading scene lays it out, after its first frame.
  static NotificationManager* Make(std::vector<FireTime> fireTimes = {{19, 30}}, bool enabled = true, bool withConfig = true) {
    // Created inactive so that the configuration is in place before SetActive lets the component
    // run. With withConfig false the other two arguments have no effect.
    auto* go = Engine::GameObject::CreateInactive("NotificationManager");
    auto* n = go->AddComponent<NotificationManager>();
    if (withConfig) {
      n->config = std::make_shared<NotificationConfig>();
      n->config->enableNotification = enabled;
      n->config->fireTimes = std::move(fireTimes);
    }
    go->SetActive(true);
    Frames(1);
    return n;
  }

  // Keeps the order of the pending list, so comparing two schedules checks order as well as ids
  // and times.
  static std::vector<std::pair<int32_t, int64_t>> Schedule(const Engine::Notifications::Service& s) {
    std::vector<std::pair<int32_t, int64_t>> v;
    for (const auto& r : s.Pending()) v.emplace_back(r.id, r.time);
    return v;
  }
};

// One way of leaving the game. The expected list is in scheduling order: the offline reminders
// first, then three days for each fire time.
struct LeaveCase {
  const char* name;
  const char* now;
  // The step between offline reminders: 120 from 21:00 gives 23:00, 01:00 and 03:00.
  double minutes;
  std::vector<FireTime> fireTimes;
  std::vector<std::pair<int32_t, const char*>> expected;  // id, fire time
};

}  // namespace

// Daily ids run from 1000, three to a fire time, so the second one (8:15) takes 1003 to 1005. A
// fire time still ahead today starts today: at 07:00, 19:30 is the same evening. One that is past
// or equal to now starts tomorrow, across the year's end too.
TEST_F(NotificationManagerTest, LeavingSchedulesTheOfflineAndDailyRemindersAtTheirTimes) {
  const std::vector<LeaveCase> cases = {
      {"pause_at_21_00", "2026-03-02T21:00:00+07:00", 120, {{19, 30}},
       {{2001, "2026-03-02T23:00:00+07:00"}, {2002, "2026-03-03T01:00:00+07:00"}, {2003, "2026-03-03T03:00:00+07:00"},
        {1000, "2026-03-03T19:30:00+07:00"}, {1001, "2026-03-04T19:30:00+07:00"}, {1002, "2026-03-05T19:30:00+07:00"}}},
      {"two_fire_times_the_second_from_1003", "2026-03-02T21:00:00+07:00", 120, {{19, 30}, {8, 15}},
       {{2001, "2026-03-02T23:00:00+07:00"}, {2002, "2026-03-03T01:00:00+07:00"}, {2003, "2026-03-03T03:00:00+07:00"},
        {1000, "2026-03-03T19:30:00+07:00"}, {1001, "2026-03-04T19:30:00+07:00"}, {1002, "2026-03-05T19:30:00+07:00"},
        {1003, "2026-03-03T08:15:00+07:00"}, {1004, "2026-03-04T08:15:00+07:00"}, {1005, "2026-03-05T08:15:00+07:00"}}},
      {"fire_time_later_today_starts_today", "2026-03-02T07:00:00-05:00", 90, {{19, 30}},
       {{2001, "2026-03-02T08:30:00-05:00"}, {2002, "2026-03-02T10:00:00-05:00"}, {2003, "2026-03-02T11:30:00-05:00"},
        {1000, "2026-03-02T19:30:00-05:00"}, {1001, "2026-03-03T19:30:00-05:00"}, {1002, "2026-03-04T19:30:00-05:00"}}},
      {"fire_time_equal_to_now_starts_tomorrow", "2026-12-31T19:30:00Z", 120, {{19, 30}},
       {{2001, "2026-12-31T21:30:00Z"}, {2002, "2026-12-31T23:30:00Z"}, {2003, "2027-01-01T01:30:00Z"},
        {1000, "2027-01-01T19:30:00Z"}, {1001, "2027-01-02T19:30:00Z"}, {1002, "2027-01-03T19:30:00Z"}}},
      {"no_fire_time_no_daily_reminder", "2026-03-02T21:00:00+07:00", 120, {},
       {{2001, "2026-03-02T23:00:00+07:00"}, {2002, "2026-03-03T01:00:00+07:00"}, {2003, "2026-03-03T03:00:00+07:00"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Runtime::Reset();
    // Cleared for each case, or the manager made below would find the last case's one and remove
    // itself.
    NotificationManager::Instance = nullptr;
    SetClock(c.now);
    auto* recorder = InstallRecorder();
    NotificationManager* n = Make(c.fireTimes);
    // Set after Make and before the pause, because the pause is what computes the times from it.
    n->miniteShowOfflineRW = c.minutes;
    Engine::Application::SendPause(true);
    std::vector<std::pair<int32_t, int64_t>> expected;
    for (const auto& [id, at] : c.expected) expected.emplace_back(id, At(at));
    EXPECT_EQ(Schedule(*recorder), expected);
    for (const auto& r : recorder->Pending()) {
      EXPECT_EQ(r.title, "Headroom");
      EXPECT_EQ(r.channel, "default_channel");
      // The id alone tells the two kinds apart: 2001 to 2003 lie above ID_OFFLINE, 1000 to 1005 do
      // not.
      EXPECT_EQ(r.text, r.id > NotificationManager::ID_OFFLINE ? NotificationManager::kOfflineText
                                                                : NotificationManager::kDailyText);
      EXPECT_EQ(r.intent, r.id > NotificationManager::ID_OFFLINE ? "offline_reward" : "daily_reward");
      // Which of the three icons is used is left open, so any of them passes.
      EXPECT_TRUE(r.smallIcon == "iconsmall_0" || r.smallIcon == "iconsmall_1" || r.smallIcon == "iconsmall_2") << r.smallIcon;
      EXPECT_TRUE(r.largeIcon == "iconlarge_0" || r.largeIcon == "iconlarge_1" || r.largeIcon == "iconlarge_2") << r.largeIcon;
    }
    // Resuming keeps them; leaving again replaces the whole set from the new now.
    Engine::Application::SendPause(false);
    EXPECT_EQ(Schedule(*recorder), expected);
    Frames(90);
    Engine::Application::SendPause(true);
    // The size is asserted first because the next line indexes the list. Ninety frames are 1.5
    // seconds, and times are whole seconds, so the first reminder moves by 1.
    ASSERT_EQ(recorder->Pending().size(), expected.size());
    EXPECT_EQ(recorder->Pending()[0].time, expected[0].second + 1) << "a second and a half later";
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Two runs of the game in one process: the first quits and leaves reminders on disk, the second
// starts on the same data folder.
TEST_F(NotificationManagerTest, QuittingSchedulesAndAColdStartCancelsWhatAnEarlierRunLeft) {
  SetClock("2026-03-02T21:00:00+07:00");
  InstallRecorder();
  Make();
  EXPECT_TRUE(ServiceHub::Notifications()->Pending().empty());
  Engine::Loop::Shutdown();
  // Six are three offline reminders and three days of the one default fire time.
  ASSERT_EQ(ServiceHub::Notifications()->Pending().size(), 6u) << "the quit scheduled them";

  // The next process: the list is read back from the data folder, and the first frame clears it.
  NotificationManager::Instance = nullptr;
  auto* next = InstallRecorder();
  ASSERT_EQ(next->Pending().size(), 6u);
  Make();
  EXPECT_TRUE(next->Pending().empty());
  // A fresh recorder reads the file itself, which shows that the cancel reached the disk and not
  // only the list in memory.
  EXPECT_TRUE(Engine::Notifications::Recorder(dir / "data").Pending().empty()) << "the stored list is cleared too";
}

// A manager that has no configuration, or a disabled one, must leave the pending list alone in
// both directions. The foreign reminder with id 7 shows it: it would vanish on a cancel and gain
// company on a schedule.
TEST_F(NotificationManagerTest, WithoutConfigOrDisabledNothingIsCancelledOrScheduled) {
  struct Case {
    const char* name;
    bool withConfig, enabled;
  };
  for (const Case& c : {Case{"no_config", false, true}, Case{"disabled", true, false}}) {
    SCOPED_TRACE(c.name);
    Engine::Runtime::Reset();
    NotificationManager::Instance = nullptr;
    SetClock("2026-03-02T21:00:00+07:00");
    Engine::Notifications::Recorder* recorder = InstallRecorder();
    // The second case reads the folder of the first, so its leftover is dropped before the marker
    // is sent.
    recorder->CancelAll();
    recorder->Send({7, "default_channel", "t", "left from before", 100, "", "", ""});
    Make({{19, 30}}, c.enabled, c.withConfig);
    EXPECT_EQ(Schedule(*recorder), (std::vector<std::pair<int32_t, int64_t>>{{7, 100}})) << "not cancelled at start";
    // Both ways of leaving are tried, the pause and the quit, as either one schedules when
    // reminders are enabled.
    Engine::Application::SendPause(true);
    Engine::Loop::Shutdown();
    EXPECT_EQ(Schedule(*recorder), (std::vector<std::pair<int32_t, int64_t>>{{7, 100}})) << "nothing scheduled";
  }
}

// The two entries are read independently: a bad time still lets 45 minutes through, and bad
// minutes still let 8:00 through. An hour or minute out of range becomes 0 on its own without an
// error, so 24:10 gives 0:10 and 12:60 gives 12:00. Text that is not two numbers around one colon
// keeps the whole fire time and logs an error.
TEST_F(NotificationManagerTest, ConfigurationGivesTheOfflineMinutesAndTheDailyTime) {
  struct Case {
    const char* name;
    const char* minutes;
    const char* time;
    double expectMinutes;
    int expectHour, expectMinute;
    // Whether an error line is expected; the number of lines is not checked.
    bool error;
  };
  const std::vector<Case> cases = {
      {"plain", "90", "19:30", 90, 19, 30, false},
      {"without_leading_zeros", "120", "7:5", 120, 7, 5, false},
      {"hour_out_of_range", "120", "24:10", 120, 0, 10, false},
      {"minute_out_of_range", "120", "12:60", 120, 12, 0, false},
      {"negative_hour", "120", "-1:30", 120, 0, 30, false},
      {"not_a_time_keeps_the_fire_time", "45", "ab:10", 45, 20, 15, true},
      {"no_colon_keeps_the_fire_time", "45", "1930", 45, 20, 15, true},
      {"two_colons_keeps_the_fire_time", "45", "1:2:3", 45, 20, 15, true},
      {"bad_minutes_keep_120", "soon", "8:00", 120, 8, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Runtime::Reset();
    ClearInstances();
    NotificationManager::Instance = nullptr;
    errors.clear();
    auto entries = PlainEntries();
    entries[NotificationManager::kEntryOfflineMinutes].Data = c.minutes;
    entries[NotificationManager::kEntryDailyTime].Data = c.time;
    MakeCompleteManager(entries);
    InstallRecorder();
    // 20:15 appears in no entry, so finding it afterwards proves that the fire time was kept and
    // not parsed.
    NotificationManager* n = Make({{20, 15}});
    Frames(2);
    EXPECT_DOUBLE_EQ(n->miniteShowOfflineRW, c.expectMinutes);
    ASSERT_EQ(n->config->fireTimes.size(), 1u);
    EXPECT_EQ(n->config->fireTimes[0].hour, c.expectHour);
    EXPECT_EQ(n->config->fireTimes[0].minute, c.expectMinute);
    EXPECT_EQ(!errors.empty(), c.error);
  }
}

// The entry says 30 and the default is 120, so the value tells whether the manager has read the
// configuration yet.
TEST_F(NotificationManagerTest, TheConfigurationIsReadOnlyOnceItHasCome) {
  auto entries = PlainEntries();
  entries[NotificationManager::kEntryOfflineMinutes].Data = "30";
  RemoteConfigManager* rc = MakeManager(entries);
  InstallRecorder();
  NotificationManager* n = Make();
  Frames(5);
  EXPECT_DOUBLE_EQ(n->miniteShowOfflineRW, 120.0) << "cached values are not the fetched ones";
  // Marks the fetch as complete by hand; the manager must notice within the next two frames.
  rc->IsFetchComplete(true);
  Frames(2);
  EXPECT_DOUBLE_EQ(n->miniteShowOfflineRW, 30.0);
}

namespace {
// A phone's service: an SDK level and a permission that may be refused.
class PhoneService : public Engine::Notifications::Recorder {
 public:
  // Passes the folder on to Recorder, so channels and the pending list work as usual; only the
  // level and the permission answer are fixed by the test.
  PhoneService(std::filesystem::path dir, int level, bool granted) : Recorder(std::move(dir)), level_(level), granted_(granted) {}
  int SdkLevel() const override { return level_; }
  bool PermissionGranted(const std::string& p) override {
    asked.push_back(p);
    return granted_;
  }
  // Only notes the request. The answer of PermissionGranted stays the same afterwards.
  void RequestPermission(const std::string& p) override { requested.push_back(p); }
  std::vector<std::string> asked, requested;

 private:
  int level_;
  bool granted_;
};
}  // namespace

// The permission is requested only when the level is at least 33 and it is not yet granted. Level
// 32 and the desktop's 0 ask nothing even though the permission reads as refused.
TEST_F(NotificationManagerTest, CreationRegistersTheChannelAndAsksThePermissionOnRecentPhones) {
  struct Case {
    const char* name;
    int level;
    bool granted;
    int requests;
  };
  for (const Case& c : {Case{"desktop", 0, false, 0}, Case{"android_13_refused", 33, false, 1},
                        Case{"android_13_granted", 33, true, 0}, Case{"android_12", 32, false, 0}}) {
    SCOPED_TRACE(c.name);
    Engine::Runtime::Reset();
    NotificationManager::Instance = nullptr;
    auto phone = std::make_unique<PhoneService>(dir / "data", c.level, c.granted);
    // Taken before the move, which leaves phone empty; the hub keeps the object alive for the rest
    // of the case.
    PhoneService* p = phone.get();
    ServiceHub::SetNotifications(std::move(phone));
    Make();
    EXPECT_EQ(NotificationManager::AndroidVersion(), c.level);
    EXPECT_EQ(static_cast<int>(p->requested.size()), c.requests);
    if (c.requests) {
      EXPECT_EQ(p->requested[0], "android.permission.POST_NOTIFICATIONS");
    }
    ASSERT_EQ(p->Channels().size(), 1u);
    EXPECT_EQ(p->Channels()[0].id, "default_channel");
    EXPECT_EQ(p->Channels()[0].name, "Game Notification");
    EXPECT_EQ(p->Channels()[0].description, "Game reminder notifications");
    EXPECT_EQ(p->Channels()[0].importance, 3);
    // A second copy destroys itself and asks nothing more.
    Engine::Weak<Engine::GameObject> copy = Engine::GameObject::Create("Copy");
    // The first manager is still in Instance, which is what marks this one as a copy. The weak
    // pointer turns false once the object is gone.
    copy->AddComponent<NotificationManager>();
    Frames(1);
    EXPECT_FALSE(copy);
    // Compared with the same count as before the copy: for the refused case a second request would
    // make it 2.
    EXPECT_EQ(static_cast<int>(p->requested.size()), c.requests);
  }
}
