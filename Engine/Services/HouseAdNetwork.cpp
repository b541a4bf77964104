/*
 * Simulates an ad network inside the process, with timers and random draws in place of real ads.
 * Settings come from JSON laid over built-in defaults; after SetSdkKey and Initialize, the game
 * loads and shows full-screen ads, kept in one slot per format and unit, or creates a banner and
 * an MRec, one view each. Outcomes are not reported from within the call: Schedule queues them in
 * pending_, and Pump, run every frame, fires the events that are due. Queued steps carry an id
 * from nextId_ and do nothing if their load or show has since been replaced.
 */
#include "Engine/Services/HouseAdNetwork.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"

namespace Engine::Ads {
namespace {

using nlohmann::json;

// Real time advances in sums of frame lengths; a due time a hair later than "now" still counts.
constexpr double kTimeSlack = 1e-9;
// A simulated banner / MRec click comes this long after the impression.
constexpr double kViewClickDelay = 1.0;

// Callers can cast any integer to Anchor, so the range is checked on the number. This relies on
// the anchors running from 0 without gaps up to BottomRight, which has to stay the last one.
bool ValidAnchor(Anchor a) {
  return static_cast<int32_t>(a) >= 0 && static_cast<int32_t>(a) <= static_cast<int32_t>(Anchor::BottomRight);
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Reads one member into `out` when present and of the right kind; otherwise logs and keeps `out`.
void ReadNumber(const json& obj, const char* key, double& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  // Integers and decimals both pass. A member that is present but null is a wrong kind, not an
  // absent one, so it is logged and the old value stays.
  if (!it->is_number()) {
    Log::Errorf("Ads: {}: '{}' must be a number; keeping {}", where, key, out);
    return;
  }
  out = it->get<double>();
}
void ReadBool(const json& obj, const char* key, bool& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_boolean()) {
    Log::Errorf("Ads: {}: '{}' must be true or false; keeping {}", where, key, out);
    return;
  }
  out = it->get<bool>();
}
void ReadString(const json& obj, const char* key, std::string& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_string()) {
    Log::Errorf("Ads: {}: '{}' must be text; keeping \"{}\"", where, key, out);
    return;
  }
  out = it->get<std::string>();
}
// Pulls `v` to the nearer bound and logs the change: a fill of 1.5 with bounds 0 and 1 becomes 1.
// The bounds themselves are accepted silently.
void Clamp(double& v, double lo, double hi, const char* key, const std::string& where) {
  if (v < lo || v > hi) {
    double c = std::clamp(v, lo, hi);
    Log::Errorf("Ads: {}: '{}' = {} is outside [{}, {}]; using {}", where, key, v, lo, hi, c);
    v = c;
  }
}
void NotNegative(double& v, const char* key, const std::string& where) {
  if (v < 0) {
    Log::Errorf("Ads: {}: '{}' = {} is negative; using 0", where, key, v);
    v = 0;
  }
}

// Overwrites only the members present in `obj`, so `f` must already hold usable values. Range
// checks come after all the reads because they apply to the final mix of file values and earlier
// ones.
void ReadFormat(const json& obj, HouseAdNetwork::FormatSettings& f, const std::string& where) {
  static const char* kKeys[] = {"fill",    "loadSecondsMin", "loadSecondsMax", "showSeconds",
                                "closableAfter", "revenue", "clickChance",   "displayFailChance"};
  // Only reports misspelt or unsupported members; reading goes on. A member added to the reads
  // below must also be added to kKeys, or it is logged as ignored although it is used.
  for (auto& [k, v] : obj.items()) {
    if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* n) { return k == n; }) == std::end(kKeys))
      Log::Errorf("Ads: {}: unknown member '{}' ignored", where, k);
  }
  ReadNumber(obj, "fill", f.fill, where);
  ReadNumber(obj, "loadSecondsMin", f.loadSecondsMin, where);
  ReadNumber(obj, "loadSecondsMax", f.loadSecondsMax, where);
  ReadNumber(obj, "showSeconds", f.showSeconds, where);
  ReadNumber(obj, "closableAfter", f.closableAfter, where);
  ReadNumber(obj, "revenue", f.revenue, where);
  ReadNumber(obj, "clickChance", f.clickChance, where);
  ReadNumber(obj, "displayFailChance", f.displayFailChance, where);
  Clamp(f.fill, 0, 1, "fill", where);
  Clamp(f.clickChance, 0, 1, "clickChance", where);
  Clamp(f.displayFailChance, 0, 1, "displayFailChance", where);
  NotNegative(f.loadSecondsMin, "loadSecondsMin", where);
  NotNegative(f.loadSecondsMax, "loadSecondsMax", where);
  NotNegative(f.showSeconds, "showSeconds", where);
  NotNegative(f.closableAfter, "closableAfter", where);
  NotNegative(f.revenue, "revenue", where);
  // Can trigger when the file sets just one bound: loadSecondsMin 2 for the rewarded format, over
  // the built-in maximum of 1.5, raises the maximum to 2. The minimum wins, so DrawLatency gets an
  // ordered range.
  if (f.loadSecondsMax < f.loadSecondsMin) {
    Log::Errorf("Ads: {}: loadSecondsMax {} is below loadSecondsMin {}; using {}", where, f.loadSecondsMax,
                f.loadSecondsMin, f.loadSecondsMin);
    f.loadSecondsMax = f.loadSecondsMin;
  }
}

}  // namespace

