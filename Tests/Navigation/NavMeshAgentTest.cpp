// NavMeshAgent over the crowd: arrival, partial paths toward an island, warp, stop/resume, the
// lifecycle (joining on enable, leaving on disable/destroy, waiting for a mesh), and heights
// taken from the mesh.
#include <algorithm>
#include <cmath>

#include "NavFixture.h"

using namespace Engine;

namespace {

// Walks agents over a built mesh and checks what they report against where their transforms end
// up. SetUp builds the floor and island for each test, and a test that needs other settings or
// geometry builds again in place of that mesh. SetDestination answers at once with a status and a
// path; frames then carry the agent along while the tests poll the remaining distance. Expected
// error lines have to be claimed through ErrorMentions, because the fixture fails a test for
// unclaimed ones.
constexpr int kFrameBound = 60 * 30;  // 30 s of frames: far more than any walk here needs

// A 40 x 40 m floor around the origin and a 10 x 10 m island 10 m beyond its +x edge.
class NavMeshAgentTest : public NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    ASSERT_TRUE(NavMesh::Build(Level(), settings_));
  }
  NavMeshGeometry Level() const {
    NavMeshGeometry g;
    g.walkable.push_back(Quad(-20, -20, 20, 20));
    // Nothing connects this quad to the floor, so agents can be placed on it, but a path from the
    // floor can only come as near as the floor's edge.
    g.walkable.push_back(Quad(30, -5, 40, 5));
    return g;
  }
  static float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
  // Returns the number of frames, at least 1 because a frame runs before the first check, or -1 on
  // timeout, so callers test for > 0. The 0.05 m minimum gives an agent with stopping distance 0 a
  // threshold it can meet. Without a path the remaining distance reads 0 and counts as arrived, so
  // assert SetDestination first.
  static int UntilArrived(NavMeshAgent* a) {
    return RunUntil([a] { return !a->pathPending() && a->remainingDistance() <= std::max(a->stoppingDistance(), 0.05f); },
                    kFrameBound);
  }
  // SetUp has already built with the defaults, so a changed value counts only after the test calls
  // Build again.
  NavMeshBuildSettings settings_;
};

struct ArrivalCase {
  const char* name;
  float speed;
  float stoppingDistance;
};

