#pragma once
// Engine::ParticleSystem — a small burst emitter for effects (the variant sparkle, the lucky-block
// opening, collected coins, level-ups): Play() throws `burstCount` particles from the object's
// position (and, with `rate` > 0, keeps emitting that many per second while playing); each flies
// with a random direction in a cone round `direction`, falls under `gravity`, shrinks and fades
// over its life. Lives are kept on game time in Update, also headless, so an effect ends (and a
// one-shot switches its object off) at the same frame whether or not anything is drawn; the flight
// itself (direction, speed, size, colour, position) is worked out only while frames are drawn
// (Render::Drawing()). The visual randomness has its own generator, drawn the same either way,
// and never draws from Engine::Random, so a seed replays the game whether or not a window shows it.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Render/MeshRenderer.h"

namespace Engine {

class ParticleSystem : public Component {
 public:
  struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    float age = 0;       // seconds
    float lifetime = 1;  // seconds
    float size = 0.2f;   // metres, at birth
    glm::vec4 color{1.f};
  };

  int burstCount = 20;
  float rate = 0;                     // particles per second while playing; 0: bursts only
  float duration = 0;                 // seconds a rate emitter plays; 0: until Stop()
  float speedMin = 1.5f, speedMax = 4.f;
  float lifetimeMin = 0.6f, lifetimeMax = 1.2f;
  float sizeMin = 0.12f, sizeMax = 0.3f;
  float spreadDegrees = 60;           // half angle of the cone round `direction`
  glm::vec3 direction{0.f, 1.f, 0.f};
  float gravity = 6;                  // m/s^2 downwards
  glm::vec4 colorA{1.f, 0.9f, 0.3f, 1.f};  // each particle's colour lies between A and B
  glm::vec4 colorB{1.f, 1.f, 1.f, 1.f};
  int maxParticles = 400;
  bool playOnEnable = false;
  /// After a Play(), the object switches itself off once the emitter has stopped and its last
  /// particle has died, so a pooled one-shot effect is free again for the next taker.
  bool deactivateWhenDone = false;

  /// Emits a burst and starts the rate emitter.
  void Play();
  /// Stops emitting; living particles finish their lives.
  void Stop() { playing_ = false; }
  /// Removes every particle at once.
  void Clear() {
    particles_.clear();
    unseen_.clear();
  }
  /// Emits `count` particles now (capped at maxParticles alive).
  void Emit(int count);
  /// Seeds the emitter's own generator: the same seed, the same particles. Unseeded, each emitter
  /// takes a seed of its own when it is first enabled.
  void SetRandomSeed(uint32_t seed);
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || alive() > 0; }
  /// Particles living now, drawn or not.
  int alive() const { return static_cast<int>(particles_.size() + unseen_.size()); }

  /// The particles to draw: those emitted while frames were drawn.
  const std::vector<Particle>& particles() const { return particles_; }
  /// Particle's current size and colour (shrinking and fading with age).
  static float SizeOf(const Particle& p);
  static glm::vec4 ColorOf(const Particle& p);

  bool visible() const { return isActiveAndEnabled() && !particles_.empty(); }

  /// Every enabled ParticleSystem on an active object (in no particular order).
  static const std::vector<ParticleSystem*>& Enabled() { return Registry<ParticleSystem>::Items(); }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  Registry<ParticleSystem>::Entry registered_{this};
  float Next();  // uniform [0, 1)
  std::vector<Particle> particles_;
  // Particles emitted while nothing was drawn: only their lives are kept.
  struct Life {
    float age, lifetime;
  };
  std::vector<Life> unseen_;
  bool playing_ = false;
  bool played_ = false;  // played since it last switched itself off
  bool seeded_ = false;  // SetRandomSeed was called
  float playedFor_ = 0;
  float emitDebt_ = 0;
  uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace Engine
