#pragma once
// Engine::Input — the touches of the current frame: every finger on the screen with its id,
// phase and position (pixels, origin bottom-left). Whoever produces input (the desktop client's
// mouse and touch events, the script runner, the autoplayer, tests) pushes finger events through
// Input::Control; the frame's touch list is built from that queue when the frame is first read
// or pushed to (a frame in which nobody does either is folded into the next one).
//
// Timing, the same rule as Engine::Pointer: an event pushed now counts for the next frame to
// begin (Time::FrameCount() + 1 at the moment it is pushed), so everything pushed between two
// frames, or by a script during a frame, is seen by the whole of the following frame.
//
// Phases within one finger's life: Began (the frame it went down) -> Moved (it moved since the
// previous frame) / Stationary (it did not) -> Ended (lifted) or Canceled (taken away, e.g. on
// pause). A finger shows Began at the point where it went down: moves pushed with the press (in
// the same frame) show on the next frame as Moved. A finger that goes down and up before a frame
// sees it still shows Began for one frame and Ended for the next, so no press is lost. Ended and Canceled touches are listed for one frame
// and then forgotten. The list is in the order the fingers went down.
//
// The primary pointer (Engine/Input/Pointer.h) follows the first finger that went down while no
// finger was primary; Pointer::Control feeds finger 0 (the mouse) as well, so old callers and the
// touch list agree.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine::Input {

enum class TouchPhase : int32_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;
  glm::vec2 position{0.f};
  /// Movement since the previous frame (zero on Began).
  glm::vec2 deltaPosition{0.f};
  /// Where the finger went down.
  glm::vec2 startPosition{0.f};
  TouchPhase phase = TouchPhase::Canceled;
};

/// Touches of the current frame.
int touchCount();
/// Touch `index` (0..touchCount()-1); out of range gives an error line and a Canceled touch with
/// finger id -1.
Touch GetTouch(int index);
const std::vector<Touch>& touches();
/// The current frame's touch of a finger, or nullptr.
const Touch* FindTouch(int fingerId);

const char* PhaseName(TouchPhase phase);

namespace Control {
/// A finger goes down at `screen`. A negative id is refused (error line); a finger already down
/// is treated as a move.
void Down(int fingerId, const glm::vec2& screen);
/// A finger that is down moves (unknown fingers: error line, nothing changes).
void Move(int fingerId, const glm::vec2& screen);
/// A finger lifts (unknown fingers: error line).
void Up(int fingerId);
/// A finger is taken away without a lift (Canceled phase).
void Cancel(int fingerId);
/// Every finger that is down is cancelled.
void CancelAll();
/// True when this finger is down (or queued to go down) and not queued to lift.
bool IsDown(int fingerId);
/// Forget every finger and queued event (runtime reset, tests).
void Reset();
}  // namespace Control

}  // namespace Engine::Input