// Fills the table by the numeric value of Format. The initialisers leave out clickChance and
// displayFailChance, which therefore keep the defaults of FormatSettings. With fill at 1 a load
// succeeds without a random draw.
HouseAdNetwork::Settings HouseAdNetwork::DefaultSettings() {
  Settings s;
  auto& r = s.formats[static_cast<int32_t>(Format::Rewarded)];
  r = {.fill = 1, .loadSecondsMin = 0.5, .loadSecondsMax = 1.5, .showSeconds = 15, .closableAfter = 0,
       .revenue = 0.012};
  auto& i = s.formats[static_cast<int32_t>(Format::Interstitial)];
  i = {.fill = 1, .loadSecondsMin = 0.5, .loadSecondsMax = 1.5, .showSeconds = 5, .closableAfter = 3,
       .revenue = 0.006};
  auto& o = s.formats[static_cast<int32_t>(Format::AppOpen)];
  o = {.fill = 1, .loadSecondsMin = 0.5, .loadSecondsMax = 1.0, .showSeconds = 5, .closableAfter = 2,
       .revenue = 0.004};
  // Views have no running time: showSeconds and closableAfter are used by the full-screen path
  // only, and a view stays until it is hidden or created again.
  auto& b = s.formats[static_cast<int32_t>(Format::Banner)];
  b = {.fill = 1, .loadSecondsMin = 0.5, .loadSecondsMax = 1.0, .showSeconds = 0, .closableAfter = 0,
       .revenue = 0.0004};
  auto& m = s.formats[static_cast<int32_t>(Format::MRec)];
  m = {.fill = 1, .loadSecondsMin = 0.5, .loadSecondsMax = 1.0, .showSeconds = 0, .closableAfter = 0,
       .revenue = 0.0008};
  return s;
}

