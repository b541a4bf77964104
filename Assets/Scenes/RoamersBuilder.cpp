#include "Scenes/RoamersBuilder.h"

#include <fmt/format.h>

#include "Bot/MOX_DataBossWakeup.h"
#include "Data/MOX_BotData.h"
#include "Scenes/EnemyBuilder.h"
#include "Scenes/Level.h"

namespace SceneBuild {
namespace {

// What the roamers share, kept as long as the scene: the sleeping bosses' tuning and the names the
// coil wanderers draw from.
class RoamerData : public Engine::Component {
 public:
  MOX_DataBossWakeup tuning;
  MOX_BotDatabase names;
};

}  // namespace

void BuildRoamers(const Level& L, Engine::Transform* world, Engine::GameObject* road) {
  Engine::GameObject* root = Engine::GameObject::Create("Roamers", world);
  auto* data = root->AddComponent<RoamerData>();
  data->tuning = L.sleepingBosses.tuning;
  for (const std::string& n : L.wandererNames) data->names.Data.push_back({n});

  // The sleeping bosses stand under a parent turned so that their local x runs along the world's
  // +z: the boss's safe-side limit (smallest local x) keeps it on the heads' side of the safe line.
  Engine::GameObject* sleepers = Engine::GameObject::Create("SleepingBosses", root->transform());
  sleepers->transform()->SetLocalEulerAngles({0.f, -90.f, 0.f});
  for (size_t i = 0; i < L.sleepingBosses.bosses.size(); ++i) {
    const SleepingBossPlace& p = L.sleepingBosses.bosses[i];
    EnemyBuilder::SleepingBossDesc d;
    d.name = p.name.empty() ? fmt::format("SleepingBoss{}", i) : p.name;
    d.position = p.position;
    d.areaCenter = p.area.center;
    d.areaSize = p.area.size;
    d.xLimitSaveZone = L.sleepingBosses.notBelowZ;
    d.wakeRadius = L.sleepingBosses.tuning.detectRange;
    d.wakeGrace = L.sleepingBosses.wakeGrace;
    EnemyBuilder::BuildSleepingBoss(d, &data->tuning, sleepers->transform());
  }

  Engine::GameObject* wanderers = Engine::GameObject::Create("CoilWanderers", root->transform());
  for (const CoilWandererPlace& w : L.coilWanderers)
    EnemyBuilder::BuildCoilWanderer({.position = w.position, .typeCoil = w.coil}, road, &data->names,
                                    wanderers->transform());
}

}  // namespace SceneBuild
