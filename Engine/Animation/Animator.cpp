/*
 * Plays layered state machines and fires timed events from them. An AnimatorController holds the
 * layout and checks each entry as it is added, so states must exist before the transitions and
 * events that name them, and parameters before the conditions that test them. An Animator keeps
 * its own parameter values, layer weights and playback positions, indexed in parallel with its
 * controller. Update calls Step, which advances the layers, starts at most one transition on each
 * and passes the events it crossed to AnimationEvents::Dispatch, where the handlers registered
 * under the event's name are called.
 */
#include "Engine/Animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

namespace Engine {
namespace {

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

std::string OwnerName(const Component* c) { return c->gameObject() ? c->gameObject()->name() : std::string("?"); }

/// Event times of a state that fall in the normalised window (from, to] ([from, to] when
/// `inclusive`), in time order; looping states repeat their events every whole loop.
void CollectEvents(const AnimatorState& st, float from, float to, bool inclusive, std::vector<AnimationEvent>& out) {
  if (st.events.empty() || to < from) return;
  // The open lower end keeps an event lying exactly on the previous step's end from firing twice.
  // A state that was just entered uses the closed end, so that an event at time 0 is not lost.
  auto inWindow = [&](float t) { return (inclusive ? t >= from : t > from) && t <= to; };
  if (!st.loop) {
    for (auto& e : st.events)
      if (inWindow(e.time)) out.push_back(e);
    return;
  }
  const int firstLoop = static_cast<int>(std::floor(from));
  const int lastLoop = static_cast<int>(std::floor(to));
  // An event at 0.5 with the window (0.9, 2.6] fires at 1.5 and 2.5. Starting one loop early
  // catches event times past 1: an event at 1.2 with the window (1.1, 1.3] matches with k = 0.
  for (int k = std::max(firstLoop - 1, 0); k <= lastLoop; ++k)
    for (auto& e : st.events) {
      if (inWindow(k + e.time)) out.push_back(e);
    }
}

// AddTransition refuses conditions that fail this test, so ConditionsHold can pick the value slot
// from the mode without checking the type again. Floats get no equality test.
bool ConditionTypeFits(AnimatorConditionMode m, AnimatorParameterType t) {
  switch (m) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot: return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less: return t == AnimatorParameterType::Float || t == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual: return t == AnimatorParameterType::Int;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Controller

AnimatorController::AnimatorController() { layers_.push_back({"Base Layer", 1.f, {}, 0, {}}); }

// Names are compared by hash, because parameters are later found by hash alone. A new name whose
// hash equals that of an earlier, different name is therefore refused as well.
bool AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
  if (name.empty()) {
    Log::Error("animator controller: a parameter needs a name");
    return false;
  }
  const int32_t hash = Animator::StringToHash(name);
  if (FindParameter(hash) >= 0) {
    Log::Errorf("animator controller: parameter '{}' already exists", name);
    return false;
  }
  AnimatorParameter p;
  p.hash = hash;
  p.type = type;
  p.defaultFloat = defaultValue;
  // The default is kept in several forms: 2.7 gives defaultInt 2. A trigger's defaultBool stays
  // false whatever value was passed, so triggers start unset.
  p.defaultInt = static_cast<int>(defaultValue);
  p.defaultBool = type == AnimatorParameterType::Bool && defaultValue != 0.f;
  p.name = std::move(name);
  parameters_.push_back(std::move(p));
  return true;
}

// Returns the new layer's index, or -1 when the name is taken. The constructor already made layer
// 0, so the first added layer gets index 1.
int AnimatorController::AddLayer(std::string name, float defaultWeight) {
  for (auto& l : layers_)
    if (l.name == name) {
      Log::Errorf("animator controller: layer '{}' already exists", name);
      return -1;
    }
  // std::clamp would not catch a NaN, so it is turned into 0 first.
  if (std::isnan(defaultWeight)) defaultWeight = 0.f;
  layers_.push_back({std::move(name), std::clamp(defaultWeight, 0.f, 1.f), {}, 0, {}});
  return static_cast<int>(layers_.size()) - 1;
}

bool AnimatorController::AddState(int layer, AnimatorState state) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    Log::Errorf("animator controller: no layer {} for state '{}'", layer, state.name);
    return false;
  }
  if (state.name.empty()) {
    Log::Error("animator controller: a state needs a name");
    return false;
  }
  if (FindState(layer, state.name) >= 0) {
    Log::Errorf("animator controller: layer {} already has a state '{}'", layer, state.name);
    return false;
  }
  // The negated comparison also rejects NaN. The duration must be above 0 because playback divides
  // by it to get normalised time.
  if (!(state.duration > 0.f) || !std::isfinite(state.duration)) {
    Log::Errorf("animator controller: state '{}' needs a positive duration (got {})", state.name, state.duration);
    return false;
  }
  // Speed 0 is allowed and holds the state at its current time; code that divides by speed has to
  // handle it.
  if (!(state.speed >= 0.f) || !std::isfinite(state.speed)) {
    Log::Errorf("animator controller: state '{}' has a bad speed {}", state.name, state.speed);
    return false;
  }
  // The events are taken out and added again through AddEvent, which checks and sorts them. A bad
  // event is logged and dropped, while the state stays and the call still returns true.
  std::vector<AnimationEvent> events = std::move(state.events);
  state.events.clear();
  layers_[layer].states.push_back(std::move(state));
  const std::string name = layers_[layer].states.back().name;
  for (auto& e : events) AddEvent(layer, name, std::move(e));
  return true;
}

