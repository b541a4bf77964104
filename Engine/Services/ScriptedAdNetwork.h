#pragma once
// Engine::Ads::ScriptedAdNetwork — an ad network whose answers are set in advance, for tests and
// for `--ads scripted-success|scripted-fail`. Each load and show takes the next queued outcome of
// its format (one-shot, first in first out), else the format's standing outcome. Every answer is
// delivered, all at once, by the next Pump() — one frame after the request. Every call is recorded.
//
// Event sequences per show outcome (full-screen formats; rewardReceived only for Rewarded):
//   Complete          displayed, revenuePaid, rewardReceived, hidden
//   ClickThenComplete displayed, clicked, revenuePaid, rewardReceived, hidden
//   Skip              displayed, revenuePaid, hidden            (the reward is forfeited)
//   DisplayFail       displayFailed (ErrorCode::DisplayFailed)
// A show of a unit that is not ready answers displayFailed (ErrorCode::NotReady) and takes no outcome.
// Requests before initialisation answer ErrorCode::NotInitialized and take no outcome.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Services/AdNetwork.h"

namespace Engine::Ads {

class ScriptedAdNetwork : public IAdNetwork {
 public:
  enum class ShowOutcome { Complete, Skip, DisplayFail, ClickThenComplete };
  /// One recorded call. `format` is meaningful for per-format calls only; SetSdkKey keeps the key in `unit`.
  struct Call {
    std::string op;  // "SetSdkKey", "Initialize", "Load", "Show", "CreateBanner", "ShowBanner", "HideBanner",
                     // "SetBannerAnchor", "CreateMRec", "ShowMRec", "HideMRec", "UserClose", "UserClick"
    Format format = Format::Rewarded;
    std::string unit, placement;
  };

  /// Everything succeeds: initialisation, every load, every show (Complete).
  ScriptedAdNetwork();
  /// A network on which everything succeeds (same as the constructor), owned by the caller.
  static std::unique_ptr<ScriptedAdNetwork> AllSucceed();
  /// A network that initialises but whose every load fails with no fill and every show fails to display.
  static std::unique_ptr<ScriptedAdNetwork> AllFail();

  /// Standing answer for later loads of the format (after the queued ones are used up).
  void SetLoadOutcome(Format f, bool success, int errorCode = ErrorCode::NoFill);
  /// One-shot answer for a coming load of the format; queued answers are used in order, before the standing one.
  void QueueLoadOutcome(Format f, bool success, int errorCode = ErrorCode::NoFill);
  /// Standing answer for later shows of the format.
  void SetShowOutcome(Format f, ShowOutcome o);
  /// One-shot answer for a coming show of the format.
  void QueueShowOutcome(Format f, ShowOutcome o);
  /// Whether Initialize() (with a non-empty key) raises `initialized`; default true.
  void SetInitSucceeds(bool succeeds);
  /// What CountryCode(), IsTablet() and each impression's revenue (USD) report.
  void SetCountryCode(const std::string& code) { country_ = code; }
  void SetTablet(bool tablet) { tablet_ = tablet; }
  void SetRevenue(double usd) { revenue_ = usd; }

  /// Every call made so far, in order.
  const std::vector<Call>& Calls() const { return calls_; }
  /// Load requests of the format (Load, or CreateBanner / CreateMRec for the views).
  int LoadCount(Format f) const;
  /// Show requests of the format (Show, or ShowBanner / ShowMRec for the views).
  int ShowCount(Format f) const;
  /// Forgets the recorded calls and counts.
  void ClearCalls();

  void SetSdkKey(const std::string& key) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  std::string CountryCode() const override { return country_; }
  bool IsTablet() const override { return tablet_; }
  std::string MediationName() const override { return "Scripted"; }

  void Load(Format f, const std::string& unit) override;
  bool IsReady(Format f, const std::string& unit) const override;
  void Show(Format f, const std::string& unit, const std::string& placement) override;

  void CreateBanner(const std::string& unit, Anchor a, float width, Color background) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void SetBannerAnchor(const std::string& unit, Anchor a) override;
  void CreateMRec(const std::string& unit, Anchor a) override;
  void ShowMRec(const std::string& unit) override;
  void HideMRec(const std::string& unit) override;

  void Pump() override;
  /// Full-screen ads open and close within one Pump, so only the views ever show here.
  Screen CurrentScreen() const override;
  /// Recorded; nothing stays on screen to close.
  void UserClose() override;
  /// Recorded; a tap on a visible banner (else MRec) answers clicked on the next Pump.
  void UserClick() override;

 private:
  struct LoadOutcome {
    bool success = true;
    int code = ErrorCode::NoFill;
  };
  struct Script {
    LoadOutcome load;
    std::deque<LoadOutcome> loadQueue;
    ShowOutcome show = ShowOutcome::Complete;
    std::deque<ShowOutcome> showQueue;
  };
  struct View {
    bool created = false, visible = false, loaded = false, impressionPaid = false;
    std::string unit;
    Anchor anchor = Anchor::BottomCenter;
    float width = 0;
    Color color{};
    uint64_t loadId = 0;
  };

  void Record(const char* op, Format f, const std::string& unit = "", const std::string& placement = "");
  LoadOutcome TakeLoadOutcome(Format f);
  ShowOutcome TakeShowOutcome(Format f);
  AdInfo MakeInfo(Format f, const std::string& unit, const std::string& placement) const;
  void Later(std::function<void()> fn) { pending_.push_back(std::move(fn)); }
  void CreateView(Format f, const std::string& unit, Anchor a, float width, Color background);
  void SetViewVisible(Format f, const std::string& unit, bool visible);
  void PayViewImpression(Format f, uint64_t loadId);
  View& ViewOf(Format f) { return views_[f == Format::Banner ? 0 : 1]; }
  const View& ViewOf(Format f) const { return views_[f == Format::Banner ? 0 : 1]; }

  std::array<Script, kFormatCount> scripts_{};
  std::set<std::pair<Format, std::string>> ready_;
  std::array<View, 2> views_{};
  std::vector<std::function<void()>> pending_;
  std::vector<Call> calls_;
  std::array<int, kFormatCount> loadCounts_{}, showCounts_{};
  std::string key_, country_ = "US";
  bool tablet_ = false, initSucceeds_ = true, initStarted_ = false, initialized_ = false;
  double revenue_ = 0.01;
  uint64_t nextLoadId_ = 1;
};

}  // namespace Engine::Ads
