// The advertising networks: the house network's simulation (latency, fill, play length, closing,
// views, settings file) and the scripted network's answers, event order and call record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Services/AdNetwork.h"
#include "Engine/Services/HouseAdNetwork.h"
#include "Engine/Services/ScriptedAdNetwork.h"

namespace {

using namespace Engine;
using namespace Engine::Ads;
using Engine::Ads::Screen;
using Outcome = ScriptedAdNetwork::ShowOutcome;

// All simulated time advances in steps of this length, so the tests leave margins of a frame or
// two around a deadline instead of checking the exact frame on which it falls.
constexpr double kAdFrame = 1.0 / 60;

// Everything a network raised, with the frame it was raised in.
struct AdEvent {
  // Number of the frame that was current when the event was raised. Tests compare these numbers to
  // prove that two events came out of the same Pump, or that one came strictly later.
  int64_t frame = 0;
  // Clock reading at the same moment, from which the fill test subtracts the time of the request
  // to get a load's latency.
  double at = 0;
  Format format = Format::Rewarded;
  std::string kind, unit;
  // Holds the error code for failures and the reward's amount for rewardReceived; the remaining
  // events store 0.
  int code = 0;
  // Stays default-constructed for initialized and loadFailed, which bring no AdInfo with them.
  AdInfo info;
};

// Turns a network's callbacks into one list in the order they were raised. The handlers capture
// this and are not removed again, so the network must not be pumped once its recorder is gone; the
// tests declare the recorder after the network and stop pumping before it leaves scope.
class AdRecorder {
 public:
  // Only events raised after construction are recorded. Tests use this as a filter: building the
  // recorder after Start or LoadReady keeps the set-up's own events out of the expected lists.
  explicit AdRecorder(IAdNetwork& n) {
    // This event belongs to no format, so it is filed under Rewarded as a placeholder. Kinds
    // leaves it out again, but code that walks the raw list still sees it.
    n.initialized.Add([this] { Push(Format::Rewarded, "initialized", "", 0, {}); });
    for (int i = 0; i < kFormatCount; ++i) {
      const Format f = static_cast<Format>(i);
      FormatEvents& e = n.Events(f);
      e.loaded.Add([this, f](std::string u, AdInfo a) { Push(f, "loaded", u, 0, a); });
      e.loadFailed.Add([this, f](std::string u, AdError x) { Push(f, "loadFailed", u, x.code, {}); });
      e.displayed.Add([this, f](std::string u, AdInfo a) { Push(f, "displayed", u, 0, a); });
      e.displayFailed.Add([this, f](std::string u, AdError x, AdInfo a) { Push(f, "displayFailed", u, x.code, a); });
      e.clicked.Add([this, f](std::string u, AdInfo a) { Push(f, "clicked", u, 0, a); });
      e.revenuePaid.Add([this, f](std::string u, AdInfo a) { Push(f, "revenuePaid", u, 0, a); });
      e.hidden.Add([this, f](std::string u, AdInfo a) { Push(f, "hidden", u, 0, a); });
      // The amount travels in the code field, so a nonzero code on this kind is not an error.
      e.rewardReceived.Add([this, f](std::string u, Reward r, AdInfo a) { Push(f, "rewardReceived", u, r.amount, a); });
      e.expanded.Add([this, f](std::string u, AdInfo a) { Push(f, "expanded", u, 0, a); });
      e.collapsed.Add([this, f](std::string u, AdInfo a) { Push(f, "collapsed", u, 0, a); });
    }
  }
  // The handlers point at this one object, so a copy would never receive an event; copying is
  // ruled out.
  AdRecorder(const AdRecorder&) = delete;
  AdRecorder& operator=(const AdRecorder&) = delete;

  // Keeps the order of raising, so comparing the result with a full list checks order, missing
  // events and extra events in one step.
  std::vector<std::string> Kinds(Format f) const {
    std::vector<std::string> out;
    for (auto& e : events)
      if (e.format == f && e.kind != "initialized") out.push_back(e.kind);
    return out;
  }
  // Adds up comparison results, each of which counts as 0 or 1.
  int Count(Format f, const std::string& kind) const {
    int n = 0;
    for (auto& e : events) n += (e.format == f && e.kind == kind);
    return n;
  }
  // Searches from the newest event backwards and gives null when there is no match. The pointer
  // goes into the events vector, so it may dangle after the next recorded event; use it before
  // pumping again.
  const AdEvent* Last(Format f, const std::string& kind) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->format == f && it->kind == kind) return &*it;
    return nullptr;
  }
  // Open to the tests, which clear it between steps so that each step is judged on its own events
  // alone.
  std::vector<AdEvent> events;

 private:
  // Frame and time are read here, inside the network's callback, so they show when the event was
  // raised and not when a test looks at it.
  void Push(Format f, const char* kind, const std::string& unit, int code, AdInfo info) {
    events.push_back(AdEvent{Time::FrameCount(), Time::RealtimeSinceStartup(), f, kind, unit, code, std::move(info)});
  }
};

// Fresh clock, fixed seed, quiet log whose error lines the test can read.
class AdFixture : public ::testing::Test {
 protected:
  // Clock and random seed are process-wide, so both are set again before each test; otherwise a
  // result would depend on which tests ran earlier.
  void SetUp() override {
    Time::Control::Reset();
    Random::Seed(7);
    Log::SetQuiet(true);
    // The sink keeps receiving lines while the log is quiet, and the error checks rely on that. It
    // stores only error lines, so warnings or information do not disturb the counts.
    sink_ = Log::AddSink([this](Log::Level l, std::string_view t) {
      if (l == Log::Level::Error) errors_.emplace_back(t);
    });
  }
  // The sink's lambda captures this fixture, so it has to be unregistered before the fixture is
  // destroyed. Quiet mode is global and is switched back for whatever runs next.
  void TearDown() override {
    Log::RemoveSink(sink_);
    Log::SetQuiet(false);
  }
  // The clock moves first and the network is pumped second, so Pump works with the new time and
  // its events carry the new frame's number.
  static void Frame(IAdNetwork& n) {
    Time::Control::BeginFrame(kAdFrame);
    n.Pump();
  }
  // Converts seconds to a whole number of frames by rounding. Truncating could lose a frame when
  // the division lands just under an integer: 0.5 s must give 30 frames, and 0.5 s less two frames
  // gives 28.
  static void Run(IAdNetwork& n, double seconds) {
    for (int i = 0, frames = static_cast<int>(std::lround(seconds / kAdFrame)); i < frames; ++i) Frame(n);
  }
  // Runs frames until `done` holds (true) or `maxSeconds` pass (false).
  static bool RunUntil(IAdNetwork& n, const std::function<bool()>& done, double maxSeconds) {
    // The condition is tested before each frame, so one that already holds costs no simulated time
    // and leaves the clock untouched.
    for (double t = 0; t < maxSeconds; t += kAdFrame) {
      if (done()) return true;
      Frame(n);
    }
    // Checks once more, because the last frame of the loop may have been the one that made the
    // condition true.
    return done();
  }
  // Filled by the sink. googletest builds a new fixture object for each test, so the sizes checked
  // below count one test's errors only.
  std::vector<std::string> errors_;
  int sink_ = 0;
};

// ================================ house network ================================

// Settings with fixed timings so the tests can name exact moments.
HouseAdNetwork::Settings TestSettings() {
  // Starts from the defaults, so a member not set here, such as Rewarded's closableAfter, keeps
  // its default value.
  HouseAdNetwork::Settings s = HouseAdNetwork::DefaultSettings();
  // Must stay equal to the key that AdHouseNetwork::Start passes, or the network in those tests
  // would not initialise.
  s.sdkKey = "key";
  s.initSeconds = 0.5;
  s.networkName = "House";
  for (auto& f : s.formats) {
    // Fill is certain and both chances are zero, which takes the luck out of the outcomes. A test
    // that is about one of them changes just that member.
    f.fill = 1;
    // With the minimum equal to the maximum, each load takes exactly one second.
    f.loadSecondsMin = f.loadSecondsMax = 1.0;
    f.clickChance = f.displayFailChance = 0;
  }
  // The three full-screen lengths differ (10, 5 and 4 seconds), and the waits written out in the
  // tests are chosen around them. Changing one means checking those waits as well.
  s.formats[static_cast<int>(Format::Rewarded)].showSeconds = 10;
  s.formats[static_cast<int>(Format::Rewarded)].revenue = 0.02;
  s.formats[static_cast<int>(Format::Interstitial)].showSeconds = 5;
  s.formats[static_cast<int>(Format::Interstitial)].closableAfter = 3;
  s.formats[static_cast<int>(Format::Interstitial)].revenue = 0.01;
  s.formats[static_cast<int>(Format::AppOpen)].showSeconds = 4;
  s.formats[static_cast<int>(Format::AppOpen)].closableAfter = 2;
  s.formats[static_cast<int>(Format::AppOpen)].revenue = 0.005;
  return s;
}
// Returns a reference into the settings, so tests can write through it; they do so before handing
// the settings to a network.
HouseAdNetwork::FormatSettings& Of(HouseAdNetwork::Settings& s, Format f) { return s.formats[static_cast<int>(f)]; }