// An Animator reads the default state only in SetController, so a later change does not move one
// that is already playing.
bool AnimatorController::SetDefaultState(int layer, std::string_view state) {
  const int s = layer >= 0 && layer < static_cast<int>(layers_.size()) ? FindState(layer, state) : -1;
  if (s < 0) {
    Log::Errorf("animator controller: no state '{}' on layer {} to start in", state, layer);
    return false;
  }
  layers_[layer].defaultState = s;
  return true;
}

bool AnimatorController::AddTransition(int layer, AnimatorTransition t) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    Log::Errorf("animator controller: no layer {} for a transition to '{}'", layer, t.to);
    return false;
  }
  // An empty `from` means the transition may leave any state, so there is nothing to look up. Step
  // tests these before the transitions tied to a state.
  if (!t.from.empty() && FindState(layer, t.from) < 0) {
    Log::Errorf("animator controller: transition from unknown state '{}' on layer {}", t.from, layer);
    return false;
  }
  if (FindState(layer, t.to) < 0) {
    Log::Errorf("animator controller: transition to unknown state '{}' on layer {}", t.to, layer);
    return false;
  }
  // The duration is in seconds, since Step passes it straight to StartFade; 0 is allowed and means
  // a cut. A NaN duration fails the negated comparison.
  if (!(t.duration >= 0.f) || !std::isfinite(t.exitTime)) {
    Log::Errorf("animator controller: transition to '{}' has a bad duration or exit time", t.to);
    return false;
  }
  for (auto& c : t.conditions) {
    const int p = FindParameter(Animator::StringToHash(c.parameter));
    if (p < 0) {
      Log::Errorf("animator controller: transition to '{}' tests unknown parameter '{}'", t.to, c.parameter);
      return false;
    }
    if (!ConditionTypeFits(c.mode, parameters_[p].type)) {
      Log::Errorf("animator controller: transition to '{}' tests {} parameter '{}' in a way that does not fit it",
                  t.to, TypeName(parameters_[p].type), c.parameter);
      return false;
    }
  }
  // Transitions keep the order in which they were added, and Step takes the first that fits, so
  // the order of the calls sets the priority.
  layers_[layer].transitions.push_back(std::move(t));
  return true;
}

