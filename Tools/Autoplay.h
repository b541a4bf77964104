#pragma once
// The autoplayer (--autoplay): plays the game like a sensible new player, with the same inputs a
// player has (Tools::Fingers: joystick, camera drag, taps on world signs, inventory presses).
//
// Its loop, decided afresh whenever a leg ends:
// 1. Collect: walk over the coin zones of the own base whose coins are worth the walk.
// 2. Place: a brainrot in the inventory and a free slot on the base → press its entry (it goes
//    into the hand) and walk onto the slot.
// 3. Upgrade: when the wallet covers a placed brainrot's upgrade, walk in front of it and tap its
//    sign, swinging the camera round the player until the sign is the first thing its ray meets.
// 4. Steal: pick the head room with the best brainrot the player can bring home alive — the boss
//    of that room is idle and the way out is short enough against the boss's speed — walk in, tap
//    the pick sign and run back over the safe line, away from the chasing boss; then home.
// It never walks into a room whose boss is chasing or awake, and waits outside instead. Caught, it
// answers the revive offer with its no-thanks button.
//
// Every choice follows from the game's state, so one seed gives one game.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Fingers.h"
#include "Walker.h"

namespace Tools {

class Autoplayer {
 public:
  enum class Goal { Idle, Collect, Press, Place, Upgrade, Steal, Escape };

  /// Decides and pushes the inputs of the next frame; call once after every frame.
  void Tick();

  Goal goal() const { return goal_; }
  /// How often each thing was done (for the log line at the end of a run).
  struct Counts {
    int steals = 0, broughtHome = 0, placed = 0, upgrades = 0, collects = 0, deaths = 0;
  };
  const Counts& counts() const { return counts_; }
  /// One line summing up the run.
  std::string Summary() const;

 private:
  struct MOX_BrainrotTarget {
    int32_t room = -1;
    int32_t unit = -1;
    glm::vec3 position{0.f};
  };
  void Decide();
  void Act();
  void SetGoal(Goal g, const glm::vec3& dest);
  /// The brainrot worth stealing from where the player stands; room -1 when none is safe.
  MOX_BrainrotTarget PickSteal(const glm::vec3& at) const;
  /// Walks the stick toward `to` along a navigation-mesh path; true when within `within` metres.
  /// A walk that finds no way drops the goal.
  bool WalkToward(const glm::vec3& to, float within);

  Fingers fingers_;
  Walker walker_;
  Goal goal_ = Goal::Idle;
  Counts counts_;
  glm::vec3 dest_{0.f};
  double goalSince_ = 0;
  int step_ = 0;            // progress within the goal
  double stepSince_ = 0;
  int32_t room_ = -1;
  int32_t unit_ = -1;
  int32_t slot_ = -1;
  int32_t placeIndex_ = -1;
  int32_t levelBefore_ = 0;
  double nextDecideAt_ = 0;
  double lastCollectAt_ = 0;
  double upgradeRestUntil_ = 0;  // no upgrade tries before this game time
  double reviveTapAt_ = 0;       // the next tap on the revive offer's no-thanks button
  bool popupSeen_ = false;       // a window is open in the way
  double popupCloseAt_ = 0;      // the next tap on its close button
  bool wasAlive_ = true;
  bool wasCarrying_ = false;
};

}  // namespace Tools
