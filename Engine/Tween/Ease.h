#pragma once
// Engine::Ease — easing curves for tweens: Robert Penner's formulas on a normalised time.
// Every curve maps t = 0 to exactly 0 and t = 1 to exactly 1 (Flash with an even number of
// flashes ends back at 0); back and elastic curves overshoot in between.
#include <cstdint>
#include <functional>

namespace Engine {

enum class Ease : int32_t {
  Unset,  // falls back to the default ease (OutQuad)
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,  // jumps back and forth between start and end: `amplitude` flashes, linear within each
};

/// A caller's curve (an animation curve): normalised time in, eased fraction out.
using EaseFunction = std::function<float(float)>;

namespace Easing {
/// The ease used when a tween sets none.
inline constexpr Ease kDefault = Ease::OutQuad;
/// Overshoot of the back curves.
inline constexpr float kBackOvershoot = 1.70158f;
/// Number of flashes of Ease::Flash when a tween gives none.
inline constexpr float kDefaultFlashes = 3.f;

/// Eased fraction of `t` (clamped to [0, 1]). `amplitude` is the back overshoot (<= 0: the
/// standard 1.70158) or, for Flash, the number of flashes (<= 0: kDefaultFlashes); for the
/// elastic curves it is the amplitude (values below 1 count as 1). `period` is the elastic
/// period as a fraction of the duration (<= 0: 0.3, 0.45 for InOutElastic).
/// Unset evaluates as kDefault; an unknown value evaluates as Linear.
float Evaluate(Ease ease, float t, float amplitude = 0.f, float period = 0.f);

/// Display name ("OutQuad"); "Unknown" for a value outside the enumeration.
const char* Name(Ease ease);
}  // namespace Easing

}  // namespace Engine
