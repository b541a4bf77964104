// Particle bursts: the burst count, the cap, emission by rate, removal at the end of life, size
// and fade over age, one-shots switching their object off, no draw from the game's random source,
// and emitters with nothing drawn keeping the same lives without flying a particle.
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Core/Random.h"
#include "Engine/Render/Drawing.h"
#include "Engine/Render/ParticleSystem.h"
#include "Tests/Core/CoreFixture.h"
#include "Tests/Support/Drawn.h"

namespace {

class ParticleSystemTest : public CoreFixture {
 protected:
  // The tests below read particles(), which stays empty while nothing is drawn.
  DrawnFrames drawn;
  Engine::ParticleSystem* Make() {
    auto* g = Engine::GameObject::Create("Sparkle");
    // A place away from the origin, so a burst that ignored the object's position would be
    // noticed.
    g->transform()->SetPosition({1.f, 2.f, 3.f});
    return g->AddComponent<Engine::ParticleSystem>();
  }
};

TEST_F(ParticleSystemTest, BurstThrowsItsCountUpToTheCapFromTheObject) {
  struct Case {
    int burst, cap, plays;
    size_t alive;
  } cases[] = {{20, 400, 1, 20}, {20, 30, 2, 30}, {0, 400, 1, 0}, {50, 10, 1, 10}};
  // In the second case two plays ask for 40 particles and the cap of 30 cuts the second burst to
  // 10. In the last a single burst of 50 is cut to 10.
  for (const Case& c : cases) {
    auto* ps = Make();
    ps->burstCount = c.burst;
    ps->maxParticles = c.cap;
    for (int i = 0; i < c.plays; ++i) ps->Play();
    // No frame passes between Play and this check, so the burst must be thrown inside Play itself.
    // That is also why the positions can be compared exactly.
    EXPECT_EQ(ps->particles().size(), c.alive) << "burst " << c.burst << " cap " << c.cap;
    for (const auto& p : ps->particles()) EXPECT_EQ(p.position, glm::vec3(1.f, 2.f, 3.f));
    EXPECT_FALSE(ps->isPlaying()) << "a burst-only emitter stops at once";
  }
}

TEST_F(ParticleSystemTest, ParticlesFlyInsideTheConeAndDieAtTheEndOfTheirLives) {
  auto* ps = Make();
  ps->burstCount = 100;
  ps->spreadDegrees = 20.f;
  ps->gravity = 0.f;
  ps->lifetimeMin = 0.5f;
  ps->lifetimeMax = 1.f;
  ps->Play();
  for (const auto& p : ps->particles()) {
    const float speed = glm::length(p.velocity);
    EXPECT_GE(speed, ps->speedMin - 1e-4f);
    EXPECT_LE(speed, ps->speedMax + 1e-4f);
    // The upward share of a direction is the cosine of its angle to +Y, so spreadDegrees is
    // measured from the axis to the edge of the cone: cos 20 is about 0.94.
    EXPECT_GE(p.velocity.y / speed, std::cos(glm::radians(20.f)) - 1e-4f) << "inside the cone round +Y";
    EXPECT_GE(p.lifetime, 0.5f);
    EXPECT_LE(p.lifetime, 1.f);
  }
  Frames(24);  // 0.4 s: none has reached its end
  EXPECT_EQ(ps->particles().size(), 100u);
  // 24 + 40 frames at 60 a second pass the longest life of 1 s, while the first 24 stay below the
  // shortest of 0.5 s.
  Frames(40);  // 1.07 s
  EXPECT_TRUE(ps->particles().empty());
  EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleSystemTest, RateEmitterKeepsEmittingForItsDuration) {
  auto* ps = Make();
  ps->burstCount = 0;
  ps->rate = 30.f;
  ps->duration = 1.f;
  // Five seconds outlast the whole test, so no particle dies and the count shows emission alone.
  ps->lifetimeMin = ps->lifetimeMax = 5.f;
  Frames(1);
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  Frames(30);
  // 30 frames are half a second, and 30 a second gives 15. The margin of one allows for the
  // fraction of a particle still owed at a frame's end.
  EXPECT_NEAR(static_cast<double>(ps->particles().size()), 15.0, 1.0);
  EXPECT_TRUE(ps->isPlaying());
  Frames(32);  // just past the second
  EXPECT_NEAR(static_cast<double>(ps->particles().size()), 30.0, 1.0);
  EXPECT_FALSE(ps->isPlaying());
  // Another half second would bring the count to about 45 if the emitter were still running.
  Frames(30);
  EXPECT_NEAR(static_cast<double>(ps->particles().size()), 30.0, 1.0) << "stopped emitting after its duration";
}

TEST_F(ParticleSystemTest, SizeShrinksAndColourFadesWithAge) {
  Engine::ParticleSystem::Particle p;
  p.size = 1.f;
  p.lifetime = 2.f;
  p.color = {1, 1, 1, 1};
  p.age = 0.f;
  EXPECT_FLOAT_EQ(Engine::ParticleSystem::SizeOf(p), 1.f);
  EXPECT_FLOAT_EQ(Engine::ParticleSystem::ColorOf(p).a, 1.f);
  p.age = 1.f;
  const float half = Engine::ParticleSystem::SizeOf(p);
  EXPECT_LT(half, 1.f);
  EXPECT_GT(half, 0.f);
  p.age = 2.f;
  // Only shrinking is required of the size at the end of life. It is the alpha that must reach
  // zero, so that a particle does not pop when it is removed.
  EXPECT_LT(Engine::ParticleSystem::SizeOf(p), half);
  EXPECT_FLOAT_EQ(Engine::ParticleSystem::ColorOf(p).a, 0.f);
}

TEST_F(ParticleSystemTest, NeverDrawsFromTheGameRandomSource) {
  // Seeding twice with the same number makes the first draw known in advance. If Play, Emit or a
  // frame took a number from this source, the last line would get a later one of the sequence.
  Engine::Random::Seed(1234);
  const uint64_t expected = Engine::Random::Next();
  Engine::Random::Seed(1234);
  auto* ps = Make();
  ps->rate = 50.f;
  ps->duration = 0.5f;
  Frames(1);
  ps->Play();
  ps->Emit(10);
  Frames(40);
  EXPECT_EQ(Engine::Random::Next(), expected) << "the game's next draw is unchanged";
}

TEST_F(ParticleSystemTest, OneShotSwitchesItsObjectOffOnlyAfterItsLastParticle) {
  struct Case {
    const char* what;
    bool deactivateWhenDone;
    float rate, duration;
    bool activeAfter;
  } cases[] = {{"burst, switching off", true, 0.f, 0.f, false},
               {"rate emitter with a duration, switching off", true, 20.f, 0.5f, false},
               {"burst, left on", false, 0.f, 0.f, true},
               {"rate emitter without end, switching off", true, 20.f, 0.f, true}};
  for (const Case& c : cases) {
    auto* ps = Make();
    ps->deactivateWhenDone = c.deactivateWhenDone;
    ps->rate = c.rate;
    ps->duration = c.duration;
    ps->lifetimeMin = ps->lifetimeMax = 0.5f;
    // An emitter that has not played has no particles either. That state must not count as done,
    // or the object would switch off before its effect was shown.
    Frames(1);  // not played yet: it stays on
    ps->Play();
    Frames(20);  // 0.33 s: particles still alive
    EXPECT_TRUE(ps->gameObject()->activeSelf()) << c.what;
    // 80 frames are 1.33 s. The slowest one-shot emits until 0.5 s and its last particle lives 0.5
    // s more, so it is over by about 1 s.
    Frames(60);  // past the duration and the last particle's life
    EXPECT_EQ(ps->gameObject()->activeSelf(), c.activeAfter) << c.what;
  }
}

// What the game sees of an emitter frame by frame: how many particles live, whether it still
// plays, whether its object is on.
struct LifeFrame {
  int alive;
  bool playing, active;
  bool operator==(const LifeFrame&) const = default;
};

TEST_F(ParticleSystemTest, WithNothingDrawnLivesAndOneShotsEndOnTheSameFrameAndNothingFlies) {
  struct Case {
    const char* what;
    int burst;
    float rate, duration;
    int cap;
    bool deactivateWhenDone;
  } cases[] = {{"one-shot burst", 30, 0.f, 0.f, 400, true},
               {"one-shot rate emitter with a duration", 5, 40.f, 0.5f, 400, true},
               {"endless rate emitter held at its cap", 0, 120.f, 0.f, 25, false},
               {"burst over the cap", 60, 0.f, 0.f, 20, true}};
  for (const Case& c : cases) {
    // Indexed by the drawing flag: trace[1] is the run with drawing and trace[0] the one without.
    std::vector<LifeFrame> trace[2];
    for (bool drawing : {true, false}) {
      Engine::Render::SetDrawingForTests(drawing);
      auto* ps = Make();
      // The same seed gives both runs the same lives. It has to be set before Play, which already
      // draws lives for the burst.
      ps->SetRandomSeed(77);
      ps->burstCount = c.burst;
      ps->rate = c.rate;
      ps->duration = c.duration;
      ps->maxParticles = c.cap;
      ps->deactivateWhenDone = c.deactivateWhenDone;
      ps->lifetimeMin = 0.3f;  // lives drawn from the emitter's generator
      ps->lifetimeMax = 1.2f;
      ps->Play();
      for (int f = 0; f < 100; ++f) {
        // Recorded before the frame advances, so the first entry is the state straight after Play.
        trace[drawing].push_back({ps->alive(), ps->isPlaying(), ps->gameObject()->activeSelf()});
        if (drawing) {
          // alive() is the count that holds in both modes, while particles() has entries only when
          // there is something to draw.
          EXPECT_EQ(static_cast<int>(ps->particles().size()), ps->alive()) << c.what;
        } else {
          EXPECT_TRUE(ps->particles().empty()) << c.what << ": a particle flies with nothing drawn";
        }
        Frames(1);
      }
      Engine::GameObject::Destroy(ps->gameObject());
    }
    // Two traces without a single particle would also be equal, so the drawn run must have had
    // some.
    EXPECT_GT(std::max_element(trace[1].begin(), trace[1].end(),
                               [](const LifeFrame& a, const LifeFrame& b) { return a.alive < b.alive; })
                  ->alive,
              0)
        << c.what;
    EXPECT_EQ(trace[1].back().active, !c.deactivateWhenDone) << c.what;
    EXPECT_TRUE(trace[0] == trace[1]) << c.what << ": the lives differ with nothing drawn";
  }
}

TEST_F(ParticleSystemTest, EnabledListTracksLiveEmitters) {
  auto* ps = Make();
  // The list is fetched anew on each call, because enabling and disabling change it.
  auto listed = [&] {
    const auto& v = Engine::ParticleSystem::Enabled();
    return std::find(v.begin(), v.end(), ps) != v.end();
  };
  // The emitter is listed as soon as it is created, without having played.
  EXPECT_TRUE(listed());
  ps->SetEnabled(false);
  EXPECT_FALSE(listed());
  ps->SetEnabled(true);
  EXPECT_TRUE(listed());
}

}  // namespace
