/*
 * Builds the desktop ad canvas once, then redraws it each frame from what the house network
 * reports. Install makes a persistent object, Awake builds the whole hierarchy with the card and
 * both view boxes hidden, and LateUpdate polls the network through Refresh, which toggles and
 * fills those boxes. Presses travel the other way: button handlers call UserClose or UserClick,
 * and the network decides what follows. Nothing about an ad's progress is stored here except
 * shown_, a record of what the card's texts currently say, so texts are rewritten only on change.
 */
#include "Engine/Services/HouseAdScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Services/HouseAdNetwork.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Build.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Engine::Ads {
namespace {

using UI::RectTransform;

constexpr glm::vec4 kCover{0.02f, 0.02f, 0.05f, 0.94f};
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kSoft{0.85f, 0.87f, 0.95f, 1.f};
constexpr glm::vec4 kGold{1.f, 0.82f, 0.22f, 1.f};
constexpr glm::vec4 kGreen{0.30f, 0.78f, 0.35f, 1.f};
constexpr glm::vec4 kBlue{0.25f, 0.55f, 0.95f, 1.f};
// The two colours of the ×: kCloseOn while the network lets the ad close, kCloseOff before that.
constexpr glm::vec4 kCloseOn{0.92f, 0.30f, 0.28f, 1.f};
constexpr glm::vec4 kCloseOff{0.42f, 0.43f, 0.48f, 0.8f};
constexpr glm::vec4 kHouseBanner{0.18f, 0.36f, 0.80f, 1.f};
constexpr glm::vec4 kHouseMRec{0.52f, 0.28f, 0.80f, 1.f};
// The card fades in over this long (real seconds) so it does not slam onto the screen.
constexpr double kFadeSeconds = 0.2;

// Places a fixed-size box at one point of its parent, given as fractions with y upwards: {1, 1} is
// the top right corner, so a negative `pos` moves the box inwards from there.
GameObject* Box(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  auto* go = GameObject::Create(name, parent);
  UI::AddRect(go, anchor, anchor, pos, size);
  return go;
}

// A text filling its parent's rectangle; never a touch target (the box under it is).
UI::Text* Label(const char* name, Transform* parent, const std::string& text, int size, const glm::vec4& colour,
                UI::TextAnchor align = UI::TextAnchor::MiddleCenter) {
  auto* go = GameObject::Create(name, parent);
  UI::AddStretchedRect(go);
  return UI::AddLabel(go, text, size, colour, align);
}

// The image takes the touches and the label on top lets them through, so the whole box presses as
// one. `image` hands the background back to callers that recolour it later; only the × needs that.
UI::Button* MakeButton(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       const std::string& sprite, const glm::vec4& colour, const std::string& text, int fontSize,
                       UI::Image** image = nullptr) {
  GameObject* go = Box(name, parent, anchor, pos, size);
  UI::Image* img = UI::AddImage(go, sprite, true, colour);
  if (image) *image = img;
  Label("Label", go->transform(), text, fontSize, kWhite);
  return go->AddComponent<UI::Button>();
}

const char* TitleOf(Format f) {
  switch (f) {
    case Format::Rewarded: return "奖励视频";
    case Format::Interstitial: return "广告";
    case Format::AppOpen: return "欢迎回到 Headroom";
    default: return "广告";
  }
}

// Interstitials have no case of their own and use the default text.
const char* BodyOf(Format f) {
  switch (f) {
    case Format::Rewarded: return "看完这段推荐即可领取奖励！\n<size=34><color=#FFD23A>Headroom</color> · 偷取、收集、升级你的脑腐</size>";
    case Format::AppOpen: return "<color=#FFD23A>Headroom</color>\n<size=34>你的基地还在赚钱，快回来看看！</size>";
    default: return "<color=#FFD23A>Headroom</color>\n<size=34>更多脑腐等你来收集！</size>";
  }
}

// Rounds up so a countdown reads 1 until the time has really run out: 2.3 gives 3. The small
// subtraction keeps floating-point noise from adding a second (3.0000001 gives 3, not 4), and
// negative times give 0.
int CeilSeconds(double s) { return std::max(0, static_cast<int>(std::ceil(s - 1e-6))); }

}  // namespace

