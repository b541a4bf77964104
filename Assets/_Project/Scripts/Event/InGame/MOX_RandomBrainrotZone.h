#pragma once
// MOX_RandomBrainrotZone — a spawn circle (the gift circle of the map). It shows one high-rank
// brainrot at a time, large, with its name, its yield per second, a countdown and an advertisement
// counter. Each successful rewarded advertisement (the circle's sign, or standing in the circle
// until the delay ring runs out) counts one; when the count reaches the offer's need the brainrot
// goes into the inventory and a new one is drawn at once. Every `timeReduce` seconds the offer is
// replaced by a new draw even if nobody took it.
//
// Regular draws: a rank from epic to secret (each 1/4), then a brainrot of that rank. Once the
// celestial brainrots are switched on, a draw is celestial with chance `ratioSpawnCelestial` (a
// brainrot of any rank from the pooled celestial list), and right after the new-celestial popup
// closes the circle offers a celestial one. Nothing is stored: a restart draws afresh.
//
// Advertisements needed per rank index come from configuration entry 10. An offer that needs none
// shows "Get" and is given at the first interaction, without an advertisement; a rank the list does
// not cover is asked as one advertisement, with an error line. A rank without brainrots gives an
// error line and no offer until the next draw.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "Data/MOX_BrainrotData.h"
#include "Data/MOX_DataBrainrotByType.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

class MOX_Interactive;
namespace Engine::UI {
class WorldText;
}

class MOX_RandomBrainrotZone : public Engine::Component {
 public:
  // ---- fields; "scene" = laid out by the scene builder ------------------------------------------
  int32_t idListener = -1;                           // zone registry id; −1 until first entered
  Engine::Transform* posSpawnBrainrot = nullptr;     // scene
  Engine::Transform* posEffect = nullptr;            // scene
  MOX_Interactive* interactive = nullptr;            // scene: the circle's sign
  Engine::UI::WorldText* interactiveText = nullptr;  // scene: "({0}/{1})" or "Get"
  Engine::UI::WorldText* nameBrainrot = nullptr;     // scene
  Engine::UI::WorldText* productivityText = nullptr; // scene
  MOX_DataBrainrotByType dataBrainrotByType;
  MOX_DataBrainrotByType dataBrainrotCelestialByType;
  MOX_DataBrainrotByType::List dataTypeTemp;
  MOX_DataBrainrotByType::List dataCelestialTypeTemp;
  std::shared_ptr<MOX_BrainrotData> brainrotData;    // the offer (nullptr: none)
  Engine::GameObject* model = nullptr;
  Engine::GameObject* effect = nullptr;
  int32_t numAdNeed = 0;
  int32_t numAdCur = 0;
  std::vector<int32_t> dataAdStealBrainrot;          // advertisements per rank index (entry 10)
  Engine::UI::WorldText* timeReduceText = nullptr;   // scene
  int32_t timeReduce = 120;                          // seconds an offer stays (entry 22)
  bool isContact = false;
  float timeDelayLoading = 1.f;                      // ring delay (entry 16)
  int32_t idxRank = 0;
  bool isUseCelestial = false;
  float ratioSpawnCelestial = 0.1f;                  // entry 33
  /// Seconds the countdown shows now.
  int32_t timeLeft = 0;
  /// Offers drawn so far (each new offer, taken or timed out, counts one).
  int32_t offersDrawn = 0;

  static constexpr float kModelScale = 3.5f;
  static constexpr int32_t kFirstRank = 3;  // epic
  static constexpr int32_t kLastRank = 6;   // secret

  /// Both rank tables; celestial draws are switched on (the map controller's celestial switch).
  void UpdateDataBrainrotByType(const MOX_DataBrainrotByType& data, const MOX_DataBrainrotByType& dataCelestial);
  /// One rewarded advertisement toward the offer (the sign, and the dispatcher after the ring).
  void ActionInteract();
  /// Gives the offer to the player and starts a new cycle at once.
  void GetBrainrot();
  /// After the new-celestial popup has shown and closed, the next offer is celestial.
  void SetNewBrainrotCelestial();
  void Ie_DelatChangeNewBrainrot() { SetNewBrainrotCelestial(); }
  /// Returns model and effect to the pool.
  void ResetAll();
  /// Draws and shows a new offer (the first of a cycle may be forced celestial).
  void GetAndSetRandomDataBrainrot(bool isFirstCelestial = false);

  /// The player's body entered / left the circle (what the trigger callbacks do for it).
  void OnPlayerEnter();
  void OnPlayerExit();

 protected:
  void Start() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;

 private:
  Engine::Routine Ie_Start();
  Engine::Routine Ie_SpawnRandomBrainrotCircle(bool isFirstCelestial);
  Engine::Routine Ie_ReduceTime(int32_t time);
  Engine::Routine Ie_WaitCelestialPopup();
  void RestartCycle(bool isFirstCelestial);
  void StopCycle();
  void ShowTime(int32_t t);
  void ShowAdCount();
  int32_t AdsFor(int32_t rank);
  Engine::RoutineHandle cycle_;
  Engine::RoutineHandle countdown_;
  glm::vec3 modelScale_{1.f}, effectScale_{1.f};
  bool warnedAds_ = false;
};