bool AnimatorController::AddEvent(int layer, std::string_view state, AnimationEvent event) {
  const int s = layer >= 0 && layer < static_cast<int>(layers_.size()) ? FindState(layer, state) : -1;
  if (s < 0) {
    Log::Errorf("animator controller: no state '{}' on layer {} for event '{}'", state, layer, event.functionName);
    return false;
  }
  if (event.functionName.empty() || !std::isfinite(event.time) || event.time < 0.f) {
    Log::Errorf("animator controller: event on state '{}' needs a handler name and a time of 0 or more", state);
    return false;
  }
  auto& events = layers_[layer].states[s].events;
  // Keeps the list sorted by time. upper_bound places a new event after those with an equal time,
  // so events at the same moment fire in the order they were added.
  auto at = std::upper_bound(events.begin(), events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, std::move(event));
  return true;
}

// The index returned also addresses the Animator's values_, which SetController fills in the same
// order.
int AnimatorController::FindParameter(int32_t hash) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  auto& st = layers_[layer].states;
  for (size_t i = 0; i < st.size(); ++i)
    if (st[i].name == name) return static_cast<int>(i);
  return -1;
}

// Hashes each state name on every call and returns the first match, so its cost grows with the
// number of states in the layer.
int AnimatorController::FindStateByHash(int layer, int32_t hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  auto& st = layers_[layer].states;
  for (size_t i = 0; i < st.size(); ++i)
    if (Animator::StringToHash(st[i].name) == hash) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Animator

int32_t Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  // Reading the bytes as unsigned keeps values above 127 from being sign-extended before the XOR,
  // so the hash does not depend on whether char is signed.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  // The upper half of the unsigned range becomes negative, so a negative hash is valid and not an
  // error code.
  return static_cast<int32_t>(h);
}

// Drops all parameter values, weights and playback, then rebuilds them from the defaults. The
// controller should be complete by then: the slots are made once here and later addressed with the
// controller's indices.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  weights_.clear();
  layers_.clear();
  if (!controller_) return;
  for (auto& p : controller_->parameters()) values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  const auto& layers = controller_->layers();
  for (size_t i = 0; i < layers.size(); ++i) {
    // The base layer starts at full weight whatever its defaultWeight says.
    weights_.push_back(i == 0 ? 1.f : layers[i].defaultWeight);
    Playback pb;
    if (!layers[i].states.empty()) pb.state = std::clamp(layers[i].defaultState, 0, static_cast<int>(layers[i].states.size()) - 1);
    layers_.push_back(pb);
  }
}

Animator::Value* Animator::Param(int32_t hash, std::string_view name, bool trigger, AnimatorParameterType type,
                                 const char* op) {
  // The const overload does the lookup; removing const again is legal because this overload runs
  // on a non-const Animator.
  return const_cast<Value*>(std::as_const(*this).Param(hash, name, trigger, type, op));
}

const Animator::Value* Animator::Param(int32_t hash, std::string_view name, bool trigger, AnimatorParameterType type,
                                       const char* op) const {
  const int i = controller_ ? controller_->FindParameter(hash) : -1;
  // Calls by hash carry no name, so messages show the number instead, such as #42.
  const std::string label = name.empty() ? fmt::format("#{}", hash) : std::string(name);
  if (i < 0) {
    Log::Errorf("animator on '{}': {}: no parameter '{}'", OwnerName(this), op, label);
    return nullptr;
  }
  const AnimatorParameterType actual = controller_->parameters()[i].type;
  // With `trigger` set, a trigger is accepted where another type was asked for; GetBool uses this
  // to read triggers as bools.
  const bool fits = actual == type || (trigger && actual == AnimatorParameterType::Trigger);
  if (!fits) {
    Log::Errorf("animator on '{}': {}: parameter '{}' is a {}", OwnerName(this), op, label, TypeName(actual));
    return nullptr;
  }
  return &values_[i];
}

