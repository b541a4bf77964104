#include "Walker.h"

#include <fmt/format.h>

#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMesh.h"
#include "Fingers.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerProcessing.h"

namespace Tools {
namespace {
constexpr float kCornerReached = 0.45f;   // a corner counts as passed this close (m)
constexpr double kReplanEvery = 1.0;      // seconds between fresh paths
constexpr double kProgressWindow = 1.5;   // seconds in which the body must make way...
constexpr float kProgressMin = 0.3f;      // ...of at least this many metres
constexpr float kSampleReach = 4.f;       // how far off the mesh a destination may lie (m)
}  // namespace

float Walker::Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

bool Walker::PlayerPosition(glm::vec3& out) {
  auto* gm = MOX_GameManager::Existing();
  if (!gm || !gm->playerBehaviour) return false;
  out = gm->playerBehaviour->transform()->position();
  return true;
}

bool Walker::Plan(const glm::vec3& from, std::string& why) {
  Engine::NavMeshHit end;
  if (!Engine::NavMesh::SamplePosition(to_, end, kSampleReach)) {
    why = fmt::format("({:.1f}, {:.1f}, {:.1f}) is not near the navigation mesh", to_.x, to_.y, to_.z);
    return false;
  }
  Engine::NavMeshHit start;
  glm::vec3 origin = from;
  if (Engine::NavMesh::SamplePosition(from, start, kSampleReach)) origin = start.position;
  Engine::NavMeshPath path;
  if (!Engine::NavMesh::CalculatePath(origin, end.position, path) || path.corners.empty()) {
    why = fmt::format("no path to ({:.1f}, {:.1f}, {:.1f})", to_.x, to_.y, to_.z);
    return false;
  }
  if (path.status != Engine::NavMeshPathStatus::PathComplete && Flat(path.corners.back(), to_) > within_ + 0.5f) {
    why = fmt::format("({:.1f}, {:.1f}, {:.1f}) cannot be reached (the path ends {:.1f} m short)", to_.x, to_.y, to_.z,
                      Flat(path.corners.back(), to_));
    return false;
  }
  path_ = std::move(path.corners);
  path_.push_back(to_);  // the last stretch goes to the point itself, on or beside the mesh
  next_ = 0;
  replanAt_ = Engine::Time::GameTime() + kReplanEvery;
  return true;
}

bool Walker::Start(const glm::vec3& to, float within, std::string& why) {
  active_ = false;
  to_ = to;
  within_ = within;
  glm::vec3 at;
  if (!PlayerPosition(at)) {
    why = "there is no player";
    return false;
  }
  if (!Engine::NavMesh::HasMesh()) {
    why = "there is no navigation mesh";
    return false;
  }
  if (!Plan(at, why)) return false;
  progressFrom_ = at;
  progressCheckAt_ = Engine::Time::GameTime() + kProgressWindow;
  active_ = true;
  return true;
}

Walker::Progress Walker::Tick(Fingers& fingers, std::string& why) {
  if (!active_) return Progress::Arrived;
  glm::vec3 at;
  if (!PlayerPosition(at)) {
    active_ = false;
    why = "the player is gone";
    return Progress::Failed;
  }
  if (Flat(at, to_) <= within_) {
    fingers.Lift();
    active_ = false;
    return Progress::Arrived;
  }
  const double now = Engine::Time::GameTime();
  bool stuck = false;
  if (now >= progressCheckAt_) {
    stuck = Flat(at, progressFrom_) < kProgressMin;
    progressFrom_ = at;
    progressCheckAt_ = now + kProgressWindow;
  }
  if (now >= replanAt_ || stuck) {
    std::string ignored;
    // A lost path keeps the old one: a boss or a bot may stand on the way for a moment.
    if (!Plan(at, ignored)) replanAt_ = now + kReplanEvery;
  }
  while (next_ + 1 < path_.size() && Flat(at, path_[next_]) <= kCornerReached) ++next_;
  const glm::vec3 aim = path_[next_] - at;
  const glm::vec2 stick = Fingers::StickFor(aim);
  if (glm::length(stick) <= 1e-4f) {
    fingers.Lift();
  } else {
    fingers.Steer(stick);
  }
  return Progress::Walking;
}

}  // namespace Tools