HouseAdScreen* HouseAdScreen::Install(HouseAdNetwork* network) {
  if (Application::IsHeadless()) return nullptr;
  // Checked before the existing screen is looked at, so a null network leaves an installed screen
  // as it was. To detach a screen, call SetNetwork(nullptr) on it.
  if (!network) {
    Log::Error("ads screen: no house network to draw; nothing installed");
    return nullptr;
  }
  if (instance_) {
    instance_->SetNetwork(network);
    return instance_;
  }
  GameObject* go = GameObject::Create(kObjectName);
  auto* screen = go->AddComponent<HouseAdScreen>();
  // The ad canvas has to survive scene changes, since the network can show an ad in any scene.
  SceneManager::DontDestroyOnLoad(go);
  screen->SetNetwork(network);
  return screen;
}

glm::vec2 HouseAdScreen::AnchorPoint(Anchor a) {
  switch (a) {
    case Anchor::TopLeft: return {0.f, 1.f};
    case Anchor::TopCenter: return {0.5f, 1.f};
    case Anchor::TopRight: return {1.f, 1.f};
    case Anchor::Centered: return {0.5f, 0.5f};
    case Anchor::CenterLeft: return {0.f, 0.5f};
    case Anchor::CenterRight: return {1.f, 0.5f};
    case Anchor::BottomLeft: return {0.f, 0.f};
    case Anchor::BottomCenter: return {0.5f, 0.f};
    case Anchor::BottomRight: return {1.f, 0.f};
  }
  // Reached only by a value outside the enumerators above; it lands at the bottom centre.
  return {0.5f, 0.f};
}

glm::vec2 HouseAdScreen::BannerSize(float width) {
  // A 320 x 50 phone banner or a 728 x 90 leaderboard, scaled to the width asked for.
  const float w = width > 0.f ? width : 350.f;
  const float ratio = w >= 600.f ? 90.f / 728.f : 50.f / 320.f;
  // The height never drops below 50: width 300 would give 46.9 and is raised to 50, the default
  // 350 gives 54.7, and 728 gives 90.
  return {w, std::max(50.f, w * ratio)};
}

void HouseAdScreen::Awake() {
  if (instance_ && instance_ != this) Log::Error("ads screen: a second screen was made; the last one draws");
  instance_ = this;
  Build();
}

void HouseAdScreen::OnDestroy() {
  // Clears the pointer only if it still names this screen, so destroying an older one does not
  // unregister its replacement.
  if (instance_ == this) instance_ = nullptr;
}

void HouseAdScreen::SetNetwork(HouseAdNetwork* network) {
  network_ = network;
  Refresh();
}

