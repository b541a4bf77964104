/*
 * Forwards a component's movement requests and queries to the crowd through agent_, the handle
 * that OnEnable obtains and OnDisable and OnDestroy give up. Setters for numbers check the value
 * with Usable before storing it, so a refused value leaves the old one in force. Changes to speed,
 * acceleration, radius, height and the stopped flag are then passed on by PushSettings.
 */
#include "Engine/Navigation/NavMeshAgent.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Navigation/NavMeshInternal.h"

namespace Engine {

namespace Crowd = NavMeshInternal::Crowd;

namespace {
// Settings must be finite and not negative; a bad value is refused with an error line.
bool Usable(const NavMeshAgent* a, const char* what, float v, bool allowZero = true) {
  // The isfinite test turns away NaN and infinity, and zero passes only when allowZero is set.
  if (std::isfinite(v) && (v > 0 || (allowZero && v == 0))) return true;
  Log::Errorf("NavMeshAgent '{}': {} must be {}, not {}", a->name(), what, allowZero ? ">= 0" : "> 0", v);
  return false;
}
}  // namespace

void NavMeshAgent::OnEnable() { agent_ = Crowd::Register(this); }

void NavMeshAgent::OnDisable() {
  Crowd::Unregister(agent_);
  agent_ = {};
}

void NavMeshAgent::OnDestroy() {
  Crowd::Unregister(agent_);
  agent_ = {};
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) { return Crowd::SetDestination(agent_, target); }
glm::vec3 NavMeshAgent::destination() const {
  // Without a crowd record the answer is the transform's own position, or the origin when there is
  // no game object either.
  return agent_ ? Crowd::Destination(agent_) : gameObject() ? transform()->position() : glm::vec3(0.f);
}
void NavMeshAgent::ResetPath() { Crowd::ResetPath(agent_); }
bool NavMeshAgent::Warp(const glm::vec3& position) { return Crowd::Warp(agent_, position); }

void NavMeshAgent::PushSettings() { Crowd::PushSettings(agent_); }

void NavMeshAgent::SetSpeed(float v) {
  if (!Usable(this, "speed", v)) return;
  speed_ = v;
  PushSettings();
}
void NavMeshAgent::SetAcceleration(float v) {
  if (!Usable(this, "acceleration", v)) return;
  acceleration_ = v;
  PushSettings();
}
void NavMeshAgent::SetAngularSpeed(float v) {
  // Stored without a push to the crowd, as is the stopping distance.
  if (Usable(this, "angularSpeed", v)) angularSpeed_ = v;
}
void NavMeshAgent::SetStoppingDistance(float v) {
  if (Usable(this, "stoppingDistance", v)) stoppingDistance_ = v;
}
void NavMeshAgent::SetRadius(float v) {
  if (!Usable(this, "radius", v)) return;
  radius_ = v;
  PushSettings();
}
void NavMeshAgent::SetHeight(float v) {
  // The one setting here that refuses zero.
  if (!Usable(this, "height", v, false)) return;
  height_ = v;
  PushSettings();
}
void NavMeshAgent::SetIsStopped(bool stopped) {
  isStopped_ = stopped;
  PushSettings();
}

float NavMeshAgent::remainingDistance() const { return Crowd::RemainingDistance(agent_); }
NavMeshPathStatus NavMeshAgent::pathStatus() const { return Crowd::PathStatus(agent_); }
bool NavMeshAgent::hasPath() const { return Crowd::HasPath(agent_); }
bool NavMeshAgent::pathPending() const { return Crowd::PathPending(agent_); }
glm::vec3 NavMeshAgent::velocity() const { return Crowd::Velocity(agent_); }
glm::vec3 NavMeshAgent::nextPosition() const {
  return agent_ ? Crowd::NextPosition(agent_) : gameObject() ? transform()->position() : glm::vec3(0.f);
}
bool NavMeshAgent::isOnNavMesh() const { return Crowd::OnMesh(agent_); }

}  // namespace Engine
