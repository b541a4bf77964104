#pragma once
// Engine::NavMesh — the navigation service: one navigation mesh for the loaded level, built with
// Recast from the triangles the level marks walkable (obstacles carved out), queried with Detour,
// and the crowd that moves every NavMeshAgent (Engine/Navigation/NavMeshAgent.h) over it.
//
//   Build(geometry, settings)   the scene builder calls this once the level's walkable meshes are
//                               known; bad input gives an error line and leaves no mesh.
//   SamplePosition(...)         nearest navigable point within a distance.
//   CalculatePath(...)          path corners from a point to another, complete or partial.
//   Clear() / Reset()           drop the mesh (agents stay registered and are placed again by
//                               the next Build); Reset also forgets the agents (Runtime::Reset).
//
// The crowd steps once per frame from the loop's input hook (Engine/Core/Loop.h, step 2), with
// Engine::Time::DeltaTime(): agents' transforms already hold this frame's poses when Start and
// Update run. A frame with no game time passing (time scale 0) does not move agents.
//
// All positions are world space, in metres; angles in degrees. Nothing here is thread-safe:
// call it from the main thread.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace Engine {

/// A triangle mesh the level marks walkable: world-space vertices, three indices per triangle.
struct NavMeshSource {
  std::vector<glm::vec3> vertices;
  std::vector<int32_t> indices;
};

/// A box carved out of the walkable area (a wall, a pillar, a stand): every cell of the mesh
/// whose floor lies inside the box's footprint and height range is removed, and the agent radius
/// keeps agents that far from its sides.
struct NavMeshObstacle {
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};  // full extents along the box's own x, y, z
  float yawDegrees = 0;  // rotation about the world up axis
};

/// What the navigation mesh is built from.
struct NavMeshGeometry {
  std::vector<NavMeshSource> walkable;
  std::vector<NavMeshObstacle> obstacles;
};

/// How the crowd samples each agent's avoidance velocity every frame.
enum class NavAvoidance : int32_t {
  /// Every agent samples at full quality every frame (dense adaptive sampling).
  Full = 0,
  /// Full quality only for an agent with another agent within avoidanceNear; an agent with only
  /// farther agents or walls around samples coarsely; an agent with nothing around steers
  /// straight. What a phone can afford for a few dozen agents.
  Scaled = 1,
};

/// Recast build settings, with the defaults a human-sized agent on a game level wants; the last
/// ones set up the crowd that walks the mesh.
struct NavMeshBuildSettings {
  float cellSize = 0.2f;        // horizontal voxel size (m); smaller = finer mesh, slower build
  float cellHeight = 0.1f;      // vertical voxel size (m)
  float agentRadius = 0.5f;     // walls and obstacles keep this clearance (m)
  float agentHeight = 2.0f;     // floors under a lower ceiling are not walkable (m)
  float agentMaxClimb = 0.4f;   // steps up to this height are walkable (m)
  float agentMaxSlope = 45.f;   // steepest walkable slope (degrees, 0 to 89)
  int tileSize = 0;             // tile side in cells; 0 builds one tile for the whole level
  float minRegionSize = 2.f;    // walkable islands smaller than this side (m) are dropped
  float maxEdgeLength = 12.f;   // longest polygon border edge (m)
  int maxAgents = 128;          // agents the crowd can move at once
  // Full by default for now: Scaled saves about half of the avoidance work but changes the
  // agents' paths, and with them how a seeded game plays out.
  NavAvoidance avoidance = NavAvoidance::Full;
  float avoidanceNear = 3.f;    // Scaled: another agent's centre this near (m) asks for full quality
};

enum class NavMeshPathStatus : int32_t {
  PathComplete = 0,  // the path ends at the destination
  PathPartial = 1,   // the destination cannot be reached; the path ends at the closest point
  PathInvalid = 2,   // no path (no mesh, or a point far from it)
};

/// A path from CalculatePath: its corners from start to end, and whether it reaches the target.
struct NavMeshPath {
  std::vector<glm::vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  void ClearCorners() { corners.clear(); }
  /// Length of the polyline through the corners (m).
  float Length() const;
};

/// Result of SamplePosition.
struct NavMeshHit {
  glm::vec3 position{0.f};
  float distance = 0;  // from the sampled point to position (m)
  bool hit = false;
};

/// Figures of the current mesh (zeros when there is none).
struct NavMeshStats {
  int tiles = 0;
  int polygons = 0;
  int vertices = 0;
};

namespace NavMesh {
/// Builds the mesh from `geometry`, replacing the current one. Returns false, with an error line
/// and no mesh left, for empty or degenerate geometry, bad settings, or a level with no walkable
/// area. Registered agents are placed on the new mesh at their transforms' nearest points.
bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings = {});
/// Drops the mesh; agents stay registered, off the mesh, until the next Build.
void Clear();
bool HasMesh();
NavMeshStats Stats();
/// The settings of the last successful Build (the defaults when there is no mesh).
const NavMeshBuildSettings& Settings();

/// Nearest point of the mesh within `maxDistance` of `point`; false (hit.hit false) when none.
bool SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance);
/// Path from `from` to `to`, both placed on the mesh within a search box of a couple of agent
/// sizes. True for a complete or partial path; false with status PathInvalid otherwise.
bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path);

/// Steps the crowd by `dt` seconds and writes agents' poses into their transforms. The loop
/// hook calls this every frame; tests and tools may call it directly.
void Step(float dt);
/// Drops the mesh and forgets every agent (Engine::Runtime::Reset calls this).
void Reset();
}  // namespace NavMesh

}  // namespace Engine
