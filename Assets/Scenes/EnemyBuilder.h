#pragma once
// EnemyBuilder — puts the opponents into the game scene: the head-room bosses, the bots of the bot
// bases (with their character models in the pool), coil wanderers and sleeping bosses. The game
// scene builder calls these while it assembles the map, before the navigation mesh is built (the
// agents join the mesh when it is built).
//
// Layers: the player's body belongs on kPlayerLayer (the sleeping bosses look for it there), bots
// are put on kEnemyLayer, coil wanderers on kWandererLayer. NameLayers names them.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Bot/MOX_DataBossWakeup.h"

class MOX_Boss;
class MOX_BossWakeUp;
class MOX_BotAIController;
class MOX_MapController;
class MOX_PoolManager;
struct MOX_BotDatabase;
namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace EnemyBuilder {

inline constexpr int kPlayerLayer = 9;
inline constexpr int kEnemyLayer = 10;
/// The coil wanderers' bodies: the player's body passes through them (at up to 41 m/s on the road
/// they would pin it), while a slap's hand and a boss's strike still find them.
inline constexpr int kWandererLayer = 11;
/// Names kPlayerLayer "Player", kEnemyLayer "Enemy" and kWandererLayer "Wanderer", and lets the
/// player's body pass through the wanderers.
void NameLayers();

/// A head room's boss, in the room's local space. The defaults fit the level's rooms (open toward
/// local -z, back wall at +6).
struct BossDesc {
  glm::vec3 post{0.f, 0.f, 4.8f};
  float postYaw = 180.f;                // facing at the post (degrees about up)
  glm::vec3 exit{0.f, 0.f, -5.5f};      // posTeleMinizone: the room's way out
  glm::vec3 mapPoint{0.f, 0.f, -8.f};   // posTeleMap: where it comes out on the map
  float speed = 7.f;                    // m/s while chasing
  float bodyRadius = 0.8f;              // the catching body (a trigger sphere)
};
/// Creates the object "Boss" under `room` with the agent, the animation controller, the catching
/// body (tag "Deadzone", off until a chase) and MOX_Boss with its post, exit and map points.
MOX_Boss* BuildRoomBoss(Engine::Transform* room, const BossDesc& desc = {});

/// Makes `surface` a wandering surface of `size` (m) around its position: a unit box scaled
/// (MOX_SurfaceBounds). For the bots' road and the sleeping bosses' areas.
void ShapeSurface(Engine::GameObject* surface, const glm::vec3& size);

/// Bots of the bot bases: `count` bots under `parent` (nullptr: scene root), listed in the map
/// controller's listBotSpawn, and their character models in the pool's listCharactorBot (index =
/// bot index). The map controller sets each up at its base at start.
std::vector<MOX_BotAIController*> BuildBaseBots(MOX_MapController* map, MOX_PoolManager* pool, int count,
                                                Engine::Transform* parent = nullptr);

/// A coil wanderer: a bot that only wanders the road at its coil's speed with a random name,
/// carrying its coil ("Coil", coloured by its kind) before it.
struct CoilWandererDesc {
  glm::vec3 position{0.f};
  int32_t typeCoil = 0;
};
MOX_BotAIController* BuildCoilWanderer(const CoilWandererDesc& desc, Engine::GameObject* road,
                                       const MOX_BotDatabase* names, Engine::Transform* parent = nullptr);

/// A sleeping boss at `position` (world) wandering over an area of `areaSize` around `areaCenter`;
/// it may not go below local x `xLimitSaveZone` of its parent. `wakeRadius` > 0 adds the wake
/// zone (MOX_WakeBossZone) of that radius: the player in it for `wakeGrace` seconds wakes it.
struct SleepingBossDesc {
  std::string name = "BossSleeping";
  glm::vec3 position{0.f};
  glm::vec3 areaCenter{0.f};
  glm::vec3 areaSize{10.f, 0.1f, 10.f};
  float xLimitSaveZone = -1000.f;
  float wakeRadius = 6.f;
  float wakeGrace = 1.f;
  int32_t obstacleLayers = 1;  // what blocks its sight (Default)
};
/// `data` is shared by every sleeping boss and must outlive them (a static of the caller's, say).
MOX_BossWakeUp* BuildSleepingBoss(const SleepingBossDesc& desc, const MOX_DataBossWakeup* data,
                                  Engine::Transform* parent = nullptr);

}  // namespace EnemyBuilder
