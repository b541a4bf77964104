/*
 * Answers ad requests from preset outcomes instead of a real network. A request is checked and
 * takes its outcome at once, but the events it leads to are wrapped in a closure and handed to
 * Later, so no event is raised inside the request itself. Pump runs the waiting closures, and that
 * is also where loads change readiness. Banner and MRec each keep one view slot, and a load id
 * ties a waiting closure to the view it was made for.
 */
#include "Engine/Services/ScriptedAdNetwork.h"

#include <exception>

#include "Engine/Core/Log.h"

namespace Engine::Ads {
namespace {

std::string LoadFailureMessage(int code) {
  return code == ErrorCode::NoFill ? std::string("No fill") : fmt::format("Scripted load failure {}", code);
}

}  // namespace

ScriptedAdNetwork::ScriptedAdNetwork() = default;

std::unique_ptr<ScriptedAdNetwork> ScriptedAdNetwork::AllSucceed() { return std::make_unique<ScriptedAdNetwork>(); }

// Initialisation is left at its default, so the network still starts and the failures come from
// the scripted outcomes rather than from NotInitialized.
std::unique_ptr<ScriptedAdNetwork> ScriptedAdNetwork::AllFail() {
  auto n = std::make_unique<ScriptedAdNetwork>();
  for (int i = 0; i < kFormatCount; ++i) {
    n->SetLoadOutcome(static_cast<Format>(i), false, ErrorCode::NoFill);
    // While loads fail, Show answers NotReady before it looks at this outcome. It takes effect
    // once a test overrides the load outcome with a success.
    n->SetShowOutcome(static_cast<Format>(i), ShowOutcome::DisplayFail);
  }
  return n;
}

// ---- script ------------------------------------------------------------------------------------

void ScriptedAdNetwork::SetLoadOutcome(Format f, bool success, int errorCode) {
  // The format becomes an array index below, so an unknown value has to be turned away first.
  if (!IsValid(f)) return Log::Errorf("Ads: scripted load outcome for unknown format {}", static_cast<int32_t>(f));
  scripts_[static_cast<int32_t>(f)].load = LoadOutcome{success, errorCode};
}
void ScriptedAdNetwork::QueueLoadOutcome(Format f, bool success, int errorCode) {
  if (!IsValid(f)) return Log::Errorf("Ads: scripted load outcome for unknown format {}", static_cast<int32_t>(f));
  scripts_[static_cast<int32_t>(f)].loadQueue.push_back(LoadOutcome{success, errorCode});
}
void ScriptedAdNetwork::SetShowOutcome(Format f, ShowOutcome o) {
  if (!IsValid(f)) return Log::Errorf("Ads: scripted show outcome for unknown format {}", static_cast<int32_t>(f));
  scripts_[static_cast<int32_t>(f)].show = o;
}
void ScriptedAdNetwork::QueueShowOutcome(Format f, ShowOutcome o) {
  if (!IsValid(f)) return Log::Errorf("Ads: scripted show outcome for unknown format {}", static_cast<int32_t>(f));
  scripts_[static_cast<int32_t>(f)].showQueue.push_back(o);
}
// The flag is read when Initialize is called, not when Pump delivers the answer, so changing it
// between the two has no effect.
void ScriptedAdNetwork::SetInitSucceeds(bool succeeds) { initSucceeds_ = succeeds; }

// The format must already be valid, as it is used as an index unchecked. With a queue of fail,
// success and a standing fail, three calls return fail, success, fail; the standing outcome is
// never used up.
ScriptedAdNetwork::LoadOutcome ScriptedAdNetwork::TakeLoadOutcome(Format f) {
  Script& s = scripts_[static_cast<int32_t>(f)];
  if (s.loadQueue.empty()) return s.load;
  LoadOutcome o = s.loadQueue.front();
  s.loadQueue.pop_front();
  return o;
}
ScriptedAdNetwork::ShowOutcome ScriptedAdNetwork::TakeShowOutcome(Format f) {
  Script& s = scripts_[static_cast<int32_t>(f)];
  if (s.showQueue.empty()) return s.show;
  ShowOutcome o = s.showQueue.front();
  s.showQueue.pop_front();
  return o;
}

// ---- record ------------------------------------------------------------------------------------

void ScriptedAdNetwork::Record(const char* op, Format f, const std::string& unit, const std::string& placement) {
  calls_.push_back(Call{op, f, unit, placement});
}
int ScriptedAdNetwork::LoadCount(Format f) const { return IsValid(f) ? loadCounts_[static_cast<int32_t>(f)] : 0; }
int ScriptedAdNetwork::ShowCount(Format f) const { return IsValid(f) ? showCounts_[static_cast<int32_t>(f)] : 0; }
// Only the record is reset. Scripted outcomes, ready ads, views and waiting answers stay, so a
// test can clear the calls halfway through a scenario.
void ScriptedAdNetwork::ClearCalls() {
  calls_.clear();
  loadCounts_.fill(0);
  showCounts_.fill(0);
}

// Callers reach this while Pump is running, so the revenue reported is the one set at delivery
// time, not at the time of the request.
AdInfo ScriptedAdNetwork::MakeInfo(Format f, const std::string& unit, const std::string& placement) const {
  AdInfo info;
  info.adUnitId = unit;
  info.format = FormatName(f);
  info.networkName = "Scripted";
  info.networkPlacement = fmt::format("scripted_{}", FormatName(f));
  info.placement = placement;
  info.revenue = revenue_;
  info.revenuePrecision = "exact";
  return info;
}

// ---- start -------------------------------------------------------------------------------------

void ScriptedAdNetwork::SetSdkKey(const std::string& key) {
  // Rewarded is only a filler here, because the call belongs to no format.
  Record("SetSdkKey", Format::Rewarded, key);
  key_ = key;
}

void ScriptedAdNetwork::Initialize() {
  Record("Initialize", Format::Rewarded);
  // initialized_ turns true only in Pump, so initStarted_ covers the gap and keeps a second call
  // from raising the event twice. The two failure exits below leave both flags false and raise no
  // event, so a later call can still succeed.
  if (initialized_ || initStarted_) return;
  if (key_.empty()) return Log::Info("Ads: scripted network: no SDK key; not initialising");
  if (!initSucceeds_) return Log::Info("Ads: scripted network: initialisation scripted to fail");
  initStarted_ = true;
  Later([this] {
    // The flag is set before the event so that a handler can call Load straight away; the answer
    // to that load comes with the following Pump.
    initialized_ = true;
    initialized.Invoke();
  });
}

// ---- full-screen formats -----------------------------------------------------------------------

void ScriptedAdNetwork::Load(Format f, const std::string& unit) {
  if (!IsValid(f)) return Log::Errorf("Ads: load of unknown format {} ignored", static_cast<int32_t>(f));
  Record("Load", f, unit);
  ++loadCounts_[static_cast<int32_t>(f)];
  // The closure keeps its own copies of the unit and message, because the caller's strings may be
  // gone when Pump runs it.
  auto fail = [this, f, unit](int code, std::string message) {
    Later([this, f, unit, code, message] { Events(f).loadFailed.Invoke(unit, AdError{code, message}); });
  };
  if (!IsFullScreen(f)) {
    Log::Errorf("Ads: Load({}) is for full-screen formats; create the view instead", FormatName(f));
    return fail(ErrorCode::InvalidRequest, "Use CreateBanner / CreateMRec for views");
  }
  if (unit.empty()) {
    Log::Errorf("Ads: load of {} without an ad unit", FormatName(f));
    return fail(ErrorCode::InvalidRequest, "Empty ad unit");
  }
  if (!initialized_) {
    Log::Errorf("Ads: load of {} '{}' before the network initialised", FormatName(f), unit);
    return fail(ErrorCode::NotInitialized, "The network is not initialised");
  }
  // The outcome is taken only after every check has passed, so a rejected request does not use up
  // a queued answer. It is fixed now, which means later script changes do not affect this load.
  const LoadOutcome o = TakeLoadOutcome(f);
  Later([this, f, unit, o] {
    if (o.success) {
      // Readiness changes before the event is raised, so a loaded handler can call Show at once.
      // Until Pump gets here, IsReady does not reflect this load.
      ready_.insert({f, unit});
      Events(f).loaded.Invoke(unit, MakeInfo(f, unit, ""));
    } else {
      // A failed load also withdraws an ad of the same unit that an earlier load had made ready.
      ready_.erase({f, unit});
      Events(f).loadFailed.Invoke(unit, AdError{o.code, LoadFailureMessage(o.code)});
    }
  });
}

bool ScriptedAdNetwork::IsReady(Format f, const std::string& unit) const {
  if (!IsValid(f)) return false;
  if (!IsFullScreen(f)) {
    // A view counts as ready once loaded, whether or not it is visible. The unit must match
    // because the slot holds only the latest view of its format.
    const View& v = ViewOf(f);
    return v.created && v.unit == unit && v.loaded;
  }
  return ready_.count({f, unit}) > 0;
}

void ScriptedAdNetwork::Show(Format f, const std::string& unit, const std::string& placement) {
  if (!IsValid(f)) return Log::Errorf("Ads: show of unknown format {} ignored", static_cast<int32_t>(f));
  Record("Show", f, unit, placement);
  ++showCounts_[static_cast<int32_t>(f)];
  auto failDisplay = [this, f, unit, placement](int code, std::string message) {
    Later([this, f, unit, placement, code, message] {
      Events(f).displayFailed.Invoke(unit, AdError{code, message}, MakeInfo(f, unit, placement));
    });
  };
  if (!IsFullScreen(f)) {
    Log::Errorf("Ads: Show({}) is for full-screen formats; use the view's Show call", FormatName(f));
    return failDisplay(ErrorCode::InvalidRequest, "Use ShowBanner / ShowMRec for views");
  }
  // Readiness is checked and used up during the call, not in Pump. Two shows in a row after one
  // load therefore give one scripted outcome and one NotReady. A scripted display failure uses up
  // the ad as well.
  if (!ready_.count({f, unit})) return failDisplay(ErrorCode::NotReady, "The ad is not ready");
  ready_.erase({f, unit});  // an ad plays once; the next show needs a new load
  const ShowOutcome o = TakeShowOutcome(f);
  if (o == ShowOutcome::DisplayFail) return failDisplay(ErrorCode::DisplayFailed, "Scripted display failure");
  Later([this, f, unit, placement, o] {
    const AdInfo info = MakeInfo(f, unit, placement);
    FormatEvents& e = Events(f);
    e.displayed.Invoke(unit, info);
    if (o == ShowOutcome::ClickThenComplete) e.clicked.Invoke(unit, info);
    e.revenuePaid.Invoke(unit, info);
    if (f == Format::Rewarded && o != ShowOutcome::Skip) e.rewardReceived.Invoke(unit, Reward{"Reward", 1}, info);
    e.hidden.Invoke(unit, info);
  });
}

// ---- views -------------------------------------------------------------------------------------

void ScriptedAdNetwork::CreateView(Format f, const std::string& unit, Anchor a, float width, Color background) {
  // The count goes up before the checks, so creations that are rejected are counted too.
  ++loadCounts_[static_cast<int32_t>(f)];
  auto fail = [this, f, unit](int code, std::string message) {
    Later([this, f, unit, code, message] { Events(f).loadFailed.Invoke(unit, AdError{code, message}); });
  };
  if (unit.empty()) {
    Log::Errorf("Ads: {} created without an ad unit", FormatName(f));
    return fail(ErrorCode::InvalidRequest, "Empty ad unit");
  }
  View& v = ViewOf(f);
  // Creating again replaces the old view entirely: the new one starts hidden, unloaded and with
  // its impression unpaid. An empty unit returns earlier and leaves the old view in place.
  v = View{};
  v.created = true;
  v.unit = unit;
  v.anchor = a;
  v.width = width;
  v.color = background;
  v.loadId = nextLoadId_++;
  // The view stays created but unloaded, and nothing retries it after initialisation, so it has to
  // be created again to load.
  if (!initialized_) {
    Log::Errorf("Ads: {} '{}' created before the network initialised", FormatName(f), unit);
    return fail(ErrorCode::NotInitialized, "The network is not initialised");
  }
  const LoadOutcome o = TakeLoadOutcome(f);
  const uint64_t id = v.loadId;
  Later([this, f, id, o] {
    View& v = ViewOf(f);
    // Drops the answer for a view that has since been replaced. If a banner is created twice
    // before Pump, with ids 1 and 2, the first closure finds id 2 and raises nothing, though it
    // has already taken its outcome from the script.
    if (v.loadId != id) return;
    // A copy is needed because a handler may create the view again and overwrite v.unit while the
    // event is still being raised.
    const std::string unit = v.unit;
    v.loaded = o.success;
    if (!o.success) return Events(f).loadFailed.Invoke(unit, AdError{o.code, LoadFailureMessage(o.code)});
    Events(f).loaded.Invoke(unit, MakeInfo(f, unit, ""));
    // Covers a view shown before its load finished. The id is passed on because a loaded handler
    // may have replaced the view.
    PayViewImpression(f, id);
  });
}

// Pays at most once per load. It is reached after a load and after a show, and the conditions are
// tested again here because the view may have been hidden, replaced or paid since the closure was
// queued.
void ScriptedAdNetwork::PayViewImpression(Format f, uint64_t loadId) {
  View& v = ViewOf(f);
  if (v.loadId != loadId || !v.loaded || !v.visible || v.impressionPaid) return;
  // Set before the event, so a second queued closure, for example from two shows in one frame,
  // finds the impression paid.
  v.impressionPaid = true;
  Events(f).revenuePaid.Invoke(v.unit, MakeInfo(f, v.unit, ""));
}

void ScriptedAdNetwork::SetViewVisible(Format f, const std::string& unit, bool visible) {
  View& v = ViewOf(f);
  if (!v.created || v.unit != unit)
    return Log::Errorf("Ads: {} '{}' was not created; show / hide ignored", FormatName(f), unit);
  v.visible = visible;
  // An unloaded view queues nothing here; its load closure pays once it succeeds. Hiding the view
  // before Pump cancels the payment, and showing it again later queues a new attempt.
  if (visible && v.loaded && !v.impressionPaid) {
    const uint64_t id = v.loadId;
    Later([this, f, id] { PayViewImpression(f, id); });
  }
}

void ScriptedAdNetwork::CreateBanner(const std::string& unit, Anchor a, float width, Color background) {
  Record("CreateBanner", Format::Banner, unit);
  CreateView(Format::Banner, unit, a, width, background);
}
void ScriptedAdNetwork::ShowBanner(const std::string& unit) {
  Record("ShowBanner", Format::Banner, unit);
  ++showCounts_[static_cast<int32_t>(Format::Banner)];
  SetViewVisible(Format::Banner, unit, true);
}
void ScriptedAdNetwork::HideBanner(const std::string& unit) {
  Record("HideBanner", Format::Banner, unit);
  SetViewVisible(Format::Banner, unit, false);
}
void ScriptedAdNetwork::SetBannerAnchor(const std::string& unit, Anchor a) {
  Record("SetBannerAnchor", Format::Banner, unit);
  View& v = ViewOf(Format::Banner);
  if (!v.created || v.unit != unit)
    return Log::Errorf("Ads: BANNER '{}' was not created; anchor change ignored", unit);
  v.anchor = a;
}
void ScriptedAdNetwork::CreateMRec(const std::string& unit, Anchor a) {
  Record("CreateMRec", Format::MRec, unit);
  CreateView(Format::MRec, unit, a, 0, Color{});
}
void ScriptedAdNetwork::ShowMRec(const std::string& unit) {
  Record("ShowMRec", Format::MRec, unit);
  ++showCounts_[static_cast<int32_t>(Format::MRec)];
  SetViewVisible(Format::MRec, unit, true);
}
void ScriptedAdNetwork::HideMRec(const std::string& unit) {
  Record("HideMRec", Format::MRec, unit);
  SetViewVisible(Format::MRec, unit, false);
}

// ---- frame -------------------------------------------------------------------------------------

void ScriptedAdNetwork::Pump() {
  // Answers to requests made while pumping wait for the next frame.
  std::vector<std::function<void()>> due;
  // The swap also keeps the loop valid: a handler that makes a request appends to pending_, which
  // could reallocate the vector being walked.
  due.swap(pending_);
  for (auto& fn : due) {
    // Each closure is guarded on its own, so an exception ends the remaining events of that
    // closure but not the answers queued after it.
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Errorf("Ads: an ad event handler threw: {}", e.what());
    } catch (...) {
      Log::Error("Ads: an ad event handler threw");
    }
  }
}

