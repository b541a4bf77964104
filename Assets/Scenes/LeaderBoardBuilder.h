#pragma once
// The world leaderboard: a standing board with a title and one row per rank (rank, a round
// avatar, the name, the score), its rows shown only while the camera is near enough, and the
// MOX_LeaderBoard that fills them.
#include "Engine/Core/Object.h"

class MOX_LeaderBoard;

namespace Engine {
struct NavMeshGeometry;
}

namespace SceneBuild {

struct LeaderBoardDesc;

/// Builds the board under `parent` as `desc` lays it out; walkers go round it (`nav`).
MOX_LeaderBoard* BuildLeaderBoard(const LeaderBoardDesc& desc, Engine::Transform* parent, Engine::NavMeshGeometry& nav);

}  // namespace SceneBuild
