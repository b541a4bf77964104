/*
 * Owns the single navigation mesh and its Detour query, and answers position and path requests on
 * them. The functions share one state: Build fills it, Clear and Reset empty it, and the
 * NavMeshInternal accessors expose it. A path request places both ends with Nearest, finds a chain
 * of polygons with Plan, then turns that chain into points with Corners. The crowd is told before
 * a mesh is freed and again once a new one is in place. The first successful Build also hooks Step
 * into the loop, and Reset unhooks it.
 */
#include "Engine/Navigation/NavMesh.h"

#include <cmath>
#include <limits>

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMeshInternal.h"

#include <DetourNode.h>

namespace Engine {

namespace {
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// Size of the query's search node pool, which bounds how many polygons one search can visit. Plan
// also reads the searched region back from this pool.
constexpr int kQueryNodes = 4096;

struct MeshState {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  NavMeshBuildSettings settings;
  NavMeshStats stats;
  // Zero means no hook is registered; EnsureHook and Reset both test for it.
  Event<>::Id hook = 0;
};
MeshState& S() {
  static MeshState s;
  return s;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void FreeMesh() {
  auto& s = S();
  // The query points into the mesh, so it is freed first. Both Detour calls accept null, so this
  // also works when there is no mesh. The settings are left to the callers, which reset them when
  // no mesh follows.
  dtFreeNavMeshQuery(s.query);
  dtFreeNavMesh(s.mesh);
  s.query = nullptr;
  s.mesh = nullptr;
  s.stats = {};
}

// The nearest polygon point, by true distance, among the polygons the query box touches.
struct NearestCollector : dtPolyQuery {
  const dtNavMeshQuery* query;
  glm::vec3 point;
  // Detour may deliver the polygons in several batches, so the best match lives in members and
  // carries over from one process call to the next.
  float bestSq = std::numeric_limits<float>::max();
  dtPolyRef ref = 0;
  glm::vec3 nearest{0.f};
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      glm::vec3 c;
      if (dtStatusFailed(query->closestPointOnPoly(refs[i], &point.x, &c.x, nullptr))) continue;
      const glm::vec3 d = c - point;
      const float dsq = glm::dot(d, d);
      if (dsq < bestSq) {
        bestSq = dsq;
        ref = refs[i];
        nearest = c;
      }
    }
  }
};
}  // namespace