// Shared steps for bringing a network to a known state. A failed ASSERT inside a helper ends the
// helper itself, not the test that called it.
class AdHouseNetwork : public AdFixture {
 protected:
  // Initialises the network with the right key and runs until it says so.
  void Start(HouseAdNetwork& n) {
    // The key has to be in place before Initialize. The limit of 2 s is well above the 0.5 s
    // initSeconds of TestSettings.
    n.SetSdkKey("key");
    n.Initialize();
    ASSERT_TRUE(RunUntil(n, [&] { return n.IsInitialized(); }, 2.0));
  }
  // Loads `unit` and runs until it is ready.
  void LoadReady(HouseAdNetwork& n, Format f, const std::string& unit) {
    // Allows up to 5 s for a load that takes 1 s under TestSettings, and returns on the frame the
    // unit becomes ready, so little extra time passes.
    n.Load(f, unit);
    ASSERT_TRUE(RunUntil(n, [&] { return n.IsReady(f, unit); }, 5.0)) << FormatName(f) << " " << unit;
  }
};

// settingsKey is what the network is configured with, givenKey is what the app hands over, and
// initialises is the expected outcome.
struct InitCase {
  const char* name;
  std::string settingsKey, givenKey;
  bool initialises;
};
class AdHouseNetworkInit : public AdHouseNetwork, public ::testing::WithParamInterface<InitCase> {};

