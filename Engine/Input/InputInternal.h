#pragma once
// Glue between the touch list and the primary pointer (Engine/Input only).
#include <glm/glm.hpp>

namespace Engine::Pointer::detail {
void Press(const glm::vec2& screen);
void Move(const glm::vec2& screen);
void Release();
void ResetState();
}  // namespace Engine::Pointer::detail

namespace Engine::Input::detail {
/// Finger events from the primary pointer: they do not feed the pointer back.
void PointerDown(const glm::vec2& screen);
void PointerMove(const glm::vec2& screen);
void PointerUp();
}  // namespace Engine::Input::detail
