// Level dressing and effects: pads lie flat on the floor of their zone, solids fill their box,
// scaled pieces follow their scale, zones differ by colour, nothing adds a collider, and effect
// objects burst (or keep sparkling) when the game shows them, and pooled bursts are free again
// once finished.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <functional>
#include <set>

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Scenes/Looks/BrainrotLook.h"
#include "Scenes/Looks/EffectLook.h"
#include "Scenes/Looks/FigureLook.h"
#include "Scenes/Looks/LevelLook.h"
#include "Tests/Core/CoreFixture.h"
#include "Tests/Support/Drawn.h"

namespace {

using Engine::GameObject;
using Engine::MeshRenderer;
using Looks::Piece;

// World bounds of a renderer's shape (its unit cube through the shape matrix).
struct Bounds {
  glm::vec3 lo{1e9f}, hi{-1e9f};
};
Bounds BoundsOf(const MeshRenderer* m) {
  Bounds b;
  const glm::mat4 s = m->ShapeMatrix();
  for (int c = 0; c < 8; ++c) {
    const glm::vec3 p = s * glm::vec4((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f, 1.f);
    b.lo = glm::min(b.lo, p);
    b.hi = glm::max(b.hi, p);
  }
  return b;
}

class LevelLookTest : public CoreFixture {
 protected:
  static GameObject* At(const glm::vec3& p) {
    GameObject* g = GameObject::Create("Piece");
    g->transform()->SetPosition(p);
    return g;
  }
};

TEST_F(LevelLookTest, ZonePadsLieFlatOnTheFloorUnderTheirVolume) {
  const Piece pads[] = {Piece::Slot,     Piece::CoinPad,  Piece::CollectAll, Piece::MiniZoneLock, Piece::SafeLine,
                        Piece::Teleport, Piece::GearShop, Piece::Sell,       Piece::Speed,        Piece::LuckyStand};
  for (Piece p : pads) {
    // A trigger of 4 x 2 x 4 standing on the floor (its centre 1 m up), like the level's zones.
    MeshRenderer* r = Looks::DressPiece(At({10.f, 1.f, -5.f}), p, {4.f, 2.f, 4.f});
    ASSERT_NE(r, nullptr);
    const Bounds b = BoundsOf(r);
    EXPECT_GE(b.lo.y, 0.f) << static_cast<int>(p);
    EXPECT_LT(b.hi.y, 0.1f) << static_cast<int>(p);
    EXPECT_NEAR(b.hi.x - b.lo.x, 4.f, 1e-3f) << static_cast<int>(p);
    EXPECT_NEAR((b.lo.z + b.hi.z) * 0.5f, -5.f, 1e-3f);
    EXPECT_TRUE(Looks::LookOfPiece(p).pad);
  }
  // A volume whose box sits above its object (a slot's trigger is centred 1 m up).
  const Bounds slot = BoundsOf(Looks::DressPiece(At({0.f, 0.f, 0.f}), Piece::Slot, {2.6f, 2.f, 2.6f}, {0.f, 1.f, 0.f}));
  EXPECT_GE(slot.lo.y, 0.f);
  EXPECT_LT(slot.hi.y, 0.1f);
  // Round zones: a disc of the radius on the floor below the sphere's centre.
  const Bounds disc = BoundsOf(Looks::DressCircle(At({-60.f, 0.5f, -50.f}), Piece::SpawnCircle, 2.f, 0.5f));
  EXPECT_NEAR(disc.hi.x - disc.lo.x, 4.f, 1e-3f);
  EXPECT_GE(disc.lo.y, 0.f);
  EXPECT_LT(disc.hi.y, 0.1f);
}

TEST_F(LevelLookTest, SolidsFillTheirBoxAndScaledPiecesFollowTheScale) {
  const Bounds wall = BoundsOf(Looks::DressPiece(At({-90.5f, 2.f, -22.5f}), Piece::Wall, {1.f, 4.f, 105.f}));
  EXPECT_NEAR(wall.lo.y, 0.f, 1e-3f);
  EXPECT_NEAR(wall.hi.y, 4.f, 1e-3f);
  EXPECT_NEAR(wall.hi.z - wall.lo.z, 105.f, 1e-3f);
  GameObject* road = At({0.f, 0.01f, -4.f});
  road->transform()->SetLocalScale({170.f, 0.02f, 6.f});
  const Bounds r = BoundsOf(Looks::DressPiece(road, Piece::Road, glm::vec3(1.f)));
  EXPECT_NEAR(r.hi.x - r.lo.x, 170.f, 1e-2f);
  EXPECT_NEAR(r.hi.z - r.lo.z, 6.f, 1e-3f);
  EXPECT_NEAR(r.lo.y, 0.f, 1e-3f);
  EXPECT_FALSE(Looks::LookOfPiece(Piece::Road).pad);
}

TEST_F(LevelLookTest, ZonesAndBasesTellThemselvesApartByColour) {
  std::set<std::string> colours;
  for (Piece p : {Piece::CollectAll, Piece::Sell, Piece::Speed, Piece::GearShop, Piece::Teleport, Piece::LuckyStand,
                  Piece::CoilGift, Piece::SpawnCircle}) {
    const glm::vec4 c = Looks::LookOfPiece(p).color;
    EXPECT_LT(c.a, 1.f) << "zone pads are see-through: " << static_cast<int>(p);
    EXPECT_TRUE(colours.insert(fmt::format("{:.2f} {:.2f} {:.2f}", c.r, c.g, c.b)).second) << static_cast<int>(p);
  }
  const glm::vec4 sell = Looks::LookOfPiece(Piece::Sell).color, speed = Looks::LookOfPiece(Piece::Speed).color;
  EXPECT_GT(sell.r, sell.b);
  EXPECT_GT(speed.b, speed.r);
  const glm::vec4 ground = Looks::LookOfPiece(Piece::Ground).color;
  EXPECT_GT(ground.g, ground.r);
  std::set<std::string> owners;
  for (int i = 0; i < 4; ++i) {
    const glm::vec4 c = Looks::OwnerColor(i, false);
    owners.insert(fmt::format("{:.2f} {:.2f} {:.2f}", c.r, c.g, c.b));
  }
  const glm::vec4 mine = Looks::OwnerColor(3, true);
  owners.insert(fmt::format("{:.2f} {:.2f} {:.2f}", mine.r, mine.g, mine.b));
  EXPECT_EQ(owners.size(), 5u) << "every bot base and the player's own differ";
}

TEST_F(LevelLookTest, LooksNeverAddAColliderOnlyRenderersOrParticles) {
  struct Case {
    const char* what;
    std::function<void(GameObject*)> dress;
  };
  const Case cases[] = {
      {"solid", [](GameObject* g) { Looks::DressPiece(g, Piece::Wall, {1.f, 2.f, 3.f}); }},
      {"pad", [](GameObject* g) { Looks::DressPiece(g, Piece::Sell, {4.f, 2.f, 4.f}); }},
      {"padlock", [](GameObject* g) { Looks::DressPiece(g, Piece::SlotLock, glm::vec3(1.f)); }},
      {"circle", [](GameObject* g) { Looks::DressCircle(g, Piece::CoilGift, 2.f, 0.5f); }},
      {"base", [](GameObject* g) { Looks::DressBase(g, {30.f, 0.2f, 24.f}, 1, false); }},
      {"room", [](GameObject* g) { Looks::DressRoom(g, {12.f, 0.2f, 12.f}); }},
      {"head", [](GameObject* g) { Looks::BuildHeadBackdrop(g->transform(), {0.f, -0.5f, 0.f}, {100.f, 1.f, 50.f}); }},
      {"figure", [](GameObject* g) { Looks::BuildFigure(g->transform(), Looks::PlayerStyle(), nullptr); }},
      {"brainrot", [](GameObject* g) { Looks::BuildBrainrot(g, 7, 3); }},
      {"lucky block", [](GameObject* g) { Looks::BuildLuckyBlock(g, 80, 3); }},
      {"effect", [](GameObject* g) { Looks::AddEffect(g, Looks::Effect::Collect); }},
  };
  for (const Case& c : cases) {
    GameObject* g = GameObject::Create(c.what);
    g->AddComponent<Engine::BoxCollider>()->SetSize({2.f, 2.f, 2.f});
    const size_t drawn = g->GetComponentsInChildren<MeshRenderer>(true).size() +
                         g->GetComponentsInChildren<Engine::ParticleSystem>(true).size();
    c.dress(g);
    EXPECT_EQ(g->GetComponentsInChildren<Engine::Collider>(true).size(), 1u) << c.what;
    EXPECT_GT(g->GetComponentsInChildren<MeshRenderer>(true).size() +
                  g->GetComponentsInChildren<Engine::ParticleSystem>(true).size(),
              drawn)
        << c.what;
  }
}

class EffectLookTest : public CoreFixture {
 protected:
  DrawnFrames drawn;
};

TEST_F(EffectLookTest, EffectsPlayWhenShownBurstsEndSparklesLast) {
  using E = Looks::Effect;
  struct Case {
    E effect;
    int index;
    bool lasting;  // keeps emitting while shown
  };
  const Case cases[] = {{E::VariantSparkle, 0, true}, {E::VariantSparkle, 5, true}, {E::LuckyBlock, 3, true},
                        {E::Collect, 0, false},       {E::LevelUp, 0, false},        {E::Slap, 0, false},
                        {E::Death, 0, false}};
  for (const Case& c : cases) {
    const std::string name = fmt::format("effect {} {}", static_cast<int>(c.effect), c.index);
    GameObject* g = Engine::Instantiate(Looks::EffectPrefab(name, c.effect, c.index));
    ASSERT_NE(g, nullptr);
    auto* ps = g->GetComponent<Engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr) << name;
    EXPECT_FALSE(g->activeSelf());
    EXPECT_TRUE(ps->particles().empty()) << name << ": nothing before it is shown";
    g->SetActive(true);
    Frames(1);
    EXPECT_FALSE(ps->particles().empty()) << name;
    Frames(180);
    EXPECT_EQ(!ps->particles().empty(), c.lasting) << name;
    // Shown again (a pooled effect reused): it plays again.
    g->SetActive(false);
    ps->Clear();
    g->SetActive(true);
    Frames(1);
    EXPECT_FALSE(ps->particles().empty()) << name << " again";
  }
}

// Every coin collection and level-up takes its effect from the pool: a finished one must be free
// again, or the pool makes a new object for each of them as long as the game runs.
TEST_F(EffectLookTest, PooledOneShotsAreTakenAgainOnceFinished) {
  auto* pool = GameObject::Create("Pool")->AddComponent<MOX_PoolManager>();
  pool->effectCollect = Looks::EffectPrefab("EffectCollect", Looks::Effect::Collect);
  pool->effectLevelUp = Looks::EffectPrefab("EffectLevelUp", Looks::Effect::LevelUp);
  for (int i = 0; i < 20; ++i) {
    if (GameObject* fx = pool->GetEffectCollect()) fx->SetActive(true);
    pool->SpawnEffLevelUp({0.f, 1.f, 0.f});
    Frames(90);  // 1.5 s: both bursts are over
  }
  EXPECT_EQ(pool->listEffectCollect.size(), 1u);
  EXPECT_EQ(pool->ListEffectLevelUp.size(), 1u);
  // Two at once still need two.
  pool->GetEffectCollect()->SetActive(true);
  pool->GetEffectCollect()->SetActive(true);
  EXPECT_EQ(pool->listEffectCollect.size(), 2u);
}

TEST_F(EffectLookTest, VariantSparklesTakeTheirVariantsColours) {
  std::set<std::string> colours;
  for (int i = 0; i < 6; ++i) {
    GameObject* g = GameObject::Create("Fx");
    const auto* ps = Looks::AddEffect(g, Looks::Effect::VariantSparkle, i);
    colours.insert(fmt::format("{:.2f} {:.2f} {:.2f}", ps->colorA.r, ps->colorA.g, ps->colorA.b));
  }
  EXPECT_EQ(colours.size(), 6u);
  // Indexes past the last take the last one's look.
  GameObject* g = GameObject::Create("Fx");
  EXPECT_EQ(Looks::AddEffect(g, Looks::Effect::VariantSparkle, 40)->colorA,
            Looks::AddEffect(GameObject::Create("Fx"), Looks::Effect::VariantSparkle, 5)->colorA);
}

}  // namespace
