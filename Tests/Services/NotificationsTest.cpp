// The notification service: the pending list in the data folder (kept across processes, private,
// a damaged one rebuilt), and the desktop's notification service on a private session bus that
// the test starts, with a stand-in notification server on it that records what it is asked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Services/Notifications.h"
#include "Tests/Support/ErrorLines.h"

namespace fs = std::filesystem;
using Engine::Notifications::DesktopService;
using Engine::Notifications::Recorder;
using Engine::Notifications::Request;

namespace {

class NotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs apart. The folder is removed first in
    // case an earlier process with the same id left one behind.
    dir_ = fs::temp_directory_path() / ("headroom-notify-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Some tests provoke error lines on purpose. Quiet does not stop the sinks, so the tests can
    // still collect what was logged. TearDown must turn it off again, as it is global.
    Engine::Log::SetQuiet(true);
  }
  void TearDown() override {
    Engine::Log::SetQuiet(false);
    Engine::Clock::UseSystem();
    fs::remove_all(dir_);
  }
  fs::path File() const { return dir_ / Engine::Notifications::kPendingFile; }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // recorder reads it. Binary mode keeps bytes such as a leading zero as they are.
  void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary | std::ios::trunc) << text; }
  // Ids in list order, so a duplicate or a moved entry shows up in a comparison.
  static std::vector<int32_t> Ids(const Recorder& r) {
    std::vector<int32_t> ids;
    for (const auto& p : r.Pending()) ids.push_back(p.id);
    return ids;
  }
  fs::path dir_;
};

// Only id, time and text vary. The fixed channel, title, icons and intent are what the tests look
// for after a reload or on the bus.
Request Reminder(int32_t id, int64_t time, std::string text = "come back") {
  return {id, "default_channel", "Headroom", std::move(text), time, "iconsmall_1", "iconlarge_2", "offline_reward"};
}

}  // namespace

// A second Send with id 2001 overwrites the first in place: the list stays 2001, 1000 and does not
// become 1000, 2001. The recorder is destroyed before the file is checked, and a new one stands
// for the next process.
TEST_F(NotificationsTest, ThePendingListOutlivesTheProcessPrivatelyAndASameIdReplaces) {
  {
    Recorder r(dir_);
    r.Send(Reminder(2001, 1000));
    r.Send(Reminder(1000, 5000, "daily"));
    r.Send(Reminder(2001, 2000, "newer"));
    EXPECT_EQ(Ids(r), (std::vector<int32_t>{2001, 1000}));
  }
  struct stat st {};
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Installed after the writes, so it collects only what reading the list back logs, which must be
  // nothing.
  TestSupport::ErrorLines errors;
  Recorder again(dir_);
  ASSERT_EQ(Ids(again), (std::vector<int32_t>{2001, 1000}));
  const Request& first = again.Pending()[0];
  EXPECT_EQ(first.time, 2000);
  EXPECT_EQ(first.text, "newer");
  EXPECT_EQ(first.channel, "default_channel");
  EXPECT_EQ(first.title, "Headroom");
  EXPECT_EQ(first.smallIcon, "iconsmall_1");
  EXPECT_EQ(first.largeIcon, "iconlarge_2");
  EXPECT_EQ(first.intent, "offline_reward");
  // Comes after the checks through first, which refers into the list emptied here.
  again.CancelAll();
  EXPECT_TRUE(Recorder(dir_).Pending().empty());
  EXPECT_TRUE(errors.lines.empty());
}

