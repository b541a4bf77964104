/*
 * Emits particles and ages them frame by frame, in one of two lists: full particles while frames
 * are drawn, bare lives otherwise. Both lists count towards the cap and towards the end of the
 * effect. Play starts the emission, Update turns elapsed time into further Emit calls, and both
 * kinds of emission take six random draws per particle.
 */
#include "Engine/Render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "Engine/Core/Time.h"
#include "Engine/Render/Drawing.h"

namespace Engine {

namespace {
uint32_t g_seedCounter = 1;
}

void ParticleSystem::OnEnable() {
  // Only a generator still in its starting state is reseeded, so enabling again continues the
  // sequence.
  if (!seeded_ && rng_ == 0x9E3779B9u) rng_ ^= (g_seedCounter++ * 2654435761u);
  if (playOnEnable) Play();
}

void ParticleSystem::SetRandomSeed(uint32_t seed) {
  rng_ = seed != 0 ? seed : 0x9E3779B9u;  // the generator never leaves zero
  seeded_ = true;
}

float ParticleSystem::Next() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // Keeps the top 24 bits, which a float holds exactly; the largest result is 16777215/16777216,
  // still below 1.
  return static_cast<float>(rng_ >> 8) / 16777216.f;
}

void ParticleSystem::Play() {
  playing_ = true;
  played_ = true;
  playedFor_ = 0;
  emitDebt_ = 0;
  Emit(burstCount);
  if (rate <= 0) playing_ = false;
}

void ParticleSystem::Emit(int count) {
  // With 390 of 400 alive, a count of 20 becomes 10.
  count = std::min(count, maxParticles - alive());
  if (count <= 0) return;
  if (!Render::Drawing()) {
    for (int i = 0; i < count; ++i) {
      // The draws of a drawn particle, in its order, so each lives as long either way.
      for (int k = 0; k < 3; ++k) Next();  // direction and speed
      const float lifetime = std::max(0.05f, lifetimeMin + (lifetimeMax - lifetimeMin) * Next());
      for (int k = 0; k < 2; ++k) Next();  // size and colour
      unseen_.push_back({0.f, lifetime});
    }
    return;
  }
  const glm::vec3 origin = transform()->position();
  glm::vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
  // Two vectors across the axis, for directions in the cone.
  glm::vec3 side = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  glm::vec3 u = glm::normalize(glm::cross(axis, side));
  glm::vec3 v = glm::cross(axis, u);
  const float spread = glm::radians(std::clamp(spreadDegrees, 0.f, 180.f));
  for (int i = 0; i < count; ++i) {
    Particle p;
    // The square root keeps directions from crowding at the axis: a spread of 60 degrees and a
    // draw of 0.25 give 30 degrees.
    const float theta = spread * std::sqrt(Next());
    const float phi = glm::two_pi<float>() * Next();
    const glm::vec3 dir = axis * std::cos(theta) + (u * std::cos(phi) + v * std::sin(phi)) * std::sin(theta);
    p.position = origin;
    p.velocity = dir * (speedMin + (speedMax - speedMin) * Next());
    p.lifetime = std::max(0.05f, lifetimeMin + (lifetimeMax - lifetimeMin) * Next());
    p.size = sizeMin + (sizeMax - sizeMin) * Next();
    p.color = glm::mix(colorA, colorB, Next());
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  const float dt = static_cast<float>(Time::DeltaTime());
  if (playing_) {
    playedFor_ += dt;
    emitDebt_ += rate * dt;
    // The fraction carries over: at rate 30 and 0.02 s, 0.6 emits none, then 1.2 emits one and
    // leaves 0.2.
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    if (duration > 0 && playedFor_ >= duration) playing_ = false;
  }
  if (!unseen_.empty()) {
    for (Life& l : unseen_) l.age += dt;
    std::erase_if(unseen_, [](const Life& l) { return l.age >= l.lifetime; });
  }
  if (!particles_.empty()) {
    for (auto& p : particles_) {
      p.age += dt;
      p.velocity.y -= gravity * dt;
      p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  }
  if (deactivateWhenDone && played_ && !playing_ && alive() == 0) {
    // Reset first, or enabling the object again without a Play would switch it straight off.
    played_ = false;
    gameObject()->SetActive(false);
  }
}

float ParticleSystem::SizeOf(const Particle& p) {
  const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  return p.size * (1.f - 0.7f * t);
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) {
  const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  glm::vec4 c = p.color;
  c.a *= 1.f - t * t;
  return c;
}

}  // namespace Engine
