/*
 * Sets up the particle numbers for each kind of effect and wraps that setup in a pool template.
 * EffectPrefab returns a name and a builder; when the builder runs, it makes an inactive object
 * and passes it to AddEffect, which adds the ParticleSystem and fills it in for the kind. The
 * sparkle and the lucky block set an emission rate and take colours by index, while the other
 * effects set a single burst and fixed colours.
 */
#include "Scenes/Looks/EffectLook.h"

#include <algorithm>

#include "Scenes/Looks/Parts.h"

namespace Looks {
namespace {

// Variant effect indexes 0..5: Diamond, Emerald, Ruby, Gold, Rainbow, Celestial.
constexpr glm::vec4 kVariantA[] = {Rgb(160, 250, 255), Rgb(60, 240, 120), Rgb(255, 40, 90),
                                   Rgb(255, 220, 40),  Rgb(255, 80, 80),  Rgb(190, 130, 255)};
constexpr glm::vec4 kVariantB[] = {Rgb(255, 255, 255), Rgb(200, 255, 210), Rgb(255, 170, 190),
                                   Rgb(255, 250, 190), Rgb(80, 160, 255), Rgb(255, 255, 255)};
// Lucky-block effect indexes 0..5: ranks Uncommon to Secret.
constexpr glm::vec4 kLucky[] = {Rgb(80, 220, 80), Rgb(70, 140, 255), Rgb(180, 80, 255),
                                Rgb(255, 170, 30), Rgb(255, 50, 60),  Rgb(255, 90, 220)};

}  // namespace

Engine::ParticleSystem* AddEffect(Engine::GameObject* g, Effect effect, int index) {
  if (!g) return nullptr;
  // Clamped while still signed: cast first, -1 would become a huge index. An index of 9 ends as 5,
  // the last entry of the six-colour tables.
  const size_t i = static_cast<size_t>(std::clamp(index, 0, 5));
  auto* ps = g->AddComponent<Engine::ParticleSystem>();
  ps->playOnEnable = true;
  switch (effect) {
    case Effect::VariantSparkle:
      // A steady drizzle of small glints rising round the model while the unit shows it.
      ps->burstCount = 6;
      // Index 4, Rainbow, emits more. Taking the rate as per second, 14 living at most 1.3 keeps
      // about 18 alive, which with the burst of 6 stays under the cap of 40.
      ps->rate = i == 4 ? 14.f : 9.f;
      ps->speedMin = 0.4f, ps->speedMax = 1.2f;
      ps->lifetimeMin = 0.6f, ps->lifetimeMax = 1.3f;
      ps->sizeMin = 0.06f, ps->sizeMax = 0.16f;
      ps->spreadDegrees = 80.f;
      // Negative gravity lifts the particles; the coins of Collect use a positive one to fall.
      ps->gravity = -0.6f;
      ps->colorA = kVariantA[i];
      ps->colorB = kVariantB[i];
      ps->maxParticles = 40;
      break;
    case Effect::LuckyBlock:
      ps->burstCount = 10;
      // Grows with the rank: 6 for index 0, 16 for index 5.
      ps->rate = 6.f + static_cast<float>(i) * 2.f;
      ps->speedMin = 0.6f, ps->speedMax = 1.8f;
      ps->lifetimeMin = 0.5f, ps->lifetimeMax = 1.1f;
      ps->sizeMin = 0.08f, ps->sizeMax = 0.2f;
      ps->spreadDegrees = 70.f;
      ps->gravity = -0.4f;
      ps->colorA = kLucky[i];
      ps->colorB = Rgb(255, 255, 230);
      ps->maxParticles = 50;
      break;
    case Effect::Collect:
      // Coins thrown up and falling back.
      ps->burstCount = 26;
      ps->speedMin = 3.f, ps->speedMax = 6.f;
      ps->lifetimeMin = 0.6f, ps->lifetimeMax = 1.0f;
      ps->sizeMin = 0.14f, ps->sizeMax = 0.26f;
      ps->spreadDegrees = 35.f;
      ps->gravity = 12.f;
      ps->colorA = Rgb(255, 200, 30);
      ps->colorB = Rgb(255, 240, 140);
      ps->deactivateWhenDone = true;  // a one-shot taken from the pool
      break;
    case Effect::LevelUp:
      ps->burstCount = 36;
      ps->speedMin = 2.f, ps->speedMax = 5.f;
      ps->lifetimeMin = 0.7f, ps->lifetimeMax = 1.3f;
      ps->sizeMin = 0.12f, ps->sizeMax = 0.28f;
      ps->spreadDegrees = 25.f;
      ps->gravity = -1.f;
      ps->colorA = Rgb(90, 255, 120);
      ps->colorB = Rgb(255, 250, 120);
      ps->deactivateWhenDone = true;  // a one-shot taken from the pool
      break;
    case Effect::Slap:
      ps->burstCount = 14;
      ps->speedMin = 3.f, ps->speedMax = 6.f;
      ps->lifetimeMin = 0.2f, ps->lifetimeMax = 0.4f;
      ps->sizeMin = 0.1f, ps->sizeMax = 0.22f;
      ps->spreadDegrees = 180.f;
      ps->gravity = 0.f;
      ps->colorA = Rgb(255, 255, 255);
      ps->colorB = Rgb(255, 230, 150);
      ps->deactivateWhenDone = true;  // a one-shot taken from the pool
      break;
    case Effect::Death:
      ps->burstCount = 40;
      ps->speedMin = 2.f, ps->speedMax = 5.f;
      ps->lifetimeMin = 0.6f, ps->lifetimeMax = 1.2f;
      ps->sizeMin = 0.15f, ps->sizeMax = 0.35f;
      ps->spreadDegrees = 90.f;
      ps->gravity = 4.f;
      ps->colorA = Rgb(230, 40, 40);
      ps->colorB = Rgb(120, 120, 130);
      break;
    // Only playOnEnable is set here.
    case Effect::Count: break;
  }
  return ps;
}

// The lambda copies its arguments because it can run long after this call, when the string behind
// the `name` reference may be gone.
Engine::Prefab EffectPrefab(const std::string& name, Effect effect, int index) {
  return {name, [name, effect, index](Engine::Transform* parent) {
            Engine::GameObject* g = Engine::GameObject::CreateInactive(name, parent);
            AddEffect(g, effect, index);
            return g;
          }};
}

}  // namespace Looks