// Checks both sides of the deadline, then that a refusal is logged, then that a repeated
// Initialize changes nothing.
TEST_P(AdHouseNetworkInit, InitialisesOnlyWithTheAppsKey) {
  const InitCase& c = GetParam();
  auto s = TestSettings();
  s.sdkKey = c.settingsKey;
  HouseAdNetwork n(s, true);
  AdRecorder rec(n);
  n.SetSdkKey(c.givenKey);
  n.Initialize();
  // 28 frames, about 0.467 s, which is just short of the configured 0.5 s.
  Run(n, 0.5 - 2 * kAdFrame);
  EXPECT_FALSE(n.IsInitialized()) << "initialised before initSeconds";
  // Waits far beyond the deadline, so a refused key is shown to stay refused and not merely to be
  // late.
  Run(n, 5.0);
  EXPECT_EQ(n.IsInitialized(), c.initialises);
  // Counts on the raw list because Kinds filters this event out.
  int raised = 0;
  for (auto& e : rec.events) raised += e.kind == "initialized";
  EXPECT_EQ(raised, c.initialises ? 1 : 0);
  EXPECT_EQ(errors_.empty(), c.initialises) << "a refused key must say why in an error line";
  n.Initialize();  // a second call never raises `initialized` again
  Run(n, 1.0);
  raised = 0;
  for (auto& e : rec.events) raised += e.kind == "initialized";
  EXPECT_EQ(raised, c.initialises ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Keys, AdHouseNetworkInit,
                         ::testing::Values(InitCase{"Matching", "key", "key", true},
                                           InitCase{"Wrong", "key", "other", false},
                                           InitCase{"Missing", "key", "", false},
                                           InitCase{"AnyKeyWhenUnset", "", "whatever", true},
                                           InitCase{"NoKeyAtAll", "", "", false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Expected range for the number of loaded units out of 200. It is a single value where fill is 0
// or 1, and an interval where each load is a draw.
struct FillCase {
  Format format;
  double fill;
  int minLoaded, maxLoaded;  // of 200 units
};
class AdHouseNetworkFill : public AdHouseNetwork, public ::testing::WithParamInterface<FillCase> {};

// Requests 200 units at once and examines the spread of the answers: none too early, none too
// late, one for each request, and the loaded share in line with the fill rate.
TEST_P(AdHouseNetworkFill, LoadsAnswerAfterTheirLatencyAtTheFillRate) {
  const FillCase& c = GetParam();
  auto s = TestSettings();
  Of(s, c.format).fill = c.fill;
  Of(s, c.format).loadSecondsMin = 1.0;
  Of(s, c.format).loadSecondsMax = 3.0;
  HouseAdNetwork n(s, true);
  Start(n);
  // Built after Start on purpose: a recorded initialized event would break the check for an empty
  // list and, being filed under Rewarded, the format check for other formats.
  AdRecorder rec(n);
  // All requests are made in this same frame, so one start time serves for every latency.
  const double requested = Time::RealtimeSinceStartup();
  constexpr int kUnits = 200;
  for (int i = 0; i < kUnits; ++i) n.Load(c.format, fmt::format("u{}", i));
  // 58 frames, about 0.967 s, just under the 1 s minimum.
  Run(n, 1.0 - 2 * kAdFrame);
  EXPECT_TRUE(rec.events.empty()) << "a load answered before loadSecondsMin";
  // 124 more frames make 182 in total, about 3.033 s, which covers the 3 s maximum plus the frame
  // in which the last answer is delivered.
  Run(n, 2.0 + 4 * kAdFrame);

  int loaded = 0, failed = 0, ready = 0;
  std::set<int64_t> answerFrames;
  for (auto& e : rec.events) {
    ASSERT_EQ(e.format, c.format);
    EXPECT_GE(e.at - requested, 1.0 - 1e-9);
    // Answers come only from Pump, so a latency that runs out between two frames is seen up to one
    // frame late. The 1e-9 absorbs floating-point rounding.
    EXPECT_LE(e.at - requested, 3.0 + kAdFrame + 1e-9);
    answerFrames.insert(e.frame);
    if (e.kind == "loaded") ++loaded;
    if (e.kind == "loadFailed") {
      ++failed;
      EXPECT_EQ(e.code, ErrorCode::NoFill);
    }
  }
  // Asks the network itself for each unit, so its stored state is checked against the events it
  // raised.
  for (int i = 0; i < kUnits; ++i) ready += n.IsReady(c.format, fmt::format("u{}", i));
  EXPECT_EQ(loaded + failed, kUnits) << "every load answers exactly once";
  EXPECT_EQ(ready, loaded);
  EXPECT_GE(loaded, c.minLoaded);
  EXPECT_LE(loaded, c.maxLoaded);
  // The window from 1 to 3 s spans about 120 frames, so 200 separately drawn latencies fall on far
  // more than 20 of them; one shared latency would give a single frame.
  EXPECT_GT(answerFrames.size(), 20u) << "latencies are drawn, not all the same";
}
// At fill 0.5 the expected count is 100 with a standard deviation of about 7, so the range from 70
// to 130 leaves more than four deviations on each side.
INSTANTIATE_TEST_SUITE_P(Rates, AdHouseNetworkFill,
                         ::testing::Values(FillCase{Format::Rewarded, 0.0, 0, 0},
                                           FillCase{Format::Rewarded, 1.0, 200, 200},
                                           FillCase{Format::Interstitial, 0.5, 70, 130},
                                           FillCase{Format::AppOpen, 1.0, 200, 200}),
                         [](const auto& i) {
                           // Builds names such as INTERFill50. googletest accepts only letters,
                           // digits and underscores here, so the fraction is turned into a whole
                           // percentage.
                           return std::string(FormatName(i.param.format)) + "Fill" + std::to_string(int(i.param.fill * 100));
                         });

// rewards says whether playing the ad through must raise rewardReceived, which is expected of the
// Rewarded format alone.
struct ShowCase {
  Format format;
  bool rewards;
};
class AdHouseNetworkShow : public AdHouseNetwork, public ::testing::WithParamInterface<ShowCase> {};

// Follows one ad from Show to its automatic close and pins down which frame each event belongs to.
TEST_P(AdHouseNetworkShow, AutoCloseSequenceAndRewardAfterShowSeconds) {
  const ShowCase& c = GetParam();
  auto s = TestSettings();
  // Taken from the settings and not written as a number, so one body serves lengths of 10, 5 and 4
  // seconds.
  const double length = Of(s, c.format).showSeconds;
  HouseAdNetwork n(s, /*autoClose=*/true);
  Start(n);
  LoadReady(n, c.format, "unit");
  AdRecorder rec(n);

  // Readiness is lost during the call itself, while the events wait for the next frame.
  n.Show(c.format, "unit", "Place");
  EXPECT_FALSE(n.IsReady(c.format, "unit")) << "a shown ad must be loaded again";
  EXPECT_TRUE(rec.events.empty()) << "events come only from Pump";
  Frame(n);
  // Revenue is reported as the ad appears, not when it ends, so an ad that is closed early has
  // been paid for too.
  ASSERT_EQ(rec.Kinds(c.format), (std::vector<std::string>{"displayed", "revenuePaid"}));
  const AdEvent* paid = rec.Last(c.format, "revenuePaid");
  EXPECT_EQ(paid->info.placement, "Place");
  EXPECT_EQ(paid->info.format, FormatName(c.format));
  EXPECT_EQ(paid->info.networkName, "House");
  EXPECT_DOUBLE_EQ(paid->info.revenue, Of(s, c.format).revenue);
  // The length of play is measured from the frame that raised displayed, not from the call to
  // Show.
  const int64_t shownFrame = rec.events.front().frame;
  Screen screen = n.CurrentScreen();
  EXPECT_TRUE(screen.fullScreen);
  EXPECT_EQ(screen.format, c.format);
  EXPECT_EQ(screen.placement, "Place");
  // No play time has been used up on the frame of display, so the full length is still left.
  EXPECT_NEAR(screen.secondsLeft, length, 1e-9);

  // For the 10 s video this is 598 frames after display, about 9.967 s, so the card must still be
  // up.
  Run(n, length - 2 * kAdFrame);
  EXPECT_EQ(rec.Kinds(c.format).size(), 2u) << "nothing more before the ad has played through";
  EXPECT_TRUE(n.CurrentScreen().fullScreen);
  // Three more frames reach 601 for the same video, about 10.017 s, just past its end.
  Run(n, 3 * kAdFrame);
  std::vector<std::string> expected{"displayed", "revenuePaid"};
  // The reward has to come before hidden, so a game that reacts to hidden already knows whether
  // the player earned anything.
  if (c.rewards) expected.push_back("rewardReceived");
  expected.push_back("hidden");
  ASSERT_EQ(rec.Kinds(c.format), expected);
  EXPECT_EQ(rec.Last(c.format, "hidden")->frame, rec.events.back().frame);
  if (c.rewards) { EXPECT_EQ(rec.Last(c.format, "rewardReceived")->frame, rec.Last(c.format, "hidden")->frame); }
  // The allowance of one and a half frames lets the close land a frame to either side, since the
  // clock adds up steps that are not exact in binary.
  EXPECT_NEAR((rec.Last(c.format, "hidden")->frame - shownFrame) * kAdFrame, length, 1.5 * kAdFrame);
  EXPECT_FALSE(n.CurrentScreen().fullScreen);
  EXPECT_TRUE(errors_.empty());
}
INSTANTIATE_TEST_SUITE_P(FullScreen, AdHouseNetworkShow,
                         ::testing::Values(ShowCase{Format::Rewarded, true}, ShowCase{Format::Interstitial, false},
                                           ShowCase{Format::AppOpen, false}),
                         [](const auto& i) { return std::string(FormatName(i.param.format)); });

// The different ways in which a Show for the unit can be impossible. The switch in the test turns
// each value into real calls on the network.
enum class NotReadySetup { NeverLoaded, AlreadyShown, StillLoading, LoadFailed, OtherUnitLoaded, AnotherAdOnScreen };
struct NotReadyCase {
  const char* name;
  NotReadySetup setup;
  int code;
};
class AdHouseNetworkNotReady : public AdHouseNetwork, public ::testing::WithParamInterface<NotReadyCase> {};

// Brings the network into the chosen state, then expects a single displayFailed with the matching
// code and no sign of an ad having been displayed.
TEST_P(AdHouseNetworkNotReady, ShowWithoutAReadyAdFailsToDisplay) {
  const NotReadyCase& c = GetParam();
  auto s = TestSettings();
  // Has to happen before the network is built from these settings; the LoadFailed branch below
  // depends on it.
  if (c.setup == NotReadySetup::LoadFailed) Of(s, Format::Interstitial).fill = 0;
  HouseAdNetwork n(s, true);
  Start(n);
  switch (c.setup) {
    case NotReadySetup::NeverLoaded: break;
    case NotReadySetup::AlreadyShown:
      LoadReady(n, Format::Interstitial, "unit");
      n.Show(Format::Interstitial, "unit", "first");
      // Ten seconds outlast the 5 s interstitial, so it has closed itself. The later failure is
      // then due to the used-up unit and not to an ad still on screen.
      Run(n, 10);
      break;
    // No frame runs before the Show below and the load needs a second, so the request is certainly
    // still pending.
    case NotReadySetup::StillLoading: n.Load(Format::Interstitial, "unit"); break;
    case NotReadySetup::LoadFailed:
      n.Load(Format::Interstitial, "unit");
      Run(n, 2);
      break;
    // Readiness belongs to a unit, not to a format: a loaded unit must not stand in for another
    // one of the same format.
    case NotReadySetup::OtherUnitLoaded: LoadReady(n, Format::Interstitial, "other"); break;
    case NotReadySetup::AnotherAdOnScreen:
      LoadReady(n, Format::Rewarded, "video");
      LoadReady(n, Format::Interstitial, "unit");
      // The video lasts 10 s and only two frames run before the checks end, so it still fills the
      // screen when the interstitial is asked for.
      n.Show(Format::Rewarded, "video", "busy");
      Frame(n);
      ASSERT_TRUE(n.CurrentScreen().fullScreen);
      break;
  }
  // Created after the set-up, so the events of the first ad or of the failed load do not reach the
  // list compared below.
  AdRecorder rec(n);
  n.Show(Format::Interstitial, "unit", "Place");
  Frame(n);
  ASSERT_EQ(rec.Kinds(Format::Interstitial), (std::vector<std::string>{"displayFailed"}));
  EXPECT_EQ(rec.Last(Format::Interstitial, "displayFailed")->code, c.code);
  EXPECT_EQ(rec.Last(Format::Interstitial, "displayFailed")->info.placement, "Place");
  // An ad that was ready while another played stays ready for later.
  EXPECT_EQ(n.IsReady(Format::Interstitial, "unit"), c.setup == NotReadySetup::AnotherAdOnScreen);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, AdHouseNetworkNotReady,
    ::testing::Values(NotReadyCase{"NeverLoaded", NotReadySetup::NeverLoaded, ErrorCode::NotReady},
                      NotReadyCase{"AlreadyShown", NotReadySetup::AlreadyShown, ErrorCode::NotReady},
                      NotReadyCase{"StillLoading", NotReadySetup::StillLoading, ErrorCode::NotReady},
                      NotReadyCase{"LoadFailed", NotReadySetup::LoadFailed, ErrorCode::NotReady},
                      NotReadyCase{"OtherUnitLoaded", NotReadySetup::OtherUnitLoaded, ErrorCode::NotReady},
                      NotReadyCase{"AnotherAdOnScreen", NotReadySetup::AnotherAdOnScreen, ErrorCode::AlreadyShowing}),
    [](const auto& i) { return std::string(i.param.name); });

// closes says whether UserClose takes effect at closeAt, and rewards whether the reward is
// expected by then.
struct ManualCloseCase {
  const char* name;
  Format format;
  double closeAt;  // seconds after the ad appeared
  bool closes, rewards;
};
class AdHouseNetworkManualClose : public AdHouseNetwork, public ::testing::WithParamInterface<ManualCloseCase> {};

// With autoClose off, time alone never ends the ad. It runs to closeAt, presses close once and
// looks at what that did.
TEST_P(AdHouseNetworkManualClose, CardStaysUntilThePlayerClosesIt) {
  const ManualCloseCase& c = GetParam();
  auto s = TestSettings();
  HouseAdNetwork n(s, /*autoClose=*/false);
  Start(n);
  LoadReady(n, c.format, "unit");
  AdRecorder rec(n);
  n.Show(c.format, "unit", "Place");
  Frame(n);
  ASSERT_EQ(rec.Count(c.format, "displayed"), 1);
  // Counted from the frame that displayed the ad, so closeAt compares directly with closableAfter
  // and showSeconds.
  Run(n, c.closeAt);
  EXPECT_EQ(rec.Count(c.format, "hidden"), 0) << "without autoClose the card never closes itself";
  Screen before = n.CurrentScreen();
  ASSERT_TRUE(before.fullScreen);
  // The screen's closable flag must agree with what UserClose then does, because it tells whoever
  // draws the card whether closing is possible yet.
  EXPECT_EQ(before.closable, c.closes);

  n.UserClose();
  Frame(n);
  // A press that comes too early is dropped and not remembered: no hidden is raised and the card
  // stays up.
  EXPECT_EQ(rec.Count(c.format, "hidden"), c.closes ? 1 : 0);
  EXPECT_EQ(rec.Count(c.format, "rewardReceived"), c.rewards ? 1 : 0);
  EXPECT_EQ(n.CurrentScreen().fullScreen, !c.closes);
  if (c.rewards) { EXPECT_EQ(rec.Kinds(c.format).back(), "hidden") << "the reward comes before hidden"; }
}
// The times lie on both sides of the limits in TestSettings: an interstitial refuses at 1 s and
// closes at 3.5 s (limit 3), an app-open ad refuses at 1 s and closes at 2.5 s (limit 2). A video
// closed at 4 s gives no reward, while at 10.5 s it does (length 10).
INSTANTIATE_TEST_SUITE_P(
    Cases, AdHouseNetworkManualClose,
    ::testing::Values(ManualCloseCase{"RewardedSkippedEarly", Format::Rewarded, 4, true, false},
                      ManualCloseCase{"RewardedWatchedThrough", Format::Rewarded, 10.5, true, true},
                      ManualCloseCase{"RewardedLongAfterTheEnd", Format::Rewarded, 40, true, true},
                      ManualCloseCase{"InterTooEarly", Format::Interstitial, 1, false, false},
                      ManualCloseCase{"InterAfterCloseDelay", Format::Interstitial, 3.5, true, false},
                      ManualCloseCase{"InterLongAfterTheEnd", Format::Interstitial, 30, true, false},
                      ManualCloseCase{"AppOpenTooEarly", Format::AppOpen, 1, false, false},
                      ManualCloseCase{"AppOpenAfterCloseDelay", Format::AppOpen, 2.5, true, false}),
    [](const auto& i) { return std::string(i.param.name); });

// A load for the same unit must be accepted from inside an event handler, and the hidden event
// that follows in that same Pump must not throw the new request away.
TEST_F(AdHouseNetwork, LoadWhileAnAdPlaysPreparesTheNextOne) {
  HouseAdNetwork n(TestSettings(), true);
  Start(n);
  LoadReady(n, Format::Rewarded, "unit");
  // The game asks for the next video as soon as the reward arrives, while the card is still up.
  int shownAgain = 0;
  // Runs during Pump, so the network has to cope with Load being called while it is still raising
  // events.
  n.Events(Format::Rewarded).rewardReceived.Add([&](std::string u, Reward, AdInfo) { n.Load(Format::Rewarded, u); });
  n.Events(Format::Rewarded).displayed.Add([&](std::string, AdInfo) { ++shownAgain; });
  n.Show(Format::Rewarded, "unit", "first");
  // The video ends at 10 s, so half a second of the new one-second load has passed here; the
  // RunUntil below waits for the rest.
  Run(n, 10.5);
  EXPECT_FALSE(n.CurrentScreen().fullScreen);
  ASSERT_TRUE(RunUntil(n, [&] { return n.IsReady(Format::Rewarded, "unit"); }, 2.0));
  n.Show(Format::Rewarded, "unit", "second");
  Frame(n);
  EXPECT_EQ(shownAgain, 2);
}

// Unlike a Show refused because another ad is playing, a failure while displaying consumes the
// loaded ad.
TEST_F(AdHouseNetwork, DisplayFailureUsesUpTheAd) {
  auto s = TestSettings();
  Of(s, Format::Interstitial).displayFailChance = 1;
  HouseAdNetwork n(s, true);
  Start(n);
  LoadReady(n, Format::Interstitial, "unit");
  AdRecorder rec(n);
  n.Show(Format::Interstitial, "unit", "Place");
  // Longer than the 5 s play time, so a stray revenuePaid or hidden from an ad that never appeared
  // would show up in the list.
  Run(n, 6);
  ASSERT_EQ(rec.Kinds(Format::Interstitial), (std::vector<std::string>{"displayFailed"}));
  EXPECT_EQ(rec.events.front().code, ErrorCode::DisplayFailed);
  EXPECT_FALSE(n.IsReady(Format::Interstitial, "unit"));
  EXPECT_FALSE(n.CurrentScreen().fullScreen);
}

// clickChance drives the simulated player and taps the number of real UserClick calls; clicks is
// how many clicked events should result.
struct ClickCase {
  const char* name;
  bool autoClose;
  double clickChance;
  int taps;
  int clicks;
};
class AdHouseNetworkClick : public AdHouseNetwork, public ::testing::WithParamInterface<ClickCase> {};

// However many taps arrive, one full-screen showing reports at most one click, and the click comes
// in an earlier frame than hidden.
TEST_P(AdHouseNetworkClick, FullScreenClicksOncePerImpression) {
  const ClickCase& c = GetParam();
  auto s = TestSettings();
  Of(s, Format::Interstitial).clickChance = c.clickChance;
  HouseAdNetwork n(s, c.autoClose);
  Start(n);
  LoadReady(n, Format::Interstitial, "unit");
  AdRecorder rec(n);
  n.Show(Format::Interstitial, "unit", "Place");
  Frame(n);
  // All taps fall between the same two frames, so the two-tap case also covers repeated input
  // before a single Pump.
  for (int i = 0; i < c.taps; ++i) n.UserClick();
  Run(n, 4.5);  // past the close delay, not yet played through
  // 4.5 s is past the 3 s after which the interstitial may be closed. With autoClose the ad ends
  // by itself at 5 s, inside the next second of frames.
  if (!c.autoClose) n.UserClose();
  Run(n, 1.0);
  EXPECT_EQ(rec.Count(Format::Interstitial, "clicked"), c.clicks);
  ASSERT_EQ(rec.Count(Format::Interstitial, "hidden"), 1);
  if (c.clicks) { EXPECT_LT(rec.Last(Format::Interstitial, "clicked")->frame, rec.Last(Format::Interstitial, "hidden")->frame); }
}
// The simulated player acts only together with autoClose: a chance of 1 gives one click with it
// and none without it.
INSTANTIATE_TEST_SUITE_P(Cases, AdHouseNetworkClick,
                         ::testing::Values(ClickCase{"NeverClicked", true, 0, 0, 0},
                                           ClickCase{"SimulatedPlayerClicks", true, 1, 0, 1},
                                           ClickCase{"PlayerTapsTwice", true, 0, 2, 1},
                                           ClickCase{"NoSimulatedClicksOnDesktop", false, 1, 0, 0},
                                           ClickCase{"DesktopPlayerTaps", false, 0, 1, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

// Even refused requests answer through an event at the next Pump, so a caller waiting for a load
// result is not left hanging.
TEST_F(AdHouseNetwork, RequestsBeforeInitialisationFail) {
  HouseAdNetwork n(TestSettings(), true);
  AdRecorder rec(n);
  n.Load(Format::Rewarded, "video");
  // Creating a view also starts its load, which is why the refusal arrives as loadFailed on the
  // Banner format.
  n.CreateBanner("banner", Anchor::BottomCenter, 350, Color{});
  n.Load(Format::Interstitial, "");
  Frame(n);
  EXPECT_EQ(rec.Last(Format::Rewarded, "loadFailed")->code, ErrorCode::NotInitialized);
  EXPECT_EQ(rec.Last(Format::Banner, "loadFailed")->code, ErrorCode::NotInitialized);
  // This request is itself unusable, and that is reported in preference to the network not being
  // initialised.
  EXPECT_EQ(rec.Last(Format::Interstitial, "loadFailed")->code, ErrorCode::InvalidRequest);
  // Three refused requests leave one error line each.
  EXPECT_EQ(errors_.size(), 3u);
  EXPECT_FALSE(n.IsReady(Format::Rewarded, "video"));
}

TEST_F(AdHouseNetwork, SameSeedReplaysTheSameAds) {
  auto s = TestSettings();
  // Even odds and a wide latency range make the run depend on many random draws, so a draw that
  // did not come from the seeded generator would probably show up as a difference.
  for (auto& f : s.formats) {
    f.fill = 0.5;
    f.loadSecondsMin = 0.2;
    f.loadSecondsMax = 2.0;
    f.clickChance = 0.5;
  }
  // Each run resets the clock as well as the seed, because the log lines contain frame numbers,
  // and it builds a new network so that no state carries over.
  auto play = [&] {
    Time::Control::Reset();
    Random::Seed(42);
    HouseAdNetwork n(s, true);
    AdRecorder rec(n);
    n.SetSdkKey("key");
    n.Initialize();
    Run(n, 1);
    std::vector<std::string> log;
    // Every two seconds each format is either shown, if ready, or loaded. A 10 s video spans
    // several rounds, so the log also takes in interstitials refused while it plays.
    for (int round = 0; round < 30; ++round) {
      for (Format f : {Format::Rewarded, Format::Interstitial, Format::AppOpen}) {
        if (n.IsReady(f, "u")) n.Show(f, "u", "p");
        else n.Load(f, "u");
      }
      Run(n, 2);
    }
    for (auto& e : rec.events) log.push_back(fmt::format("{} {} {} {}", e.frame, FormatName(e.format), e.kind, e.code));
    return log;
  };
  const auto first = play();
  const auto second = play();
  // Two empty logs would be equal as well, so the run must first prove that enough happened.
  EXPECT_GT(first.size(), 50u);
  EXPECT_EQ(first, second);
}

// ---- views ----

struct ViewCase {
  // Describes one kind of view through its operations and the Screen members that report it, so
  // that banners and MRecs share one test body.
  const char* name;
  Format format;
  std::function<void(IAdNetwork&, const std::string&)> create, show, hide;
  // Pointers to members: the test applies them to the current Screen, reading bannerVisible for
  // one case and mrecVisible for the other.
  bool Screen::*visible;
  Anchor Screen::*anchor;
};
class AdHouseNetworkView : public AdHouseNetwork, public ::testing::WithParamInterface<ViewCase> {};

// Walks a view through show before load, hide, repeated show, a second create and an unknown unit,
// counting payments along the way.
TEST_P(AdHouseNetworkView, VisibleOnceLoadedAndPaysOncePerShownLoad) {
  const ViewCase& c = GetParam();
  HouseAdNetwork n(TestSettings(), true);
  Start(n);
  AdRecorder rec(n);
  c.create(n, "view");
  // The wish to be shown is remembered, so the view appears when its load finishes without a
  // second show call.
  c.show(n, "view");  // shown before it has loaded: nothing to see yet
  Frame(n);
  EXPECT_FALSE(n.CurrentScreen().*c.visible);
  ASSERT_TRUE(RunUntil(n, [&] { return n.CurrentScreen().*c.visible; }, 2.0));
  // Views pay when they first become visible and raise no displayed event, unlike full-screen ads.
  EXPECT_EQ(rec.Kinds(c.format), (std::vector<std::string>{"loaded", "revenuePaid"}));
  EXPECT_EQ(n.CurrentScreen().*c.anchor, Anchor::TopLeft);

  c.hide(n, "view");
  // Hiding takes effect within the call, with no frame in between.
  EXPECT_FALSE(n.CurrentScreen().*c.visible);
  Run(n, 1);
  c.show(n, "view");
  c.show(n, "view");
  Run(n, 1);
  EXPECT_TRUE(n.CurrentScreen().*c.visible);
  EXPECT_EQ(rec.Count(c.format, "revenuePaid"), 1) << "showing the same load again pays nothing more";

  // Creating an existing unit again drops what was loaded and also forgets that it was shown,
  // hence the separate show call after it.
  c.create(n, "view");  // a new load: hidden until shown, then pays again
  EXPECT_FALSE(n.CurrentScreen().*c.visible);
  c.show(n, "view");
  // Covers the one-second load of the new content, after which the second payment is due.
  Run(n, 1.5);
  EXPECT_TRUE(n.CurrentScreen().*c.visible);
  EXPECT_EQ(rec.Count(c.format, "revenuePaid"), 2);
  EXPECT_EQ(rec.Count(c.format, "loaded"), 2);

  // Expected to log the test's only error, so the count also proves that the repeated show and
  // create calls above logged none.
  c.show(n, "stranger");  // never created
  EXPECT_EQ(errors_.size(), 1u);
}
INSTANTIATE_TEST_SUITE_P(
    Views, AdHouseNetworkView,
    ::testing::Values(
        ViewCase{"Banner", Format::Banner,
                 [](IAdNetwork& n, const std::string& u) { n.CreateBanner(u, Anchor::TopLeft, 350, Color{}); },
                 [](IAdNetwork& n, const std::string& u) { n.ShowBanner(u); },
                 [](IAdNetwork& n, const std::string& u) { n.HideBanner(u); }, &Screen::bannerVisible,
                 &Screen::bannerAnchor},
        ViewCase{"MRec", Format::MRec, [](IAdNetwork& n, const std::string& u) { n.CreateMRec(u, Anchor::TopLeft); },
                 [](IAdNetwork& n, const std::string& u) { n.ShowMRec(u); },
                 [](IAdNetwork& n, const std::string& u) { n.HideMRec(u); }, &Screen::mrecVisible,
                 &Screen::mrecAnchor}),
    [](const auto& i) { return std::string(i.param.name); });

// Checks that the look given at creation reaches the screen, that moving and hiding work without a
// frame, and that banner taps are not limited to one.
TEST_F(AdHouseNetwork, BannerLooksAsCreatedMovesAndTakesEveryTap) {
  HouseAdNetwork n(TestSettings(), false);
  Start(n);
  AdRecorder rec(n);
  n.CreateBanner("banner", Anchor::BottomCenter, 800, Color{1, 1, 1, 0});
  n.ShowBanner("banner");
  ASSERT_TRUE(RunUntil(n, [&] { return n.CurrentScreen().bannerVisible; }, 2.0));
  // A snapshot taken once; after the anchor changes the test asks for a new Screen instead of
  // reading this one.
  Screen s = n.CurrentScreen();
  EXPECT_EQ(s.bannerAnchor, Anchor::BottomCenter);
  EXPECT_FLOAT_EQ(s.bannerWidth, 800);
  EXPECT_FLOAT_EQ(s.bannerColor.r, 1);
  EXPECT_FLOAT_EQ(s.bannerColor.a, 0);
  EXPECT_FALSE(s.fullScreen);
  n.SetBannerAnchor("banner", Anchor::TopCenter);
  EXPECT_EQ(n.CurrentScreen().bannerAnchor, Anchor::TopCenter);
  // 42 lies outside the known anchors; the call logs one error and leaves the banner where it was.
  n.SetBannerAnchor("banner", static_cast<Anchor>(42));
  EXPECT_EQ(n.CurrentScreen().bannerAnchor, Anchor::TopCenter) << "an unknown anchor is refused";
  EXPECT_EQ(errors_.size(), 1u);

  // Each tap has its own frame and its own event, whereas a full-screen ad reports only its first
  // one.
  for (int i = 0; i < 3; ++i) {
    n.UserClick();
    Frame(n);
  }
  EXPECT_EQ(rec.Count(Format::Banner, "clicked"), 3) << "each tap on a banner counts";
  n.HideBanner("banner");
  n.UserClick();
  Frame(n);
  EXPECT_EQ(rec.Count(Format::Banner, "clicked"), 3) << "a hidden banner cannot be tapped";
}

// ---- settings file ----

class AdHouseSettings : public AdFixture {
 protected:
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's files.
  std::string WriteFile(const std::string& name, const std::string& text) {
    auto p = std::filesystem::temp_directory_path() / fmt::format("headroom_ads_{}_{}", ::getpid(), name);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(p) << text;
    files_.push_back(p);
    return p.string();
  }
  // Replaces the base version, so it has to call it explicitly; otherwise the log sink would
  // remain registered with a destroyed fixture.
  void TearDown() override {
    for (auto& p : files_) std::filesystem::remove(p);
    AdFixture::TearDown();
  }
  std::vector<std::filesystem::path> files_;
};

struct BadFileCase {
  const char* name;
  const char* text;  // nullptr: the file does not exist
};
class AdHouseSettingsBad : public AdHouseSettings, public ::testing::WithParamInterface<BadFileCase> {};

// A file that cannot be used must cost no more than its settings: the error is logged, the
// defaults apply, and the network can still initialise and load.
TEST_P(AdHouseSettingsBad, MalformedFileGivesDefaultsAndTheNetworkStillWorks) {
  const BadFileCase& c = GetParam();
  const std::string path =
      c.text ? WriteFile(c.name, c.text)
             : (std::filesystem::temp_directory_path() / "headroom_ads_no_such_file.json").string();
  // The constructor taking a path reads the file itself, so the errors are already logged when it
  // returns.
  HouseAdNetwork n(path, true);
  EXPECT_FALSE(errors_.empty()) << "a bad settings file must be reported";
  EXPECT_EQ(n.GetSettings(), HouseAdNetwork::DefaultSettings());
  AdRecorder rec(n);
  // With the default settings a made-up key is accepted, which the IsInitialized check below
  // confirms.
  n.SetSdkKey("any");
  n.Initialize();
  // Relies on the defaults initialising within 1 s, and the next wait on a default Rewarded load
  // being filled within 2 s under the fixture's seed. Changed defaults may need longer waits here.
  Run(n, 1);
  ASSERT_TRUE(n.IsInitialized());
  n.Load(Format::Rewarded, "video");
  Run(n, 2);
  EXPECT_TRUE(n.IsReady(Format::Rewarded, "video"));
}
INSTANTIATE_TEST_SUITE_P(Files, AdHouseSettingsBad,
                         ::testing::Values(BadFileCase{"Missing", nullptr}, BadFileCase{"Empty", ""},
                                           BadFileCase{"Truncated", "{\"sdkKey\": \"k\", \"formats\": {"},
                                           BadFileCase{"NotAnObject", "[1, 2, 3]"}),
                         [](const auto& i) { return std::string(i.param.name); });

// Gives one format in full and leaves the others out, so both reading and falling back to defaults
// are covered by one text.
TEST_F(AdHouseSettings, ReadsEveryMemberAndKeepsDefaultsForMissingOnes) {
  const auto s = HouseAdNetwork::ParseSettings(R"({
      "sdkKey": "abc", "initSeconds": 2.5, "countryCode": "VN", "tablet": true,
      "networkName": "Ours", "mediationName": "OursMediation",
      "formats": { "INTER": { "fill": 0.25, "loadSecondsMin": 1, "loadSecondsMax": 4, "showSeconds": 7,
                              "closableAfter": 2, "revenue": 0.5, "clickChance": 0.1, "displayFailChance": 0.2 } } })",
                                               "test");
  EXPECT_TRUE(errors_.empty());
  const auto d = HouseAdNetwork::DefaultSettings();
  EXPECT_EQ(s.sdkKey, "abc");
  EXPECT_DOUBLE_EQ(s.initSeconds, 2.5);
  EXPECT_EQ(s.countryCode, "VN");
  EXPECT_TRUE(s.tablet);
  EXPECT_EQ(s.networkName, "Ours");
  EXPECT_EQ(s.mediationName, "OursMediation");
  const auto& i = s.formats[static_cast<int>(Format::Interstitial)];
  // The values are positional: fill, shortest and longest load, show length, close delay, revenue,
  // click chance, display-fail chance. Reordering the struct's members would change what this
  // compares.
  EXPECT_EQ(i, (HouseAdNetwork::FormatSettings{0.25, 1, 4, 7, 2, 0.5, 0.1, 0.2}));
  for (Format f : {Format::Rewarded, Format::AppOpen, Format::Banner, Format::MRec})
    EXPECT_EQ(s.formats[static_cast<int>(f)], d.formats[static_cast<int>(f)]) << FormatName(f);
}

// One bad member must not spoil the rest: numbers out of range are pulled to the nearest allowed
// value, while members of the wrong type fall back to their defaults.
TEST_F(AdHouseSettings, WrongMembersAreReportedAndRepaired) {
  const auto s = HouseAdNetwork::ParseSettings(R"({
      "countryCode": 5, "initSeconds": -1, "tablett": true,
      "formats": { "INTER": { "fill": 1.5, "loadSecondsMin": 3, "loadSecondsMax": 1, "revenue": "lots" },
                   "BOGUS": {}, "MREC": 3 } })",
                                               "test");
  const auto d = HouseAdNetwork::DefaultSettings();
  EXPECT_EQ(s.countryCode, d.countryCode);
  // The -1 is raised to 0 and not replaced by the default.
  EXPECT_DOUBLE_EQ(s.initSeconds, 0);
  const auto& i = s.formats[static_cast<int>(Format::Interstitial)];
  EXPECT_DOUBLE_EQ(i.fill, 1);
  EXPECT_DOUBLE_EQ(i.loadSecondsMin, 3);
  // A maximum of 1 below a minimum of 3 is lifted to 3; the minimum is the one that stands.
  EXPECT_DOUBLE_EQ(i.loadSecondsMax, 3);
  EXPECT_DOUBLE_EQ(i.revenue, d.formats[static_cast<int>(Format::Interstitial)].revenue);
  // MREC is given as a number where an object belongs, so the whole format keeps its defaults.
  EXPECT_EQ(s.formats[static_cast<int>(Format::MRec)], d.formats[static_cast<int>(Format::MRec)]);
  // countryCode, initSeconds, tablett, fill, max below min, revenue, BOGUS, MREC.
  EXPECT_EQ(errors_.size(), 8u);
}

// Reads the file from the source tree, so a mistake made while editing it fails here and not first
// in a running game.
TEST_F(AdHouseSettings, ShippedFileIsValid) {
  const auto s = HouseAdNetwork::LoadSettings(std::string(HEADROOM_SOURCE_DIR) + "/Assets/Data/ads_house.json");
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front());
  EXPECT_FALSE(s.sdkKey.empty());
  EXPECT_EQ(s.networkName, "House");
  // A fill of 0 would mean that the format never loads an ad.
  for (int f = 0; f < kFormatCount; ++f) EXPECT_GT(s.formats[f].fill, 0) << FormatName(static_cast<Format>(f));
}

// ================================ scripted network ================================

class AdScriptedNetwork : public AdFixture {
 protected:
  // One frame is enough, since the scripted network has no initialisation delay. The calls made
  // here are then cleared, so a test that reads the call list starts from an empty one.
  void Start(ScriptedAdNetwork& n) {
    n.SetSdkKey("key");
    n.Initialize();
    Frame(n);
    ASSERT_TRUE(n.IsInitialized());
    n.ClearCalls();
  }
};

// Queued answers are taken first, one for each load, and the standing outcome applies once the
// queue is empty, although it was set before the queue was filled.
TEST_F(AdScriptedNetwork, QueuedLoadOutcomesAreUsedInOrderThenTheStandingOne) {
  ScriptedAdNetwork n;
  Start(n);
  AdRecorder rec(n);
  n.SetLoadOutcome(Format::Interstitial, false, 500);
  n.QueueLoadOutcome(Format::Interstitial, false, 204);
  n.QueueLoadOutcome(Format::Interstitial, true, 0);
  n.QueueLoadOutcome(Format::Interstitial, false, -1);
  struct Step {
    const char* kind;
    int code;
    bool ready;
  };
  // The first three rows use up the queue (204, success, -1) and the last two repeat the standing
  // 500. In the third row a failed reload also takes away the readiness gained in the second.
  const Step steps[] = {{"loadFailed", 204, false}, {"loaded", 0, true}, {"loadFailed", -1, false},
                        {"loadFailed", 500, false}, {"loadFailed", 500, false}};
  for (const Step& step : steps) {
    n.Load(Format::Interstitial, "inter");
    EXPECT_EQ(rec.events.size(), 0u) << "answers wait for the next Pump";
    Frame(n);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].kind, step.kind);
    EXPECT_EQ(rec.events[0].code, step.code);
    EXPECT_EQ(n.IsReady(Format::Interstitial, "inter"), step.ready);
    // Emptied so that the next round can again demand exactly one event.
    rec.events.clear();
  }
  n.Load(Format::Rewarded, "video");  // other formats keep their own script
  Frame(n);
  EXPECT_TRUE(n.IsReady(Format::Rewarded, "video"));
}

