#pragma once
// Engine tweens: values animated over time by one manager, stepped once per frame by the loop
// (Engine/Core/Loop.h, step 7, just before the tweens hook).
//
//   auto t = Engine::Tweens::DOFillAmount(*bar, 0.2f, 1.f);          // from the current fill
//   t.SetEase(Engine::Ease::Linear).OnComplete([] { ... });
//   co_await t.WaitForCompletion();                                    // inside a routine
//
// Rules:
// - A tween starts from the value its getter returns at its first step (after its delay), so
//   values written between creation and that step are where it starts. SetRelative makes the
//   end value start + `to`.
// - Every frame a tween advances by the frame's game delta (scaled; frozen while the time scale
//   is 0), or by the unscaled delta after SetUpdate(true). A tween created at any point of a
//   frame before the tweens step takes its first step in that frame; one created by a tween
//   callback takes it in the next frame.
// - Duration 0 jumps to the end value and completes at the first step.
// - Loops: SetLoops(n) plays n times (-1 = endlessly); Restart replays from the start, Yoyo
//   plays every second loop backwards, Incremental adds the change again on every loop.
//   OnComplete runs once, after the last loop; then OnKill. An endless tween never completes.
// - Kill(false) stops a tween where it is (OnKill only); Kill(true) jumps to its end value, then
//   OnComplete and OnKill. A tween killed inside its own callback stops at once.
// - A tween with a target (SetTarget, or the object behind a shortcut's transform or UI element)
//   is killed silently, with no callbacks, as soon as its target object, or the GameObject of
//   its target component, is destroyed.
// - Handles are generational: once a tween is finished or killed its handle goes stale, and
//   every call on a stale or empty handle does nothing and returns a safe value (false, 0).
// - Callbacks may create and kill tweens freely, including the running one.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "Engine/Core/Handle.h"
#include "Engine/Core/Routine.h"
#include "Engine/Tween/Ease.h"

namespace Engine {

class Object;
class Transform;
namespace UI {
class Graphic;
class Image;
class CanvasGroup;
class RectTransform;
}  // namespace UI

enum class LoopType : int32_t { Restart, Yoyo, Incremental };

/// A handle onto a running tween (copyable, cheap). Setters return the handle for chaining.
class Tween {
 public:
  Tween() = default;
  explicit Tween(Handle h) : handle_(h) {}
  Handle handle() const { return handle_; }

  /// Eases with a named curve. `amplitude`/`period`: see Engine::Easing::Evaluate.
  Tween& SetEase(Ease ease, float amplitude = 0.f, float period = 0.f);
  /// Eases with a caller's curve (an animation curve) mapping [0, 1] to the eased fraction.
  Tween& SetEase(EaseFunction curve);
  /// Plays `loops` times; -1 plays endlessly; 0 counts as 1; below -1 counts as -1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// true: advances on unscaled time (runs while the time scale is 0).
  Tween& SetUpdate(bool realTime);
  /// Seconds to wait before the first step (only before the tween has started).
  Tween& SetDelay(float seconds);
  /// The end value becomes start + `to` (only before the tween has started).
  Tween& SetRelative(bool relative = true);
  /// The object whose destruction kills this tween (nullptr: none). Also used by Tweens::Kill.
  Tween& SetTarget(const Object* target);

  /// Called once, when the start value is captured.
  Tween& OnStart(std::function<void()> fn);
  /// Called after every step that wrote a value.
  Tween& OnUpdate(std::function<void()> fn);
  /// Called once after the last loop (or by Kill(true)).
  Tween& OnComplete(std::function<void()> fn);
  /// Called once when the tween ends for any reason but the loss of its target.
  Tween& OnKill(std::function<void()> fn);

  /// Ends the tween; with complete, first jumps to the end value and calls OnComplete.
  void Kill(bool complete = false);
  Tween& Pause();
  Tween& Play();

  /// Not yet finished or killed.
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Seconds played (without the delay); with includeLoops, over all loops, else in this loop.
  float Elapsed(bool includeLoops = true) const;
  /// Seconds of one loop, or of all loops with includeLoops (infinity for endless loops).
  float Duration(bool includeLoops = true) const;
  /// Loops played to their end so far.
  int CompletedLoops() const;

  /// A routine wait that ends once the tween is no longer active.
  WaitUntil WaitForCompletion() const;

  bool operator==(const Tween&) const = default;

 private:
  Handle handle_;
};

namespace Tweens {

/// Animates a value through a getter and a setter towards `to` over `duration` seconds.
/// A missing getter or setter, a non-finite `to` or a bad duration: error line, no tween
/// (negative or NaN durations count as 0 for the last).
Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
Tween To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float duration);
Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float duration);
Tween To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float duration);
/// Whole numbers (money): intermediate values are rounded to the nearest integer.
Tween ToInt64(std::function<int64_t()> get, std::function<void(int64_t)> set, int64_t to, float duration);

// Shortcuts: the target is the transform's GameObject, or the UI component itself.
Tween DOMove(Transform& t, const glm::vec3& to, float duration);
Tween DOMoveX(Transform& t, float to, float duration);
Tween DOMoveY(Transform& t, float to, float duration);
Tween DOMoveZ(Transform& t, float to, float duration);
Tween DOLocalMove(Transform& t, const glm::vec3& to, float duration);
Tween DOLocalMoveX(Transform& t, float to, float duration);
Tween DOLocalMoveY(Transform& t, float to, float duration);
Tween DOLocalMoveZ(Transform& t, float to, float duration);
/// Local scale.
Tween DOScale(Transform& t, const glm::vec3& to, float duration);
Tween DOScale(Transform& t, float to, float duration);
/// Local / world rotation to Euler angles in degrees, along the shortest way (never over 180°).
Tween DOLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration);
Tween DORotate(Transform& t, const glm::vec3& eulerDegrees, float duration);

/// Fill of an image towards `to` (clamped to [0, 1]).
Tween DOFillAmount(UI::Image& image, float to, float duration);
/// Alpha of an image's or a text's colour.
Tween DOFade(UI::Graphic& graphic, float alpha, float duration);
/// Alpha of a canvas group (clamped to [0, 1]).
Tween DOFade(UI::CanvasGroup& group, float alpha, float duration);
/// Whole RGBA colour of an image or a text.
Tween DOColor(UI::Graphic& graphic, const glm::vec4& to, float duration);
Tween DOAnchorPos(UI::RectTransform& rect, const glm::vec2& to, float duration);
Tween DOSizeDelta(UI::RectTransform& rect, const glm::vec2& to, float duration);

/// Kills every tween whose target is `target`; returns how many.
int Kill(const Object* target, bool complete = false);
/// Same, for the tweens of a transform (their target is its GameObject).
int Kill(const Transform& target, bool complete = false);
/// Kills every tween; returns how many.
int KillAll(bool complete = false);
/// Number of tweens of `target` that are active.
int CountOf(const Object* target);

/// Steps every tween by one frame. Called by the frame loop; not re-entrant.
void Update();
/// Drops every tween without any callback (engine reset).
void Reset();
/// Tweens not yet finished or killed.
int ActiveCount();

}  // namespace Tweens
}  // namespace Engine
