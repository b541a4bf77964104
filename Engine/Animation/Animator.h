#pragma once
// Engine::Animator — a state machine of animation states driven by parameters, the part of
// animation that game logic sees (poses are the renderer's business). No clips are loaded: the
// controller is built from code.
//
// AnimatorController: parameters (float, int, bool, trigger, each with a default), layers (the
// base layer 0 always exists; each layer has a default weight: 1 for layer 0, the given value
// for the others), states per layer (name, duration in seconds at speed 1, speed, loop, events
// at normalised times), and transitions (from a state or from any state, to a state, with
// conditions on parameters, an optional exit time and a cross-fade duration in seconds).
// One controller may be shared by many animators (bots of one kind).
//
// Animator (the component) owns the parameter values, layer weights and each layer's playback.
// Every frame (Update, scaled frame time × speed) each layer:
//   1. advances its current state (and the state it fades into, if any);
//   2. finishes a cross-fade whose duration has passed (the next state becomes current);
//   3. when not fading, takes the first transition whose conditions hold: any-state
//      transitions first, then the current state's, in the order they were added. Conditions
//      on a trigger consume it. An any-state transition to the current state is skipped unless
//      it allows it (canTransitionToSelf).
// Events fire when a state's normalised time passes their time (every loop for looping states;
// an event at the time a state was entered at fires on its first step), on layers whose weight is above 0 (layer 0
// always), after the layer's step, in time order. An event calls, on every component of the
// animator's object, the handler registered under its name for that component's type (see
// AnimationEvents). An event no component receives gets an error line.
// Parameters are addressed by name or by StringToHash(name); an unknown parameter or state
// gets an error line and changes nothing. Triggers stay set until a transition consumes them
// or ResetTrigger.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

enum class AnimatorParameterType : int32_t { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode : int32_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimationEvent {
  float time = 0.f;  // normalised time within the state
  std::string functionName{};
  std::string stringParameter{};
  float floatParameter = 0.f;
  int intParameter = 0;
};

struct AnimatorCondition {
  std::string parameter{};
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.f;
};

struct AnimatorTransition {
  /// Source state; empty means any state.
  std::string from{};
  std::string to{};
  std::vector<AnimatorCondition> conditions{};
  bool hasExitTime = false;
  /// Normalised time of the source at which the transition may fire (with hasExitTime).
  float exitTime = 1.f;
  /// Cross-fade length in seconds (0: a cut).
  float duration = 0.f;
  /// For any-state transitions: may re-enter the state that is already current.
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name{};
  /// Length in seconds at speed 1; must be positive.
  float duration = 1.f;
  float speed = 1.f;
  bool loop = false;
  std::vector<AnimationEvent> events{};
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 0.f;
  std::vector<AnimatorState> states;
  /// Index of the state a layer starts in (the first state added unless set).
  int defaultState = 0;
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorParameter {
  std::string name;
  int32_t hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;
};

/// The definition an Animator plays. Building calls refuse bad input with an error line and
/// return false (unknown layer or state, duplicate name, non-positive duration).
class AnimatorController {
 public:
  AnimatorController();  // with the base layer "Base Layer"

  bool AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.f);
  /// Adds a layer and returns its index (-1 on a duplicate name).
  int AddLayer(std::string name, float defaultWeight = 0.f);
  bool AddState(int layer, AnimatorState state);
  bool SetDefaultState(int layer, std::string_view state);
  bool AddTransition(int layer, AnimatorTransition transition);
  bool AddEvent(int layer, std::string_view state, AnimationEvent event);

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  int FindParameter(int32_t hash) const;
  int FindState(int layer, std::string_view name) const;
  int FindStateByHash(int layer, int32_t hash) const;

 private:
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorLayer> layers_;
};

struct AnimatorStateInfo {
  std::string name;
  int32_t nameHash = 0;
  /// Time in the state over its length: grows past 1 for looping states (integer part = loops).
  float normalizedTime = 0.f;
  /// Length in seconds at the state's speed.
  float length = 0.f;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
 public:
  /// Stable 32-bit hash of a parameter or state name.
  static int32_t StringToHash(std::string_view name);