TEST_F(NavMeshAgentTest, ReachableDestinationGivesACompletePathAndArrival) {
  const ArrivalCase cases[] = {{"default speed, exact", 3.5f, 0.f},
                               {"fast, stops short", 8.f, 2.f},
                               {"slow", 2.f, 0.5f}};
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh engine. Reset drops the mesh as well, so it has to be built
    // again before the agent is spawned.
    Runtime::Reset();
    ASSERT_TRUE(NavMesh::Build(Level()));
    NavMeshAgent* a = SpawnAgent("walker", {-15, 0, -15});
    a->SetSpeed(c.speed);
    a->SetStoppingDistance(c.stoppingDistance);
    const glm::vec3 goal{15, 0, 12};
    ASSERT_TRUE(a->SetDestination(goal));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->destination(), goal);
    EXPECT_NEAR(a->remainingDistance(), glm::distance(glm::vec3(-15, 0, -15), goal), 0.2f)
        << "an open floor: the path is the straight line";

    // No frame moves the transform faster than the agent's speed.
    glm::vec3 last = a->transform()->position();
    // In metres per second: the step of one frame times 60 frames. At 3.5 m/s a step is about
    // 0.058 m.
    float fastest = 0;
    bool turned = false;
    const int frames = RunUntil(
        [&] {
          const glm::vec3 p = a->transform()->position();
          fastest = std::max(fastest, glm::distance(p, last) * 60.f);
          last = p;
          const glm::vec3 v = a->velocity();
          // Facing is judged only above half speed, where the direction of travel is clear and
          // normalize never sees a zero vector. A dot product of 0.95 allows about 18 degrees
          // between the two, and one such frame is enough.
          if (glm::length(v) > 0.5f * c.speed)
            turned = turned || glm::dot(glm::normalize(v), a->transform()->forward()) > 0.95f;
          return !a->pathPending() && a->remainingDistance() <= std::max(c.stoppingDistance, 0.05f);
        },
        kFrameBound);
    ASSERT_GT(frames, 0) << "never arrived; remaining " << a->remainingDistance();
    EXPECT_LE(fastest, c.speed * 1.05f);
    // The straight line is sqrt(30² + 27²) = 40.36 m, so the first case must take more than 40.36
    // / 3.5 * 60 * 0.95 = 657 frames.
    EXPECT_GT(frames, static_cast<int>((glm::distance(glm::vec3(-15, 0, -15), goal) - c.stoppingDistance) /
                                       c.speed * 60.f * 0.95f))
        << "cannot arrive faster than its speed allows";
    EXPECT_TRUE(turned) << "the transform turns to face where it walks";
    EXPECT_LE(Flat(a->transform()->position(), goal), c.stoppingDistance + 0.1f);
    EXPECT_TRUE(a->hasPath()) << "the path stays until reset";
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);

    // Braking: it comes to rest at the stopping distance, neither short of it nor past it.
    Frames(90);
    EXPECT_LT(glm::length(a->velocity()), 0.05f);
    EXPECT_LE(Flat(a->transform()->position(), goal), c.stoppingDistance + 0.1f);
    // With stopping distance 0 this bound is -0.3 and cannot fail; the overshoot check for that
    // case is the dot product below, which turns negative once the agent has passed the goal.
    EXPECT_GE(Flat(a->transform()->position(), goal), c.stoppingDistance - 0.3f);
    EXPECT_GT(glm::dot(goal - a->transform()->position(), goal - glm::vec3(-15, 0, -15)), 0.f)
        << "still on the near side of the goal";
    EXPECT_NEAR(a->transform()->position().y, 0, 0.15f);
  }
}

TEST_F(NavMeshAgentTest, IslandDestinationGivesAPartialPathEndingAtTheClosestPoint) {
  NavMeshAgent* a = SpawnAgent("walker", {-5, 0, 3});
  ASSERT_TRUE(a->SetDestination({35, 0, 0}));
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_TRUE(a->hasPath());
  // Arrival works because the remaining distance runs to the end of the partial path. Measured to
  // the target it would stay near 35 - 19.2 = 15.8 m.
  ASSERT_GT(UntilArrived(a), 0) << "remaining " << a->remainingDistance();
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
  const glm::vec3 p = a->transform()->position();
  EXPECT_NEAR(p.x, 19.2f, 0.3f) << "the floor's edge facing the island";
  // The walk started at z = 3, so ending at z = 0 shows that the end point is chosen by its
  // distance from the target, not from the start.
  EXPECT_NEAR(p.z, 0, 0.2f) << "straight across from the target: no reachable point is nearer it";
  EXPECT_EQ(a->destination(), glm::vec3(35, 0, 0)) << "the destination asked for is kept";
}

TEST_F(NavMeshAgentTest, DestinationFarFromTheMeshIsRefused) {
  NavMeshAgent* a = SpawnAgent("walker", {0, 0, 0});
  EXPECT_FALSE(a->SetDestination({500, 0, 0}));
  // Calling this also marks the test as expecting errors, after which TearDown reports none of its
  // error lines, expected or not.
  EXPECT_TRUE(ErrorMentions("not near the navigation mesh"));
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_FALSE(a->hasPath());
  Frames(30);
  EXPECT_LT(Flat(a->transform()->position(), {0, 0, 0}), 0.01f);
}

