#pragma once
// Scripted steps against the headless game (--script FILE). One step per line:
//
//   # comment (also after a step)
//   at 2.5 teleport Base3/Slot0        put the player's body at the named world object
//   at 4   tap Room0/Unit0/PickMini    tap the named world sign (its interactive fires)
//   at 12  wait                        nothing; keeps the run going at least until 12 s
//
// Times are game seconds, non-negative and not decreasing. A name is a plain object name, or a
// path of object names joined with '/' that starts at any object ("Room1/Place0/Brainrot"); the
// first match in scene order is used. A step whose object is
// missing gives an error line when it comes due and the run goes on.
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
}

namespace Script {

enum class Action { Teleport, Tap, Wait };

struct Step {
  double at = 0;
  Action action = Action::Wait;
  std::string target;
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
  explicit Runner(Program program) : program_(std::move(program)) {}
  /// Runs every step due at the current game time. Returns the number of steps run.
  int Tick();
  bool Done() const { return next_ >= program_.steps.size(); }
  double EndTime() const { return program_.EndTime(); }
  /// Steps that failed (missing object, no player).
  int failures() const { return failures_; }

  /// Finds a world object by plain name or by a path "A/B/C" starting at any object named A.
  static Engine::GameObject* FindObject(const std::string& name);

 private:
  bool Run(const Step& s);
  Program program_;
  size_t next_ = 0;
  int failures_ = 0;
};

}  // namespace Script
