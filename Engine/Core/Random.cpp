/*
 * Holds one global generator state that the draws share, so a result depends on the seed and on
 * how many draws came before it. Seed fills the state, Next advances it, and the float and integer
 * draws build on Next.
 */
#include "Engine/Core/Random.h"

namespace Engine::Random {
namespace {
// xoshiro256** seeded through splitmix64: small, fast and the same on every platform.
uint64_t g_seed = 1;
uint64_t g_s[4];
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
struct Init {
  Init() { Seed(1); }
} g_init;
}  // namespace

void Seed(uint64_t seed) {
  g_seed = seed;
  // The mixer turns distinct inputs into distinct words, so at most one of the four is zero, even
  // for seed 0; an all-zero state would yield zeros forever.
  uint64_t x = seed;
  for (auto& s : g_s) s = SplitMix(x);
}
uint64_t CurrentSeed() { return g_seed; }

uint64_t Next() {
  const uint64_t result = Rotl(g_s[1] * 5, 7) * 9;
  const uint64_t t = g_s[1] << 17;
  g_s[2] ^= g_s[0];
  g_s[3] ^= g_s[1];
  g_s[1] ^= g_s[2];
  g_s[0] ^= g_s[3];
  g_s[2] ^= t;
  g_s[3] = Rotl(g_s[3], 45);
  return result;
}

float Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  return static_cast<float>(Next() >> 40) / 16777215.0f;
}

int32_t Range(int32_t a, int32_t b) {
  if (b <= a) return a;
  // Widened to 64 bits because b - a can overflow int32_t. Range(-2, 3) has span 5, so remainders
  // 0 to 4 give -2 to 2.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int32_t>(a + static_cast<int64_t>(Next() % span));
}

float Range(float a, float b) { return a + (b - a) * Value(); }

int32_t Index(int32_t n) { return n <= 0 ? 0 : Range(0, n); }

}  // namespace Engine::Random
