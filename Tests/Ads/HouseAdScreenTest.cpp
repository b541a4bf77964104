// The house ads on screen: the full-screen card of each format with its countdown, close and
// claim buttons pressed through the UI as a player would, the banner and medium-rectangle boxes in
// their anchors, one click per press beside the HUD's own event system, and nothing in a headless run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../Core/CoreFixture.h"
#include "Engine/Input/Touch.h"
#include "Engine/Services/HouseAdNetwork.h"
#include "Engine/Services/HouseAdScreen.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace {

using Engine::GameObject;
using Engine::Ads::Anchor;
using Engine::Ads::Format;
using Engine::Ads::HouseAdNetwork;
using Engine::Ads::HouseAdScreen;
namespace UI = Engine::UI;

// SetUp gives the canvas this size, and the view tests multiply their corner fractions by it. The
// origin is the bottom left with y going up, so {0.5, 1} means (640, 720), the middle of the top
// edge.
constexpr glm::vec2 kScreen{1280.f, 720.f};

// Builds settings that leave nothing to chance. The fixture's waits lean on these times: SetUp
// waits 0.3 s for the 0.2 s start and ShowAd waits 0.6 s for a 0.5 s load, so a longer time here
// needs a longer wait there.
HouseAdNetwork::Settings Settings() {
  auto s = HouseAdNetwork::DefaultSettings();
  s.sdkKey = "key";
  s.initSeconds = 0.2;
  // Equal load bounds give one fixed load time, and the zero chances keep random clicks and
  // display failures out of the counters, which the tests compare exactly.
  for (auto& f : s.formats) {
    f.fill = 1;
    f.loadSecondsMin = f.loadSecondsMax = 0.5;
    f.clickChance = f.displayFailChance = 0;
  }
  // The 8 s is repeated as 8.0 in the rewarded test, and the close delays of 3 and 2 s are
  // repeated in the CloseCase table, so both places must change together.
  s.formats[static_cast<int>(Format::Rewarded)].showSeconds = 8;
  s.formats[static_cast<int>(Format::Interstitial)].showSeconds = 6;
  s.formats[static_cast<int>(Format::Interstitial)].closableAfter = 3;
  s.formats[static_cast<int>(Format::AppOpen)].showSeconds = 5;
  s.formats[static_cast<int>(Format::AppOpen)].closableAfter = 2;
  return s;
}

// Pumps the network each frame, as the ad manager does in the game.
class Pumper : public Engine::Component {
 public:
  // Not owned. Update uses it without a null check, so it must be set before the first frame runs
  // and must outlive this component.
  HouseAdNetwork* net = nullptr;
  void Update() override { net->Pump(); }
};

class HouseAdScreenTest : public CoreFixture {
 protected:
  // Owned by the test and not by the engine, while the Pumper and the screen hold plain pointers
  // to it; the order in TearDown follows from that.
  std::unique_ptr<HouseAdNetwork> net;
  HouseAdScreen* screen = nullptr;
  // Totals over the five formats hooked up in SetUp, not counts per format. GoogleTest makes a new
  // fixture object for each test, so they start at 0.
  int rewards = 0, hidden = 0, clicks = 0;

  void SetUp() override {
    CoreFixture::SetUp();
    Engine::Input::Control::Reset();
    // Has to come before Install, which returns null in a headless run.
    Engine::Application::SetHeadless(false);
    UI::Canvas::SetScreenSize(kScreen);
    // With autoClose off the rewarded card is still up at 8.5 s, past its 8 s, so it is the press
    // in the test that takes it down.
    net = std::make_unique<HouseAdNetwork>(Settings(), /*autoClose=*/false);
    GameObject::Create("Pump")->AddComponent<Pumper>()->net = net.get();
    for (Format f : {Format::Rewarded, Format::Interstitial, Format::AppOpen, Format::Banner, Format::MRec}) {
      auto& e = net->Events(f);
      e.rewardReceived.Add([this](std::string, Engine::Ads::Reward, Engine::Ads::AdInfo) { ++rewards; });
      e.hidden.Add([this](std::string, Engine::Ads::AdInfo) { ++hidden; });
      e.clicked.Add([this](std::string, Engine::Ads::AdInfo) { ++clicks; });
    }
    screen = HouseAdScreen::Install(net.get());
    ASSERT_NE(screen, nullptr);
    net->SetSdkKey("key");
    net->Initialize();
    Seconds(0.3);
    ASSERT_TRUE(net->IsInitialized());
  }
  void TearDown() override {
    Engine::Runtime::Reset();  // the screen goes before the network it points at
    net.reset();
    Engine::Input::Control::Reset();
    Engine::Application::SetHeadless(false);
  }

