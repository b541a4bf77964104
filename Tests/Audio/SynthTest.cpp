// The game's synthesised sounds: every name the game plays exists, sounds, fits its budget, is the
// same every time, never touches the game's random source, and the music loops without a seam.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Engine/Audio/Synth.h"
#include "Engine/Core/Random.h"
#include "Tests/Audio/AudioFixture.h"

namespace {
// Largest magnitude in the clip, or 0 for an empty one. Working in int leaves room for 32768, the
// magnitude of the lowest 16-bit sample.
int Peak(const std::vector<int16_t>& s) {
  int p = 0;
  for (int16_t x : s) p = std::max(p, std::abs(static_cast<int>(x)));
  return p;
}
// Root of the mean square: samples 3 and -4 give sqrt((9 + 16) / 2), about 3.54. The sum is kept
// in double so that long, loud clips cannot overflow it, and an empty clip returns 0 before the
// division.
double Rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? 0 : std::sqrt(sum / s.size());
}
}  // namespace

TEST_F(AudioFixture, EveryClipTheGamePlaysIsMadeAndSounds) {
  const char* played[] = {"SFX_LevelUp", "SFX_Buying", "SFX_Sell_Buy", "SFX_PutDown", "SFX_Boss",  "SFX_Hit_Sound",
                          "SFX_Hit",     "jump",       "JumpDown",     "popupscreen", "BGM",       "Step1",
                          "Step2",       "Step3",      "Climb1",       "Climb2"};
  size_t bytes = 0;
  for (const char* name : played) {
    SCOPED_TRACE(name);
    auto clip = Engine::Synth::Clip(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->frequency(), Engine::Synth::kSampleRate);
    EXPECT_GT(clip->length(), 0.05);
    const auto& s = clip->Data();
    EXPECT_EQ(static_cast<int>(s.size()), clip->samples());
    EXPECT_GT(Peak(s), 8000) << "audible";
    // 0.86 of full scale is about 28179, so the loudest sample has to stay at or below that.
    EXPECT_LE(Peak(s), 32767 * 0.86) << "headroom left, no clipping";
    EXPECT_GT(Rms(s), 300.0);
    bytes += s.size() * sizeof(int16_t);
  }
  // Every name in the list has been found above, so equal counts mean there is no recipe beyond
  // it. Adding a sound to Synth means adding it to the list here too.
  EXPECT_EQ(Engine::Synth::Names().size(), std::size(played));
  EXPECT_LT(bytes, 500u * 1024u) << "a few hundred kilobytes in all";
  EXPECT_TRUE(Engine::Synth::Clip("SFX_LevelUp") == Engine::Synth::Clip("SFX_LevelUp")) << "one clip per name";
}

TEST_F(AudioFixture, ClipsAreTheSameEveryTimeAndLeaveTheRandomSourceAlone) {
  Engine::Random::Seed(42);
  // The first number drawn from seed 42. Seeding again puts the source back in front of it, so the
  // last check can tell whether anything was drawn in between.
  const uint64_t expected = Engine::Random::Next();
  Engine::Random::Seed(42);
  for (const std::string& name : Engine::Synth::Names()) {
    // A second clip from the same recipe, made after the random source moved on, is sample for
    // sample the shared one.
    const auto& shared = Engine::Synth::Clip(name)->Data();
    Engine::Random::Seed(7);
    (void)Engine::Random::Next();
    // Make builds a new clip, while Clip returns the shared one. Comparing against the shared clip
    // itself would prove nothing.
    EXPECT_EQ(Engine::Synth::Make(name)->Data(), shared) << name;
    Engine::Random::Seed(42);
  }
  // The loop leaves the source freshly seeded with 42. If making this clip drew even one number,
  // the next draw would no longer be the first.
  Engine::Synth::Make("BGM")->Data();
  EXPECT_EQ(Engine::Random::Next(), expected) << "making sounds drew from the game's random source";
}

TEST_F(AudioFixture, FootstepsDifferFromOneAnother) {
  // These references outlive the pointers returned by Clip, so they rely on Synth keeping its
  // shared clips.
  const auto& a = Engine::Synth::Clip("Step1")->Data();
  const auto& b = Engine::Synth::Clip("Step2")->Data();
  const auto& c = Engine::Synth::Clip("Step3")->Data();
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // Needed as well as the other two: a differing from b and b from c would still allow a and c to
  // be equal.
  EXPECT_NE(a, c);
}

TEST_F(AudioFixture, MusicLoopsWithoutASeamAndUnknownNamesAreRefused) {
  auto bgm = Engine::Synth::Clip("BGM");
  const auto& s = bgm->Data();
  ASSERT_GT(s.size(), 1000u);
  EXPECT_GT(bgm->length(), 3.0);
  EXPECT_LT(std::abs(static_cast<int>(s.front())), 330) << "starts from silence";
  EXPECT_LT(std::abs(static_cast<int>(s.back())), 330) << "ends in silence";
  // The two limits above, about 1% of full scale each, are not enough for the join: 300 at one end
  // and -300 at the other would pass both and still jump by 600.
  EXPECT_LT(std::abs(static_cast<int>(s.back()) - s.front()), 330) << "the join does not click";
  // Inside the loop it keeps playing: no stretch of 0.2 s is silent.
  const size_t window = static_cast<size_t>(0.2 * bgm->frequency());
  // Steps through whole windows side by side; a shorter rest at the end is left out.
  for (size_t i = 0; i + window <= s.size(); i += window) {
    std::vector<int16_t> part(s.begin() + i, s.begin() + i + window);
    EXPECT_GT(Rms(part), 200.0) << "silent near " << static_cast<double>(i) / bgm->frequency() << " s";
  }

  EXPECT_FALSE(Engine::Synth::Clip("NoSuchSound"));
  EXPECT_TRUE(ErrorMentions("NoSuchSound"));
}
