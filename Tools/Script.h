#pragma once
// Scripted steps against the headless game (--script FILE), played through the inputs a player
// has: the joystick, the camera drag, taps on world signs and presses of inventory buttons. One
// step per line:
//
//   # comment (also after a step)
//   at 2.5 teleport Base3/Slot0           put the player's body at the named world object
//   at 3   walk_to Room0/Place0/Brainrot  walk there over the navigation mesh with the joystick
//   at 3   walk_to 0 0 -20 within 1.5     walk to a position, arriving within 1.5 m (default 0.8)
//   at 4   tap Room0/Unit0/PickMini       tap the named world sign (a touch whose camera ray hits it)
//   at 5   drag_camera 120 0 10           drag the camera 120 px right, 0 up, over 10 frames
//   at 6   press 0                        press the inventory bar's entry 0 (a touch on its button)
//   at 6   press ReviveNoThanksBtn        press a shown HUD element by name
//   at 6   jump                           the jump button
//   at 7   wait_until player.inSafeZone == true timeout 20
//   at 8   expect money >= 2000           a failed expectation ends the run (exit code 1)
//   at 12  wait                           nothing; keeps the run going at least until 12 s
//
// `at SECONDS` is the earliest game time of a step; steps run in order, and a step that takes
// time (walk_to, wait_until, drag_camera) holds the ones after it until it is over. Times are
// non-negative and not decreasing. Conditions are those of Tools/Condition.h on the state dump.
// walk_to and wait_until give up after `timeout S` (default 60 s): that, a failed expect, and a
// walk_to whose destination has no path end the run with the reason. A teleport, tap or press
// whose object is missing gives an error line and the run goes on.
//
// A name is a plain object name, or a path of object names joined with '/' that starts at any
// object ("Room1/Place0/Brainrot"); the first match in scene order is used.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Condition.h"
#include "Engine/Storage/Json.h"
#include "Fingers.h"
#include "Walker.h"

namespace Engine {
class GameObject;
}

namespace Script {

enum class Action { Teleport, Tap, Wait, WalkTo, DragCamera, Press, Jump, WaitUntil, Expect };

struct Step {
  double at = 0;
  Action action = Action::Wait;
  std::string target;           // object name (teleport, tap, walk_to by name, press by name)
  bool hasPosition = false;     // walk_to a position
  glm::vec3 position{0.f};
  float within = 0.8f;          // walk_to: arrival distance, metres (horizontal)
  glm::vec2 drag{0.f};          // drag_camera: pixels (x right, y up)
  int frames = 10;              // drag_camera: frames the drag lasts
  int index = 0;                // press: entry of the inventory bar
  double timeout = 60;          // walk_to, wait_until: game seconds before giving up
  Condition::Expr condition;    // wait_until, expect
  int line = 0;
};

struct Program {
  std::vector<Step> steps;
  /// Game time of the last step (0 for an empty program).
  double EndTime() const { return steps.empty() ? 0.0 : steps.back().at; }
};

/// Parses the script text. False with one error line "line N: ..." on the first bad line.
bool Parse(const std::string& text, Program& out, std::string& error);
/// Reads and parses a script file.
bool Load(const std::filesystem::path& file, Program& out, std::string& error);

/// Runs a program's steps as game time reaches them; call after every frame.
class Runner {
 public:
  /// `capture` gives the state dump conditions are tested on (default StateDump::Capture).
  explicit Runner(Program program, std::function<Engine::Json::Value()> capture = {});
  /// Starts the steps that are due and advances the one in progress. Returns the steps finished.
  int Tick();
  /// Every step has finished (or the run failed).
  bool Done() const { return failed_ || next_ >= program_.steps.size(); }
  double EndTime() const { return program_.EndTime(); }
  /// Steps that gave an error line and let the run go on (missing object, no player).
  int failures() const { return failures_; }
  /// The run must end: a failed expect, a timed-out wait_until or walk_to, a walk_to without path.
  bool Failed() const { return failed_; }
  /// Why it failed: "line N: ...".
  const std::string& failure() const { return failure_; }
  Tools::Fingers& fingers() { return fingers_; }

  /// Finds a world object by plain name or by a path "A/B/C" starting at any object named A.
  static Engine::GameObject* FindObject(const std::string& name);

 private:
  enum class Progress { Done, Running, Failed };
  Progress Start(const Step& s);
  Progress Continue(const Step& s);
  void Fail(const Step& s, const std::string& why);

  Program program_;
  std::function<Engine::Json::Value()> capture_;
  Tools::Fingers fingers_;
  size_t next_ = 0;
  bool running_ = false;   // program_.steps[next_] has started and is not over
  double startedAt_ = 0;   // game time the running step started
  Tools::Walker walker_;
  glm::vec3 tapPoint_{0.f};
  bool tapIssued_ = false;
  int failures_ = 0;
  bool failed_ = false;
  std::string failure_;
};

}  // namespace Script
