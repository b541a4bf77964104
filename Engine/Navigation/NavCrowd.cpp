// The crowd side of the navigation service: one DetourCrowd agent per live NavMeshAgent, the
// per-frame step, arrival, and the poses written back into transforms.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <memory>
#include <unordered_map>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Navigation/NavMeshInternal.h"

namespace Engine::NavMeshInternal::Crowd {

namespace {
constexpr float kArrivalSlack = 0.05f;  // arrival counts within max(stoppingDistance, this)
constexpr float kStillSpeed = 0.1f;     // m/s: slower than this counts as standing still

// Avoidance levels of an agent; the first two are the crowd's avoidance parameter sets.
constexpr int kAvoidFull = 0, kAvoidCoarse = 1, kAvoidNone = 2;

struct Record {
  NavMeshAgent* agent = nullptr;
  Handle handle;
  uint64_t order = 0;              // registration order
  Transform* watched = nullptr;    // the agent's transform, watched for moves from outside
  int idx = -1;  // crowd slot; -1 while off the mesh
  bool hasPath = false;
  bool arrived = false;
  bool hasDestination = false;
  NavMeshPathStatus status = NavMeshPathStatus::PathComplete;
  glm::vec3 destination{0.f};
  glm::vec3 pathEnd{0.f};  // where the path ends (the closest reachable point when partial)
  float remaining = 0;
  uint64_t writtenVersion = 0;  // transform version right after the crowd last wrote it
  bool wasSyncing = false;      // updatePosition was on at the last write
  bool finalApproach = false;   // within a radius of the path's end: no avoidance
  float speedCap = -1;          // braking toward the stopping distance; < 0: none
  int avoidance = kAvoidFull;   // sampling level (NavAvoidance::Scaled picks it each frame)
};

struct CrowdState {
  dtCrowd* crowd = nullptr;
  HandleTable<Record> table;
  std::vector<std::unique_ptr<Record>> records;  // registration order: the crowd steps them so
  uint64_t nextOrder = 1;
  std::unordered_map<const Transform*, std::vector<Record*>> byTransform;
  std::vector<Transform*> changed;  // scratch of Step
  std::vector<Record*> moved;       // records to check for moves from outside at the next Step
  std::vector<Record*> checking;    // scratch of Step
};
CrowdState& C() {
  static CrowdState s;
  return s;
}

Record* Get(Handle h) { return C().table.Get(h); }

glm::vec3 V(const float* p) { return {p[0], p[1], p[2]}; }

dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, Record* rec) {
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = a.radius();
  p.height = a.height();
  p.maxAcceleration = a.acceleration();
  p.maxSpeed = a.isStopped() ? 0.f : a.speed();  // stopped: brakes, keeps its corridor
  if (rec->speedCap >= 0) p.maxSpeed = std::min(p.maxSpeed, rec->speedCap);
  p.collisionQueryRange = std::max(a.radius(), 0.1f) * 12.f;
  p.pathOptimizationRange = std::max(a.radius(), 0.1f) * 30.f;
  p.separationWeight = 2.f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (!rec->finalApproach && rec->avoidance != kAvoidNone) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = static_cast<unsigned char>(rec->avoidance == kAvoidCoarse ? kAvoidCoarse : kAvoidFull);
  p.queryFilterType = 0;
  p.userData = rec;
  return p;
}

// Leaves the final approach: avoidance back on, no braking cap.
void EndFinalApproach(Record& r) {
  if (!r.finalApproach && r.speedCap < 0) return;
  r.finalApproach = false;
  r.speedCap = -1;
  if (r.idx < 0 || !C().crowd) return;
  const dtCrowdAgentParams p = ParamsOf(*r.agent, &r);
  C().crowd->updateAgentParameters(r.idx, &p);
}

void DropPath(Record& r) {
  EndFinalApproach(r);
  r.hasPath = false;
  r.arrived = false;
  r.remaining = 0;
  r.status = NavMeshPathStatus::PathComplete;
}

void WriteTransform(Record& r, const glm::vec3& pos) {
  Transform* t = r.agent->transform();
  if (r.agent->updatePosition()) t->SetPosition(pos);
  r.writtenVersion = t->version();
  r.wasSyncing = r.agent->updatePosition();
}

// Puts the record's agent into the crowd at the mesh point nearest `pos`.
bool Place(Record& r, const glm::vec3& pos, bool logFailure) {
  auto& c = C();
  if (!c.crowd) return false;
  dtPolyRef ref;
  glm::vec3 at;
  if (!Nearest(pos, PlacementExtents(), ref, at)) {
    if (logFailure)
      Log::Errorf("NavMeshAgent '{}': no navigation mesh near ({:.2f}, {:.2f}, {:.2f}); the agent stays off it",
                  r.agent->name(), pos.x, pos.y, pos.z);
    return false;
  }
  if (r.idx >= 0) c.crowd->removeAgent(r.idx);
  dtCrowdAgentParams p = ParamsOf(*r.agent, &r);
  r.idx = c.crowd->addAgent(&at.x, &p);
  if (r.idx < 0) {
    Log::Errorf("NavMeshAgent '{}': the crowd is full ({} agents); raise maxAgents in the build settings",
                r.agent->name(), NavMesh::Settings().maxAgents);
    return false;
  }
  WriteTransform(r, at);
  return true;
}

// Asks the crowd to move toward the record's destination again (after a placement).
void Rerequest(Record& r) {
  auto& c = C();
  if (!r.hasPath || r.arrived || r.idx < 0) return;
  dtPolyRef ref;
  glm::vec3 at;
  if (Nearest(r.destination, PlacementExtents(), ref, at)) c.crowd->requestMoveTarget(r.idx, ref, &at.x);
}

float PathRemaining(const dtCrowdAgent& ag) {
  const dtPathCorridor& cor = ag.corridor;
  std::vector<glm::vec3> pts;
  if (!Corners(V(ag.npos), V(cor.getTarget()), cor.getPath(), cor.getPathCount(), pts)) return 0;
  float len = 0;
  glm::vec3 prev = V(ag.npos);
  for (const glm::vec3& p : pts) {
    len += glm::distance(prev, p);
    prev = p;
  }
  return len;
}

bool Pending(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float WrapAngle(float a) {
  while (a > glm::pi<float>()) a -= glm::two_pi<float>();
  while (a < -glm::pi<float>()) a += glm::two_pi<float>();
  return a;
}

void Turn(Transform* t, const glm::vec3& vel, float degreesPerSecond, float dt) {
  const glm::vec2 flat(vel.x, vel.z);
  if (glm::length(flat) < 0.05f || degreesPerSecond <= 0) return;
  const glm::vec3 f = t->forward();
  const float yaw = std::atan2(f.x, f.z);
  const float want = std::atan2(flat.x, flat.y);
  const float maxStep = glm::radians(degreesPerSecond) * dt;
  const float step = std::clamp(WrapAngle(want - yaw), -maxStep, maxStep);
  t->SetRotation(glm::angleAxis(yaw + step, glm::vec3(0, 1, 0)));
}

void Watch(Record& r) {
  Transform* t = r.agent->transform();
  r.watched = t;
  t->Watch(Transform::Watcher::Navigation);
  C().byTransform[t].push_back(&r);
}

void Unwatch(Record& r) {
  auto& c = C();
  Transform* t = r.watched;
  if (!t) return;
  r.watched = nullptr;
  t->Unwatch(Transform::Watcher::Navigation);
  c.moved.erase(std::remove(c.moved.begin(), c.moved.end(), &r), c.moved.end());
  auto it = c.byTransform.find(t);
  if (it == c.byTransform.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), &r), v.end());
  if (v.empty()) c.byTransform.erase(it);
}

