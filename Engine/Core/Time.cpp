/*
 * Keeps the clock values in one shared state that BeginFrame advances and the getters read. Real
 * time takes the whole frame, while unscaled and game time take a capped one, the latter also
 * scaled.
 */
#include "Engine/Core/Time.h"

#include <algorithm>

namespace Engine::Time {
namespace detail {
int64_t frames = 0;
}
namespace {
struct State {
  double gameTime = 0, delta = 0, fixedDelta = 0.02, scale = 1, unscaledTime = 0, unscaledDelta = 0, realtime = 0;
  bool inFixed = false;
} g;
// Longest frame the game sees: a stall does not turn into a huge jump (same cap as common engines).
constexpr double kMaxDelta = 1.0 / 3.0;
}  // namespace

double GameTime() { return g.gameTime; }
double DeltaTime() { return g.inFixed ? g.fixedDelta * g.scale : g.delta; }
double FixedDeltaTime() { return g.fixedDelta; }
void SetFixedDeltaTime(double s) {
  // Zero or a negative length is ignored and the previous step stays.
  if (s > 0) g.fixedDelta = s;
}
double TimeScale() { return g.scale; }
void SetTimeScale(double s) { g.scale = std::max(0.0, s); }
double UnscaledTime() { return g.unscaledTime; }
double UnscaledDeltaTime() { return g.unscaledDelta; }
double RealtimeSinceStartup() { return g.realtime; }
bool InFixedStep() { return g.inFixed; }

namespace Control {
void Reset() {
  g = State{};
  detail::frames = 0;
}
void BeginFrame(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  g.realtime += realDelta;
  // With scale 0.5, a 2 s stall adds 2 to realtime, 1/3 to unscaledTime and 1/6 to gameTime.
  double d = std::min(realDelta, kMaxDelta);
  g.unscaledDelta = d;
  g.unscaledTime += d;
  g.delta = d * g.scale;
  g.gameTime += g.delta;
  ++detail::frames;
}
void SetInFixedStep(bool s) { g.inFixed = s; }
}  // namespace Control

}  // namespace Engine::Time