  // Turns seconds into frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a product
  // that landed just under 36 for 0.6 s would still run 36 frames and not 35.
  static void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  // Loads and shows a full-screen ad; returns once its card is up.
  void ShowAd(Format f) {
    net->Load(f, "unit");
    Seconds(0.6);
    ASSERT_TRUE(net->IsReady(f, "unit"));
    net->Show(f, "unit", "Place");
    // These two frames already count towards the ad's running time, which is why the rewarded test
    // takes 2/60 s off the countdown it expects.
    Frames(2);
    ASSERT_TRUE(screen->card()->activeInHierarchy()) << Engine::Ads::FormatName(f);
  }

  // A press and release on the middle of `go`, through the touches, as the mouse gives them, and
  // one frame more for the network to answer what the press asked of it.
  static void Click(GameObject* go) {
    // The rectangle is read at the moment of the press, so it follows a box that has moved. The
    // touch goes down in one frame and up in the next, and the whole click uses 3 frames, or 0.05
    // s, of the ad's time.
    const auto r = UI::Canvas::ScreenRectOf(go->GetComponent<UI::RectTransform>());
    Engine::Input::Control::Down(0, r.center());
    Frames(1);
    Engine::Input::Control::Up(0);
    Frames(2);
  }
  static UI::ScreenRect RectOf(GameObject* go) { return UI::Canvas::ScreenRectOf(go->GetComponent<UI::RectTransform>()); }
};

// ---- rewarded ------------------------------------------------------------------------------------

struct RewardCase {
  const char* name;
  double pressAt;    // seconds after the card came up
  bool pressClaim;   // the claim button (else the close "×")
  bool cardGoes;     // the press closes the card
  // Kept apart from cardGoes because closing early takes the card down and still gives no reward.
  bool grants;
};
class HouseAdScreenRewarded : public HouseAdScreenTest, public ::testing::WithParamInterface<RewardCase> {};

