#pragma once
// A fresh engine per test: no scenes, no routines, time at zero.
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Runtime::Reset(); }
  void TearDown() override { Engine::Runtime::Reset(); }
  static void Frames(int n, double dt = 1.0 / 60.0) { Engine::Loop::RunFrames(n, dt); }
};
