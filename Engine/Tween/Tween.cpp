/*
 * Runs tweens, which read a start value through a getter and write eased values through a setter
 * until their loops end or they are killed. The factories build a Plugin, and Register puts it in
 * a Core owned by the Manager; callers hold only a handle, looked up on each use. Update passes
 * frame time to Step, which starts, applies and finishes a Core. Killing drops the handle at once,
 * but Purge frees the Core only when nothing is busy, since callbacks may kill or create tweens.
 * The shared state has no lock, so use one thread.
 */
#include "Engine/Tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {
namespace {

// ---- what a tween writes ---------------------------------------------------------------------
struct Plugin {
  virtual ~Plugin() = default;
  /// Reads the start value and fixes the end value.
  virtual void Capture(bool relative) = 0;
  /// Writes the value at eased fraction `f` of loop `cycle` (cycle > 0 only for incremental loops).
  virtual void Apply(float f, int64_t cycle) = 0;
};

// The fraction is not clamped: overshooting curves and incremental loops pass values outside 0 to
// 1. Start 0, change 10 and fraction 2.5 give 25.
template <class T>
T Lerp(const T& a, const T& change, double f) {
  return a + change * static_cast<float>(f);
}
// Works in double and rounds to the nearest integer: 10 with change 5 at 0.5 gives 10 + 3 = 13.
// Changes beyond 2^53 lose low digits on the way, which is one reason the end value is set
// directly.
template <>
int64_t Lerp<int64_t>(const int64_t& a, const int64_t& change, double f) {
  return a + static_cast<int64_t>(std::llround(static_cast<double>(change) * f));
}

template <class T>
struct ValuePlugin final : Plugin {
  std::function<T()> get;
  std::function<void(T)> set;
  T to, start{}, end{}, change{};
  ValuePlugin(std::function<T()> g, std::function<void(T)> s, T t) : get(std::move(g)), set(std::move(s)), to(t) {}
  // With a start of 5 and `to` of 3, an absolute tween ends at 3 (change -2) and a relative one at
  // 8 (change 3).
  void Capture(bool relative) override {
    start = get();
    end = relative ? start + to : to;
    change = end - start;
  }
  // In later incremental cycles the whole cycles are added to the fraction: start 5, change 3,
  // cycle 2 and f = 0.5 give 5 + 3 * 2.5 = 12.5.
  void Apply(float f, int64_t cycle) override {
    if (cycle == 0 && f == 1.f)
      set(end);  // exactly the end value, free of rounding
    else if (cycle == 0 && f == 0.f)
      set(start);
    else
      set(Lerp<T>(start, change, static_cast<double>(cycle) + f));
  }
};

// Rotation along the shortest arc between the captured and the wanted orientation.
struct RotationPlugin final : Plugin {
  std::function<glm::quat()> get;
  std::function<void(const glm::quat&)> set;
  glm::quat to, start{1, 0, 0, 0}, end{1, 0, 0, 0};
  RotationPlugin(std::function<glm::quat()> g, std::function<void(const glm::quat&)> s, glm::quat t)
      : get(std::move(g)), set(std::move(s)), to(t) {}
  void Capture(bool relative) override {
    start = get();
    // The product puts `to` on the right, so a relative turn is made about the object's own axes
    // as they stand at the start.
    end = relative ? start * to : to;
    if (glm::dot(start, end) < 0.f) end = -end;  // same orientation, shorter way round
  }
  // The ends are written without slerp so that they are exact; in between, normalize keeps
  // rounding from changing the quaternion's length.
  void Apply(float f, int64_t) override {
    if (f == 1.f)
      set(end);
    else if (f == 0.f)
      set(start);
    else
      set(glm::normalize(glm::slerp(start, end, f)));
  }
};

// ---- one tween ---------------------------------------------------------------------------------
struct Core {
  Handle handle;
  std::unique_ptr<Plugin> plugin;
  // All in seconds. `position` is the time inside the current loop only; whole loops are counted
  // in completedLoops.
  double duration = 0, delayLeft = 0, position = 0;
  int64_t completedLoops = 0;
  // -1 means endless; SetLoops keeps 0 and other negative values out.
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Unset;
  float amplitude = 0, period = 0;
  EaseFunction curve;
  bool realTime = false, relative = false, playing = true, started = false, killed = false;
  // Kept apart from the handle so that a tween without a target is not mistaken for one whose
  // target has gone.
  bool hasTarget = false;
  Handle target;
  std::function<void()> onStart, onUpdate, onComplete, onKill;
};

struct Manager {
  // Owns the cores. They are held by pointer so that their addresses, which `table` also stores,
  // stay valid when the vector grows.
  std::vector<std::unique_ptr<Core>> tweens;
  HandleTable<Core> table;
  int busy = 0;  // > 0 while stepping or inside a callback: cores are not freed then
  bool updating = false;
};
Manager& M() {
  static Manager m;
  return m;
}

// Slack in seconds for summed rounding: ten steps of 0.1 add up to 0.9999999999999999, which still
// ends a one-second tween on time.
constexpr double kEpsilon = 1e-7;

void Purge() {
  auto& m = M();
  // A step or callback further up the stack may still be using a core, so freeing is left to the
  // outer call, which purges once its count is back to zero.
  if (m.busy > 0) return;
  std::erase_if(m.tweens, [](const std::unique_ptr<Core>& c) { return c->killed; });
}

Core* Get(Handle h) { return M().table.Get(h); }

// Runs a callback on a copy, so the callback may replace or drop its own slot.
void Call(const std::function<void()>& slot) {
  if (!slot) return;
  auto fn = slot;
  // Lets a callback kill its own tween: the nested Purge does nothing, so the core is still there
  // on return.
  ++M().busy;
  fn();
  --M().busy;
}

// A target is gone when its handle no longer resolves, when its GameObject is marked destroyed, or
// when it is a component without a GameObject.
bool TargetGone(const Core& c) {
  if (!c.hasTarget) return false;
  Object* o = Object::Resolve(c.target);
  if (!o) return true;
  if (auto* go = dynamic_cast<GameObject*>(o)) return go->IsDestroyed();
  if (auto* comp = dynamic_cast<Component*>(o)) return !comp->gameObject() || comp->gameObject()->IsDestroyed();
  return false;
}

// From here on the handle finds nothing, so the tween counts as inactive, yet the core stays in
// the list until Purge. Code that walks the list must therefore skip killed cores.
void Unregister(Core& c) {
  c.killed = true;
  M().table.Remove(c.handle);
}

// Used when the target has gone: no callback runs, not even OnKill.
void KillSilently(Core& c) { Unregister(c); }

// The start value is read here and not at creation, so a delayed tween starts from whatever the
// value is by then. `started` is set first so that an OnStart callback that completes the tween
// does not start it twice. OnStart may also kill it, so callers check `killed` afterwards.
void StartIfNeeded(Core& c) {
  if (c.started) return;
  c.started = true;
  c.plugin->Capture(c.relative);
  Call(c.onStart);
}

// Writes the value at `frac` of loop `loopIndex`.
void ApplyAt(Core& c, double frac, int64_t loopIndex) {
  float p = static_cast<float>(std::clamp(frac, 0.0, 1.0));
  // Odd yoyo loops run time backwards: a quarter into loop 1 the curve is evaluated at 0.75.
  if (c.loopType == LoopType::Yoyo && loopIndex % 2 == 1) p = 1.f - p;
  float f = c.curve ? c.curve(p) : Easing::Evaluate(c.ease, p, c.amplitude, c.period);
  // A caller's curve may return NaN or infinity; linear progress is used then, so the setter is
  // not fed a bad fraction.
  if (!std::isfinite(f)) f = p;
  c.plugin->Apply(f, c.loopType == LoopType::Incremental ? loopIndex : 0);
}

// Three loops give index 2. An endless tween has no last loop, so the current one counts as final.
int64_t FinalLoopIndex(const Core& c) { return c.loops < 0 ? c.completedLoops : c.loops - 1; }

// The last loop has ended: OnComplete, then OnKill.
void Finish(Core& c) {
  // Unregistering comes first, so the tween is already inactive inside OnComplete and a Kill from
  // there cannot run the callbacks again.
  Unregister(c);
  Call(c.onComplete);
  Call(c.onKill);
}

// Callers keep `busy` above zero, because `c` is still used after its handle is gone. With
// `complete`, the value jumps to the end of the last loop, which for a yoyo of two loops is the
// start value; OnUpdate is not called on this path.
void KillCore(Core& c, bool complete) {
  if (c.killed) return;
  if (TargetGone(c)) {
    KillSilently(c);
    return;
  }
  if (complete) {
    ++M().busy;  // keep the core alive through the start callback
    StartIfNeeded(c);
    --M().busy;
    // OnStart may have killed the tween, in which case its ending has already been handled.
    if (c.killed) return;
    c.delayLeft = 0;
    c.position = c.duration;
    c.completedLoops = FinalLoopIndex(c);
    ApplyAt(c, 1.0, c.completedLoops);
    if (c.loops >= 0) c.completedLoops = c.loops;
    Finish(c);
    return;
  }
  Unregister(c);
  Call(c.onKill);
}

void Step(Core& c, double dt) {
  if (c.killed || !c.playing) return;
  // Checked before the getter or setter can run, since the factories' lambdas hold plain pointers
  // to the target.
  if (TargetGone(c)) {
    KillSilently(c);
    return;
  }
  if (c.delayLeft > 0) {
    c.delayLeft -= dt;
    if (c.delayLeft > kEpsilon) return;
    // Time left over from the delay goes into the motion: 0.1 s of delay and a 0.25 s frame leave
    // 0.15 s. The max covers a delay that ended within kEpsilon.
    dt = std::max(0.0, -c.delayLeft);
    c.delayLeft = 0;
  }
  StartIfNeeded(c);
  if (c.killed) return;

  // Without a duration there is nothing to divide by, so the tween writes its end value and
  // finishes on its first step, even when set to loop endlessly.
  if (c.duration <= 0) {
    c.completedLoops = FinalLoopIndex(c);
    ApplyAt(c, 1.0, c.completedLoops);
    Call(c.onUpdate);
    if (c.killed) return;
    if (c.loops >= 0) c.completedLoops = c.loops;
    Finish(c);
    return;
  }

  c.position += dt;
  if (c.position + kEpsilon >= c.duration) {
    // One long frame may end several loops: with a duration of 1, position 2.2 gives 2 wraps and
    // leaves 0.2. With only two loops set, the same frame finishes the tween instead.
    const double wraps = std::floor((c.position + kEpsilon) / c.duration);
    if (c.loops >= 0 && static_cast<double>(c.completedLoops) + wraps >= c.loops) {
      // ApplyAt needs the index of the last loop, not the count, to pick the yoyo direction and
      // the incremental offset; the full count is stored after OnUpdate.
      c.completedLoops = c.loops - 1;
      c.position = c.duration;
      ApplyAt(c, 1.0, c.completedLoops);
      Call(c.onUpdate);
      if (c.killed) return;
      c.completedLoops = c.loops;
      Finish(c);
      return;
    }
    c.completedLoops += static_cast<int64_t>(wraps);
    // kEpsilon can count a loop slightly early, which would leave a tiny negative position.
    c.position = std::max(0.0, c.position - wraps * c.duration);
  }
  ApplyAt(c, c.position / c.duration, c.completedLoops);
  Call(c.onUpdate);
}

// Turns NaN, negative and infinite durations into 0, so Step can divide by any duration above zero
// and such a tween ends on its first step.
double SanitizeDuration(float duration, const char* what) {
  if (std::isnan(duration) || duration < 0) {
    Log::Errorf("tween {}: bad duration {}, using 0", what, duration);
    return 0;
  }
  if (std::isinf(duration)) {
    Log::Errorf("tween {}: infinite duration, using 0", what);
    return 0;
  }
  return duration;
}

Tween Register(std::unique_ptr<Plugin> plugin, float duration, const char* what, const Object* target) {
  auto core = std::make_unique<Core>();
  core->plugin = std::move(plugin);
  core->duration = SanitizeDuration(duration, what);
  if (target) {
    core->hasTarget = true;
    core->target = target->handle();
  }
  // The table gets the plain pointer before ownership moves into the list; the move leaves the
  // core's address as it is. The Tween is also built first, because `core` is null afterwards.
  core->handle = M().table.Add(core.get());
  Tween t(core->handle);
  M().tweens.push_back(std::move(core));
  return t;
}

bool Finite(float v) { return std::isfinite(v); }
template <int N>
bool Finite(const glm::vec<N, float>& v) {
  for (int i = 0; i < N; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}
// Integers have no NaN or infinity; this overload lets Make use one check for each value type.
bool Finite(int64_t) { return true; }

// Rejects bad input before anything is registered and returns a default Tween. The end value is
// checked only here, while the start value is read later and is not checked.
template <class T>
Tween Make(std::function<T()> get, std::function<void(T)> set, T to, float duration, const char* what,
           const Object* target = nullptr) {
  if (!get || !set) {
    Log::Errorf("tween {}: missing getter or setter, not started", what);
    return {};
  }
  if (!Finite(to)) {
    Log::Errorf("tween {}: end value is not finite, not started", what);
    return {};
  }
  return Register(std::make_unique<ValuePlugin<T>>(std::move(get), std::move(set), to), duration, what, target);
}

// The angles are in degrees and become a single orientation, so whole turns are lost: from no
// rotation, 270 about one axis turns 90 the other way, and 360 does not move. Passing the
// GameObject as target guards the captured Transform pointer.
Tween MakeRotation(Transform& t, const glm::vec3& euler, float duration, bool local) {
  if (!Finite(euler)) {
    Log::Error("tween rotate: angles are not finite, not started");
    return {};
  }
  Transform* tr = &t;
  std::function<glm::quat()> get = local ? std::function<glm::quat()>([tr] { return tr->localRotation(); })
                                         : std::function<glm::quat()>([tr] { return tr->rotation(); });
  std::function<void(const glm::quat&)> set =
      local ? std::function<void(const glm::quat&)>([tr](const glm::quat& q) { tr->SetLocalRotation(q); })
            : std::function<void(const glm::quat&)>([tr](const glm::quat& q) { tr->SetRotation(q); });
  return Register(std::make_unique<RotationPlugin>(std::move(get), std::move(set), glm::quat(glm::radians(euler))),
                  duration, local ? "local rotate" : "rotate", t.gameObject());
}

Tween MoveAxis(Transform& t, int axis, float to, float duration, bool local) {
  Transform* tr = &t;
  auto get = [tr, axis, local] { return (local ? tr->localPosition() : tr->position())[axis]; };
  // Reads the position again on each write and replaces one component, so tweens on different axes
  // of one Transform can run together.
  auto set = [tr, axis, local](float v) {
    glm::vec3 p = local ? tr->localPosition() : tr->position();
    p[axis] = v;
    if (local)
      tr->SetLocalPosition(p);
    else
      tr->SetPosition(p);
  };
  return Make<float>(get, set, to, duration, "move axis", t.gameObject());
}

}  // namespace

// ---- the handle ------------------------------------------------------------------------------
Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
  if (Core* c = Get(handle_)) {
    c->ease = ease;
    c->amplitude = amplitude;
    c->period = period;
    // ApplyAt prefers a curve over the named ease, so an earlier curve must be cleared for this
    // one to take effect.
    c->curve = nullptr;
  }
  return *this;
}
Tween& Tween::SetEase(EaseFunction curve) {
  if (Core* c = Get(handle_)) c->curve = std::move(curve);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (Core* c = Get(handle_)) {
    // Zero becomes a single loop, and values below -1 become -1, endless.
    c->loops = loops < -1 ? -1 : (loops == 0 ? 1 : loops);
    c->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUpdate(bool realTime) {
  if (Core* c = Get(handle_)) c->realTime = realTime;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  // The delay only counts before the start, so a later call is ignored. The negated comparison
  // also catches NaN.
  if (Core* c = Get(handle_); c && !c->started) {
    if (!(seconds >= 0) || std::isinf(seconds)) {
      Log::Errorf("tween: bad delay {}, using 0", seconds);
      seconds = 0;
    }
    c->delayLeft = seconds;
  }
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  // Capture reads this flag once, so changing it after the start would have no effect.
  if (Core* c = Get(handle_); c && !c->started) c->relative = relative;
  return *this;
}
// Replaces the target a factory has set. The check for a gone target then follows the new object,
// so whatever the setter writes to must live as long as the tween.
Tween& Tween::SetTarget(const Object* target) {
  if (Core* c = Get(handle_)) {
    c->hasTarget = target != nullptr;
    c->target = target ? target->handle() : Handle{};
  }
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (Core* c = Get(handle_)) c->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (Core* c = Get(handle_)) c->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (Core* c = Get(handle_)) c->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (Core* c = Get(handle_)) c->onKill = std::move(fn);
  return *this;
}
void Tween::Kill(bool complete) {
  if (Core* c = Get(handle_)) {
    // Keeps the core alive while its callbacks run; the Purge below then frees it, unless this
    // call came from inside a step or callback.
    ++M().busy;
    KillCore(*c, complete);
    --M().busy;
    Purge();
  }
}
Tween& Tween::Pause() {
  if (Core* c = Get(handle_)) c->playing = false;
  return *this;
}
Tween& Tween::Play() {
  if (Core* c = Get(handle_)) c->playing = true;
  return *this;
}
// A paused tween is still active; a finished one is already inactive inside its own OnComplete.
bool Tween::IsActive() const { return Get(handle_) != nullptr; }
bool Tween::IsPlaying() const {
  const Core* c = Get(handle_);
  return c && c->playing;
}
float Tween::Elapsed(bool includeLoops) const {
  const Core* c = Get(handle_);
  if (!c) return 0.f;
  // The delay is not included. One finished loop of 2 s plus 0.5 s into the next gives 2.5, or 0.5
  // without loops.
  return static_cast<float>(includeLoops ? c->position + static_cast<double>(c->completedLoops) * c->duration
                                         : c->position);
}
float Tween::Duration(bool includeLoops) const {
  const Core* c = Get(handle_);
  if (!c) return 0.f;
  if (!includeLoops) return static_cast<float>(c->duration);
  if (c->loops < 0) return std::numeric_limits<float>::infinity();
  return static_cast<float>(c->duration * c->loops);
}
int Tween::CompletedLoops() const {
  const Core* c = Get(handle_);
  return c ? static_cast<int>(std::min<int64_t>(c->completedLoops, std::numeric_limits<int>::max())) : 0;
}
WaitUntil Tween::WaitForCompletion() const {
  Handle h = handle_;
  // Captures the handle by value, so the Tween itself may go away. The wait also ends when the
  // tween is killed, and an endless tween ends it only that way.
  return WaitUntil{[h] { return Get(h) == nullptr; }};
}

// ---- factories and the manager --------------------------------------------------------------
namespace Tweens {

Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  return Make<float>(std::move(get), std::move(set), to, duration, "float");
}
Tween To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float duration) {
  return Make<glm::vec2>(std::move(get), std::move(set), to, duration, "vec2");
}
Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float duration) {
  return Make<glm::vec3>(std::move(get), std::move(set), to, duration, "vec3");
}
Tween To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float duration) {
  return Make<glm::vec4>(std::move(get), std::move(set), to, duration, "vec4");
}
Tween ToInt64(std::function<int64_t()> get, std::function<void(int64_t)> set, int64_t to, float duration) {
  return Make<int64_t>(std::move(get), std::move(set), to, duration, "int64");
}