// The sampling an agent needs, from what the crowd found around it on the last step: another
// agent near asks for full quality, farther agents or walls for coarse sampling, nothing at all
// for none (the desired velocity is then the answer).
int AvoidanceFor(const dtCrowdAgent& ag, const NavMeshBuildSettings& st) {
  if (st.avoidance == NavAvoidance::Full) return kAvoidFull;
  // Neighbours come nearest first, with squared distances.
  if (ag.nneis > 0 && ag.neis[0].dist <= st.avoidanceNear * st.avoidanceNear) return kAvoidFull;
  if (ag.nneis > 0 || ag.boundary.getSegmentCount() > 0) return kAvoidCoarse;
  return kAvoidNone;
}

void FreeCrowd() {
  auto& c = C();
  dtFreeCrowd(c.crowd);
  c.crowd = nullptr;
  for (auto& r : c.records) {
    r->idx = -1;
    DropPath(*r);
  }
}
}  // namespace

void OnMeshBuilt() {
  auto& c = C();
  FreeCrowd();
  const NavMeshBuildSettings& st = NavMesh::Settings();
  c.crowd = dtAllocCrowd();
  if (!c.crowd || !c.crowd->init(st.maxAgents, std::max(st.agentRadius, 1.f), Mesh())) {
    dtFreeCrowd(c.crowd);
    c.crowd = nullptr;
    Log::Error("NavMesh: Detour could not set up the crowd; agents will not move");
    return;
  }
  dtObstacleAvoidanceParams oa;
  std::memcpy(&oa, c.crowd->getObstacleAvoidanceParams(0), sizeof(oa));
  oa.velBias = 0.5f;
  oa.adaptiveDivs = 7;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 3;
  c.crowd->setObstacleAvoidanceParams(kAvoidFull, &oa);
  // Coarse: one ring of five around the desired velocity, refined once (12 samples against 45).
  oa.adaptiveDivs = 5;
  oa.adaptiveRings = 1;
  oa.adaptiveDepth = 2;
  c.crowd->setObstacleAvoidanceParams(kAvoidCoarse, &oa);
  for (auto& r : c.records) Place(*r, r->agent->transform()->position(), true);
}

