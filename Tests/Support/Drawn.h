#pragma once
// A test that runs as if a renderer drew every frame, for the components that only work for the
// picture (Engine::Render::Drawing): a member of the fixture, back to headless when it goes.
#include "Engine/Render/Drawing.h"

struct DrawnFrames {
  DrawnFrames() { Engine::Render::SetDrawingForTests(true); }
  ~DrawnFrames() { Engine::Render::SetDrawingForTests(false); }
  DrawnFrames(const DrawnFrames&) = delete;
  DrawnFrames& operator=(const DrawnFrames&) = delete;
};
