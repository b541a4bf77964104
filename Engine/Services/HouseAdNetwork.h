#pragma once
// Engine::Ads::HouseAdNetwork — our own house ads: the network the game uses by default. It
// simulates a real ad network from a settings file (Assets/Data/ads_house.json): an SDK key,
// initialisation time, per-format fill rate, load latency, play length, close delay, revenue per
// impression, click and display-failure chances. Time is Engine::Time::RealtimeSinceStartup()
// checked in Pump(); every random draw comes from Engine::Random, so a seed replays the ads too.
//
// With autoClose (headless) a full-screen ad plays for its showSeconds and closes itself, and a
// simulated player clicks with clickChance. Without it (desktop) the card stays until the player
// calls UserClose(); a rewarded ad grants its reward only when closed after it has played through.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "Engine/Services/AdNetwork.h"

namespace Engine::Ads {

class HouseAdNetwork : public IAdNetwork {
 public:
  /// Behaviour of one format.
  struct FormatSettings {
    double fill = 1;               // chance 0..1 that a load succeeds
    double loadSecondsMin = 0.5;   // load latency, drawn uniformly from [min, max] seconds
    double loadSecondsMax = 1.5;
    double showSeconds = 5;        // play length of a full-screen ad
    double closableAfter = 0;      // seconds before an interstitial / app-open card can be closed
    double revenue = 0;            // USD per impression
    double clickChance = 0;        // chance 0..1 that the simulated player clicks (autoClose only)
    double displayFailChance = 0;  // chance 0..1 that a ready ad fails to display
    bool operator==(const FormatSettings&) const = default;
  };
  /// The whole settings file.
  struct Settings {
    std::string sdkKey;            // key SetSdkKey must match; empty accepts any non-empty key
    double initSeconds = 0.5;      // time from Initialize() to `initialized`
    std::string countryCode = "US";
    bool tablet = false;
    std::string networkName = "House";
    std::string mediationName = "House";
    std::array<FormatSettings, kFormatCount> formats{};  // indexed by Format
    bool operator==(const Settings&) const = default;
  };

  /// Built-in safe defaults (used when the settings file is missing or malformed).
  static Settings DefaultSettings();
  /// Parses settings JSON; `origin` names the source in error lines. Malformed text gives the
  /// defaults; a member of the wrong type or out of range keeps its default / is clamped, with an error line.
  static Settings ParseSettings(const std::string& json, const std::string& origin);
  /// Reads a settings file (a relative path is also tried under the source tree); defaults on failure.
  static Settings LoadSettings(const std::string& path);

  /// Reads the settings file at `settingsPath`; autoClose: full-screen ads close themselves.
  explicit HouseAdNetwork(const std::string& settingsPath, bool autoClose = true);
  /// Uses the given settings as they are.
  HouseAdNetwork(Settings settings, bool autoClose);
  ~HouseAdNetwork() override;

  /// The settings in force.
  const Settings& GetSettings() const { return settings_; }
  bool AutoClose() const { return autoClose_; }

  void SetSdkKey(const std::string& key) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  std::string CountryCode() const override { return settings_.countryCode; }
  bool IsTablet() const override { return settings_.tablet; }
  std::string MediationName() const override { return settings_.mediationName; }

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
  Screen CurrentScreen() const override;
  void UserClose() override;
  void UserClick() override;

  // What the on-screen card needs (all false / 0 while no full-screen ad is displayed).
  /// True while a full-screen ad is displayed; `format` receives its format.
  bool ShowingFullScreen(Format& format) const;
  /// Seconds the displayed full-screen ad has played (real time).
  double SecondsPlayed() const { return Elapsed(); }
  /// Seconds until the displayed ad may be closed (0 once UserClose would close it).
  double SecondsUntilClosable() const;
  /// True when UserClose() would close the displayed ad now.
  bool MayClose() const { return Closable(); }
  /// True when the displayed ad is rewarded and has played through: closing it now grants the reward.
  bool RewardEarned() const;

 private:
  enum class LoadState { None, Loading, Ready, Failed };
  struct Slot {  // one full-screen unit's load
    LoadState state = LoadState::None;
    uint64_t loadId = 0;
  };
  struct Showing {  // the full-screen ad on screen
    bool active = false, displayed = false, closing = false, clicked = false;
    uint64_t id = 0;
    Format format = Format::Rewarded;
    std::string unit, placement;
    double startedAt = 0;
  };
  struct View {  // the banner or the medium rectangle
    bool created = false, visible = false, impressionPaid = false;
    std::string unit;
    Anchor anchor = Anchor::BottomCenter;
    float width = 0;
    Color color{};
    LoadState state = LoadState::None;
    uint64_t loadId = 0;
  };

  const FormatSettings& For(Format f) const { return settings_.formats[static_cast<int32_t>(f)]; }
  AdInfo MakeInfo(Format f, const std::string& unit, const std::string& placement) const;
  double Now() const;
  void Schedule(double delaySeconds, std::function<void()> fn);
  bool Roll(double chance) const;
  double DrawLatency(Format f) const;
  void StartSlotLoad(Format f, const std::string& unit);
  void CreateView(Format f, const std::string& unit, Anchor a, float width, Color background);
  void SetViewVisible(Format f, const std::string& unit, bool visible, const char* op);
  void PayViewImpression(Format f, uint64_t loadId);
  View& ViewOf(Format f) { return views_[f == Format::Banner ? 0 : 1]; }
  const View& ViewOf(Format f) const { return views_[f == Format::Banner ? 0 : 1]; }
  double Elapsed() const;
  bool OnScreen() const;  // a full-screen ad is displayed and not closing
  bool Closable() const;
  void Finish(uint64_t showId, bool rewarded);
  void FailLater(Format f, const std::string& unit, int code, const std::string& message);
  void DisplayFailLater(Format f, const std::string& unit, const std::string& placement, int code,
                        const std::string& message);

  Settings settings_;
  bool autoClose_ = true;
  std::string key_;
  bool initStarted_ = false, initialized_ = false;
  std::map<std::pair<Format, std::string>, Slot> slots_;
  Showing showing_;
  std::array<View, 2> views_{};
  uint64_t nextId_ = 1;
  // Pending deliveries ordered by (due time, order of scheduling).
  std::map<std::pair<double, uint64_t>, std::function<void()>> pending_;
  uint64_t nextSeq_ = 0;
};

}  // namespace Engine::Ads