void OnMeshCleared() { FreeCrowd(); }

void Reset() {
  auto& c = C();
  dtFreeCrowd(c.crowd);
  c.crowd = nullptr;
  for (auto& r : c.records) Unwatch(*r);
  c.records.clear();
  c.moved.clear();
  c.table.Clear();
}

void Step(float dt) {
  auto& c = C();
  if (!c.crowd) return;
  // Transforms moved from outside since the crowd last wrote them: the agents follow. Only the
  // transforms that changed are looked at, and those that could not follow yet (not syncing).
  c.changed.clear();
  Transform::TakeChanged(Transform::Watcher::Navigation, c.changed);
  for (Transform* t : c.changed)
    if (auto it = c.byTransform.find(t); it != c.byTransform.end())
      c.moved.insert(c.moved.end(), it->second.begin(), it->second.end());
  std::sort(c.moved.begin(), c.moved.end(), [](const Record* a, const Record* b) { return a->order < b->order; });
  c.moved.erase(std::unique(c.moved.begin(), c.moved.end()), c.moved.end());
  c.checking.clear();
  c.checking.swap(c.moved);
  for (Record* rp : c.checking) {
    Record& r = *rp;
    Transform* t = r.agent->transform();
    if (t->version() == r.writtenVersion) continue;
    if (!r.agent->updatePosition() || !r.wasSyncing) {
      c.moved.push_back(&r);  // looked at again next step, as long as the move stands
      continue;
    }
    if (Place(r, t->position(), false)) Rerequest(r);
    r.writtenVersion = t->version();
  }

  const NavMeshBuildSettings& st = NavMesh::Settings();
  for (auto& rp : c.records) {
    Record& r = *rp;
    if (r.idx < 0) continue;
    const dtCrowdAgent* ag = c.crowd->getAgent(r.idx);
    if (!ag || !ag->active) continue;
    const int want = AvoidanceFor(*ag, st);
    if (want == r.avoidance) continue;
    r.avoidance = want;
    const dtCrowdAgentParams p = ParamsOf(*r.agent, &r);
    c.crowd->updateAgentParameters(r.idx, &p);
  }

  c.crowd->update(dt, nullptr);

  for (auto& rp : c.records) {
    Record& r = *rp;
    if (r.idx < 0) continue;
    const dtCrowdAgent* ag = c.crowd->getAgent(r.idx);
    if (!ag || !ag->active) continue;
    if (r.hasPath && !r.arrived) {
      if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        DropPath(r);
        r.status = NavMeshPathStatus::PathInvalid;
      } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        r.remaining = PathRemaining(*ag);
        // The crowd's avoidance keeps a radius off the mesh's border, which already lies a
        // radius in from the walls: within a radius of the end the agent steers straight for it,
        // so ends at a wall are reached too.
        if (!r.finalApproach && r.remaining <= r.agent->radius()) {
          r.finalApproach = true;
          const dtCrowdAgentParams p = ParamsOf(*r.agent, &r);
          c.crowd->updateAgentParameters(r.idx, &p);
        }
        // Brakes so as to come to rest at the stopping distance rather than run past it (the
        // crowd itself slows down only within two radii of the end).
        const float stop = r.agent->stoppingDistance();
        if (stop > 0) {
          const float cap = std::sqrt(2.f * r.agent->acceleration() * std::max(0.f, r.remaining - stop));
          if (cap < r.agent->speed() && std::abs(cap - r.speedCap) > 0.01f) {
            r.speedCap = cap;
            const dtCrowdAgentParams p = ParamsOf(*r.agent, &r);
            c.crowd->updateAgentParameters(r.idx, &p);
          }
        }
        // Held off by other agents crowding the end, it counts as arrived once nearly still
        // within half its radius.
        const bool held = r.remaining <= 0.5f * r.agent->radius() && glm::length(V(ag->vel)) < kStillSpeed;
        if (r.remaining <= std::max(r.agent->stoppingDistance(), kArrivalSlack) || held) {
          r.arrived = true;
          c.crowd->resetMoveTarget(r.idx);  // brakes with the agent's acceleration
        }
      }
    } else if (r.arrived) {
      r.remaining = glm::distance(V(ag->npos), r.pathEnd);
    }
    Transform* t = r.agent->transform();
    if (r.agent->updateRotation()) Turn(t, V(ag->vel), r.agent->angularSpeed(), dt);
    WriteTransform(r, V(ag->npos));
  }
}

