#pragma once
// Engine::NavMeshAgent — a component that walks its object over the navigation mesh. It is a thin
// handle onto an agent of the navigation service's crowd (Engine/Navigation/NavMesh.h): settings
// live here and are forwarded; path and motion state live in the service.
//
// On enable the agent joins the crowd at the point of the mesh nearest to its transform (an error
// line when the mesh has no point near it; with no mesh built yet it waits for the next Build).
// On disable or destroy it leaves the crowd. Once per frame, before Update, the crowd moves the
// agent and writes its position (height taken from the mesh) into the transform, and turns the
// transform toward its motion at angularSpeed. Moving the transform from outside while
// updatePosition is on puts the agent there (nearest mesh point), keeping its destination.
//
// A destination is reached when remainingDistance <= max(stoppingDistance, 0.05 m), or when the
// agent, held off by a wall or other agents at the path's end, stands nearly still (< 0.1 m/s)
// within half its radius of it; the agent then brakes and keeps its path (hasPath stays true)
// until a new destination, ResetPath or Warp.
#include <glm/glm.hpp>

#include "Engine/Core/Handle.h"
#include "Engine/Core/Object.h"
#include "Engine/Navigation/NavMesh.h"

namespace Engine {

class NavMeshAgent : public Component {
 public:
  /// Plans a path to the mesh point nearest `target` and starts moving. False (error line) when
  /// the agent is not on a mesh, or when `target` is nowhere near the mesh (pathStatus then
  /// PathInvalid). An unreachable target gives PathPartial: the agent walks to the closest point.
  bool SetDestination(const glm::vec3& target);
  /// The last destination asked for (the agent's position when none was).
  glm::vec3 destination() const;
  /// Drops the path; the agent brakes to a stop.
  void ResetPath();
  /// Moves the agent at once to the mesh point nearest `position`, dropping its path. False
  /// (error line, agent unmoved) when no mesh point is near.
  bool Warp(const glm::vec3& position);

  /// Maximum speed (m/s, default 3.5).
  float speed() const { return speed_; }
  void SetSpeed(float metresPerSecond);
  /// Maximum acceleration (m/s², default 8); braking uses it too.
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float metresPerSecondSquared);
  /// Fastest turn of the transform toward the motion (degrees/s, default 120).
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond);
  /// Distance from the path's end at which the agent counts as arrived and brakes (m, default 0).
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float metres);
  /// Radius and height the crowd uses to keep agents apart (m, defaults 0.5 and 2).
  float radius() const { return radius_; }
  void SetRadius(float metres);
  float height() const { return height_; }
  void SetHeight(float metres);

  /// True: the agent brakes and holds still, keeping its path; false resumes along it.
  bool isStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped);
  /// Whether the crowd writes the agent's position / rotation into the transform (default on).
  bool updatePosition() const { return updatePosition_; }
  void SetUpdatePosition(bool on) { updatePosition_ = on; }
  bool updateRotation() const { return updateRotation_; }
  void SetUpdateRotation(bool on) { updateRotation_ = on; }

  /// Distance left along the path to its end (m); 0 without a path.
  float remainingDistance() const;
  NavMeshPathStatus pathStatus() const;
  /// True from a computed path until ResetPath, Warp, or a failed SetDestination.
  bool hasPath() const;
  /// True while the crowd is still computing the path just asked for.
  bool pathPending() const;
  /// Current velocity (m/s, world space); zero off the mesh.
  glm::vec3 velocity() const;
  /// The agent's simulated position (equals the transform's while updatePosition is on).
  glm::vec3 nextPosition() const;
  /// True while the agent stands on a navigation mesh.
  bool isOnNavMesh() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void PushSettings();

  float speed_ = 3.5f;
  float acceleration_ = 8.f;
  float angularSpeed_ = 120.f;
  float stoppingDistance_ = 0.f;
  float radius_ = 0.5f;
  float height_ = 2.f;
  bool isStopped_ = false;
  bool updatePosition_ = true;
  bool updateRotation_ = true;
  Handle agent_;  // the service's record; invalid while the component is not live
};

}  // namespace Engine