// Damage to the whole file gives an empty list, while one bad entry is dropped alone and its good
// neighbour 1001 is kept. Either way there is exactly one error line naming the file.
TEST_F(NotificationsTest, ADamagedListGivesAnErrorLineAndIsRebuilt) {
  // Has no channel, icons or intent, so an entry is valid with just id, title, text and time.
  const std::string good = R"({"id":1001,"title":"Headroom","text":"daily","time":86400})";
  struct Case {
    const char* name;
    std::string text;
    std::vector<int32_t> kept;
  };
  // The binary text is built with its length, 10, because the zero byte at its start would
  // otherwise end the string. 4294967296 is 2 to the 32nd: cut to 32 bits it would pass as id 0,
  // so the range must be checked before narrowing.
  const std::vector<Case> cases = {
      {"not_json", "{\"pending\":[{\"id\":1", {}},
      {"binary", std::string("\x00\xff\x10pending", 10), {}},
      {"no_list", R"({"pending":3})", {}},
      {"an_array", "[]", {}},
      {"entry_with_a_text_id", R"({"pending":[{"id":"x","title":"a","text":"b","time":1},)" + good + "]}", {1001}},
      {"entry_without_time", R"({"pending":[{"id":2,"title":"a","text":"b"},)" + good + "]}", {1001}},
      {"id_beyond_32_bits", R"({"pending":[{"id":4294967296,"title":"a","text":"b","time":1},)" + good + "]}", {1001}},
      {"negative_time", R"({"pending":[{"id":3,"title":"a","text":"b","time":-5},)" + good + "]}", {1001}},
      {"entry_not_an_object", R"({"pending":[7,)" + good + "]}", {1001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.text);
    TestSupport::ErrorLines errors;
    Recorder r(dir_);
    EXPECT_EQ(Ids(r), c.kept);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("notifications.json"), std::string::npos) << errors.lines[0];
    // Rebuilt: the next start reads it without a word.
    TestSupport::ErrorLines later;
    // Reads the file that the first recorder has rewritten: the same entries must come back, now
    // without an error.
    EXPECT_EQ(Ids(Recorder(dir_)), c.kept);
    EXPECT_TRUE(later.lines.empty()) << later.lines.front();
  }
}

// The reminder is 1000 seconds overdue (9000 against a clock of 10000), yet Pump leaves it in the
// list.
TEST_F(NotificationsTest, TheRecorderShowsNothingWhenItsTimeComes) {
  Engine::Clock::Set(std::chrono::system_clock::time_point(std::chrono::seconds(10000)), 0);
  Recorder r(dir_);
  r.Send(Reminder(2001, 9000));
  r.Pump();
  EXPECT_EQ(Ids(r), (std::vector<int32_t>{2001})) << "headless runs record only";
}

// ---- the desktop ---------------------------------------------------------------------------------

namespace {

// A private session bus: dbus-daemon started for the test, stopped with it.
class PrivateBus {
 public:
  // The daemon prints its address on standard output, which is the pipe here. If the pipe, the
  // fork or the program fails, the address stays empty, and the tests assert on that before they
  // use the bus.
  PrivateBus() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    // The child must leave through _exit if the program cannot be started, so that it never runs
    // the test program's exit handlers or the remaining tests.
    if (pid_ == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      if (int devnull = ::open("/dev/null", O_WRONLY); devnull >= 0) ::dup2(devnull, 2);  // its warnings
      ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // Reads byte by byte up to the newline. The parent has closed its own write end above;
    // otherwise a daemon that failed to start would never give an end of file and this loop would
    // hang.
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(fds[0]);
  }
  ~PrivateBus() {
    // pid_ is -1 when the pipe or the fork failed, and kill with -1 would signal every process the
    // user may signal. Waiting afterwards reaps the child.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// Stands in for the desktop's notification daemon: owns the well-known name and records calls.
class FakeServer {
 public:
  // The defaults reveal missing data: an urgency of 255 means that the hint never came.
  struct Shown {
    std::string app, icon, summary, body, intent, largeIcon;
    uint32_t replaces = 0;
    int32_t timeout = 0;
    uint8_t urgency = 255;
  };

  // Each step runs only if the ones before it succeeded, and ok_ keeps the outcome. The name is
  // requested last, so that whoever finds it also finds the object with its methods.
  explicit FakeServer(const std::string& address) {
    int r = sd_bus_new(&bus_);
    if (r >= 0) r = sd_bus_set_address(bus_, address.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus_, 1);
    if (r >= 0) r = sd_bus_start(bus_);
    if (r >= 0) r = sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications",
                                             "org.freedesktop.Notifications", kVtable, this);
    if (r >= 0) r = sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0);
    ok_ = r >= 0;
    // From here on this thread alone drives the connection, as sd-bus connections must not be used
    // by two threads at once. The inner loop handles everything queued; the wait is at most 20 ms,
    // which bounds how long stop_ goes unnoticed.
    thread_ = std::thread([this] {
      while (!stop_) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        sd_bus_wait(bus_, 20000);
      }
    });
  }
  // The order matters: the thread must have ended before the connection it uses is released.
  ~FakeServer() {
    stop_ = true;
    thread_.join();
    sd_bus_flush_close_unref(bus_);
  }
  bool Ok() const { return ok_; }
  // Returns a copy made under the lock, since the server thread may append at any moment.
  std::vector<Shown> Notified() {
    std::lock_guard<std::mutex> l(m_);
    return shown_;
  }
  std::vector<uint32_t> Closed() {
    std::lock_guard<std::mutex> l(m_);
    return closed_;
  }