// Returns usable settings for any input. Text that is not a JSON object gives the defaults, a bad
// member costs only that member, and an exception during reading discards everything read so far.
// `origin` only labels the log lines.
HouseAdNetwork::Settings HouseAdNetwork::ParseSettings(const std::string& text, const std::string& origin) {
  // With exceptions off, a syntax error comes back as a discarded value, which the next test
  // catches together with valid JSON of another kind, such as an array.
  json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Errorf("Ads: {}: not a JSON object; using the built-in house ad settings", origin);
    return DefaultSettings();
  }
  // Starting from the defaults lets a file name only what it changes.
  Settings s = DefaultSettings();
  try {
    static const char* kKeys[] = {"sdkKey",      "initSeconds",   "countryCode", "tablet",
                                  "networkName", "mediationName", "formats"};
    for (auto& [k, v] : j.items()) {
      if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* n) { return k == n; }) == std::end(kKeys))
        Log::Errorf("Ads: {}: unknown member '{}' ignored", origin, k);
    }
    ReadString(j, "sdkKey", s.sdkKey, origin);
    ReadNumber(j, "initSeconds", s.initSeconds, origin);
    NotNegative(s.initSeconds, "initSeconds", origin);
    ReadString(j, "countryCode", s.countryCode, origin);
    ReadBool(j, "tablet", s.tablet, origin);
    ReadString(j, "networkName", s.networkName, origin);
    ReadString(j, "mediationName", s.mediationName, origin);
    auto formats = j.find("formats");
    if (formats != j.end()) {
      if (!formats->is_object()) {
        Log::Errorf("Ads: {}: 'formats' must be an object keyed by format name; using the built-in formats", origin);
      } else {
        for (auto& [name, value] : formats->items()) {
          // The name has to match FormatName exactly, including case, so "inter" is reported as
          // unknown. The index found is also the position in s.formats.
          int index = -1;
          for (int f = 0; f < kFormatCount; ++f)
            if (name == FormatName(static_cast<Format>(f))) index = f;
          if (index < 0) {
            Log::Errorf("Ads: {}: unknown format '{}' (use REWARDED, INTER, APPOPEN, BANNER, MREC)", origin, name);
            continue;
          }
          std::string where = fmt::format("{} {}", origin, name);
          if (!value.is_object()) {
            Log::Errorf("Ads: {}: must be an object; keeping the built-in values", where);
            continue;
          }
          ReadFormat(value, s.formats[index], where);
        }
      }
    }
  } catch (const std::exception& e) {
    Log::Errorf("Ads: {}: {}; using the built-in house ad settings", origin, e.what());
    return DefaultSettings();
  }
  return s;
}

// A missing or unreadable file is not fatal: the error is logged and the built-in settings are
// used, so the constructor that takes a path still gets a complete Settings.
HouseAdNetwork::Settings HouseAdNetwork::LoadSettings(const std::string& path) {
  if (path.empty()) {
    Log::Error("Ads: no house ad settings file given; using the built-in settings");
    return DefaultSettings();
  }
  std::filesystem::path p(path);
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    Log::Errorf("Ads: cannot read house ad settings '{}'; using the built-in settings", path);
    return DefaultSettings();
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSettings(text.str(), p.string());
}

HouseAdNetwork::HouseAdNetwork(const std::string& settingsPath, bool autoClose)
    : HouseAdNetwork(LoadSettings(settingsPath), autoClose) {}

HouseAdNetwork::HouseAdNetwork(Settings settings, bool autoClose)
    : settings_(std::move(settings)), autoClose_(autoClose) {}

HouseAdNetwork::~HouseAdNetwork() = default;

// ---- helpers -----------------------------------------------------------------------------------

double HouseAdNetwork::Now() const { return Time::RealtimeSinceStartup(); }

// Entries are keyed by due time and then by a running number. The number makes entries with equal
// due times run in the order they were scheduled and keeps keys unique, so none is lost on
// insertion. A negative delay counts as 0.
void HouseAdNetwork::Schedule(double delaySeconds, std::function<void()> fn) {
  pending_.emplace(std::make_pair(Now() + std::max(0.0, delaySeconds), nextSeq_++), std::move(fn));
}

bool HouseAdNetwork::Roll(double chance) const {
  // Certain outcomes draw nothing, so ads with fixed settings leave the game's random stream alone.
  if (chance <= 0) return false;
  if (chance >= 1) return true;
  return Random::Value() < chance;
}

double HouseAdNetwork::DrawLatency(Format f) const {
  const auto& s = For(f);
  if (s.loadSecondsMax <= s.loadSecondsMin) return s.loadSecondsMin;
  return s.loadSecondsMin + (s.loadSecondsMax - s.loadSecondsMin) * Random::Value();
}

// Builds the description sent with events from the settings as they stand. The network placement
// joins two lower-cased names: network "Demo" and format name "INTER" give "demo_inter".
AdInfo HouseAdNetwork::MakeInfo(Format f, const std::string& unit, const std::string& placement) const {
  AdInfo info;
  info.adUnitId = unit;
  info.format = FormatName(f);
  info.networkName = settings_.networkName;
  info.networkPlacement = fmt::format("{}_{}", Lower(settings_.networkName), Lower(FormatName(f)));
  info.placement = placement;
  info.revenue = IsValid(f) ? For(f).revenue : 0;
  info.revenuePrecision = "exact";
  return info;
}