Handle Register(NavMeshAgent* agent) {
  auto& c = C();
  auto rec = std::make_unique<Record>();
  rec->agent = agent;
  rec->handle = c.table.Add(rec.get());
  rec->order = c.nextOrder++;
  Record* r = rec.get();
  c.records.push_back(std::move(rec));
  Watch(*r);
  EnsureHook();
  if (c.crowd) Place(*r, agent->transform()->position(), true);
  return r->handle;
}

void Unregister(Handle h) {
  auto& c = C();
  Record* r = Get(h);
  if (!r) return;
  if (c.crowd && r->idx >= 0) c.crowd->removeAgent(r->idx);
  Unwatch(*r);
  c.table.Remove(h);
  for (auto it = c.records.begin(); it != c.records.end(); ++it)
    if (it->get() == r) {
      c.records.erase(it);
      break;
    }
}

void PushSettings(Handle h) {
  Record* r = Get(h);
  if (!r || r->idx < 0 || !C().crowd) return;
  dtCrowdAgentParams p = ParamsOf(*r->agent, r);
  C().crowd->updateAgentParameters(r->idx, &p);
}

bool SetDestination(Handle h, const glm::vec3& target) {
  auto& c = C();
  Record* r = Get(h);
  if (!r) {
    Log::Error("NavMeshAgent.SetDestination: the agent is not active and enabled");
    return false;
  }
  if (r->idx < 0 || !c.crowd) {
    Log::Errorf("NavMeshAgent '{}': SetDestination needs the agent on a navigation mesh", r->agent->name());
    return false;
  }
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
    Log::Errorf("NavMeshAgent '{}': SetDestination needs a finite point", r->agent->name());
    return false;
  }
  r->destination = target;
  r->hasDestination = true;
  const dtCrowdAgent* ag = c.crowd->getAgent(r->idx);
  dtPolyRef endRef;
  glm::vec3 end;
  if (!Nearest(target, PlacementExtents(), endRef, end)) {
    Log::Errorf("NavMeshAgent '{}': destination ({:.2f}, {:.2f}, {:.2f}) is not near the navigation mesh",
                r->agent->name(), target.x, target.y, target.z);
    c.crowd->resetMoveTarget(r->idx);
    DropPath(*r);
    r->status = NavMeshPathStatus::PathInvalid;
    return false;
  }
  // Plan here, so the status and length are known at once and an unreachable target becomes the
  // reachable point nearest it; the crowd plans its own corridor to that point over the next frames.
  std::vector<dtPolyRef> polys;
  dtPolyRef reachRef;
  glm::vec3 reach;
  bool partial = false;
  const glm::vec3 start = V(ag->npos);
  if (!Plan(ag->corridor.getFirstPoly(), start, endRef, end, polys, reachRef, reach, partial)) {
    c.crowd->resetMoveTarget(r->idx);
    DropPath(*r);
    r->status = NavMeshPathStatus::PathInvalid;
    return false;
  }
  std::vector<glm::vec3> pts;
  Corners(start, reach, polys.data(), static_cast<int>(polys.size()), pts);
  float len = 0;
  glm::vec3 prev = start;
  for (const glm::vec3& p : pts) {
    len += glm::distance(prev, p);
    prev = p;
  }
  EndFinalApproach(*r);
  r->hasPath = true;
  r->arrived = false;
  r->status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  r->pathEnd = reach;
  r->remaining = len;
  c.crowd->requestMoveTarget(r->idx, reachRef, &reach.x);
  return true;
}

