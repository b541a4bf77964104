#pragma once
// Engine::Time — the one game clock, advanced by the frame loop (Engine/Core/Loop.h).
// All values are in seconds. In headless mode every frame advances real time by the
// simulated frame (1/60 s), so real-time waits also pass at simulation speed.
#include <cstdint>

namespace Engine::Time {

/// Game time since start: sum of scaled frame deltas.
double GameTime();
/// Scaled duration of the current frame (inside a physics step: the fixed step).
double DeltaTime();
/// Length of one physics step (default 0.02).
double FixedDeltaTime();
void SetFixedDeltaTime(double seconds);
/// Factor applied to frame durations for game time (default 1; 0 pauses game time).
double TimeScale();
void SetTimeScale(double scale);
/// Game time ignoring the time scale.
double UnscaledTime();
double UnscaledDeltaTime();
/// Real (or, headless, simulated real) time since the application started.
double RealtimeSinceStartup();
namespace detail {
extern int64_t frames;  // read through FrameCount()
}
/// Frames begun since start.
inline int64_t FrameCount() { return detail::frames; }
/// True while the loop is running physics steps (DeltaTime() then returns the fixed step).
bool InFixedStep();

/// Loop-side control (used by Engine::Loop and tests only).
namespace Control {
void Reset();
void BeginFrame(double realDelta);
void SetInFixedStep(bool inStep);
}  // namespace Control

}  // namespace Engine::Time
