#pragma once
// MOX_LuckyBlockZone — a lucky-block stand: it rolls a random brainrot for the player. Each stand
// has its own rank weights (shown on seven labels) and its own advertisement price, both given by
// the map controller. The player watches that many rewarded advertisements (none for a free stand)
// through the stand's sign or by standing in it until the delay ring runs out; the stand then spins
// 30 quick brainrot pictures, reveals the result and puts it into the inventory.
//
// The roll: one uniform value in [0, 1] picks the rank by the weights (walked from the rarest
// rank down, each weight a percentage), then a uniform brainrot of that rank; every draw comes
// from the game's seeded random source, so a seed replays the roll. A rank without brainrots takes
// the nearest lower rank that has some (then the nearest higher), with an error line. A weight text
// with fewer than seven weights counts the missing ranks as 0, with an error line. While a roll
// runs the stand takes no interaction and starts no ring. A failed advertisement changes nothing;
// the advertisement count lives only for the scene.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Data/MOX_BrainrotData.h"
#include "Data/MOX_DataBrainrotByType.h"
#include "Data/MOX_ListDataBrainrot.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/RZEventListener.h"

class MOX_Interactive;
namespace Engine::UI {
class WorldText;
}

class MOX_LuckyBlockZone : public Engine::Component, public RZEventListener<MOX_InGameEvent> {
 public:
  static constexpr int32_t kRanks = 7;
  static constexpr int32_t kSpinSteps = 30;

  // ---- fields; "scene" = laid out by the scene builder ------------------------------------------
  int32_t id = -1;                                   // index given by the map; also the listener id
  MOX_ListDataBrainrot listDataBrainrotCanUse;       // spin pictures (from the map at the first roll)
  MOX_DataBrainrotByType dataBrainrotCanUseByType;   // results by rank (from the map)
  Engine::Transform* PosBrainrot = nullptr;          // scene: where the models spin
  std::array<Engine::UI::WorldText*, kRanks> ratioText{};  // scene: the weight labels, ranks 0..6
  bool isContact = false;
  bool isRolling = false;
  std::vector<int32_t> ratioLuckyBlock{50, 25, 10, 7, 5, 2, 1};  // percent per rank index
  float timeDelay = 0.5f;                            // ring delay (entry 16)
  int32_t numAdNeed = 0;                             // advertisements per roll; 0 free
  int32_t numAdCur = 0;
  MOX_Interactive* adInteractive = nullptr;          // scene: the stand's sign
  Engine::UI::WorldText* adInteractText = nullptr;   // scene: "Open" or the counter
  bool isOpenFree = false;
  Engine::GameObject* adIcon = nullptr;              // scene: shown when advertisements are needed
  std::vector<Engine::GameObject*> objectOnOffSpin;  // scene: hidden while rolling
  bool isSetUp = false;                              // the map controller has set the stand up
  /// The last roll's rank and result (nullptr before the first).
  int32_t lastRank = -1;
  std::shared_ptr<MOX_BrainrotData> lastResult;
  int32_t rolls = 0;  // rolls given out

  /// Set-up by the map controller: index, weight text ("50|25|..."), advertisements per roll.
  void SetRatioLuckyBlock(int32_t id, const std::string& ratioStr, int32_t numAdNeed);
  /// The interaction (the sign, and the stand's In-event after the ring).
  void ClickShowAd();
  /// Rank index of a uniform value in [0, 1] by the weights.
  int32_t GetRankByRatio(float randomValue) const;
  /// A uniform pick in the list of `rank` (1 uncommon .. 6 secret, 7 gold, anything else common);
  /// nullptr when the list is empty.
  static std::shared_ptr<MOX_BrainrotData> GetRandomData(const MOX_DataBrainrotByType& data, int32_t rank);
  void OnRZEvent(const MOX_InGameEvent& e) override;

  /// The player's body entered / left the stand (what the trigger callbacks do for it).
  void OnPlayerEnter();
  void OnPlayerExit();

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;

 private:
  struct Shown {
    Engine::GameObject* model;
    glm::vec3 scale;
  };
  Engine::Routine Ie_StartRollLuckyBlock();
  void StartRoll();
  void ShowCounter();
  void ShowRatios();
  void ShowDecorations(bool on);
  Engine::GameObject* TakeModel(int32_t idBrainrot, glm::vec3& scale);
  void Release(Engine::GameObject* model);
  std::vector<Shown> shown_;
  bool revealed_ = false;
};
