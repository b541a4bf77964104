#pragma once
// Engine::Pointer — the primary pointer (first finger, or the mouse's left button) as the game
// reads it: its screen position in pixels (origin bottom-left) and whether it went down, is held
// or went up in the current frame. The desktop backend and headless tools feed it through
// Pointer::Control. A press or release counts for the next frame to begin (Time::FrameCount() + 1
// at the moment it is fed), so a press fed between frames, or by a script during a frame, is seen
// by every physics step and update of the following frame, and only of that frame.
#include <cstdint>

#include <glm/glm.hpp>

namespace Engine::Pointer {

/// Screen position of the primary pointer, in pixels, origin bottom-left.
glm::vec2 Position();
/// The pointer went down during the current frame.
bool DownThisFrame();
/// The pointer is held.
bool Held();
/// The pointer went up during the current frame.
bool UpThisFrame();

namespace Control {
/// The pointer goes down at `screen` (held from now on).
void Press(const glm::vec2& screen);
/// The pointer moves while held or hovering.
void Move(const glm::vec2& screen);
/// The pointer lifts.
void Release();
/// Forget every state (runtime reset, tests).
void Reset();
}  // namespace Control

}  // namespace Engine::Pointer