TEST_F(NavMeshAgentTest, WarpMovesAtOnceWithoutAPath) {
  NavMeshAgent* a = SpawnAgent("walker", {0, 0, 0});
  ASSERT_TRUE(a->SetDestination({15, 0, 15}));
  Frames(30);
  ASSERT_GT(glm::length(a->velocity()), 1.f);

  // The target hangs 3 m above the floor; the warp takes the nearest mesh point, so the agent
  // lands at about y = 0.
  ASSERT_TRUE(a->Warp({-10, 3, 5}));
  EXPECT_LT(glm::distance(a->transform()->position(), glm::vec3(-10, 0, 5)), 0.15f)
      << "moved this instant, onto the floor";
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0.f);
  EXPECT_EQ(glm::length(a->velocity()), 0.f);
  Frames(60);
  EXPECT_LT(Flat(a->transform()->position(), {-10, 0, 5}), 0.01f) << "no path: it stays";

  // Onto the island; from there the floor is out of reach.
  ASSERT_TRUE(a->Warp({35, 0, 0}));
  EXPECT_LT(Flat(a->transform()->position(), {35, 0, 0}), 0.05f);
  ASSERT_TRUE(a->SetDestination({0, 0, 0}));
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);

  // Nowhere near the mesh: refused, agent unmoved.
  const glm::vec3 before = a->transform()->position();
  EXPECT_FALSE(a->Warp({0, 0, 300}));
  EXPECT_TRUE(ErrorMentions("cannot warp"));
  EXPECT_EQ(a->transform()->position(), before);
}

TEST_F(NavMeshAgentTest, StopHoldsTheAgentAndResumeContinuesTheSamePath) {
  NavMeshAgent* a = SpawnAgent("walker", {-15, 0, 0});
  ASSERT_TRUE(a->SetDestination({15, 0, 0}));
  Frames(60);
  const float walked = Flat(a->transform()->position(), {-15, 0, 0});
  ASSERT_GT(walked, 2.f);

  a->SetIsStopped(true);
  Frames(60);  // brakes
  const glm::vec3 held = a->transform()->position();
  Frames(60);
  EXPECT_LT(Flat(a->transform()->position(), held), 0.01f);
  EXPECT_LT(glm::length(a->velocity()), 0.01f);
  EXPECT_TRUE(a->hasPath()) << "stopping keeps the path";
  EXPECT_TRUE(a->isStopped());
  // Here v²/2a is 3.5² / 16 = 0.77 m, with 0.1 m to spare. The numbers are written out, so a
  // change of the agent's default speed or braking has to be made here too.
  EXPECT_LT(Flat(held, {-15, 0, 0}), walked + 3.5f * 3.5f / (2 * 8.f) + 0.1f) << "brakes within v²/2a";

  a->SetIsStopped(false);
  // No new SetDestination: reaching the goal proves that the old path was kept.
  ASSERT_GT(UntilArrived(a), 0);
  EXPECT_LT(Flat(a->transform()->position(), {15, 0, 0}), 0.1f);
}

TEST_F(NavMeshAgentTest, ResetPathBrakesAndForgetsThePath) {
  NavMeshAgent* a = SpawnAgent("walker", {-15, 0, 0});
  ASSERT_TRUE(a->SetDestination({15, 0, 0}));
  Frames(60);
  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0.f);
  Frames(60);
  EXPECT_LT(glm::length(a->velocity()), 0.01f);
  EXPECT_LT(a->transform()->position().x, 0.f) << "stopped well short of the old destination";
}

TEST_F(NavMeshAgentTest, JoinsOnEnableAtTheNearestPointAndLeavesOnDisable) {
  // SpawnAgent places the object before adding the component, so the agent joins from this
  // position and is dropped 1.5 m onto the floor.
  NavMeshAgent* a = SpawnAgent("walker", {4, 1.5f, -3});
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_LT(glm::distance(a->transform()->position(), glm::vec3(4, 0, -3)), 0.15f) << "put down onto the floor";

  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  EXPECT_TRUE(ErrorMentions("not active"));
  a->transform()->SetPosition({-6, 0, 6});
  Frames(5);
  EXPECT_EQ(a->transform()->position(), glm::vec3(-6, 0, 6)) << "a disabled agent does not move its transform";

  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(a->SetDestination({0, 0, 0}));

  // Enabled far from any floor: an error line, and it stays off the mesh.
  NavMeshAgent* lost = SpawnAgent("lost", {0, 0, 200});
  EXPECT_FALSE(lost->isOnNavMesh());
  EXPECT_TRUE(ErrorMentions("no navigation mesh near"));
  EXPECT_FALSE(lost->SetDestination({0, 0, 0}));
}

