#pragma once
// A fresh engine per test, with no fingers down and nobody listening to the two input streams.
#include <gtest/gtest.h>

#include "Engine/Core/Loop.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Touch.h"
#include "Input/MOX_UserInput.h"

class PlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Frames(int n, double dt = 1.0 / 60.0) { Engine::Loop::RunFrames(n, dt); }
  static void Clean() {
    Engine::Runtime::Reset();
    Engine::Input::Control::Reset();
    MOX_UserInput::UpdateMove.Clear();
    MOX_UserInput::UpdateRotate.Clear();
  }
};