// Reports the failure from a later Pump, so a caller of Load is not re-entered by its own failure
// handler before Load returns. The strings are captured by value because the caller's may be gone
// by then.
void HouseAdNetwork::FailLater(Format f, const std::string& unit, int code, const std::string& message) {
  Schedule(0, [this, f, unit, code, message] { Events(f).loadFailed.Invoke(unit, AdError{code, message}); });
}

void HouseAdNetwork::DisplayFailLater(Format f, const std::string& unit, const std::string& placement, int code,
                                      const std::string& message) {
  Schedule(0, [this, f, unit, placement, code, message] {
    Events(f).displayFailed.Invoke(unit, AdError{code, message}, MakeInfo(f, unit, placement));
  });
}

// ---- start -------------------------------------------------------------------------------------

void HouseAdNetwork::SetSdkKey(const std::string& key) { key_ = key; }

// Calling this again while starting or once started has no effect. A refusal for a missing or
// wrong key leaves initStarted_ false, so the call can be repeated after SetSdkKey.
void HouseAdNetwork::Initialize() {
  if (initialized_ || initStarted_) return;
  if (key_.empty()) {
    Log::Error("Ads: house network: no SDK key set; not initialising");
    return;
  }
  // An empty key in the settings turns the comparison off: any non-empty key is then accepted.
  if (!settings_.sdkKey.empty() && key_ != settings_.sdkKey) {
    Log::Errorf("Ads: house network: SDK key '{}' is not this app's key; not initialising", key_);
    return;
  }
  initStarted_ = true;
  // Even with initSeconds at 0 the network becomes initialised in a Pump, not here. Loads
  // requested before that fail with NotInitialized and are not queued for later.
  Schedule(settings_.initSeconds, [this] {
    initialized_ = true;
    Log::Infof("Ads: house network initialised (country {})", settings_.countryCode);
    initialized.Invoke();
  });
}

// ---- full-screen formats -----------------------------------------------------------------------

void HouseAdNetwork::Load(Format f, const std::string& unit) {
  // An unknown format gets a log line but no event; the other refusals below also raise
  // loadFailed. The check comes first because later steps look up data by format.
  if (!IsValid(f)) {
    Log::Errorf("Ads: load of unknown format {} ignored", static_cast<int32_t>(f));
    return;
  }
  if (!IsFullScreen(f)) {
    Log::Errorf("Ads: Load({}) is for full-screen formats; create the view instead", FormatName(f));
    FailLater(f, unit, ErrorCode::InvalidRequest, "Use CreateBanner / CreateMRec for views");
    return;
  }
  if (unit.empty()) {
    Log::Errorf("Ads: load of {} without an ad unit", FormatName(f));
    FailLater(f, unit, ErrorCode::InvalidRequest, "Empty ad unit");
    return;
  }
  if (!initialized_) {
    Log::Errorf("Ads: load of {} '{}' before the network initialised", FormatName(f), unit);
    FailLater(f, unit, ErrorCode::NotInitialized, "The network is not initialised");
    return;
  }
  Slot& s = slots_[{f, unit}];
  if (s.state == LoadState::Loading) return;  // the load in flight answers this request too
  if (s.state == LoadState::Ready) {
    // Already loaded: say so again rather than leave the caller waiting.
    uint64_t id = s.loadId;
    // The slot is checked again when the callback runs, since a Show in between may have used the
    // ad up. In that case the repeated loaded event is dropped.
    Schedule(0, [this, f, unit, id] {
      auto it = slots_.find({f, unit});
      if (it != slots_.end() && it->second.state == LoadState::Ready && it->second.loadId == id)
        Events(f).loaded.Invoke(unit, MakeInfo(f, unit, ""));
    });
    return;
  }
  StartSlotLoad(f, unit);
}

// Starts a fresh load whatever the slot held before. Outcome and latency are both drawn now, fill
// first, so the random stream does not depend on when the load completes. A failed slot can be
// loaded again through Load.
void HouseAdNetwork::StartSlotLoad(Format f, const std::string& unit) {
  Slot& s = slots_[{f, unit}];
  s.state = LoadState::Loading;
  s.loadId = nextId_++;
  const uint64_t id = s.loadId;
  const bool fills = Roll(For(f).fill);
  const double latency = DrawLatency(f);
  Schedule(latency, [this, f, unit, id, fills] {
    auto it = slots_.find({f, unit});
    // A stale callback ends here: the id differs if a newer load took the slot, and the state
    // differs if this load is already settled.
    if (it == slots_.end() || it->second.loadId != id || it->second.state != LoadState::Loading) return;
    if (fills) {
      it->second.state = LoadState::Ready;
      Events(f).loaded.Invoke(unit, MakeInfo(f, unit, ""));
    } else {
      it->second.state = LoadState::Failed;
      Events(f).loadFailed.Invoke(unit, AdError{ErrorCode::NoFill, "No fill"});
    }
  });
}

