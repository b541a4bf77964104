#pragma once
// Engine-internal: what the navigation service's parts share. Only Engine/Navigation/*.cpp include
// this header (it pulls in Detour, whose include path is private to the engine library).
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "Engine/Core/Handle.h"
#include "Engine/Navigation/NavMesh.h"

namespace Engine {
class NavMeshAgent;

namespace NavMeshInternal {

// ---- the Recast side (NavMeshBuild.cpp) ----
/// Builds a Detour mesh from the geometry; nullptr with `error` set on failure. The caller owns
/// the result (dtFreeNavMesh).
dtNavMesh* BuildDetourMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                           NavMeshStats& stats, std::string& error);
/// Empty when the settings are usable, else what is wrong with them.
std::string CheckSettings(const NavMeshBuildSettings& settings);

// ---- the mesh (NavMesh.cpp) ----
dtNavMesh* Mesh();
dtNavMeshQuery* Query();
const dtQueryFilter* Filter();
/// Half extents of the box in which points are placed onto the mesh (agents, destinations).
glm::vec3 PlacementExtents();
/// Mesh point nearest `p` (Euclidean) among the polygons touching the box `p` ± `halfExtents`.
bool Nearest(const glm::vec3& p, const glm::vec3& halfExtents, dtPolyRef& ref, glm::vec3& out);
/// Straight-path corners through `polys` from `start` to `end`; false when Detour refuses.
bool Corners(const glm::vec3& start, const glm::vec3& end, const dtPolyRef* polys, int count,
             std::vector<glm::vec3>& out);
/// Plans a path from `start` (on startRef) toward `end` (on endRef). When the end cannot be
/// reached, the path leads to the reachable point nearest it and `partial` is set. `reachRef` and
/// `reach` are where the path ends. False when no path at all could be planned.
bool Plan(dtPolyRef startRef, const glm::vec3& start, dtPolyRef endRef, const glm::vec3& end,
          std::vector<dtPolyRef>& polys, dtPolyRef& reachRef, glm::vec3& reach, bool& partial);
/// Adds the per-frame crowd step to the loop's input hook, once.
void EnsureHook();

// ---- the crowd (NavCrowd.cpp) ----
namespace Crowd {
void OnMeshBuilt();
void OnMeshCleared();
void Step(float dt);
void Reset();

Handle Register(NavMeshAgent* agent);
void Unregister(Handle h);
void PushSettings(Handle h);
bool SetDestination(Handle h, const glm::vec3& target);
void ResetPath(Handle h);
bool Warp(Handle h, const glm::vec3& position);
void SetStopped(Handle h, bool stopped);
float RemainingDistance(Handle h);
NavMeshPathStatus PathStatus(Handle h);
bool HasPath(Handle h);
bool PathPending(Handle h);
bool OnMesh(Handle h);
glm::vec3 Velocity(Handle h);
glm::vec3 NextPosition(Handle h);
glm::vec3 Destination(Handle h);
}  // namespace Crowd

}  // namespace NavMeshInternal
}  // namespace Engine