 private:
  // Reads the arguments strictly in the order of the signature susssasa{sv}i. Strings read from a
  // message live only as long as the message, so they are copied into Shown. A negative return
  // makes sd-bus answer the caller with an error.
  static int Notify(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<FakeServer*>(userdata);
    Shown s;
    const char *app, *icon, *summary, *body;
    int r = sd_bus_message_read(m, "susss", &app, &s.replaces, &icon, &summary, &body);
    if (r < 0) return r;
    s.app = app, s.icon = icon, s.summary = summary, s.body = body;
    if ((r = sd_bus_message_skip(m, "as")) < 0) return r;
    if ((r = sd_bus_message_enter_container(m, 'a', "{sv}")) < 0) return r;
    // Gives 1 for each hint and 0 at the end of the array; a negative value ends the loop too and
    // is returned after it.
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
      const char* key;
      if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
      const std::string k = key;
      if (k == "urgency") {
        r = sd_bus_message_read(m, "v", "y", &s.urgency);
      } else if (k == "x-headroom-intent" || k == "x-headroom-large-icon") {
        const char* v;
        r = sd_bus_message_read(m, "v", "s", &v);
        (k == "x-headroom-intent" ? s.intent : s.largeIcon) = v;
      } else {
        // An unknown hint must still be consumed, or leaving its container would fail.
        r = sd_bus_message_skip(m, "v");
      }
      if (r < 0) return r;
      if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    if ((r = sd_bus_message_read(m, "i", &s.timeout)) < 0) return r;
    uint32_t id;
    {
      std::lock_guard<std::mutex> l(self->m_);
      self->shown_.push_back(s);
      // A call that replaces keeps its id; a new one counts up from 40, so the first notification
      // gets 41. The lock ends before the reply is sent.
      id = s.replaces ? s.replaces : ++self->next_;
    }
    return sd_bus_reply_method_return(m, "u", id);
  }
  // Only records the id; whether such a notification was ever shown is not checked.
  static int Close(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<FakeServer*>(userdata);
    uint32_t id = 0;
    int r = sd_bus_message_read(m, "u", &id);
    if (r < 0) return r;
    {
      std::lock_guard<std::mutex> l(self->m_);
      self->closed_.push_back(id);
    }
    return sd_bus_reply_method_return(m, "");
  }
  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &FakeServer::Notify, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("CloseNotification", "u", "", &FakeServer::Close, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};

  sd_bus* bus_ = nullptr;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Guards shown_, closed_ and next_, which the server thread changes while the test reads the
  // lists.
  std::mutex m_;
  std::vector<Shown> shown_;
  std::vector<uint32_t> closed_;
  uint32_t next_ = 40;
};