Tween DOMove(Transform& t, const glm::vec3& to, float duration) {
  Transform* tr = &t;
  return Make<glm::vec3>([tr] { return tr->position(); }, [tr](glm::vec3 v) { tr->SetPosition(v); }, to, duration,
                         "move", t.gameObject());
}
Tween DOMoveX(Transform& t, float to, float duration) { return MoveAxis(t, 0, to, duration, false); }
Tween DOMoveY(Transform& t, float to, float duration) { return MoveAxis(t, 1, to, duration, false); }
Tween DOMoveZ(Transform& t, float to, float duration) { return MoveAxis(t, 2, to, duration, false); }
Tween DOLocalMove(Transform& t, const glm::vec3& to, float duration) {
  Transform* tr = &t;
  return Make<glm::vec3>([tr] { return tr->localPosition(); }, [tr](glm::vec3 v) { tr->SetLocalPosition(v); }, to,
                         duration, "local move", t.gameObject());
}
Tween DOLocalMoveX(Transform& t, float to, float duration) { return MoveAxis(t, 0, to, duration, true); }
Tween DOLocalMoveY(Transform& t, float to, float duration) { return MoveAxis(t, 1, to, duration, true); }
Tween DOLocalMoveZ(Transform& t, float to, float duration) { return MoveAxis(t, 2, to, duration, true); }
Tween DOScale(Transform& t, const glm::vec3& to, float duration) {
  Transform* tr = &t;
  return Make<glm::vec3>([tr] { return tr->localScale(); }, [tr](glm::vec3 v) { tr->SetLocalScale(v); }, to, duration,
                         "scale", t.gameObject());
}
Tween DOScale(Transform& t, float to, float duration) { return DOScale(t, glm::vec3(to), duration); }
Tween DOLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
  return MakeRotation(t, eulerDegrees, duration, true);
}
Tween DORotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
  return MakeRotation(t, eulerDegrees, duration, false);
}

