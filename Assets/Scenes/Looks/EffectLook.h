#pragma once
// Looks::EffectLook — the particle effects on the objects the game shows as effects: the variant
// sparkle around a brainrot (by variant effect index), the glow of a lucky block (by its effect
// index), the coin burst of a collect, the level-up burst, the slap hit and the player's death.
// Each is a ParticleSystem set to play when the game activates its object, so showing the effect
// object is all the game does. The particles have their own generator (never Engine::Random).
#include <cstdint>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Render/ParticleSystem.h"

namespace Looks {

enum class Effect : int32_t { VariantSparkle, LuckyBlock, Collect, LevelUp, Slap, Death, Count };

/// Adds the effect's ParticleSystem to `g` (index: the variant or lucky-block effect index 0..5,
/// clamped; ignored by the others).
Engine::ParticleSystem* AddEffect(Engine::GameObject* g, Effect effect, int index = 0);
/// A pool template: an inactive object `name` carrying the effect.
Engine::Prefab EffectPrefab(const std::string& name, Effect effect, int index = 0);

}  // namespace Looks