// kinds is the complete expected sequence for the format and outcome; the reward belongs only to
// Rewarded shows that complete.
struct SequenceCase {
  const char* name;
  Format format;
  Outcome outcome;
  std::vector<std::string> kinds;
};
class AdScriptedNetworkSequence : public AdScriptedNetwork, public ::testing::WithParamInterface<SequenceCase> {};

// The scripted network has no play time: everything from displayed to hidden comes out of a single
// Pump, so game tests need not wait for an ad.
TEST_P(AdScriptedNetworkSequence, EachOutcomeRaisesItsEventsInOneFrame) {
  const SequenceCase& c = GetParam();
  ScriptedAdNetwork n;
  Start(n);
  n.Load(c.format, "unit");
  Frame(n);
  ASSERT_TRUE(n.IsReady(c.format, "unit"));
  AdRecorder rec(n);
  // Sets the standing outcome, which this show uses because nothing was queued.
  n.SetShowOutcome(c.format, c.outcome);
  n.Show(c.format, "unit", "Place");
  EXPECT_FALSE(n.IsReady(c.format, "unit"));
  EXPECT_TRUE(rec.events.empty());
  Frame(n);
  EXPECT_EQ(rec.Kinds(c.format), c.kinds);
  for (auto& e : rec.events) {
    EXPECT_EQ(e.frame, rec.events.front().frame) << "all in one Pump";
    EXPECT_EQ(e.info.placement, "Place");
  }
  // An extra frame proves that the sequence was finished and nothing was held back.
  Frame(n);
  EXPECT_EQ(rec.Kinds(c.format), c.kinds) << "nothing more later";
}
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdScriptedNetworkSequence,
    ::testing::Values(
        SequenceCase{"RewardedComplete", Format::Rewarded, Outcome::Complete,
                     {"displayed", "revenuePaid", "rewardReceived", "hidden"}},
        SequenceCase{"RewardedClick", Format::Rewarded, Outcome::ClickThenComplete,
                     {"displayed", "clicked", "revenuePaid", "rewardReceived", "hidden"}},
        SequenceCase{"RewardedSkip", Format::Rewarded, Outcome::Skip, {"displayed", "revenuePaid", "hidden"}},
        SequenceCase{"RewardedDisplayFail", Format::Rewarded, Outcome::DisplayFail, {"displayFailed"}},
        SequenceCase{"InterComplete", Format::Interstitial, Outcome::Complete, {"displayed", "revenuePaid", "hidden"}},
        SequenceCase{"InterClick", Format::Interstitial, Outcome::ClickThenComplete,
                     {"displayed", "clicked", "revenuePaid", "hidden"}},
        SequenceCase{"InterDisplayFail", Format::Interstitial, Outcome::DisplayFail, {"displayFailed"}},
        SequenceCase{"AppOpenComplete", Format::AppOpen, Outcome::Complete, {"displayed", "revenuePaid", "hidden"}}),
    [](const auto& i) { return std::string(i.param.name); });

