/*
 * Merges the renderer's switch and the test switch into one flag, so clearing either leaves the
 * other in force.
 */
#include "Engine/Render/Drawing.h"

namespace Engine::Render {
namespace {
bool g_renderer = false, g_tests = false;
void Update() { detail::g_drawing = g_renderer || g_tests; }
}  // namespace

void SetDrawingForTests(bool on) {
  g_tests = on;
  Update();
}

void SetRendererRunning(bool running) {
  g_renderer = running;
  Update();
}

}  // namespace Engine::Render
