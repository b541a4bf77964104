#pragma once
// Engine::Screen — the size of the screen the game is shown on, in pixels. The platform backend
// sets it once per frame, before the frame runs (headless runs keep a fixed phone-landscape size);
// everything that lays out or projects reads it here instead of asking a camera or the window.
#include <glm/vec2.hpp>

namespace Engine::Screen {

/// The default size, also what a headless run reports: 1280 x 720.
inline constexpr int kDefaultWidth = 1280;
inline constexpr int kDefaultHeight = 720;

int width();
int height();
/// width() x height() as a vector, for layout arithmetic.
glm::vec2 size();
/// Set by the platform backend. Sizes that are not positive are ignored (a minimised window).
void Set(int width, int height);

}  // namespace Engine::Screen