// A show that fails for lack of a loaded ad must leave the queue alone, or a script would slip out
// of step with the shows it was written for.
TEST_F(AdScriptedNetwork, QueuedShowOutcomesAreUsedInOrderAndOnlyByRealShows) {
  ScriptedAdNetwork n;
  Start(n);
  AdRecorder rec(n);
  n.QueueShowOutcome(Format::Rewarded, Outcome::Skip);
  n.QueueShowOutcome(Format::Rewarded, Outcome::DisplayFail);
  // Had this call taken the queued Skip, the first round below would report displayFailed instead
  // of a skipped ad.
  n.Show(Format::Rewarded, "video", "early");  // nothing loaded: not ready, takes no outcome
  Frame(n);
  ASSERT_EQ(rec.Kinds(Format::Rewarded), (std::vector<std::string>{"displayFailed"}));
  EXPECT_EQ(rec.events[0].code, ErrorCode::NotReady);

  const std::vector<std::vector<std::string>> expected = {
      {"displayed", "revenuePaid", "hidden"},                            // Skip
      {"displayFailed"},                                                 // DisplayFail
      {"displayed", "revenuePaid", "rewardReceived", "hidden"}};         // standing Complete
  for (const auto& kinds : expected) {
    rec.events.clear();
    n.Load(Format::Rewarded, "video");
    Frame(n);
    // The second clear drops the loaded event, leaving only what Show raises for the comparison.
    rec.events.clear();
    n.Show(Format::Rewarded, "video", "p");
    Frame(n);
    EXPECT_EQ(rec.Kinds(Format::Rewarded), kinds);
  }
  EXPECT_EQ(rec.events.front().kind, "displayed");
}