namespace NavMeshInternal {
dtNavMesh* Mesh() { return S().mesh; }
dtNavMeshQuery* Query() { return S().query; }
const dtQueryFilter* Filter() { return &S().filter; }

glm::vec3 PlacementExtents() {
  const auto& st = S().settings;
  // These are half extents. The default agent (radius 0.5, height 2) gets 2 m sideways and 4 m up
  // and down; radius 1 and height 3 give 4 m and 6 m.
  const float h = std::max(2.f, st.agentRadius * 4.f);
  return {h, std::max(4.f, st.agentHeight * 2.f), h};
}

bool Nearest(const glm::vec3& p, const glm::vec3& halfExtents, dtPolyRef& ref, glm::vec3& out) {
  auto& s = S();
  // ref stays 0 on every failure, while out is written only on success.
  ref = 0;
  if (!s.query || !Finite(p)) return false;
  NearestCollector c;
  c.query = s.query;
  c.point = p;
  // A query can succeed without touching a polygon; c.ref is then still 0, which counts as not
  // found.
  if (dtStatusFailed(s.query->queryPolygons(&p.x, &halfExtents.x, &s.filter, &c)) || !c.ref) return false;
  ref = c.ref;
  out = c.nearest;
  return true;
}

bool Corners(const glm::vec3& start, const glm::vec3& end, const dtPolyRef* polys, int count,
             std::vector<glm::vec3>& out) {
  out.clear();
  auto& s = S();
  if (!s.query || count <= 0) return false;
  float pts[kMaxCorners * 3];
  int n = 0;
  // Pulls the polygon chain taut into corner points, start and end included, writing at most
  // kMaxCorners of them.
  if (dtStatusFailed(s.query->findStraightPath(&start.x, &end.x, polys, count, pts, nullptr, nullptr, &n,
                                               kMaxCorners)))
    return false;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
  return n > 0;
}

bool Plan(dtPolyRef startRef, const glm::vec3& start, dtPolyRef endRef, const glm::vec3& end,
          std::vector<dtPolyRef>& polys, dtPolyRef& reachRef, glm::vec3& reach, bool& partial) {
  // Needs a live query, which CalculatePath checks before calling. On success polys leads from
  // startRef to the polygon that holds reach.
  auto& s = S();
  // Detour writes into the vector directly, so it gets its full size now and is cut to the n
  // polygons found at the end.
  polys.resize(kMaxPathPolys);
  int n = 0;
  dtStatus st = s.query->findPath(startRef, endRef, &start.x, &end.x, &s.filter, polys.data(), &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  reachRef = polys[n - 1];
  reach = end;
  partial = reachRef != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
  if (reachRef != endRef) {
    // The search found no way to the end, so it spread over every polygon reachable from the
    // start: its nodes are that region. Detour ends a partial path at the polygon whose entry
    // point came nearest; the reachable point nearest the end may lie in another one.
    float bestSq = std::numeric_limits<float>::max();
    const dtNodePool* pool = s.query->getNodePool();
    // Detour numbers pool nodes from 1, as index 0 stands for no node.
    for (int i = 1; pool && i <= pool->getNodeCount(); ++i) {
      const dtNode* node = pool->getNodeAtIdx(static_cast<unsigned>(i));
      if (!node || !node->id) continue;
      glm::vec3 c;
      if (dtStatusFailed(s.query->closestPointOnPoly(node->id, &end.x, &c.x, nullptr))) continue;
      const float dsq = glm::dot(c - end, c - end);
      // Another polygon must be nearer by more than 1e-6 square metres, while Detour's own last
      // polygon also wins a tie. Neighbours share edges and so can give the same closest point;
      // this preference then avoids a second search.
      if (dsq < bestSq - 1e-6f || (dsq <= bestSq && node->id == polys[n - 1])) {
        bestSq = dsq;
        reachRef = node->id;
        reach = c;
      }
    }
    if (bestSq == std::numeric_limits<float>::max()) {
      s.query->closestPointOnPoly(polys[n - 1], &end.x, &reach.x, nullptr);
      reachRef = polys[n - 1];
    } else if (reachRef != polys[n - 1]) {
      // polys still leads to Detour's choice, so the search runs again toward the better polygon.
      // It reuses the node pool, so it must come after the loop that reads it.
      st = s.query->findPath(startRef, reachRef, &start.x, &reach.x, &s.filter, polys.data(), &n, kMaxPathPolys);
      if (dtStatusFailed(st) || n == 0) return false;
    }
  }
  polys.resize(n);
  return true;
}

void EnsureHook() {
  auto& s = S();
  // Repeated builds keep the one hook, so the crowd is not stepped twice in a frame.
  if (s.hook) return;
  s.hook = Loop::GetHooks().input.Add([] { NavMesh::Step(static_cast<float>(Time::DeltaTime())); });
}
}  // namespace NavMeshInternal

float NavMeshPath::Length() const {
  float len = 0;
  for (size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
  return len;
}

namespace NavMesh {

bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
  auto& s = S();
  NavMeshInternal::Crowd::OnMeshCleared();  // the crowd goes before the mesh it walks on
  FreeMesh();
  NavMeshStats stats;
  std::string error;
  dtNavMesh* mesh = NavMeshInternal::BuildDetourMesh(geometry, settings, stats, error);
  if (!mesh) {
    Log::Errorf("NavMesh.Build: {}; no navigation mesh", error);
    s.settings = {};
    return false;
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    Log::Error("NavMesh.Build: Detour could not set up the mesh query; no navigation mesh");
    s.settings = {};
    return false;
  }
  // The state is set once both mesh and query are ready, so a failed build leaves nothing half
  // set. OnMeshBuilt comes last, when the accessors already return the new mesh.
  s.mesh = mesh;
  s.query = query;
  s.settings = settings;
  s.stats = stats;
  NavMeshInternal::EnsureHook();
  Log::Infof("NavMesh.Build: {} tile(s), {} polygons, {} vertices", stats.tiles, stats.polygons, stats.vertices);
  NavMeshInternal::Crowd::OnMeshBuilt();
  return true;
}

void Clear() {
  NavMeshInternal::Crowd::OnMeshCleared();
  FreeMesh();
  S().settings = {};
}

bool HasMesh() { return S().mesh != nullptr; }
NavMeshStats Stats() { return S().stats; }
const NavMeshBuildSettings& Settings() { return S().settings; }

bool SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance) {
  hit = {};
  if (!Finite(point) || !std::isfinite(maxDistance) || maxDistance < 0) {
    Log::Errorf("NavMesh.SamplePosition: needs a finite point and a distance >= 0 (got {})", maxDistance);
    return false;
  }
  dtPolyRef ref;
  glm::vec3 nearest;
  if (!NavMeshInternal::Nearest(point, glm::vec3(maxDistance), ref, nearest)) return false;
  const float d = glm::distance(point, nearest);
  // The search box reaches further at its corners than maxDistance. With a limit of 2, a point
  // offset by 1.5 in x and z is inside the box but 2.12 away, so it is refused.
  if (d > maxDistance) return false;
  hit.position = nearest;
  hit.distance = d;
  hit.hit = true;
  return true;
}

bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) {
  // Resetting the result first means every early return reports PathInvalid.
  path.corners.clear();
  path.status = NavMeshPathStatus::PathInvalid;
  if (!Finite(from) || !Finite(to)) {
    Log::Error("NavMesh.CalculatePath: the end points must be finite");
    return false;
  }
  auto& s = S();
  if (!s.query) return false;
  const glm::vec3 ext = NavMeshInternal::PlacementExtents();
  dtPolyRef startRef, endRef;
  glm::vec3 start, end;
  if (!NavMeshInternal::Nearest(from, ext, startRef, start) || !NavMeshInternal::Nearest(to, ext, endRef, end))
    return false;
  std::vector<dtPolyRef> polys;
  dtPolyRef reachRef;
  glm::vec3 reach;
  bool partial = false;
  if (!NavMeshInternal::Plan(startRef, start, endRef, end, polys, reachRef, reach, partial)) return false;
  // The corners run to reach, not end: the two differ when the destination cannot be reached.
  if (!NavMeshInternal::Corners(start, reach, polys.data(), static_cast<int>(polys.size()), path.corners))
    return false;
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

void Step(float dt) {
  // Written this way round so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  NavMeshInternal::Crowd::Step(dt);
}

void Reset() {
  auto& s = S();
  NavMeshInternal::Crowd::Reset();
  FreeMesh();
  s.settings = {};
  // Clear leaves the hook in place; Reset removes it and zeroes the id so that the next Build can
  // register again.
  if (s.hook) Loop::GetHooks().input.Remove(s.hook);
  s.hook = 0;
}

}  // namespace NavMesh
}  // namespace Engine
