// The navigation service: building from walkable geometry (and refusing bad geometry), nearest
// navigable points, and paths around obstacles and toward unreachable islands.
#include <cmath>

#include "NavFixture.h"

using namespace Engine;

namespace {

// Builds meshes through the static navigation service and checks how it answers bad input,
// nearest-point queries and path queries. The service holds one mesh at a time, shared by all
// callers, so each test builds its own, and a failed build, Clear or Runtime::Reset leaves none.
// Queries return whether they succeeded and fill an out parameter, whose content matters on
// failure too. Expected positions follow from the level's sizes and the margin by which the
// walkable area shrinks from edges and obstacles.
class NavMeshTest : public NavFixture {
 protected:
  // A 40 x 40 m floor around the origin with a 4 x 4 m block at (10, 0, 0), and a 10 x 10 m
  // island 10 m beyond the floor's +x edge.
  static NavMeshGeometry Level() {
    NavMeshGeometry g;
    g.walkable.push_back(Quad(-20, -20, 20, 20));
    g.walkable.push_back(Quad(30, -5, 40, 5));
    // Covers x 8 to 12 and z -2 to 2; the centre at y = 1 puts its underside on the floor.
    g.obstacles.push_back({.center = {10, 1, 0}, .size = {4, 2, 4}});
    return g;
  }
};

// ---- building ------------------------------------------------------------------------------

struct BadBuild {
  const char* name;
  // Changes the case's own geometry and settings after they have built once, so the failure that
  // follows comes from this change.
  std::function<void(NavMeshGeometry&, NavMeshBuildSettings&)> spoil;
  const char* mention;
};

TEST_F(NavMeshTest, BadGeometryOrSettingsGiveAnErrorAndNoMesh) {
  const BadBuild cases[] = {
      {"no meshes", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.walkable.clear(); }, "no walkable meshes"},
      {"empty mesh", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.walkable.push_back({}); }, "is empty"},
      {"ragged indices", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.walkable[0].indices.push_back(0); },
       "not a multiple of 3"},
      {"index past the vertices", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.walkable[0].indices[4] = 4; },
       "outside its 4 vertices"},
      {"negative index", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.walkable[0].indices[0] = -1; },
       "outside its 4 vertices"},
      {"NaN vertex",
       [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.walkable[0].vertices[1].y = std::nanf(""); },
       "not a finite point"},
      {"only zero-area triangles",
       [](NavMeshGeometry& g, NavMeshBuildSettings&) {
         // The first triangle has its three points on one line and the second repeats a vertex;
         // neither has any area.
         g.walkable = {{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, 0, 0, 1}}};
       },
       "degenerate"},
      {"a wall only",
       [](NavMeshGeometry& g, NavMeshBuildSettings&) {
         g.walkable = {{{{0, 0, 0}, {10, 0, 0}, {10, 3, 0}, {0, 3, 0}}, {0, 1, 2, 0, 2, 3}}};
       },
       "no ground area"},
      {"slope steeper than the limit",
       [](NavMeshGeometry& g, NavMeshBuildSettings& s) {
         // Rises 10 m over 10 m, which is 45 degrees and above the limit of 30 set below.
         g.walkable = {{{{0, 0, 0}, {10, 10, 0}, {10, 10, 10}, {0, 0, 10}}, {0, 2, 1, 0, 3, 2}}};
         s.agentMaxSlope = 30;
       },
       "no walkable area"},
      {"floor narrower than the agent",
       [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.walkable = {Quad(0, 0, 0.6f, 0.6f)}; },
       "no walkable area"},
      {"obstacle of no size",
       [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.obstacles.push_back({.size = {1, 0, 1}}); },
       "positive size"},
      {"zero cell size", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.cellSize = 0; }, "cellSize"},
      {"vertical slope limit", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.agentMaxSlope = 90; },
       "agentMaxSlope"},
      {"agent shorter than three cells", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.agentHeight = 0.2f; },
       "three cellHeights"},
      {"odd tile size", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.tileSize = 5; }, "tileSize"},
      {"avoidance range not a number",
       [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.avoidanceNear = std::nanf(""); }, "avoidanceNear"},
  };
  for (const BadBuild& c : cases) {
    SCOPED_TRACE(c.name);
    // The quad's 4 vertices are numbered 0 to 3, so the index 4 set by one case is the first one
    // out of range.
    NavMeshGeometry g{{Quad(-10, -10, 10, 10)}, {}};
    NavMeshBuildSettings s;
    ASSERT_TRUE(NavMesh::Build(g, s)) << "the unspoilt input builds";
    c.spoil(g, s);
    // Starts the count afresh, so the single line expected below belongs to the spoilt build.
    errors_.clear();
    EXPECT_FALSE(NavMesh::Build(g, s));
    EXPECT_TRUE(ErrorMentions(c.mention)) << (errors_.empty() ? "no error line" : errors_.back());
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_FALSE(NavMesh::HasMesh()) << "a failed build leaves no mesh, not the previous one";
    EXPECT_EQ(NavMesh::Stats().polygons, 0);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5));
  }
}