// Calls are noted as they are made, not when they are pumped: the whole sequence from Show onwards
// is checked without another frame.
TEST_F(AdScriptedNetwork, RecordsEveryCall) {
  ScriptedAdNetwork n;
  n.SetSdkKey("sdk");
  n.Initialize();
  Frame(n);
  n.Load(Format::Rewarded, "video");
  n.Load(Format::Interstitial, "inter");
  Frame(n);
  n.Show(Format::Rewarded, "video", "Lucky_block");
  n.CreateBanner("banner", Anchor::BottomCenter, 350, Color{});
  n.ShowBanner("banner");
  n.SetBannerAnchor("banner", Anchor::TopCenter);
  n.HideBanner("banner");
  n.CreateMRec("mrec", Anchor::TopLeft);
  n.ShowMRec("mrec");
  n.HideMRec("mrec");
  n.UserClick();
  n.UserClose();
  n.Load(Format::Rewarded, "video");
  // Fields are operation, format, unit and placement. Calls that belong to no format, such as
  // Initialize or UserClose, are recorded with Rewarded, so the format says nothing for them.
  const std::vector<ScriptedAdNetwork::Call> expected = {
      {"SetSdkKey", Format::Rewarded, "sdk", ""},        {"Initialize", Format::Rewarded, "", ""},
      {"Load", Format::Rewarded, "video", ""},           {"Load", Format::Interstitial, "inter", ""},
      {"Show", Format::Rewarded, "video", "Lucky_block"}, {"CreateBanner", Format::Banner, "banner", ""},
      {"ShowBanner", Format::Banner, "banner", ""},      {"SetBannerAnchor", Format::Banner, "banner", ""},
      {"HideBanner", Format::Banner, "banner", ""},      {"CreateMRec", Format::MRec, "mrec", ""},
      {"ShowMRec", Format::MRec, "mrec", ""},            {"HideMRec", Format::MRec, "mrec", ""},
      {"UserClick", Format::Rewarded, "", ""},           {"UserClose", Format::Rewarded, "", ""},
      {"Load", Format::Rewarded, "video", ""}};
  // An ASSERT, because the loop below indexes both lists by the same position.
  ASSERT_EQ(n.Calls().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& got = n.Calls()[i];
    EXPECT_EQ(got.op, expected[i].op) << i;
    EXPECT_EQ(got.format, expected[i].format) << i;
    EXPECT_EQ(got.unit, expected[i].unit) << i;
    EXPECT_EQ(got.placement, expected[i].placement) << i;
  }
  // Rewarded was loaded once before its show and once at the very end.
  EXPECT_EQ(n.LoadCount(Format::Rewarded), 2);
  EXPECT_EQ(n.LoadCount(Format::Interstitial), 1);
  EXPECT_EQ(n.LoadCount(Format::AppOpen), 0);
  // For views, creating counts as the load and showing as the show, so the same counters serve all
  // formats.
  EXPECT_EQ(n.LoadCount(Format::Banner), 1);
  EXPECT_EQ(n.LoadCount(Format::MRec), 1);
  EXPECT_EQ(n.ShowCount(Format::Rewarded), 1);
  EXPECT_EQ(n.ShowCount(Format::Interstitial), 0);
  EXPECT_EQ(n.ShowCount(Format::Banner), 1);
  EXPECT_EQ(n.ShowCount(Format::MRec), 1);
  // The counters go back to zero together with the list, so a test can count from any point it
  // chooses.
  n.ClearCalls();
  EXPECT_TRUE(n.Calls().empty());
  EXPECT_EQ(n.LoadCount(Format::Rewarded), 0);
}