void ResetPath(Handle h) {
  Record* r = Get(h);
  if (!r) return;
  if (r->idx >= 0 && C().crowd) C().crowd->resetMoveTarget(r->idx);
  DropPath(*r);
}

bool Warp(Handle h, const glm::vec3& position) {
  Record* r = Get(h);
  if (!r) {
    Log::Error("NavMeshAgent.Warp: the agent is not active and enabled");
    return false;
  }
  if (!C().crowd) {
    Log::Errorf("NavMeshAgent '{}': Warp needs a navigation mesh", r->agent->name());
    return false;
  }
  dtPolyRef ref;
  glm::vec3 at;
  if (!Nearest(position, PlacementExtents(), ref, at)) {
    Log::Errorf("NavMeshAgent '{}': cannot warp to ({:.2f}, {:.2f}, {:.2f}), no navigation mesh near it",
                r->agent->name(), position.x, position.y, position.z);
    return false;
  }
  DropPath(*r);
  return Place(*r, at, true);
}

float RemainingDistance(Handle h) {
  Record* r = Get(h);
  return r && r->hasPath ? r->remaining : 0.f;
}
NavMeshPathStatus PathStatus(Handle h) {
  Record* r = Get(h);
  return r ? r->status : NavMeshPathStatus::PathComplete;
}
bool HasPath(Handle h) {
  Record* r = Get(h);
  return r && r->hasPath;
}
bool PathPending(Handle h) {
  Record* r = Get(h);
  if (!r || !r->hasPath || r->arrived || r->idx < 0 || !C().crowd) return false;
  const dtCrowdAgent* ag = C().crowd->getAgent(r->idx);
  return ag && Pending(*ag);
}
bool OnMesh(Handle h) {
  Record* r = Get(h);
  return r && r->idx >= 0 && C().crowd;
}
glm::vec3 Velocity(Handle h) {
  Record* r = Get(h);
  if (!r || r->idx < 0 || !C().crowd) return glm::vec3(0.f);
  return V(C().crowd->getAgent(r->idx)->vel);
}
glm::vec3 NextPosition(Handle h) {
  Record* r = Get(h);
  if (!r) return glm::vec3(0.f);
  if (r->idx < 0 || !C().crowd) return r->agent->transform()->position();
  return V(C().crowd->getAgent(r->idx)->npos);
}
glm::vec3 Destination(Handle h) {
  Record* r = Get(h);
  if (!r) return glm::vec3(0.f);
  return r->hasDestination ? r->destination : NextPosition(h);
}

}  // namespace Engine::NavMeshInternal::Crowd
