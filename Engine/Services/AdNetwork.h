#pragma once
// Engine::Ads — the advertising network the game talks to: formats, screen anchors, the records
// an impression reports, one set of events per format, and IAdNetwork, the interface every
// network implements (HouseAdNetwork: our own house ads; ScriptedAdNetwork: answers set by a
// test or the command line; a phone build plugs the mediation SDK in behind the same interface).
// Everything runs on the frame thread: requests are made from game code, and the answers are
// raised only from Pump(), never inside the request that caused them.
#include <cstdint>
#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Core/Log.h"

namespace Engine::Ads {

/// Advertising formats. Rewarded, Interstitial and AppOpen are full-screen; Banner and MRec are views.
enum class Format : int32_t { Rewarded, Interstitial, AppOpen, Banner, MRec };
inline constexpr int kFormatCount = 5;

/// True for the formats this header declares (guards casts from integers).
inline bool IsValid(Format f) {
  return static_cast<int32_t>(f) >= 0 && static_cast<int32_t>(f) < kFormatCount;
}
/// True for the full-screen formats (Rewarded, Interstitial, AppOpen).
inline bool IsFullScreen(Format f) {
  return f == Format::Rewarded || f == Format::Interstitial || f == Format::AppOpen;
}
/// The format's report name: "REWARDED", "INTER", "APPOPEN", "BANNER", "MREC" ("UNKNOWN" if invalid).
inline const char* FormatName(Format f) {
  switch (f) {
    case Format::Rewarded: return "REWARDED";
    case Format::Interstitial: return "INTER";
    case Format::AppOpen: return "APPOPEN";
    case Format::Banner: return "BANNER";
    case Format::MRec: return "MREC";
  }
  return "UNKNOWN";
}

/// Screen anchor of a banner or medium rectangle (same values as the game's banner positions).
enum class Anchor : int32_t {
  TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, CenterLeft = 4, CenterRight = 5,
  BottomLeft = 6, BottomCenter = 7, BottomRight = 8
};

/// Background colour of a banner, components 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

/// What the network reports about one ad: unit, format name, serving network, revenue in USD.
struct AdInfo {
  std::string adUnitId, format, networkName, networkPlacement, placement;
  double revenue = 0;
  std::string revenuePrecision;
};

/// Why a load or a display failed; `code` is one of ErrorCode below (other networks may add more).
struct AdError {
  int code = 0;
  std::string message;
};

/// The reward a rewarded ad grants.
struct Reward {
  std::string label;
  int amount = 0;
};

/// Failure codes used by our networks.
namespace ErrorCode {
inline constexpr int NoFill = 204;             // no ad available for this request
inline constexpr int NotReady = -5201;         // show of a unit that has no loaded ad
inline constexpr int NotInitialized = -5202;   // request before the network finished initialising
inline constexpr int InvalidRequest = -5203;   // empty unit, unknown format, wrong call for the format
inline constexpr int AlreadyShowing = -23;     // another full-screen ad is on screen
inline constexpr int DisplayFailed = -4205;    // the ad was ready but could not be displayed
}  // namespace ErrorCode

/// The events of one format. The first argument is the ad unit. Raised only from Pump().
struct FormatEvents {
  Event<std::string, AdInfo> loaded;
  Event<std::string, AdError> loadFailed;
  Event<std::string, AdInfo> displayed;
  Event<std::string, AdError, AdInfo> displayFailed;
  Event<std::string, AdInfo> clicked;
  Event<std::string, AdInfo> revenuePaid;
  Event<std::string, AdInfo> hidden;
  Event<std::string, Reward, AdInfo> rewardReceived;
  Event<std::string, AdInfo> expanded;
  Event<std::string, AdInfo> collapsed;
};

/// What a player would see right now: the full-screen card (if any) and the visible views.
struct Screen {
  bool fullScreen = false;       // a full-screen ad is on screen
  Format format = Format::Rewarded;
  std::string unit, placement;
  double secondsLeft = 0;        // seconds until the ad has played through (0 once it has)
  bool closable = false;         // UserClose() would close it now
  bool bannerVisible = false;    // a loaded banner is shown
  Anchor bannerAnchor{};
  Color bannerColor{};
  float bannerWidth = 0;         // in the game's UI units, as given to CreateBanner
  bool mrecVisible = false;      // a loaded medium rectangle is shown
  Anchor mrecAnchor{};
};

/// The advertising network. All calls and all events on the frame thread.
class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;

  /// Sets the SDK key checked by Initialize().
  virtual void SetSdkKey(const std::string& key) = 0;
  /// Starts the network; raises `initialized` later from Pump (never without a valid key).
  virtual void Initialize() = 0;
  /// True once `initialized` has been raised.
  virtual bool IsInitialized() const = 0;
  /// Raised once, from Pump, when the network is ready for requests.
  Event<> initialized;

  /// The SDK configuration's country code, e.g. "VN".
  virtual std::string CountryCode() const = 0;
  /// True when the device counts as a tablet (the game picks a wider banner).
  virtual bool IsTablet() const = 0;
  /// The mediation platform's name for revenue reports.
  virtual std::string MediationName() const = 0;

  /// Requests a full-screen ad for the unit; answers with loaded or loadFailed.
  virtual void Load(Format f, const std::string& unit) = 0;
  /// True when the unit has a loaded ad that has not been shown yet.
  virtual bool IsReady(Format f, const std::string& unit) const = 0;
  /// Shows the unit's loaded full-screen ad; the placement is reported in its AdInfo.
  virtual void Show(Format f, const std::string& unit, const std::string& placement) = 0;

  /// Creates the banner view and loads it; width in UI units, background colour behind the ad.
  virtual void CreateBanner(const std::string& unit, Anchor a, float width, Color background) = 0;
  /// Shows the banner (a loaded banner becomes visible and pays one impression per load).
  virtual void ShowBanner(const std::string& unit) = 0;
  /// Hides the banner; it stays loaded.
  virtual void HideBanner(const std::string& unit) = 0;
  /// Moves the banner to another anchor.
  virtual void SetBannerAnchor(const std::string& unit, Anchor a) = 0;
  /// Creates the medium-rectangle view at the anchor and loads it.
  virtual void CreateMRec(const std::string& unit, Anchor a) = 0;
  /// Shows the medium rectangle (pays one impression per load).
  virtual void ShowMRec(const std::string& unit) = 0;
  /// Hides the medium rectangle; it stays loaded.
  virtual void HideMRec(const std::string& unit) = 0;

  /// Frame thread, once per frame: delivers the events that are due.
  virtual void Pump() = 0;
  /// What a player would see (the desktop client draws it).
  virtual Screen CurrentScreen() const = 0;
  /// The player closes the full-screen card (ignored unless it is closable).
  virtual void UserClose() = 0;
  /// The player taps the ad: the full-screen card if one is shown, else the banner, else the MRec.
  virtual void UserClick() = 0;

  /// The events of a format. The reference lives as long as the network.
  FormatEvents& Events(Format f) {
    if (!IsValid(f)) {
      Log::Errorf("Ads: events asked for unknown format {}", static_cast<int32_t>(f));
      return spare_;
    }
    return events_[static_cast<int32_t>(f)];
  }
  const FormatEvents& Events(Format f) const { return const_cast<IAdNetwork*>(this)->Events(f); }

 private:
  FormatEvents events_[kFormatCount];
  FormatEvents spare_;  // handed out for an invalid format; never raised
};

}  // namespace Engine::Ads