TEST_F(NavMeshTest, ZeroAreaTrianglesAmongGoodOnesAreSkipped) {
  NavMeshSource floor = Quad(-10, -10, 10, 10);
  // Repeats vertex 0, so the triangle has no area, while the index count stays a multiple of 3 and
  // passes that check.
  floor.indices.insert(floor.indices.end(), {0, 0, 1});
  ASSERT_TRUE(NavMesh::Build({{floor}, {}}));
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f));
}

class NavMeshTiling : public NavMeshTest, public ::testing::WithParamInterface<int> {};

TEST_P(NavMeshTiling, PathCrossesTheWholeFloorAroundTheBlock) {
  NavMeshBuildSettings s;
  s.tileSize = GetParam();
  ASSERT_TRUE(NavMesh::Build(Level(), s));
  const NavMeshStats st = NavMesh::Stats();
  // A tile size of 0 means one single tile. A tile of 32 cells is 32 * 0.2 = 6.4 m wide, so the 40
  // m floor alone needs more than six each way.
  if (GetParam() == 0)
    EXPECT_EQ(st.tiles, 1);
  else
    EXPECT_GT(st.tiles, 4) << "a 50 m level in 32-cell tiles of 0.2 m";
  EXPECT_GT(st.polygons, 0);

  // Straight through the block is shorter; the path must go round it.
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {18, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(glm::distance(path.corners.front(), glm::vec3(0, 0, 0)), 0, 0.1f);
  EXPECT_NEAR(glm::distance(path.corners.back(), glm::vec3(18, 0, 0)), 0, 0.1f);
  // The block's half width of 2 m plus a 0.6 m margin puts the nearest way past it at z = 2.6 on
  // either side: about 7.8 + 5.2 + 6.0 = 19.0 m against 18 m straight.
  EXPECT_GT(path.Length(), 18.f + 0.5f);
  for (const glm::vec3& c : path.corners) {
    SCOPED_TRACE(testing::Message() << "corner " << c.x << ", " << c.z);
    // The forbidden square reaches 2.4 m from the block's centre, 0.2 m less than the 2.6 m where
    // the mesh begins, which leaves room for cell rounding. A corner breaks the rule only when it
    // is inside on both axes.
    EXPECT_FALSE(std::abs(c.x - 10) < 2.4f && std::abs(c.z) < 2.4f) << "keeps the radius off the block";
    EXPECT_NEAR(c.y, 0, 0.15f);
  }
}

INSTANTIATE_TEST_SUITE_P(SingleAndTiled, NavMeshTiling, ::testing::Values(0, 32), [](const auto& info) {
  return info.param == 0 ? std::string("Single") : "Tiles" + std::to_string(info.param);
});

TEST_F(NavMeshTest, RotatedObstacleCarvesItsOwnFootprint) {
  // A long thin wall turned 90 degrees: it runs along z, so it blocks x = 0 near the origin.
  NavMeshGeometry g{{Quad(-20, -20, 20, 20)}, {{.center = {0, 1, 0}, .size = {20, 2, 1}, .yawDegrees = 90}}};
  ASSERT_TRUE(NavMesh::Build(g));
  NavMeshHit hit;
  // Turned, the wall covers x -0.5 to 0.5 and z -10 to 10. This point is 2 m inside its end, and
  // the nearest mesh lies over 0.5 m off in x, beyond the 0.3 m search.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 8}, hit, 0.3f)) << "inside the turned wall";
  EXPECT_TRUE(NavMesh::SamplePosition({8, 0, 0}, hit, 0.3f)) << "where the unturned wall would be";
}

// ---- nearest point -------------------------------------------------------------------------

struct SampleCase {
  const char* name;
  glm::vec3 point;
  float maxDistance;
  bool found;
  glm::vec3 expected;
};

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinTheDistance) {
  ASSERT_TRUE(NavMesh::Build(Level()));
  // The walkable floor stops short of the edges and the block by the agent radius rounded up to
  // whole cells (0.6 m), plus the outermost cell at the level's edge (a drop): 0.8 m there.
  const SampleCase cases[] = {
      {"above the floor", {3, 1.5f, -4}, 2, true, {3, 0, -4}},
      {"on the floor", {-7, 0, 7}, 0.2f, true, {-7, 0, 7}},
      {"beyond the +x edge", {23, 0, 2}, 4, true, {19.2f, 0, 2}},
      {"beyond the edge, too far", {23, 0, 2}, 3, false, {}},
      {"inside the block", {10, 0, 1}, 3.f, true, {10, 0, 2.6f}},
      {"inside the block, too far", {10, 0, 1}, 1, false, {}},
      {"in the gap, nearer the island", {28, 0, 0}, 3, true, {30.8f, 0, 0}},
      {"far below", {0, -20, 0}, 5, false, {}},
  };
  // The numbers behind the cases: from x = 23 the floor's usable edge at 19.2 is 3.8 m away, so a
  // limit of 4 finds it and 3 does not. From z = 1 inside the block the edge at 2.6 is 1.6 m away,
  // between the limits of 1 and 3. From x = 28 the island's edge at 30.8 is 2.8 m away and the
  // floor's 8.8 m.
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshHit hit;
    const bool found = NavMesh::SamplePosition(c.point, hit, c.maxDistance);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (!found || !c.found) continue;
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.25f);
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.15f);
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.25f);
    // The distance is measured in three dimensions from the query point, so the point above the
    // floor reports about 1.5 m, not 0.
    EXPECT_NEAR(hit.distance, glm::distance(c.point, hit.position), 1e-4f);
    EXPECT_LE(hit.distance, c.maxDistance);
  }
}