// The accessors below come in a name form and a form for a hash computed beforehand. On an unknown
// or wrongly typed parameter Param logs an error, the setters change nothing and the getters
// return 0 or false.
void Animator::SetFloat(std::string_view name, float v) {
  if (auto* p = Param(StringToHash(name), name, false, AnimatorParameterType::Float, "SetFloat")) p->f = v;
}
void Animator::SetFloat(int32_t hash, float v) {
  if (auto* p = Param(hash, {}, false, AnimatorParameterType::Float, "SetFloat")) p->f = v;
}
float Animator::GetFloat(std::string_view name) const {
  auto* p = Param(StringToHash(name), name, false, AnimatorParameterType::Float, "GetFloat");
  return p ? p->f : 0.f;
}
float Animator::GetFloat(int32_t hash) const {
  auto* p = Param(hash, {}, false, AnimatorParameterType::Float, "GetFloat");
  return p ? p->f : 0.f;
}
void Animator::SetInteger(std::string_view name, int v) {
  if (auto* p = Param(StringToHash(name), name, false, AnimatorParameterType::Int, "SetInteger")) p->i = v;
}
void Animator::SetInteger(int32_t hash, int v) {
  if (auto* p = Param(hash, {}, false, AnimatorParameterType::Int, "SetInteger")) p->i = v;
}
int Animator::GetInteger(std::string_view name) const {
  auto* p = Param(StringToHash(name), name, false, AnimatorParameterType::Int, "GetInteger");
  return p ? p->i : 0;
}
int Animator::GetInteger(int32_t hash) const {
  auto* p = Param(hash, {}, false, AnimatorParameterType::Int, "GetInteger");
  return p ? p->i : 0;
}
void Animator::SetBool(std::string_view name, bool v) {
  if (auto* p = Param(StringToHash(name), name, false, AnimatorParameterType::Bool, "SetBool")) p->b = v;
}
void Animator::SetBool(int32_t hash, bool v) {
  if (auto* p = Param(hash, {}, false, AnimatorParameterType::Bool, "SetBool")) p->b = v;
}
bool Animator::GetBool(std::string_view name) const {
  auto* p = Param(StringToHash(name), name, true, AnimatorParameterType::Bool, "GetBool");
  return p && p->b;
}
bool Animator::GetBool(int32_t hash) const {
  auto* p = Param(hash, {}, true, AnimatorParameterType::Bool, "GetBool");
  return p && p->b;
}
// The trigger stays set until a transition that tests it is taken, ResetTrigger clears it or a
// controller is set. Setting it twice before that still counts once.
void Animator::SetTrigger(std::string_view name) {
  if (auto* p = Param(StringToHash(name), name, false, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::SetTrigger(int32_t hash) {
  if (auto* p = Param(hash, {}, false, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (auto* p = Param(StringToHash(name), name, false, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
void Animator::ResetTrigger(int32_t hash) {
  if (auto* p = Param(hash, {}, false, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  auto* p = Param(StringToHash(name), name, false, AnimatorParameterType::Trigger, "IsTriggerSet");
  return p && p->b;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

int Animator::GetLayerIndex(std::string_view name) const {
  if (!controller_) return -1;
  const auto& layers = controller_->layers();
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == name) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) {
    Log::Errorf("animator on '{}': GetLayerWeight: no layer {}", OwnerName(this), layer);
    return 0.f;
  }
  return weights_[layer];
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= layerCount()) {
    Log::Errorf("animator on '{}': SetLayerWeight: no layer {}", OwnerName(this), layer);
    return;
  }
  if (std::isnan(weight)) {
    Log::Errorf("animator on '{}': SetLayerWeight: NaN weight for layer {} refused", OwnerName(this), layer);
    return;
  }
  // A weight of 1.5 becomes 1. On layers above the base a weight of 0 silences events in Step, but
  // the layer's playback and transitions carry on.
  weights_[layer] = std::clamp(weight, 0.f, 1.f);
}

// A negative layer searches all layers from 0 up and takes the first that has the state.
// `stateIndex` is meaningful only when the result is not -1.
int Animator::ResolveLayer(std::string_view state, int layer, int* stateIndex, const char* op) const {
  if (controller_) {
    if (layer < 0) {
      for (int l = 0; l < layerCount(); ++l)
        if ((*stateIndex = controller_->FindState(l, state)) >= 0) return l;
    } else if (layer < layerCount() && (*stateIndex = controller_->FindState(layer, state)) >= 0) {
      return layer;
    }
  }
  if (layer < 0)
    Log::Errorf("animator on '{}': {}: no state '{}'", OwnerName(this), op, state);
  else
    Log::Errorf("animator on '{}': {}: no state '{}' on layer {}", OwnerName(this), op, state, layer);
  return -1;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  int s = -1;
  const int l = ResolveLayer(state, layer, &s, "Play");
  if (l < 0) return;
  Playback& pb = layers_[l];
  pb.state = s;
  // Playback time is kept in seconds of the state: 0.5 in a state 2 seconds long starts at 1.0.
  // Negative, NaN and infinite positions start at 0.
  pb.time = std::max(0.f, std::isfinite(normalizedTime) ? normalizedTime : 0.f) *
            controller_->layers()[l].states[s].duration;
  // Makes the next step include events lying exactly at the start time.
  pb.fresh = true;
  // Drops any fade in progress, so Play takes effect at once.
  pb.next = -1;
}

void Animator::StartFade(int l, int s, float seconds, float normalizedTime) {
  Playback& pb = layers_[l];
  const float start = std::max(0.f, std::isfinite(normalizedTime) ? normalizedTime : 0.f) *
                      controller_->layers()[l].states[s].duration;
  // A zero, negative or NaN length, or a layer with no current state to fade from, becomes an
  // immediate cut.
  if (!(seconds > 0.f) || pb.state < 0) {
    pb.state = s;
    pb.time = start;
    pb.fresh = true;
    pb.next = -1;
    return;
  }
  // The current state stays the source until Step completes the fade. Starting another fade before
  // then replaces the target and restarts the fade clock.
  pb.next = s;
  pb.nextTime = start;
  pb.nextFresh = true;
  pb.fadeElapsed = 0.f;
  pb.fadeDuration = seconds;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTime) {
  int s = -1;
  const int l = ResolveLayer(state, layer, &s, "CrossFade");
  if (l < 0) return;
  float seconds = 0.f;
  if (layers_[l].state >= 0 && std::isfinite(normalizedDuration)) {
    const AnimatorState& cur = controller_->layers()[l].states[layers_[l].state];
    // The length is a fraction of the current state's playing time: 0.25 of a 2-second state at
    // speed 2 is 0.25 * 1 = 0.25 seconds. At speed 0 the plain duration is used, which avoids
    // dividing by zero.
    seconds = normalizedDuration * (cur.speed > 0.f ? cur.duration / cur.speed : cur.duration);
  }
  StartFade(l, s, seconds, normalizedTime);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float normalizedTime) {
  int s = -1;
  const int l = ResolveLayer(state, layer, &s, "CrossFadeInFixedTime");
  if (l < 0) return;
  // A NaN or infinite length becomes 0, which StartFade treats as a cut.
  StartFade(l, s, std::isfinite(seconds) ? seconds : 0.f, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) {
    Log::Errorf("animator on '{}': GetCurrentAnimatorStateInfo: no layer {}", OwnerName(this), layer);
    return {};
  }
  const Playback& pb = layers_[layer];
  if (pb.state < 0) return {};
  const AnimatorState& st = controller_->layers()[layer].states[pb.state];
  // Normalised time is not wrapped, so a looping state reads 2.5 halfway through its third pass.
  // The reported length allows for the state's speed but not for the Animator's own. During a fade
  // this still describes the state being left.
  return {st.name, StringToHash(st.name), pb.time / st.duration, st.speed > 0.f ? st.duration / st.speed : st.duration,
          st.loop};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) {
    Log::Errorf("animator on '{}': GetNextAnimatorStateInfo: no layer {}", OwnerName(this), layer);
    return {};
  }
  const Playback& pb = layers_[layer];
  // Outside a fade there is no next state, and the empty result comes without an error.
  if (pb.next < 0) return {};
  const AnimatorState& st = controller_->layers()[layer].states[pb.next];
  return {st.name, StringToHash(st.name), pb.nextTime / st.duration,
          st.speed > 0.f ? st.duration / st.speed : st.duration, st.loop};
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

std::string Animator::GetCurrentState(int layer) const {
  // Unlike the state info getters, this gives an empty name for a bad layer without logging.
  if (layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return {};
  return controller_->layers()[layer].states[layers_[layer].state].name;
}

void Animator::SetSpeed(float s) {
  // Speed 0 pauses playback. Negative, NaN and infinite values keep the old speed, so time in Step
  // never runs backwards.
  if (!(s >= 0.f) || !std::isfinite(s)) {
    Log::Errorf("animator on '{}': speed {} refused; kept {}", OwnerName(this), s, speed_);
    return;
  }
  speed_ = s;
}

// All conditions must hold, and an empty list holds at once, so a transition without conditions
// depends on its exit time alone, if it has one.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (auto& c : t.conditions) {
    const int i = controller_->FindParameter(StringToHash(c.parameter));
    if (i < 0) return false;
    const Value& v = values_[i];
    const bool isInt = controller_->parameters()[i].type == AnimatorParameterType::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
      case AnimatorConditionMode::Less: ok = number < c.threshold; break;
      // The threshold is cut to a whole number, so 2.9 compares as 2.
      case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(c.threshold); break;
      case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called only for the transition actually taken, so a trigger tested by a rejected one stays set.
// Bool parameters keep their value.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (auto& c : t.conditions) {
    const int i = controller_->FindParameter(StringToHash(c.parameter));
    if (i >= 0 && controller_->parameters()[i].type == AnimatorParameterType::Trigger) values_[i].b = false;
  }
}

void Animator::Step(float deltaTime) {
  // The negated comparison turns away NaN as well as negative steps.
  if (!controller_ || !(deltaTime >= 0.f)) return;
  const auto keep = controller_;  // handlers may swap the controller; finish this step on the old one
  const float dt = deltaTime * speed_;
  // A handler that swaps the controller makes SetController rebuild layers_, so the loop ends
  // instead of indexing the new layers with the old layout.
  for (int l = 0; l < static_cast<int>(keep->layers().size()) && controller_ == keep; ++l) {
    const AnimatorLayer& layer = keep->layers()[l];
    Playback& pb = layers_[l];
    if (pb.state < 0) continue;
    std::vector<AnimationEvent> fired;

    // Moves one state on and collects the events it crossed. In a 2-second state at speed 1, a
    // step of 0.1 from time 0.9 covers 0.45 to 0.5 in normalised time, so an event at 0.48 fires.
    auto advance = [&](int state, float& time, bool& fresh) {
      const AnimatorState& st = layer.states[state];
      const float from = time / st.duration;
      time += dt * st.speed;
      CollectEvents(st, from, time / st.duration, fresh, fired);
      fresh = false;
    };
    advance(pb.state, pb.time, pb.fresh);
    // During a fade both states advance and both contribute events, those of the state being left
    // first.
    if (pb.next >= 0) {
      advance(pb.next, pb.nextTime, pb.nextFresh);
      pb.fadeElapsed += dt;
      // The new state keeps the time it gained during the fade. Its first window was already
      // collected above, so `fresh` is cleared to avoid firing those events twice.
      if (pb.fadeElapsed >= pb.fadeDuration) {
        pb.state = pb.next;
        pb.time = pb.nextTime;
        pb.fresh = false;
        pb.next = -1;
      }
    }
    // Transitions are tested only outside a fade, so a trigger set during one waits until it ends.
    // A fade that ended just above lets the next transition start in this same step.
    if (pb.next < 0) {
      const std::string& current = layer.states[pb.state].name;
      const float normalized = pb.time / layer.states[pb.state].duration;
      auto consider = [&](bool anyState) {
        for (const AnimatorTransition& t : layer.transitions) {
          if (t.from.empty() != anyState) continue;
          if (!anyState && t.from != current) continue;
          // Without this check, a transition from any state whose bool stays true would restart
          // its own target again and again.
          if (anyState && t.to == current && !t.canTransitionToSelf) continue;
          // Exit time is compared with the unwrapped time: with 0.9, a looping state may leave
          // from 0.9 onwards, not only near the end of each pass.
          if (t.hasExitTime && normalized < t.exitTime) continue;
          if (!ConditionsHold(t)) continue;
          ConsumeTriggers(t);
          // AddTransition made sure that the target exists, so the lookup finds it. With duration
          // 0 this cuts at once, and the new state's events begin with the next step.
          StartFade(l, keep->FindState(l, t.to), t.duration, 0.f);
          return true;
        }
        return false;
      };
      if (!consider(true)) consider(false);
    }
    // Firing comes last because a handler may call Play or SetController, and the latter would
    // invalidate `pb`. The base layer fires whatever its weight is.
    if (l == 0 || weights_[l] > 0.f) Fire(fired);
  }
}

void Animator::Fire(const std::vector<AnimationEvent>& events) {
  for (const AnimationEvent& e : events) {
    // Checked before each event because an earlier handler may have detached this component from
    // its object.
    if (!gameObject()) return;
    if (AnimationEvents::Dispatch(gameObject(), e) == 0)
      Log::Errorf("animator on '{}': animation event '{}' has no receiver", OwnerName(this), e.functionName);
  }
}

void Animator::Update() { Step(static_cast<float>(Time::DeltaTime())); }

// ---------------------------------------------------------------------------------------------
// Event handler registry

namespace AnimationEvents {
namespace {
// One handler for one component type: `matches` tells whether a component fits and `call` runs the
// handler on it.
struct Entry {
  std::type_index type;
  std::function<bool(Component*)> matches;
  Invoker call;
};
// The table is built on first use, so handlers can be registered from static initialisers in
// whatever order they run.
std::map<std::string, std::vector<Entry>, std::less<>>& Table() {
  static std::map<std::string, std::vector<Entry>, std::less<>> table;
  return table;
}
}  // namespace

void RegisterRaw(std::type_index type, std::string name, std::function<bool(Component*)> matches, Invoker call) {
  auto& list = Table()[std::move(name)];
  // Registering the same type under the same name again replaces the handler, so one event does
  // not call it twice.
  for (auto& e : list)
    if (e.type == type) {
      e.matches = std::move(matches);
      e.call = std::move(call);
      return;
    }
  list.push_back({type, std::move(matches), std::move(call)});
}

// Returns the number of handler calls made, not of components reached: one component can match
// several entries. Fire reports an event that gets 0.
int Dispatch(GameObject* obj, const AnimationEvent& event) {
  if (!obj) return 0;
  auto it = Table().find(event.functionName);
  if (it == Table().end()) return 0;
  const std::vector<Entry> entries = it->second;  // handlers may register more
  // Weak references are collected first because a handler may add or destroy components while the
  // loop runs.
  std::vector<Weak<Component>> targets;
  for (auto& c : obj->components()) targets.emplace_back(c.get());
  int count = 0;
  for (auto& w : targets) {
    Component* c = w.Get();
    // Tested just before the component's turn, so one destroyed or disabled by an earlier
    // component's handler is skipped.
    if (!c || !c->enabled()) continue;
    for (auto& e : entries)
      if (e.matches(c)) {
        e.call(c, event);
        ++count;
      }
  }
  return count;
}
}  // namespace AnimationEvents

}  // namespace Engine