// succeeds is what the script is told to do and initialises what should come of it; they differ in
// the NoKey case, where the key decides.
struct ScriptedInitCase {
  const char* name;
  std::string key;
  bool succeeds, initialises;
};
class AdScriptedNetworkInit : public AdScriptedNetwork, public ::testing::WithParamInterface<ScriptedInitCase> {};

// Also loads afterwards, to show that a network which did not initialise refuses with
// NotInitialized whatever its load outcomes say.
TEST_P(AdScriptedNetworkInit, InitialisesAsScripted) {
  const ScriptedInitCase& c = GetParam();
  ScriptedAdNetwork n;
  AdRecorder rec(n);
  n.SetInitSucceeds(c.succeeds);
  n.SetSdkKey(c.key);
  n.Initialize();
  // Initialisation too is completed by Pump, not by the call.
  EXPECT_FALSE(n.IsInitialized());
  Run(n, 1);
  EXPECT_EQ(n.IsInitialized(), c.initialises);
  EXPECT_EQ(rec.events.size(), c.initialises ? 1u : 0u);
  n.Load(Format::Rewarded, "video");
  Frame(n);
  EXPECT_EQ(n.IsReady(Format::Rewarded, "video"), c.initialises);
  if (!c.initialises) { EXPECT_EQ(rec.Last(Format::Rewarded, "loadFailed")->code, ErrorCode::NotInitialized); }
}
INSTANTIATE_TEST_SUITE_P(Cases, AdScriptedNetworkInit,
                         ::testing::Values(ScriptedInitCase{"Succeeds", "key", true, true},
                                           ScriptedInitCase{"ScriptedToFail", "key", false, false},
                                           ScriptedInitCase{"NoKey", "", true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// AllFail still initialises, as Start demands; only its loads fail, each with NoFill.
TEST_F(AdScriptedNetwork, AllSucceedAndAllFailHelpers) {
  struct Case {
    // The factories hand over ownership, so the array keeps both networks alive until the loop has
    // finished with them.
    std::unique_ptr<ScriptedAdNetwork> net;
    bool loads;
  };
  Case cases[] = {{ScriptedAdNetwork::AllSucceed(), true}, {ScriptedAdNetwork::AllFail(), false}};
  for (auto& c : cases) {
    ScriptedAdNetwork& n = *c.net;
    Start(n);
    AdRecorder rec(n);
    // Full-screen formats are requested through Load and views through their create calls, so that
    // each format has exactly one request to answer.
    for (Format f : {Format::Rewarded, Format::Interstitial, Format::AppOpen}) n.Load(f, "u");
    n.CreateBanner("b", Anchor::BottomCenter, 350, Color{});
    n.CreateMRec("m", Anchor::TopLeft);
    Frame(n);
    for (int i = 0; i < kFormatCount; ++i) {
      const Format f = static_cast<Format>(i);
      EXPECT_EQ(rec.Count(f, "loaded"), c.loads ? 1 : 0) << FormatName(f);
      EXPECT_EQ(rec.Count(f, "loadFailed"), c.loads ? 0 : 1) << FormatName(f);
      if (!c.loads) { EXPECT_EQ(rec.Last(f, "loadFailed")->code, ErrorCode::NoFill); }
    }
  }
}

// Covers the views of the scripted network: a failed load, payment once for each load, and which
// view receives a tap.
TEST_F(AdScriptedNetwork, ViewsPayOncePerShownLoadAndTakeTaps) {
  ScriptedAdNetwork n;
  Start(n);
  AdRecorder rec(n);
  // Applies to the first CreateBanner only; the second one, further down, gets the standing
  // success.
  n.QueueLoadOutcome(Format::Banner, false, 204);
  n.CreateBanner("banner", Anchor::BottomCenter, 350, Color{0, 0, 0, 1});
  n.ShowBanner("banner");
  Frame(n);
  EXPECT_EQ(rec.Kinds(Format::Banner), (std::vector<std::string>{"loadFailed"}));
  EXPECT_FALSE(n.CurrentScreen().bannerVisible);

  // The failed banner never became visible and paid nothing, so a new create and a new show are
  // needed.
  n.CreateBanner("banner", Anchor::BottomCenter, 350, Color{0, 0, 0, 1});
  n.ShowBanner("banner");
  Frame(n);
  EXPECT_EQ(rec.Kinds(Format::Banner), (std::vector<std::string>{"loadFailed", "loaded", "revenuePaid"}));
  EXPECT_TRUE(n.CurrentScreen().bannerVisible);
  EXPECT_FLOAT_EQ(n.CurrentScreen().bannerWidth, 350);
  // Hiding and showing the same load again must not pay a second time.
  n.HideBanner("banner");
  n.ShowBanner("banner");
  // Both taps arrive before one Pump and both are counted.
  n.UserClick();
  n.UserClick();
  Frame(n);
  EXPECT_EQ(rec.Count(Format::Banner, "revenuePaid"), 1);
  EXPECT_EQ(rec.Count(Format::Banner, "clicked"), 2);

  n.HideBanner("banner");
  // Created here but shown only a frame later, the reverse of the banner above: payment waits for
  // the show even though the load has already answered.
  n.CreateMRec("mrec", Anchor::Centered);
  Frame(n);
  n.ShowMRec("mrec");
  n.UserClick();  // the banner is hidden, so the tap lands on the MRec
  Frame(n);
  EXPECT_EQ(rec.Kinds(Format::MRec), (std::vector<std::string>{"loaded", "revenuePaid", "clicked"}));
  EXPECT_TRUE(n.CurrentScreen().mrecVisible);
  EXPECT_EQ(n.CurrentScreen().mrecAnchor, Anchor::Centered);
  // The banner's count is unchanged, so the last tap went to the MRec alone.
  EXPECT_EQ(rec.Count(Format::Banner, "clicked"), 2);
}

// ================================ shared ================================

TEST(AdFormat, NamesAndEventsPerFormat) {
  // Code outside the enum depends on these strings: the settings tests address formats by INTER
  // and MREC, and several test names are built from them.
  const std::pair<Format, const char*> names[] = {{Format::Rewarded, "REWARDED"}, {Format::Interstitial, "INTER"},
                                                  {Format::AppOpen, "APPOPEN"},   {Format::Banner, "BANNER"},
                                                  {Format::MRec, "MREC"}};
  ScriptedAdNetwork n;
  // Collects addresses, so two formats sharing one event object would make the set smaller than
  // five.
  std::set<const FormatEvents*> distinct;
  for (auto& [f, name] : names) {
    EXPECT_STREQ(FormatName(f), name);
    distinct.insert(&n.Events(f));
  }
  EXPECT_EQ(distinct.size(), 5u) << "each format has its own events";
  EXPECT_STREQ(FormatName(static_cast<Format>(9)), "UNKNOWN");
  // This test has no fixture, so it silences the log for the expected error and turns it back on
  // itself.
  Log::SetQuiet(true);
  // The counter covers the whole process, so only the difference to this starting value means
  // anything.
  const int before = Log::ErrorCount();
  // An unknown format yields a usable spare object and one logged error, so handlers added through
  // a bad value cannot end up on a real format.
  FormatEvents& spare = n.Events(static_cast<Format>(9));
  EXPECT_EQ(distinct.count(&spare), 0u) << "an unknown format never shares a real format's events";
  EXPECT_EQ(Log::ErrorCount(), before + 1);
  Log::SetQuiet(false);
}

}  // namespace