// The time of the press decides everything: before 8 s the claim button is hidden and the
// countdown shows the seconds left, after it both buttons close the card and grant one reward.
TEST_P(HouseAdScreenRewarded, CountsDownAndGrantsOnlyAfterPlayingThrough) {
  const RewardCase& c = GetParam();
  ShowAd(Format::Rewarded);
  Seconds(c.pressAt);
  const bool earned = c.pressAt >= 8.0;
  EXPECT_EQ(screen->claimButton()->gameObject()->activeInHierarchy(), earned);
  if (!earned) {
    // The label shows whole seconds rounded up. For a press at 3.0 s this is 8 - 3 - 0.033 =
    // 4.967, so the text must say 5.
    const int left = static_cast<int>(std::ceil(8.0 - c.pressAt - 2.0 / 60.0));
    EXPECT_NE(screen->countdown()->text().find("奖励将在 " + std::to_string(left) + " 秒后发放"), std::string::npos)
        << screen->countdown()->text();
  }
  // In the early claim case the button is inactive, but its rectangle can still be read, so the
  // touch lands where the button would be and must change nothing.
  Click(c.pressClaim ? screen->claimButton()->gameObject() : screen->closeButton()->gameObject());
  EXPECT_EQ(screen->card()->activeInHierarchy(), !c.cardGoes);
  EXPECT_EQ(hidden, c.cardGoes ? 1 : 0);
  EXPECT_EQ(rewards, c.grants ? 1 : 0);
}
// The name field becomes part of the test name, so it must be unique within the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HouseAdScreenRewarded,
    ::testing::Values(RewardCase{"CloseEarlyForfeits", 3.0, false, true, false},
                      RewardCase{"ClaimIsNotThereEarly", 3.0, true, false, false},
                      RewardCase{"ClaimAfterTheEnd", 8.5, true, true, true},
                      RewardCase{"CloseAfterTheEndGrantsToo", 8.5, false, true, true}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- interstitial and app-open ----------------------------------------------------------------------

struct CloseCase {
  const char* name;
  Format format;
  // Must equal the closableAfter that Settings() gives this format, as the test places its two
  // presses around it.
  double closableAfter;
};
class HouseAdScreenClosable : public HouseAdScreenTest, public ::testing::WithParamInterface<CloseCase> {};

// Presses the same close button twice, once half a second before the delay ends and once after it,
// so the delay alone explains the different results.
TEST_P(HouseAdScreenClosable, CloseButtonWaitsForTheCloseDelay) {
  const CloseCase& c = GetParam();
  ShowAd(c.format);
  EXPECT_FALSE(screen->claimButton()->gameObject()->activeInHierarchy()) << "only a rewarded ad has a claim";
  Seconds(c.closableAfter - 0.5);
  EXPECT_FALSE(screen->closeButton()->IsInteractable());
  EXPECT_NE(screen->countdown()->text().find("秒后可关闭"), std::string::npos) << screen->countdown()->text();
  Click(screen->closeButton()->gameObject());
  EXPECT_TRUE(screen->card()->activeInHierarchy()) << "a press before the delay leaves the card up";
  EXPECT_EQ(hidden, 0);

  // For the interstitial this adds up to 2 + 150 + 3 + 36 = 191 frames, about 3.18 s, which is
  // past the 3 s delay.
  Seconds(0.6);
  EXPECT_TRUE(screen->closeButton()->IsInteractable());
  Click(screen->closeButton()->gameObject());
  EXPECT_FALSE(screen->card()->activeInHierarchy());
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(rewards, 0);
}
INSTANTIATE_TEST_SUITE_P(Cases, HouseAdScreenClosable,
                         ::testing::Values(CloseCase{"Interstitial", Format::Interstitial, 3.0},
                                           CloseCase{"AppOpen", Format::AppOpen, 2.0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(HouseAdScreenTest, TheCardCoversTheHudAndOnePressIsOneClick) {
  // A HUD canvas below with its own event system and a full-screen button.
  GameObject* hud = GameObject::Create("Hud");
  hud->AddComponent<UI::Canvas>();
  hud->AddComponent<UI::EventSystem>();
  GameObject* hudButton = GameObject::Create("HudButton", hud->transform());
  auto* rt = hudButton->AddComponent<UI::RectTransform>();
  // Anchors from 0 to 1 with no extra size stretch the button over the whole canvas, so a press
  // that the ad lets through lands on it wherever it falls.
  rt->anchorMin = {0.f, 0.f};
  rt->anchorMax = {1.f, 1.f};
  rt->sizeDelta = {0.f, 0.f};
  hudButton->AddComponent<UI::Image>();
  int hudPresses = 0;
  hudButton->AddComponent<UI::Button>()->onClick.Add([&] { ++hudPresses; });
  Frames(1);

  net->CreateBanner("banner", Anchor::BottomCenter, 350.f, {});
  // ShowBanner follows at once, without waiting for the load; the request must still hold when the
  // 0.6 s are over.
  net->ShowBanner("banner");
  Seconds(0.6);
  ASSERT_TRUE(screen->bannerBox()->activeInHierarchy());
  Click(screen->bannerBox());
  EXPECT_EQ(clicks, 1) << "the HUD's event system and the screen's must not both handle the press";
  EXPECT_EQ(hudPresses, 0);

  ShowAd(Format::Interstitial);
  Click(screen->card());  // the middle of the card, over the HUD's button
  EXPECT_EQ(hudPresses, 0) << "the card's cover takes the touch";
  Click(screen->learnMoreButton()->gameObject());
  // A running total: one click from the banner and one from this button. The press on the middle
  // of the card added none.
  EXPECT_EQ(clicks, 2);
}

// ---- views -------------------------------------------------------------------------------------------

struct AnchorCase {
  const char* name;
  Anchor anchor;
  glm::vec2 corner;  // the screen point the box must touch, as fractions of the screen
};
class HouseAdScreenViews : public HouseAdScreenTest, public ::testing::WithParamInterface<AnchorCase> {};

// Creates both views in the same anchor but shows them one after the other, so each box is checked
// for being off, on and inside the screen, and off again.
TEST_P(HouseAdScreenViews, BoxesSitInTheirAnchorsWhileShown) {
  const AnchorCase& c = GetParam();
  net->CreateBanner("banner", c.anchor, 350.f, {});
  net->CreateMRec("mrec", c.anchor);
  Seconds(0.6);
  EXPECT_FALSE(screen->bannerBox()->activeInHierarchy()) << "a loaded banner stays off until shown";
  EXPECT_FALSE(screen->mrecBox()->activeInHierarchy());

  const glm::vec2 point = c.corner * kScreen;
  for (bool banner : {true, false}) {
    SCOPED_TRACE(banner ? "banner" : "mrec");
    GameObject* box = banner ? screen->bannerBox() : screen->mrecBox();
    if (banner) net->ShowBanner("banner");
    else net->ShowMRec("mrec");
    Frames(2);
    ASSERT_TRUE(box->activeInHierarchy());
    const auto r = RectOf(box);
    EXPECT_GE(r.min.x, -0.5f);
    EXPECT_GE(r.min.y, -0.5f);
    EXPECT_LE(r.max.x, kScreen.x + 0.5f);
    EXPECT_LE(r.max.y, kScreen.y + 0.5f);
    // Clamping the point to the box gives the nearest point of the box, so the second test
    // measures the gap between them. It accepts a corner such as (1280, 0) that lies on the box's
    // edge, whichever way Contains treats edges.
    EXPECT_TRUE(r.Contains(point) || glm::length(glm::clamp(point, r.min, r.max) - point) < 0.5f)
        << "box " << r.min.x << "," << r.min.y << " - " << r.max.x << "," << r.max.y << " misses " << point.x << ","
        << point.y;
    // Touching the point is not enough for a centred anchor, since a box shifted sideways could
    // still cover it. 0.5 is exact in a float, so comparing with == works here.
    if (c.corner.x == 0.5f) { EXPECT_NEAR(r.center().x, kScreen.x / 2, 0.5f) << "centred across"; }
    if (c.corner.y == 0.5f) { EXPECT_NEAR(r.center().y, kScreen.y / 2, 0.5f) << "centred up and down"; }
    if (banner) net->HideBanner("banner");
    else net->HideMRec("mrec");
    Frames(2);
    EXPECT_FALSE(box->activeInHierarchy());
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, HouseAdScreenViews,
                         ::testing::Values(AnchorCase{"TopLeft", Anchor::TopLeft, {0.f, 1.f}},
                                           AnchorCase{"TopCenter", Anchor::TopCenter, {0.5f, 1.f}},
                                           AnchorCase{"Centered", Anchor::Centered, {0.5f, 0.5f}},
                                           AnchorCase{"CenterRight", Anchor::CenterRight, {1.f, 0.5f}},
                                           AnchorCase{"BottomLeft", Anchor::BottomLeft, {0.f, 0.f}},
                                           AnchorCase{"BottomCenter", Anchor::BottomCenter, {0.5f, 0.f}},
                                           AnchorCase{"BottomRight", Anchor::BottomRight, {1.f, 0.f}}),
                         [](const auto& i) { return std::string(i.param.name); });

// The move is made while the banner is up and gets a single frame, with no new load: the box's
// bottom edge starts at y 0 and its top edge must then be at 720.
TEST_F(HouseAdScreenTest, BannerFollowsAMoveAndTakesItsColour) {
  net->CreateBanner("banner", Anchor::BottomCenter, 350.f, {0.f, 0.f, 0.f, 1.f});
  net->ShowBanner("banner");
  Seconds(0.6);
  ASSERT_TRUE(screen->bannerBox()->activeInHierarchy());
  EXPECT_NEAR(RectOf(screen->bannerBox()).min.y, 0.f, 0.5f);
  EXPECT_EQ(screen->bannerBox()->GetComponent<UI::Image>()->color(), glm::vec4(0.f, 0.f, 0.f, 1.f));
  net->SetBannerAnchor("banner", Anchor::TopCenter);
  Frames(1);
  EXPECT_NEAR(RectOf(screen->bannerBox()).max.y, kScreen.y, 0.5f);
}

// ---- headless -------------------------------------------------------------------------------------

TEST(HouseAdScreenHeadless, InstallsNothing) {
  // A plain TEST has no fixture, so it clears the engine itself at the start and at the end.
  Engine::Runtime::Reset();
  Engine::Application::SetHeadless(true);
  HouseAdNetwork n(Settings(), /*autoClose=*/true);
  EXPECT_EQ(HouseAdScreen::Install(&n), nullptr);
  EXPECT_EQ(GameObject::Find(HouseAdScreen::kObjectName), nullptr);
  EXPECT_EQ(HouseAdScreen::Instance(), nullptr);
  // The flag is global, so it is put back for the tests that run later in the same process.
  Engine::Application::SetHeadless(false);
  Engine::Runtime::Reset();
}

}  // namespace
