#pragma once
// Engine::Random — the one seeded random source of the game. A seed replays a run exactly.
// Conventions: Value() draws a float from [0, 1] with both ends included; Range(int a, int b)
// draws an integer from [a, b) (b excluded; a when b <= a); Range(float a, float b) draws from
// [a, b] with both ends included; Index(n) picks a list index uniformly from [0, n).
#include <cstdint>

namespace Engine::Random {

void Seed(uint64_t seed);
uint64_t CurrentSeed();
/// Float from [0, 1], both ends included.
float Value();
/// Integer from [a, b); returns a when b <= a.
int32_t Range(int32_t a, int32_t b);
/// Float from [a, b], both ends included.
float Range(float a, float b);
/// Uniform index from [0, n); 0 when n <= 0.
int32_t Index(int32_t n);
/// Raw 64-bit draw (for engine internals that need bits).
uint64_t Next();

}  // namespace Engine::Random