// Pumps the service until `done` holds (true) or two seconds pass (false).
template <class F>
bool PumpUntil(DesktopService& s, F done) {
  // 200 rounds of 10 ms make the two seconds. The last check after the loop catches what the
  // server thread did during the final sleep.
  for (int i = 0; i < 200; ++i) {
    s.Pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

}  // namespace

// Follows one due reminder through its life on the desktop: shown, replaced under the same
// identifier, withdrawn. A second one, an hour ahead, must never appear.
TEST_F(NotificationsTest, TheDesktopShowsWhatHasComeDueAndWithdrawsItOnCancel) {
  // Declared before the server and the service, so it is destroyed last and both can still
  // disconnect from a running bus.
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon (package dbus-daemon) did not start";
  FakeServer server(bus.Address());
  ASSERT_TRUE(server.Ok());
  Engine::Clock::Set(std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)), 0);
  TestSupport::ErrorLines errors;

  DesktopService desktop(dir_, "Headroom", bus.Address());
  ASSERT_TRUE(desktop.Connected());
  desktop.Send(Reminder(2001, 1'800'000'000 + 3600, "later"));
  desktop.Send(Reminder(1000, 1'800'000'000 - 1, "due"));
  // Waits on the service and not on the server: the server records the call first, and the service
  // knows the id only once the reply has arrived.
  ASSERT_TRUE(PumpUntil(desktop, [&] { return !desktop.Shown().empty(); }));

  const auto shown = server.Notified();
  ASSERT_EQ(shown.size(), 1u) << "only what has come due";
  EXPECT_EQ(shown[0].app, "Headroom");
  EXPECT_EQ(shown[0].summary, "Headroom");
  EXPECT_EQ(shown[0].body, "due");
  EXPECT_EQ(shown[0].icon, "iconsmall_1");
  EXPECT_EQ(shown[0].largeIcon, "iconlarge_2");
  EXPECT_EQ(shown[0].intent, "offline_reward");
  EXPECT_EQ(shown[0].urgency, 1);
  EXPECT_EQ(shown[0].replaces, 0u);
  EXPECT_EQ(shown[0].timeout, -1);
  // Pairs the reminder's own id with the one the server gave, which replacing and closing need
  // later.
  EXPECT_EQ(desktop.Shown(), (std::vector<std::pair<int32_t, uint32_t>>{{1000, 41}}));
  EXPECT_EQ(Ids(desktop), (std::vector<int32_t>{2001}));
  EXPECT_EQ(Ids(Recorder(dir_)), (std::vector<int32_t>{2001})) << "the stored list follows";

  // The same identifier again replaces the one on the desktop.
  desktop.Send(Reminder(1000, 1'800'000'000 - 1, "again"));
  // The server's second record alone is not enough; Waiting at 0 means the reply has been handled
  // as well.
  ASSERT_TRUE(PumpUntil(desktop, [&] { return server.Notified().size() == 2 && desktop.Waiting() == 0; }));
  EXPECT_EQ(server.Notified()[1].replaces, 41u);

  desktop.CancelAll();
  ASSERT_TRUE(PumpUntil(desktop, [&] { return !server.Closed().empty() && desktop.Waiting() == 0; }));
  EXPECT_EQ(server.Closed(), (std::vector<uint32_t>{41}));
  EXPECT_TRUE(desktop.Pending().empty());
  EXPECT_TRUE(desktop.Shown().empty());
  // Still two, so cancelling removed the later reminder without showing it.
  EXPECT_EQ(server.Notified().size(), 2u);
  EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

// Two degrees of absence. With a bus but no server, the due reminder is tried and leaves the list
// without being shown. With no bus at all, nothing is tried and the due reminder stays pending
// beside the older one.
TEST_F(NotificationsTest, WithoutANotificationServiceOrABusTheDesktopRecordsOnly) {
  Engine::Clock::Set(std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)), 0);
  std::vector<std::string> info;
  // The sink holds a reference to info, so it is removed below before the list is read and
  // destroyed.
  const int sink = Engine::Log::AddSink([&](Engine::Log::Level, std::string_view l) { info.emplace_back(l); });
  TestSupport::ErrorLines errors;
  {
    PrivateBus bus;  // a bus, and no notification daemon on it
    ASSERT_FALSE(bus.Address().empty());
    DesktopService desktop(dir_, "Headroom", bus.Address());
    ASSERT_TRUE(desktop.Connected());
    desktop.Send(Reminder(2001, 1'800'000'000 + 3600));
    desktop.Send(Reminder(1000, 1'800'000'000 - 1));
    ASSERT_TRUE(PumpUntil(desktop, [&] { return desktop.Pending().size() == 1 && desktop.Waiting() == 0; }));
    EXPECT_TRUE(desktop.Shown().empty());
    EXPECT_EQ(Ids(desktop), (std::vector<int32_t>{2001}));
  }
  {
    // A socket path that does not exist, in the same folder, so the reminder 2001 from the block
    // above is read again.
    DesktopService desktop(dir_, "Headroom", "unix:path=" + (dir_ / "no-bus-here").string());
    EXPECT_FALSE(desktop.Connected());
    EXPECT_EQ(Ids(desktop), (std::vector<int32_t>{2001})) << "what the last run left is still read";
    desktop.Send(Reminder(1001, 1'800'000'000 - 1));
    desktop.Pump();
    EXPECT_EQ(Ids(desktop), (std::vector<int32_t>{2001, 1001}));
  }
  Engine::Log::RemoveSink(sink);
  auto said = [&](const char* text) {
    return std::any_of(info.begin(), info.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(said("no notification service on the session bus"));
  EXPECT_TRUE(said("no session bus"));
  // A missing bus or server is an ordinary state: it is mentioned in the log but never as an
  // error.
  EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}