Screen ScriptedAdNetwork::CurrentScreen() const {
  Screen s;
  const View& b = ViewOf(Format::Banner);
  // A view that was shown but has not loaded is not reported as visible. The anchor, colour and
  // width are filled in either way.
  s.bannerVisible = b.visible && b.loaded;
  s.bannerAnchor = b.anchor;
  s.bannerColor = b.color;
  s.bannerWidth = b.width;
  const View& m = ViewOf(Format::MRec);
  s.mrecVisible = m.visible && m.loaded;
  s.mrecAnchor = m.anchor;
  return s;
}

void ScriptedAdNetwork::UserClose() { Record("UserClose", Format::Rewarded); }

void ScriptedAdNetwork::UserClick() {
  Record("UserClick", Format::Rewarded);
  // The banner is tried first and the loop returns after the first view on screen, so one tap
  // never clicks both.
  for (Format f : {Format::Banner, Format::MRec}) {
    const View& v = ViewOf(f);
    if (!v.visible || !v.loaded) continue;
    const uint64_t id = v.loadId;
    Later([this, f, id] {
      const View& v = ViewOf(f);
      // The view is checked again at delivery, so a tap on a view that was hidden or replaced
      // before Pump raises no event.
      if (v.loadId == id && v.visible && v.loaded) Events(f).clicked.Invoke(v.unit, MakeInfo(f, v.unit, ""));
    });
    return;
  }
}

}  // namespace Engine::Ads