TEST_F(NavMeshAgentTest, DestroyedAgentGivesItsCrowdSlotBack) {
  settings_.maxAgents = 1;
  // The limit is taken in by Build, so the mesh from SetUp has to be replaced before it applies.
  ASSERT_TRUE(NavMesh::Build(Level(), settings_));
  NavMeshAgent* first = SpawnAgent("first", {0, 0, 0});
  ASSERT_TRUE(first->isOnNavMesh());
  NavMeshAgent* second = SpawnAgent("second", {5, 0, 0});
  EXPECT_FALSE(second->isOnNavMesh());
  EXPECT_TRUE(ErrorMentions("crowd is full"));
  GameObject::Destroy(second->gameObject());
  GameObject::Destroy(first->gameObject());
  // The third agent is spawned a frame later, once both objects are gone and the single slot is
  // free.
  Frames(1);
  NavMeshAgent* third = SpawnAgent("third", {5, 0, 0});
  EXPECT_TRUE(third->isOnNavMesh());
  ASSERT_TRUE(third->SetDestination({10, 0, 0}));
  EXPECT_GT(UntilArrived(third), 0);
}

TEST_F(NavMeshAgentTest, AgentWaitsForTheMeshAndFollowsItsRebuilds) {
  NavMesh::Clear();
  NavMeshAgent* a = SpawnAgent("early", {3, 0.5f, 3});
  EXPECT_FALSE(a->isOnNavMesh()) << "no mesh yet: no error, it waits";
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  EXPECT_TRUE(ErrorMentions("needs the agent on a navigation mesh"));

  ASSERT_TRUE(NavMesh::Build(Level()));
  // No frame runs in between: Build itself brings the waiting agent onto the new mesh.
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->transform()->position().y, 0, 0.15f);
  ASSERT_TRUE(a->SetDestination({10, 0, 3}));

  NavMesh::Clear();
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
  const glm::vec3 p = a->transform()->position();
  Frames(10);
  EXPECT_EQ(a->transform()->position(), p);
}

TEST_F(NavMeshAgentTest, MovingTheTransformMovesTheAgentAndKeepsItsDestination) {
  NavMeshAgent* a = SpawnAgent("walker", {-15, 0, -15});
  ASSERT_TRUE(a->SetDestination({15, 0, 15}));
  Frames(30);
  a->transform()->SetPosition({10, 0, 10});
  Frames(1);
  // Reads the agent's own position in the crowd, since the transform would match simply because
  // the test set it.
  EXPECT_LT(Flat(a->nextPosition(), {10, 0, 10}), 0.2f) << "picked up where it was put";
  ASSERT_GT(UntilArrived(a), 0);
  EXPECT_LT(Flat(a->transform()->position(), {15, 0, 15}), 0.1f);

  // With updatePosition off the crowd leaves the transform alone.
  a->SetUpdatePosition(false);
  ASSERT_TRUE(a->SetDestination({0, 0, 0}));
  Frames(60);
  EXPECT_LT(Flat(a->transform()->position(), {15, 0, 15}), 0.1f);
  EXPECT_GT(Flat(a->nextPosition(), {15, 0, 15}), 1.f);
}

