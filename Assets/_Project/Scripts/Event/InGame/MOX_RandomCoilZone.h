#pragma once
// MOX_RandomCoilZone — the coil-gift circle. It offers one coil (a gear item of the gear shop from
// gear index MOX_GearShopController::kFirstCoil on) that the player does not own yet, for the
// item's advertisement price: standing in the circle for its delay ring (zone type GiftCoil, the
// dispatcher's registry id), or tapping its sign, asks for one rewarded advertisement; when the
// watched count reaches the need, the shop gives the coil as if bought. The offer changes every
// `timeReduce` seconds and right after a coil is taken; the count of an offer is not stored. When
// the player owns every coil the circle hides itself.
#include <cstdint>
#include <vector>

#include "Data/MOX_ListGearData.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"
#include "Engine/Core/Routine.h"

class MOX_GearShopController;
class MOX_Interactive;
namespace Engine::UI {
class WorldText;
}

class MOX_RandomCoilZone : public Engine::Component {
 public:
  int32_t idListener = -1;
  std::vector<Engine::GameObject*> objectSpawns;  // scene: one display per coil (gear index − kFirstCoil)
  MOX_Interactive* interactive = nullptr;         // scene: the tap sign
  Engine::UI::WorldText* interactiveText = nullptr;
  Engine::UI::WorldText* nameCoil = nullptr;
  Engine::UI::WorldText* functionText = nullptr;
  Engine::UI::WorldText* timeReduceText = nullptr;
  float timeDelayLoading = 1.f;  // entry 16
  int32_t timeReduce = 120;      // entry 22
  MOX_ListGearData listGearData;  // entry 6, else the shop's table
  Engine::GameObject* objectCur = nullptr;
  int32_t idItemCur = -1;
  bool isContact = false;
  int32_t numAdCur = 0;
  int32_t numAdNeed = 0;
  MOX_GearShopController* gearShopController = nullptr;  // scene
  int32_t timeLeft = 0;       // seconds the countdown shows now
  int32_t interactCount = 0;  // interactions asked for (completed rings and taps)

  /// One rewarded advertisement towards the offer.
  void ActionInteract();
  /// Chooses the next offer; false (and nothing shown) when every coil is owned.
  bool SetRandomCoil();
  /// Gives the offered coil and starts a new cycle at once.
  void GetCoil();

 protected:
  void Start() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;

 private:
  Engine::Routine IEStart();
  Engine::Routine IECycle();
  Engine::Routine IEReduceTime(int32_t time);
  void StartCycle();
  void ShowCount();
  const MOX_GearData* Offer() const;
  Engine::RoutineHandle cycle_, countdown_;
  // Listed while it exists, hidden or not (the dump reads it).
  Engine::Registry<MOX_RandomCoilZone>::Entry registered_{this, Engine::Listing::Attached};
};