// For views, ready means loaded, whether or not the view is visible, and the unit must be the one
// it was last created with. An unknown format or a unit never loaded gives false.
bool HouseAdNetwork::IsReady(Format f, const std::string& unit) const {
  if (!IsValid(f)) return false;
  if (!IsFullScreen(f)) {
    const View& v = ViewOf(f);
    return v.created && v.unit == unit && v.state == LoadState::Ready;
  }
  auto it = slots_.find({f, unit});
  return it != slots_.end() && it->second.state == LoadState::Ready;
}

// Refusals for known formats arrive as displayFailed in a later Pump. The checks for readiness and
// for another ad on screen run before the slot is touched, so a refusal because another ad is
// showing leaves this one Ready for a later try.
void HouseAdNetwork::Show(Format f, const std::string& unit, const std::string& placement) {
  if (!IsValid(f)) {
    Log::Errorf("Ads: show of unknown format {} ignored", static_cast<int32_t>(f));
    return;
  }
  if (!IsFullScreen(f)) {
    Log::Errorf("Ads: Show({}) is for full-screen formats; use the view's Show call", FormatName(f));
    DisplayFailLater(f, unit, placement, ErrorCode::InvalidRequest, "Use ShowBanner / ShowMRec for views");
    return;
  }
  auto it = slots_.find({f, unit});
  if (it == slots_.end() || it->second.state != LoadState::Ready) {
    Log::Infof("Ads: {} '{}' is not ready to show", FormatName(f), unit);
    DisplayFailLater(f, unit, placement, ErrorCode::NotReady, "The ad is not ready");
    return;
  }
  if (showing_.active) {
    Log::Infof("Ads: {} '{}' cannot show while another ad is on screen", FormatName(f), unit);
    DisplayFailLater(f, unit, placement, ErrorCode::AlreadyShowing, "Another ad is showing");
    return;
  }
  it->second.state = LoadState::None;  // an ad plays once; the next show needs a new load
  // This draw comes after the slot was cleared, so a display failure uses up the ad and the game
  // has to load again.
  if (Roll(For(f).displayFailChance)) {
    DisplayFailLater(f, unit, placement, ErrorCode::DisplayFailed, "The ad could not be displayed");
    return;
  }
  // Simulated clicks belong to the auto-close mode; without it, clicks come only from UserClick
  // and `autoClose_` being false skips the random draw.
  const bool clicks = autoClose_ && Roll(For(f).clickChance);
  showing_ = Showing{};
  // Active from this moment, although the displayed event comes in a later Pump. A second Show in
  // the same frame is therefore refused with AlreadyShowing.
  showing_.active = true;
  showing_.id = nextId_++;
  showing_.format = f;
  showing_.unit = unit;
  showing_.placement = placement;
  const uint64_t id = showing_.id;
  Schedule(0, [this, id, clicks] {
    if (!showing_.active || showing_.id != id) return;
    showing_.displayed = true;
    // The ad's clock starts when it is displayed, not when Show was called, so a slow frame in
    // between does not shorten it.
    showing_.startedAt = Now();
    const Format f = showing_.format;
    const std::string unit = showing_.unit;
    const AdInfo info = MakeInfo(f, unit, showing_.placement);
    const double length = For(f).showSeconds;
    if (clicks) {
      // Half way through: a rewarded ad of 15 seconds is clicked at 7.5. With a length of 0 both
      // timers fall due together, and the click still runs before the close because it was
      // scheduled first.
      Schedule(length * 0.5, [this, id] {
        if (!showing_.active || showing_.id != id || showing_.closing || showing_.clicked) return;
        showing_.clicked = true;
        Events(showing_.format).clicked.Invoke(showing_.unit, MakeInfo(showing_.format, showing_.unit,
                                                                       showing_.placement));
      });
    }
    if (autoClose_) {
      Schedule(length, [this, id] {
        // Stands back once UserClose has begun closing, because that path has already decided
        // whether the reward was earned.
        if (!showing_.active || showing_.id != id || showing_.closing) return;
        Finish(id, /*earned=*/true);
      });
    }
    Events(f).displayed.Invoke(unit, info);
    Events(f).revenuePaid.Invoke(unit, info);
  });
}

