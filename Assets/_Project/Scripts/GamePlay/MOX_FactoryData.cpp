/*
 * Draws a random base from the scene's list and answers where to teleport in, with the origin as
 * the answer when no point can be had.
 */
#include "GamePlay/MOX_FactoryData.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "GamePlay/MOX_BaseManager.h"

MOX_FactoryData* MOX_FactoryData::Ins = nullptr;

void MOX_FactoryData::Awake() { Ins = this; }

void MOX_FactoryData::OnDestroy() {
  // Another instance may have set Ins in its own Awake; clearing only our own pointer leaves that
  // one reachable.
  if (Ins == this) Ins = nullptr;
}

glm::vec3 MOX_FactoryData::GetRandomPosInit() const {
  if (listFactorys.empty()) {
    Engine::Log::Error("MOX_FactoryData: no base in listFactorys; teleport point is the origin");
    return glm::vec3(0.f);
  }
  int32_t index = Engine::Random::Index(static_cast<int32_t>(listFactorys.size()));
  const MOX_BaseManager* base = listFactorys[static_cast<size_t>(index)];
  if (!base || !base->posTeleToBase) {
    Engine::Log::Errorf("MOX_FactoryData: base {} has no teleport point; teleport point is the origin", index);
    return glm::vec3(0.f);
  }
  return base->posTeleToBase->position();
}