Tween DOFillAmount(UI::Image& image, float to, float duration) {
  UI::Image* img = &image;
  // Infinity is left unclamped so that Make rejects it; clamping would turn it into a valid 1 or
  // 0.
  if (Finite(to)) to = std::clamp(to, 0.f, 1.f);
  return Make<float>([img] { return img->fillAmount(); }, [img](float v) { img->SetFillAmount(v); }, to, duration,
                     "fill", img);
}
Tween DOFade(UI::Graphic& graphic, float alpha, float duration) {
  UI::Graphic* g = &graphic;
  return Make<float>([g] { return g->alpha(); }, [g](float v) { g->SetAlpha(v); }, alpha, duration, "fade", g);
}
Tween DOFade(UI::CanvasGroup& group, float alpha, float duration) {
  UI::CanvasGroup* g = &group;
  if (Finite(alpha)) alpha = std::clamp(alpha, 0.f, 1.f);
  return Make<float>([g] { return g->alpha(); }, [g](float v) { g->SetAlpha(v); }, alpha, duration, "group fade",
                     g);
}
Tween DOColor(UI::Graphic& graphic, const glm::vec4& to, float duration) {
  UI::Graphic* g = &graphic;
  return Make<glm::vec4>([g] { return g->color(); }, [g](glm::vec4 v) { g->SetColor(v); }, to, duration, "color", g);
}
Tween DOAnchorPos(UI::RectTransform& rect, const glm::vec2& to, float duration) {
  UI::RectTransform* r = &rect;
  return Make<glm::vec2>([r] { return r->anchoredPosition; }, [r](glm::vec2 v) { r->anchoredPosition = v; }, to,
                         duration, "anchor position", r);
}
Tween DOSizeDelta(UI::RectTransform& rect, const glm::vec2& to, float duration) {
  UI::RectTransform* r = &rect;
  return Make<glm::vec2>([r] { return r->sizeDelta; }, [r](glm::vec2 v) { r->sizeDelta = v; }, to, duration,
                         "size delta", r);
}