double HouseAdNetwork::Elapsed() const {
  return showing_.active && showing_.displayed ? Now() - showing_.startedAt : 0;
}

// False during the short phase between UserClose and Finish, so the queries built on it stop
// answering for an ad that is already closing.
bool HouseAdNetwork::OnScreen() const { return showing_.active && showing_.displayed && !showing_.closing; }

bool HouseAdNetwork::Closable() const {
  if (!OnScreen()) return false;
  if (showing_.format == Format::Rewarded) return true;  // closing early only forfeits the reward
  // The slack absorbs rounding in summed frame times: with closableAfter 3, an elapsed time of
  // 2.9999999995 already counts as 3.
  return Elapsed() + kTimeSlack >= For(showing_.format).closableAfter;
}

bool HouseAdNetwork::ShowingFullScreen(Format& format) const {
  if (!OnScreen()) return false;
  format = showing_.format;
  return true;
}

// Counts down to 0 and stays there: with closableAfter 3 and 1.2 seconds elapsed it gives 1.8. It
// also gives 0 with no ad on screen, so 0 alone does not mean that an ad can be closed.
double HouseAdNetwork::SecondsUntilClosable() const {
  if (!OnScreen()) return 0;
  if (showing_.format == Format::Rewarded) return 0;
  return std::max(0.0, For(showing_.format).closableAfter - Elapsed());
}

// The reward needs the full showSeconds, 15 by default, within the time slack. Other formats never
// earn one.
bool HouseAdNetwork::RewardEarned() const {
  if (!OnScreen() || showing_.format != Format::Rewarded) return false;
  return Elapsed() + kTimeSlack >= For(Format::Rewarded).showSeconds;
}

// Ends the show and reports it. The id check makes a second call for the same show harmless. The
// reward event comes before hidden, and `earned` is ignored for formats other than Rewarded.
void HouseAdNetwork::Finish(uint64_t showId, bool earned) {
  if (!showing_.active || showing_.id != showId) return;
  const Format f = showing_.format;
  const std::string unit = showing_.unit;
  const AdInfo info = MakeInfo(f, unit, showing_.placement);
  showing_ = Showing{};  // off screen before the game hears of it, so it may show the next ad
  if (f == Format::Rewarded && earned) Events(f).rewardReceived.Invoke(unit, Reward{"Reward", 1}, info);
  Events(f).hidden.Invoke(unit, info);
}

void HouseAdNetwork::UserClose() {
  if (!showing_.active || !showing_.displayed) {
    Log::Info("Ads: close with no ad on screen ignored");
    return;
  }
  if (showing_.closing) return;
  if (!Closable()) {
    Log::Infof("Ads: {} cannot be closed yet", FormatName(showing_.format));
    return;
  }
  // Must be read before `closing` is set: RewardEarned depends on OnScreen, which turns false with
  // that flag, and the reward would be lost.
  const bool earned = RewardEarned();
  showing_.closing = true;
  const uint64_t id = showing_.id;
  Schedule(0, [this, id, earned] { Finish(id, earned); });
}

void HouseAdNetwork::UserClick() {
  // Marks the click at once but reports it in a later Pump. A close in the same frame does not
  // swallow it, because the click was queued before Finish.
  if (OnScreen()) {
    if (showing_.clicked) return;  // one click per impression
    showing_.clicked = true;
    const uint64_t id = showing_.id;
    Schedule(0, [this, id] {
      if (!showing_.active || showing_.id != id) return;
      Events(showing_.format).clicked.Invoke(showing_.unit,
                                             MakeInfo(showing_.format, showing_.unit, showing_.placement));
    });
    return;
  }
  // Without a full-screen ad on screen, the tap goes to the first view that is visible and loaded,
  // banner before MRec. One tap produces at most one click event.
  for (Format f : {Format::Banner, Format::MRec}) {
    const View& v = ViewOf(f);
    if (!v.visible || v.state != LoadState::Ready) continue;
    const uint64_t id = v.loadId;
    Schedule(0, [this, f, id] {
      const View& v = ViewOf(f);
      if (v.loadId == id && v.visible && v.state == LoadState::Ready)
        Events(f).clicked.Invoke(v.unit, MakeInfo(f, v.unit, ""));
    });
    return;
  }
  Log::Info("Ads: tap with no ad on screen ignored");
}

