#pragma once
// The tutorial follower: a newcomer who does only what the tutorial shows, through the same fingers
// a player has (Tools::Fingers), and nothing else.
//
// - A control step (the dark cover with a hole over one control): it taps the middle of the lit
//   control's rectangle, so the touch goes through the hole as a thumb's would. The first three
//   steps teach the thumbs: it puts the stick finger down on the lit joystick and pushes it, drags
//   on the lit camera area, and presses the (lit) jump button.
// - A world-guide step (the arrow on the ground from the player to a place): it walks to where the
//   arrow points; when a world sign stands there (the brainrot to pick, the one to upgrade) it stops
//   a few steps short, turns the camera to it and taps it.
// - A window that stands between the player and the step (the tutorial waits for it to be closed):
//   read a moment, then closed with its close button (the offline-earnings window with its claim).
// It does nothing while no step shows, and lets go once the tutorial is complete. A step that shows
// for a long time without being passed gives one error line.
//
// The default autoplayer calls it first on every frame (a new player plays the tutorial before
// anything else); `--autoplay tutorial` runs it alone.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Fingers.h"
#include "Walker.h"

namespace Engine {
class GameObject;
}
class MOX_PlayerProcessing;
class MOX_TutorialManager;

namespace Tools {

class TutorialFollower {
 public:
  /// Plays the tutorial for the next frame through `fingers` (ticked by the caller first). True
  /// while the tutorial holds the player — the game scene is up and the tutorial is not complete —
  /// so the caller's own play waits; false otherwise, with the fingers left alone.
  bool Tick(Fingers& fingers);

  /// An unfinished tutorial was met in this run.
  bool Met() const { return met_; }
  /// The tutorial was complete when last looked at.
  bool Complete() const { return complete_; }
  /// Game time the tutorial was first seen complete (-1: not yet).
  double CompleteAt() const { return completeAt_; }
  /// A step has shown too long without being passed (its error line is out).
  bool Stuck() const { return stuck_; }
  /// One line: when the game scene started, the first brainrot came home and each step was passed
  /// (game seconds), and whether the tutorial is complete.
  std::string Summary() const;

 private:
  void Follow(Fingers& fingers, MOX_TutorialManager* tutorial, MOX_PlayerProcessing* player, double now);
  void Press(Fingers& fingers, Engine::GameObject* lit, double now);
  void Pad(Fingers& fingers, Engine::GameObject* lit, double now);
  void Camera(Fingers& fingers, Engine::GameObject* lit, double now);
  void FollowArrow(Fingers& fingers, MOX_PlayerProcessing* player, double now);
  /// Walks toward `to`; true once within `within` metres.
  bool WalkTo(Fingers& fingers, const glm::vec3& to, float within);
  /// Closes the window on screen (or answers the revive offer); false when there is none.
  bool CloseWindow(Fingers& fingers, double now);

  Walker walker_;
  bool met_ = false;
  bool complete_ = false;
  bool following_ = false;
  double sceneAt_ = -1;        // game time the game scene was first seen
  double homeAt_ = -1;         // game time the first carried brainrot came home
  bool wasCarrying_ = false;
  int32_t ownedBefore_ = 0;    // brainrots owned when the carry began
  int32_t pass_ = -2;          // the stored pass last seen (-2: not looked yet)
  std::vector<double> passedAt_;  // by step: game time it was passed in this run (-1: not seen)
  int32_t step_ = -2;          // the step showing last frame (-1 none)
  double stepSince_ = 0;
  bool complained_ = false;    // the step's error line is out
  bool stuck_ = false;         // some step's error line is out
  double completeAt_ = -1;
  Engine::GameObject* lit_ = nullptr;  // the lit control last frame
  double nextPressAt_ = 0;     // the next touch of the step
  double stickSince_ = 0;      // the stick finger went down on the pad
  double turnSince_ = -1;      // since when the camera turns toward the sign (-1: not turning)
  glm::vec3 standAt_{0.f};     // where to tap the sign from, when it stood too close
  bool standing_ = false;      // walking to standAt_
};

/// `--autoplay tutorial`: the follower alone, with fingers of its own.
class TutorialAutoplayer {
 public:
  /// Call once after every frame.
  void Tick() {
    fingers_.Tick();
    follower_.Tick(fingers_);
  }
  std::string Summary() const { return follower_.Summary(); }
  const TutorialFollower& follower() const { return follower_; }

 private:
  Fingers fingers_;
  TutorialFollower follower_;
};

}  // namespace Tools
