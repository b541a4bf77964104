/*
 * Holds the primary pointer's state and passes Control events on to the touch list. The detail
 * functions change only this state, so the touch list can call them without the event coming back.
 */
#include "Engine/Input/Pointer.h"

#include "Engine/Core/Time.h"
#include "Engine/Input/InputInternal.h"
#include "Engine/Input/Touch.h"

namespace Engine::Pointer {
namespace {
struct State {
  glm::vec2 position{0.f};
  bool held = false;
  // -1 matches no frame, as the count starts at 0.
  int64_t downFrame = -1;
  int64_t upFrame = -1;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

glm::vec2 Position() { return S().position; }
bool DownThisFrame() { return S().downFrame == Time::FrameCount(); }
bool Held() { return S().held; }
bool UpThisFrame() { return S().upFrame == Time::FrameCount(); }

namespace detail {
void Press(const glm::vec2& screen) {
  S().position = screen;
  S().held = true;
  // Fed during frame 7, a press is stamped 8.
  S().downFrame = Time::FrameCount() + 1;
}
void Move(const glm::vec2& screen) { S().position = screen; }
void Release() {
  if (!S().held) return;
  S().held = false;
  S().upFrame = Time::FrameCount() + 1;
}
void ResetState() { S() = State{}; }
}  // namespace detail

namespace Control {
void Press(const glm::vec2& screen) {
  detail::Press(screen);
  Input::detail::PointerDown(screen);
}
void Move(const glm::vec2& screen) {
  detail::Move(screen);
  Input::detail::PointerMove(screen);
}
void Release() {
  // Read before detail::Release() clears it, or the lift would never reach the touch list.
  const bool wasHeld = S().held;
  detail::Release();
  if (wasHeld) Input::detail::PointerUp();
}
void Reset() { Input::Control::Reset(); }  // clears the pointer too
}  // namespace Control

}  // namespace Engine::Pointer