// ---- views -------------------------------------------------------------------------------------

void HouseAdNetwork::CreateView(Format f, const std::string& unit, Anchor a, float width, Color background) {
  if (unit.empty()) {
    Log::Errorf("Ads: {} created without an ad unit", FormatName(f));
    FailLater(f, unit, ErrorCode::InvalidRequest, "Empty ad unit");
    return;
  }
  if (!ValidAnchor(a)) {
    Log::Errorf("Ads: {} '{}': unknown anchor {}; using BottomCenter", FormatName(f), unit, static_cast<int32_t>(a));
    a = Anchor::BottomCenter;
  }
  // Written as a negated comparison so that NaN, for which width >= 0 is false, is replaced by 0
  // as well.
  if (!(width >= 0)) {
    Log::Errorf("Ads: {} '{}': width {} is invalid; using 0", FormatName(f), unit, width);
    width = 0;
  }
  // There is a single view per format, so creating one overwrites the last, even for the same
  // unit. It starts hidden, may pay an impression again, and gets a new loadId that makes
  // callbacks of the old view do nothing.
  View& v = ViewOf(f);
  if (v.created && v.unit != unit) Log::Infof("Ads: {} '{}' replaces '{}'", FormatName(f), unit, v.unit);
  v.created = true;
  v.visible = false;
  v.impressionPaid = false;
  v.unit = unit;
  v.anchor = a;
  v.width = width;
  v.color = background;
  v.loadId = nextId_++;
  // The view still counts as created, so showing or hiding it is accepted, but it stays Failed and
  // never appears. It has to be created again once the network is initialised.
  if (!initialized_) {
    Log::Errorf("Ads: {} '{}' created before the network initialised", FormatName(f), unit);
    v.state = LoadState::Failed;
    FailLater(f, unit, ErrorCode::NotInitialized, "The network is not initialised");
    return;
  }
  v.state = LoadState::Loading;
  const uint64_t id = v.loadId;
  const bool fills = Roll(For(f).fill);
  const double latency = DrawLatency(f);
  Schedule(latency, [this, f, id, fills] {
    View& v = ViewOf(f);
    if (v.loadId != id || v.state != LoadState::Loading) return;
    const std::string unit = v.unit;
    if (fills) {
      v.state = LoadState::Ready;
      Events(f).loaded.Invoke(unit, MakeInfo(f, unit, ""));
      PayViewImpression(f, id);  // shown before it loaded: it pays as it appears
    } else {
      v.state = LoadState::Failed;
      Events(f).loadFailed.Invoke(unit, AdError{ErrorCode::NoFill, "No fill"});
    }
  });
}

// Pays once per created view, when it is both loaded and visible. It is reached from both sides,
// after a load and after a show, so whichever comes last pays; impressionPaid stops a second
// payment, also after hiding and showing again.
void HouseAdNetwork::PayViewImpression(Format f, uint64_t loadId) {
  View& v = ViewOf(f);
  if (v.loadId != loadId || v.state != LoadState::Ready || !v.visible || v.impressionPaid) return;
  v.impressionPaid = true;
  const std::string unit = v.unit;
  if (autoClose_ && Roll(For(f).clickChance)) {
    // Checked again after the delay: a view hidden or replaced within that second gets no click.
    Schedule(kViewClickDelay, [this, f, loadId] {
      const View& v = ViewOf(f);
      if (v.loadId == loadId && v.visible && v.state == LoadState::Ready)
        Events(f).clicked.Invoke(v.unit, MakeInfo(f, v.unit, ""));
    });
  }
  Events(f).revenuePaid.Invoke(unit, MakeInfo(f, unit, ""));
}