namespace {
template <class Pred>
int KillWhere(Pred pred, bool complete) {
  auto& m = M();
  // Snapshot: OnComplete/OnKill may create tweens (they are not killed by this call).
  std::vector<Handle> victims;
  for (auto& c : m.tweens)
    if (!c->killed && pred(*c)) victims.push_back(c->handle);
  int n = 0;
  ++m.busy;
  // Each handle is looked up again because an earlier victim's callback may have killed this one;
  // it is then skipped and not counted.
  for (Handle h : victims)
    if (Core* c = Get(h)) {
      KillCore(*c, complete);
      ++n;
    }
  --m.busy;
  Purge();
  return n;
}
}  // namespace

int Kill(const Object* target, bool complete) {
  // A null target matches nothing, rather than every tween without a target.
  if (!target) return 0;
  const Handle h = target->handle();
  return KillWhere([h](const Core& c) { return c.hasTarget && c.target == h; }, complete);
}
// Transform tweens are registered under their GameObject, so that is the key to look for. Image,
// graphic and rect tweens are registered under the component itself.
int Kill(const Transform& target, bool complete) { return Kill(target.gameObject(), complete); }
int KillAll(bool complete) {
  return KillWhere([](const Core&) { return true; }, complete);
}
int CountOf(const Object* target) {
  if (!target) return 0;
  const Handle h = target->handle();
  int n = 0;
  for (auto& c : M().tweens)
    if (!c->killed && c->hasTarget && c->target == h) ++n;
  return n;
}