void HouseAdScreen::Build() {
  GameObject* root = gameObject();
  auto* canvas = root->AddComponent<UI::Canvas>();
  // All positions and sizes below are in units of this 1920 x 1080 reference.
  canvas->SetReferenceResolution({1920.f, 1080.f});
  canvas->SetSortingOrder(kSortingOrder);
  events_ = root->AddComponent<UI::EventSystem>();
  Transform* t = root->transform();

  // The full-screen card: the cover takes every touch so nothing behind it reacts.
  card_ = GameObject::Create("AdCard", t);
  UI::AddStretchedRect(card_);
  UI::AddImage(card_, "", true, kCover);
  cardGroup_ = card_->AddComponent<UI::CanvasGroup>();
  GameObject* panel = Box("AdPanel", card_->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {1100.f, 700.f});
  UI::AddImage(panel, "panel", true, kWhite);
  Transform* p = panel->transform();

  GameObject* badge = Box("AdBadge", p, {0.f, 1.f}, {90.f, -50.f}, {120.f, 56.f});
  UI::AddImage(badge, "badge", false, kGold);
  Label("Text", badge->transform(), "广告", 32, {0.1f, 0.08f, 0.15f, 1.f});

  title_ = Label("AdTitle", Box("AdTitleBox", p, {0.5f, 1.f}, {0.f, -120.f}, {900.f, 90.f})->transform(), "", 64,
                 kWhite);
  body_ = Label("AdBody", Box("AdBodyBox", p, {0.5f, 0.5f}, {0.f, 40.f}, {960.f, 220.f})->transform(), "", 46, kSoft);
  countdown_ = Label("AdCountdown", Box("AdCountdownBox", p, {0.5f, 0.f}, {0.f, 230.f}, {960.f, 70.f})->transform(),
                     "", 40, kGold);

  close_ = MakeButton("AdClose", p, {1.f, 1.f}, {-60.f, -60.f}, {90.f, 90.f}, "circle", kCloseOff, "×", 56,
                      &closeImage_);
  close_->onClick.Add([this] { OnClose(); });
  claim_ = MakeButton("AdClaim", p, {0.5f, 0.f}, {-230.f, 100.f}, {400.f, 110.f}, "button", kGreen, "领取奖励", 46);
  claim_->onClick.Add([this] { OnClaim(); });
  learnMore_ = MakeButton("AdLearnMore", p, {0.5f, 0.f}, {230.f, 100.f}, {400.f, 110.f}, "button", kBlue, "了解更多", 46);
  learnMore_->onClick.Add([this] { OnLearnMore(); });
  // Kept because RefreshCard moves this button sideways. At x = 230 it spans 30 to 430, clear of
  // the claim button's -430 to -30.
  learnMoreRect_ = learnMore_->gameObject()->GetComponent<RectTransform>();
  card_->SetActive(false);

  // The views. Their boxes are touch targets: a click on them is a click on the ad.
  banner_ = GameObject::Create("AdBanner", t);
  // Only a starting placement; RefreshViews sets the anchor and size whenever the banner is
  // visible.
  bannerRect_ = UI::AddRect(banner_, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, BannerSize(0.f));
  bannerImage_ = UI::AddImage(banner_, "button", true, kHouseBanner);
  Label("Text", banner_->transform(), "<color=#FFD23A>广告</color>  Headroom 脑腐大收集", 24, kWhite);
  banner_->AddComponent<UI::Button>()->onClick.Add([this] { OnLearnMore(); });
  banner_->SetActive(false);

  mrec_ = GameObject::Create("AdMRec", t);
  // The size is final here; later updates change only the anchor.
  mrecRect_ = UI::AddRect(mrec_, {0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, MRecSize());
  UI::AddImage(mrec_, "panel", true, kHouseMRec);
  Label("Text", mrec_->transform(), "<size=26><color=#FFD23A>广告</color></size>\nHeadroom\n<size=26>脑腐大收集</size>",
        40, kWhite);
  mrec_->AddComponent<UI::Button>()->onClick.Add([this] { OnLearnMore(); });
  mrec_->SetActive(false);
}

void HouseAdScreen::LateUpdate() {
  KeepOneEventSystem();
  Refresh();
}

void HouseAdScreen::KeepOneEventSystem() {
  // Two enabled event systems would each turn one touch into a click.
  UI::EventSystem* current = UI::EventSystem::current();
  // When the current system is our own, neither branch runs and it stays on.
  if (!current && !events_->enabled()) events_->SetEnabled(true);
  else if (current && current != events_ && events_->enabled()) events_->SetEnabled(false);
}

void HouseAdScreen::Refresh() {
  // SetNetwork can call this before Build has run. Build creates every part together, so testing
  // the card covers the rest.
  if (!card_) return;
  RefreshCard();
  RefreshViews();
}

void HouseAdScreen::RefreshCard() {
  Format f = Format::Rewarded;
  const bool showing = network_ && network_->ShowingFullScreen(f);
  if (card_->activeSelf() != showing) card_->SetActive(showing);
  if (!showing) {
    // Forgetting the old texts makes the next ad write all of its own, even if it has the same
    // format.
    shown_.reset();
    return;
  }

  const double played = network_->SecondsPlayed();
  // Starts at a quarter opacity so the card is visible at once: 0.25 at 0 s, 0.75 at 0.1 s, and
  // full from 0.15 s on.
  cardGroup_->SetAlpha(static_cast<float>(std::min(1.0, 0.25 + played / kFadeSeconds)));
  const bool mayClose = network_->MayClose();
  close_->SetInteractable(mayClose);
  closeImage_->SetColor(mayClose ? kCloseOn : kCloseOff);

  const bool earned = network_->RewardEarned();
  const bool claimable = f == Format::Rewarded && earned;
  claim_->gameObject()->SetActive(claimable);
  // Alone, "了解更多" sits in the middle; beside the claim it moves aside.
  learnMoreRect_->anchoredPosition.x = claimable ? 230.f : 0.f;

  // The texts are rebuilt only when what they say changes (a new format, state or whole second).
  const int seconds = CeilSeconds(f == Format::Rewarded ? network_->CurrentScreen().secondsLeft
                                                        : network_->SecondsUntilClosable());
  const CardText now{f, earned, mayClose, seconds};
  // An empty shown_ equals nothing, so a fresh card always passes. With 4.2 and then 4.1 seconds
  // left, both round to 5 and the second call stops here.
  if (shown_ == now) return;
  if (!shown_ || shown_->format != f) {
    title_->SetText(TitleOf(f));
    body_->SetText(BodyOf(f));
  }
  // Must follow the format comparison above, which needs the previous value.
  shown_ = now;
  if (f == Format::Rewarded) {
    countdown_->SetText(earned ? std::string("奖励已解锁，点击“领取奖励”")
                               : "奖励将在 " + std::to_string(seconds) + " 秒后发放 · 现在关闭将得不到奖励");
  } else if (mayClose) {
    countdown_->SetText("可以关闭了，点右上角 ×");
  } else {
    countdown_->SetText(std::to_string(seconds) + " 秒后可关闭");
  }
}

void HouseAdScreen::RefreshViews() {
  const Screen s = network_ ? network_->CurrentScreen() : Screen{};
  if (banner_->activeSelf() != s.bannerVisible) banner_->SetActive(s.bannerVisible);
  if (s.bannerVisible) {
    const glm::vec2 at = AnchorPoint(s.bannerAnchor);
    // Using one point for anchors and pivot keeps the box inside the canvas: for TopRight, its own
    // top right corner sits on the canvas's.
    bannerRect_->anchorMin = bannerRect_->anchorMax = bannerRect_->pivot = at;
    bannerRect_->sizeDelta = BannerSize(s.bannerWidth);
    // A clear background colour means "no colour": the house look shows.
    bannerImage_->SetColor(s.bannerColor.a > 0.f ? glm::vec4(s.bannerColor.r, s.bannerColor.g, s.bannerColor.b, 1.f)
                                                 : kHouseBanner);
  }
  if (mrec_->activeSelf() != s.mrecVisible) mrec_->SetActive(s.mrecVisible);
  if (s.mrecVisible) mrecRect_->anchorMin = mrecRect_->anchorMax = mrecRect_->pivot = AnchorPoint(s.mrecAnchor);
}

void HouseAdScreen::OnClose() {
  if (!network_) return;
  network_->UserClose();
  // Updates the card right away instead of waiting for the next LateUpdate.
  Refresh();
}

void HouseAdScreen::OnClaim() {
  // Asks again at the press, because closing before the reward is earned would lose it. The claim
  // then goes through the same UserClose as the ×.
  if (!network_ || !network_->RewardEarned()) return;
  network_->UserClose();
  Refresh();
}

// Shared by the card's button, the banner and the medium rectangle; UserClick takes no argument,
// so the network is not told which one was pressed.
void HouseAdScreen::OnLearnMore() {
  if (network_) network_->UserClick();
}

}  // namespace Engine::Ads