// Shared by the show and hide calls; `op` names the caller in the log. Visibility may be set
// before the load completes, and the load callback then pays the impression.
void HouseAdNetwork::SetViewVisible(Format f, const std::string& unit, bool visible, const char* op) {
  View& v = ViewOf(f);
  if (!v.created || v.unit != unit) {
    Log::Errorf("Ads: {}('{}'): no such {} was created", op, unit, FormatName(f));
    return;
  }
  v.visible = visible;
  if (visible && v.state == LoadState::Ready && !v.impressionPaid) {
    const uint64_t id = v.loadId;
    // Payment waits for a later Pump, where PayViewImpression repeats the tests; hiding the view
    // before then means nothing is paid.
    Schedule(0, [this, f, id] { PayViewImpression(f, id); });
  }
}

void HouseAdNetwork::CreateBanner(const std::string& unit, Anchor a, float width, Color background) {
  CreateView(Format::Banner, unit, a, width, background);
}
void HouseAdNetwork::ShowBanner(const std::string& unit) { SetViewVisible(Format::Banner, unit, true, "ShowBanner"); }
void HouseAdNetwork::HideBanner(const std::string& unit) { SetViewVisible(Format::Banner, unit, false, "HideBanner"); }
void HouseAdNetwork::SetBannerAnchor(const std::string& unit, Anchor a) {
  View& v = ViewOf(Format::Banner);
  if (!v.created || v.unit != unit) {
    Log::Errorf("Ads: SetBannerAnchor('{}'): no such BANNER was created", unit);
    return;
  }
  if (!ValidAnchor(a)) {
    Log::Errorf("Ads: SetBannerAnchor('{}'): unknown anchor {} ignored", unit, static_cast<int32_t>(a));
    return;
  }
  v.anchor = a;
}
// An MRec takes no width or colour from the caller; it passes 0 and a default Color to the shared
// path.
void HouseAdNetwork::CreateMRec(const std::string& unit, Anchor a) { CreateView(Format::MRec, unit, a, 0, Color{}); }
void HouseAdNetwork::ShowMRec(const std::string& unit) { SetViewVisible(Format::MRec, unit, true, "ShowMRec"); }
void HouseAdNetwork::HideMRec(const std::string& unit) { SetViewVisible(Format::MRec, unit, false, "HideMRec"); }

// ---- frame -------------------------------------------------------------------------------------

void HouseAdNetwork::Pump() {
  const double now = Now() + kTimeSlack;
  // Take what is due first: anything a handler schedules now waits for the next frame.
  std::vector<std::function<void()>> due;
  while (!pending_.empty() && pending_.begin()->first.first <= now) {
    // Each callback leaves the queue before it runs, so one that throws is logged and not tried
    // again.
    due.push_back(std::move(pending_.begin()->second));
    pending_.erase(pending_.begin());
  }
  // The try block sits inside the loop so that an exception from one handler does not cost the
  // others their turn in this frame.
  for (auto& fn : due) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Errorf("Ads: an ad event handler threw: {}", e.what());
    } catch (...) {
      Log::Error("Ads: an ad event handler threw");
    }
  }
}

// Takes a snapshot for drawing without changing anything. An ad that is closing still counts as
// full screen until Finish removes it, but is no longer closable.
Screen HouseAdNetwork::CurrentScreen() const {
  Screen s;
  if (showing_.active && showing_.displayed) {
    s.fullScreen = true;
    s.format = showing_.format;
    s.unit = showing_.unit;
    s.placement = showing_.placement;
    // Never below 0, even if the ad outlasts its length: an interstitial of 5 seconds shows 3 left
    // after 2 seconds and 0 after 7.
    s.secondsLeft = std::max(0.0, For(showing_.format).showSeconds - Elapsed());
    s.closable = Closable();
  }
  const View& b = ViewOf(Format::Banner);
  // A view that was shown but is still loading, or failed to load, is not reported as visible.
  s.bannerVisible = b.visible && b.state == LoadState::Ready;
  s.bannerAnchor = b.anchor;
  s.bannerColor = b.color;
  s.bannerWidth = b.width;
  const View& m = ViewOf(Format::MRec);
  s.mrecVisible = m.visible && m.state == LoadState::Ready;
  s.mrecAnchor = m.anchor;
  return s;
}

}  // namespace Engine::Ads