  /// Sets the definition; parameters, weights and layers restart from its defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  void SetFloat(std::string_view name, float v);
  void SetFloat(int32_t hash, float v);
  float GetFloat(std::string_view name) const;
  float GetFloat(int32_t hash) const;
  void SetInteger(std::string_view name, int v);
  void SetInteger(int32_t hash, int v);
  int GetInteger(std::string_view name) const;
  int GetInteger(int32_t hash) const;
  void SetBool(std::string_view name, bool v);
  void SetBool(int32_t hash, bool v);
  bool GetBool(std::string_view name) const;
  bool GetBool(int32_t hash) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(int32_t hash);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int32_t hash);
  /// Whether a trigger is set and not yet consumed.
  bool IsTriggerSet(std::string_view name) const;

  int layerCount() const;
  /// Layer index by name, -1 when absent.
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  /// Weight clamped to [0, 1]; an unknown layer or NaN gets an error line.
  void SetLayerWeight(int layer, float weight);

  /// Jumps to a state at once (no fade). layer -1: the first layer that has the state.
  /// normalizedTime is where to start in it.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.f);
  /// Fades into a state over `normalizedDuration` of the current state's length.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTime = 0.f);
  /// Fades into a state over `seconds`.
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float normalizedTime = 0.f);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// The state being faded into; a default info (empty name) when not fading.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  /// Name of the current state of a layer (empty for an unknown layer).
  std::string GetCurrentState(int layer = 0) const;

  /// Playback speed multiplier (default 1; negative refused with an error line).
  float speed() const { return speed_; }
  void SetSpeed(float s);

  /// Advances every layer by `deltaTime` seconds (Update calls it with the frame time).
  void Step(float deltaTime);

 protected:
  void Update() override;

 private:
  struct Playback {
    int state = -1;
    float time = 0.f;  // seconds into the current state, at the state's speed 1
    bool fresh = true; // just entered: events at its start time are still due
    int next = -1;     // state faded into, -1 when none
    float nextTime = 0.f;
    bool nextFresh = true;
    float fadeElapsed = 0.f;
    float fadeDuration = 0.f;
  };
  struct Value {
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  std::vector<float> weights_;
  std::vector<Playback> layers_;
  float speed_ = 1.f;

  Value* Param(int32_t hash, std::string_view name, bool trigger, AnimatorParameterType type, const char* op);
  const Value* Param(int32_t hash, std::string_view name, bool trigger, AnimatorParameterType type, const char* op) const;
  int ResolveLayer(std::string_view state, int layer, int* stateIndex, const char* op) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void StartFade(int layer, int state, float seconds, float normalizedTime);
  void Fire(const std::vector<AnimationEvent>& events);
};

/// The registry of animation event handlers: a handler is a member function of a component type
/// registered under an event name. Register once per (type, name), e.g. at static init or in the
/// component's Awake; registering the same pair again replaces the handler.
///   AnimationEvents::Register<MOX_AnimEvent>("StartAttack", &MOX_AnimEvent::StartAttack);
namespace AnimationEvents {
using Invoker = std::function<void(Component*, const AnimationEvent&)>;
void RegisterRaw(std::type_index type, std::string name, std::function<bool(Component*)> matches, Invoker call);
/// Calls every handler of the event's name on the object's components; returns how many ran.
int Dispatch(GameObject* obj, const AnimationEvent& event);

template <class T>
void Register(std::string name, void (T::*fn)()) {
  RegisterRaw(
      typeid(T), std::move(name), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; },
      [fn](Component* c, const AnimationEvent&) { (dynamic_cast<T*>(c)->*fn)(); });
}
template <class T>
void Register(std::string name, void (T::*fn)(const AnimationEvent&)) {
  RegisterRaw(
      typeid(T), std::move(name), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; },
      [fn](Component* c, const AnimationEvent& e) { (dynamic_cast<T*>(c)->*fn)(e); });
}
}  // namespace AnimationEvents

}  // namespace Engine
