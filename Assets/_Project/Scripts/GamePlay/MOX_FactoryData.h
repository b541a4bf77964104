#pragma once
// MOX_FactoryData — the list of every base of the map (set in the scene) and a random teleport-in
// point among them. Publishes itself in Ins at creation.
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

class MOX_BaseManager;

class MOX_FactoryData : public Engine::Component {
 public:
  /// The live instance (set at creation, cleared when it is destroyed).
  static MOX_FactoryData* Ins;

  /// Every base of the map; the scene owns them.
  std::vector<MOX_BaseManager*> listFactorys;

  /// World position of posTeleToBase of a base drawn uniformly (Engine::Random) from
  /// listFactorys. An empty list, a missing base or a base without a teleport point gives an
  /// error line and the origin.
  glm::vec3 GetRandomPosInit() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};
