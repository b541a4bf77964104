#pragma once
// Walker — walks the player to a point with the joystick: a navigation-mesh path from the body to
// the point, and every frame the stick finger (Tools::Fingers) pointed at the next corner relative
// to the camera. It looks for a new path every second and when the body stops making way (a boss,
// a bot or a door in the way).
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Tools {

class Fingers;

class Walker {
 public:
  enum class Progress { Walking, Arrived, Failed };

  /// Starts a walk to `to`, arriving within `within` metres (horizontally). False with a reason
  /// when there is no player, no mesh, or no path that comes within reach of `to`.
  bool Start(const glm::vec3& to, float within, std::string& why);
  /// Steers for the next frame. Arrived lifts the stick; Failed (the path was lost) gives `why`.
  Progress Tick(Fingers& fingers, std::string& why);
  /// Forgets the walk (the stick is left to the caller).
  void Stop() { active_ = false; }
  bool active() const { return active_; }
  const glm::vec3& destination() const { return to_; }

  /// The player's body position; false without a player.
  static bool PlayerPosition(glm::vec3& out);
  /// Horizontal distance.
  static float Flat(const glm::vec3& a, const glm::vec3& b);

 private:
  bool Plan(const glm::vec3& from, std::string& why);

  bool active_ = false;
  glm::vec3 to_{0.f};
  float within_ = 0.8f;
  std::vector<glm::vec3> path_;
  size_t next_ = 0;
  double replanAt_ = 0;
  double progressCheckAt_ = 0;
  glm::vec3 progressFrom_{0.f};
};

}  // namespace Tools
