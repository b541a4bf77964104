#pragma once
// Engine::Render::Drawing — whether the frames are drawn. Components that only serve the picture
// (figure poses, a model's variant colours, the particles' flight) read it once per frame and do
// nothing while it is off; what the game logic and the state dump observe never depends on it.
// It is on while the renderer runs (from a successful Render::Init to Render::Shutdown), so a
// headless run does no drawing work; a test that checks what such a component builds turns it on.
namespace Engine::Render {

namespace detail {
inline bool g_drawing = false;  // renderer running || turned on by a test
}

inline bool Drawing() { return detail::g_drawing; }

/// Test aid: behave as if a renderer drew every frame (false: follow the renderer again).
void SetDrawingForTests(bool on);
/// The renderer's own switch (Init and Shutdown).
void SetRendererRunning(bool running);

}  // namespace Engine::Render