TEST_F(NavMeshAgentTest, HeightComesFromTheMesh) {
  // A ramp rising 3 m over 20 m (about 8.5 degrees) after a flat run.
  NavMeshGeometry g;
  g.walkable.push_back(Quad(-20, -5, 0, 5));
  // The ramp climbs 3 / 20 = 0.15 m per metre of x, so the goal at x = 15 lies at 15 * 0.15 = 2.25
  // m.
  g.walkable.push_back({{{0, 0, -5}, {20, 3, -5}, {20, 3, 5}, {0, 0, 5}}, {0, 2, 1, 0, 3, 2}});
  ASSERT_TRUE(NavMesh::Build(g));
  NavMeshAgent* a = SpawnAgent("climber", {-10, 0, 0});
  ASSERT_TRUE(a->SetDestination({15, 2.25f, 0}));
  bool halfway = false;
  ASSERT_GT(RunUntil(
                [&] {
                  const glm::vec3 p = a->transform()->position();
                  // Checked once, on the first frame past x = 5, where the ramp is about 0.75 m
                  // high, so an agent still at y = 0 would miss the 0.2 m tolerance. The flag also
                  // shows afterwards that this check ran.
                  if (p.x > 5 && !halfway) {
                    halfway = true;
                    EXPECT_NEAR(p.y, p.x * 0.15f, 0.2f) << "on the ramp at x " << p.x;
                  }
                  return !a->pathPending() && a->remainingDistance() <= 0.05f;
                },
                kFrameBound),
            0);
  EXPECT_TRUE(halfway);
  EXPECT_NEAR(a->transform()->position().y, 2.25f, 0.2f);
}

// Two agents walking at each other along one line pass without running through each other,
// whether the crowd samples every agent at full quality or scales it to what is around.
TEST_F(NavMeshAgentTest, AgentsMeetingHeadOnStepAsideAtEitherAvoidanceSetting) {
  for (NavAvoidance mode : {NavAvoidance::Full, NavAvoidance::Scaled}) {
    SCOPED_TRACE(static_cast<int>(mode));
    NavMeshBuildSettings s = settings_;
    s.avoidance = mode;
    ASSERT_TRUE(NavMesh::Build(Level(), s));
    NavMeshAgent* a = SpawnAgent("east", {-15, 0, 0});
    NavMeshAgent* b = SpawnAgent("west", {15, 0, 0.05f});
    ASSERT_TRUE(a->SetDestination({15, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-15, 0, 0.05f}));
    float closest = 1e9f;
    auto done = [](NavMeshAgent* n) { return !n->pathPending() && n->remainingDistance() <= 0.05f; };
    ASSERT_GT(RunUntil(
                  [&] {
                    closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
                    return done(a) && done(b);
                  },
                  kFrameBound),
              0);
    // The distance was sampled after every frame, so this bound covers the whole encounter; the
    // two may overlap by up to a fifth of the combined radii.
    EXPECT_GT(closest, 0.8f * (a->radius() + b->radius()));
    EXPECT_LT(Flat(a->transform()->position(), {15, 0, 0}), 0.1f);
    EXPECT_LT(Flat(b->transform()->position(), {-15, 0, 0.05f}), 0.1f);
    // Agents follow a rebuild, so without this the pair would join the next round's mesh and stand
    // where the new agents start.
    GameObject::Destroy(a->gameObject());
    GameObject::Destroy(b->gameObject());
    Frames(1);
  }
}

TEST_F(NavMeshAgentTest, BadSettingsAreRefused) {
  NavMeshAgent* a = SpawnAgent("walker", {0, 0, 0});
  a->SetSpeed(-1);
  a->SetStoppingDistance(std::nanf(""));
  a->SetHeight(0);
  EXPECT_EQ(a->speed(), 3.5f);
  EXPECT_EQ(a->stoppingDistance(), 0.f);
  EXPECT_EQ(a->height(), 2.f);
  EXPECT_TRUE(ErrorMentions("speed must be >= 0"));
  // ErrorMentions has switched off the check in TearDown, so the count takes its place: one line
  // for each refused setting and nothing more.
  EXPECT_EQ(errors_.size(), 3u);
}

}  // namespace