TEST_F(NavMeshTest, SamplePositionWithoutMeshOrWithBadDistanceFails) {
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10)) << "no mesh yet";
  ASSERT_TRUE(NavMesh::Build(Level()));
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, -1));
  EXPECT_TRUE(ErrorMentions("distance >= 0"));
  NavMesh::Clear();
  EXPECT_FALSE(NavMesh::HasMesh());
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10)) << "cleared";
}

// ---- paths ---------------------------------------------------------------------------------

TEST_F(NavMeshTest, PathToTheIslandIsPartialAndEndsAtTheClosestReachablePoint) {
  ASSERT_TRUE(NavMesh::Build(Level()));
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {35, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  ASSERT_FALSE(path.corners.empty());
  const glm::vec3 end = path.corners.back();
  EXPECT_NEAR(end.x, 19.2f, 0.2f) << "the floor's edge facing the island";
  EXPECT_NEAR(end.z, 0, 0.2f) << "straight across from the target: no reachable point is nearer it";
}

TEST_F(NavMeshTest, PathWithAnEndFarFromTheMeshIsInvalid) {
  ASSERT_TRUE(NavMesh::Build(Level()));
  NavMeshPath path;
  // Stands for the result of an earlier query, to show that a failed one empties the path.
  path.corners = {{1, 2, 3}};
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {200, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty()) << "a failed query leaves no stale corners";
  EXPECT_FALSE(NavMesh::CalculatePath({0, 50, 0}, {5, 0, 0}, path)) << "start high above the floor";
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {std::nanf(""), 0, 0}, path));
  EXPECT_TRUE(ErrorMentions("finite"));
}

TEST_F(NavMeshTest, ResetDropsTheMesh) {
  ASSERT_TRUE(NavMesh::Build(Level()));
  // The mesh is reached through static calls, so one that outlived Reset would leak into whatever
  // runs next.
  Runtime::Reset();
  EXPECT_FALSE(NavMesh::HasMesh());
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {5, 0, 0}, path));
}

}  // namespace
