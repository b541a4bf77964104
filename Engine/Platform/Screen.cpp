/*
 * Holds the screen size in two variables that start at the defaults and are replaced together by
 * Set.
 */
#include "Engine/Platform/Screen.h"

namespace Engine::Screen {
namespace {
int g_width = kDefaultWidth;
int g_height = kDefaultHeight;
}  // namespace

int width() { return g_width; }
int height() { return g_height; }
glm::vec2 size() { return {float(g_width), float(g_height)}; }

void Set(int w, int h) {
  if (w <= 0 || h <= 0) return;
  g_width = w;
  g_height = h;
}

}  // namespace Engine::Screen