void Update() {
  auto& m = M();
  // A nested call would step the tweens twice in one frame.
  if (m.updating) {
    Log::Error("tweens: Update called from inside a tween step, ignored");
    return;
  }
  m.updating = true;
  ++m.busy;
  const double scaled = Time::DeltaTime();
  const double unscaled = Time::UnscaledDeltaTime();
  // Tweens created by callbacks land past `n` and take their first step next frame.
  const size_t n = m.tweens.size();
  // Goes by index because a callback may add tweens and make the vector reallocate. Nothing is
  // erased while `busy` is raised, so the first `n` places stay valid.
  for (size_t i = 0; i < n; ++i) {
    Core* c = m.tweens[i].get();
    Step(*c, c->realTime ? unscaled : scaled);
  }
  --m.busy;
  m.updating = false;
  Purge();
}

// Drops every tween without running OnComplete or OnKill. Called from a callback, it frees the
// cores only when the outer call purges.
void Reset() {
  auto& m = M();
  for (auto& c : m.tweens)
    if (!c->killed) Unregister(*c);
  Purge();
}

int ActiveCount() {
  int n = 0;
  // Killed cores may still be in the list until Purge and are left out; paused and delayed tweens
  // count.
  for (auto& c : M().tweens)
    if (!c->killed) ++n;
  return n;
}

}  // namespace Tweens
}  // namespace Engine
