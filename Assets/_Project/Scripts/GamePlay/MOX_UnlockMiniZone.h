#pragma once
// MOX_UnlockMiniZone — the lock in front of one closed head. Two ways to open it: pay the money
// price (the pay sign), or watch the required number of rewarded advertisements (the advertisement
// sign, or standing in the lock's volume until the delay ring runs out: one advertisement per
// ring). Opening shows the head's teleport, hides the barrier in the entrance and the lock itself,
// gives the entrance surface its open look, and has the map controller store the head as open.
// The map controller sets every lock up at start (index, price, advertisements, stored state).
//
// Not enough money: the red notice "钱不够" for 3 s, nothing else changes. A failed advertisement:
// the reward-failed notice, the count stays. The advertisement count is not stored.
#include <array>
#include <cstdint>
#include <memory>

#include "Engine/Core/Object.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/RZEventListener.h"

class MOX_Interactive;
class MOX_TeleportZone;
namespace Engine {
class MeshRenderer;
namespace UI {
class Material;
class WorldText;
}  // namespace UI
}  // namespace Engine

class MOX_UnlockMiniZone : public Engine::Component, public RZEventListener<MOX_InGameEvent> {
 public:
  // ---- fields; "scene" = laid out by the scene builder ------------------------------------------
  int32_t id = -1;                                  // the head's index; also the listener id
  MOX_TeleportZone* teleportZone = nullptr;         // scene: the teleport into the head (may be none)
  Engine::GameObject* objRotate = nullptr;          // scene: decoration
  MOX_Interactive* unlockInteractive = nullptr;     // scene: the pay sign
  MOX_Interactive* unlockAdInteractive = nullptr;   // scene: the advertisement sign
  Engine::UI::WorldText* moneyRequireText = nullptr;  // scene
  Engine::UI::WorldText* adRequireText = nullptr;     // scene
  Engine::GameObject* lockEnterObject = nullptr;    // scene: the barrier in the entrance
  Engine::MeshRenderer* enterZoneMesh = nullptr;    // scene: the entrance surface
  std::array<std::shared_ptr<Engine::UI::Material>, 2> enterZoneMats;  // scene: 0 open, 1 closed
  std::array<Engine::GameObject*, 2> handTuts{};   // scene: pointing hands (may be none)
  int64_t moneyRequireUnlock = 0;
  int32_t numAdNeed = 0;
  int32_t numAdCur = 0;
  bool isContact = false;
  float timeDelay = 0.5f;  // entry 16 once the configuration has answered
  bool isUnlock = false;   // the head is open

  /// Set-up by the map controller.
  void Setup(int32_t id, int64_t moneyRequire, int32_t numAdNeed, bool isUnlock);
  /// Applies the open or closed look.
  void SetUnlock(bool isUnlock);
  /// The pay sign.
  void ClickUnlock();
  /// The advertisement sign and the lock's In-event.
  void ClickUnlockAd();
  void OnRZEvent(const MOX_InGameEvent& e) override;

  /// The player's body entered / left the lock's volume (what the trigger callbacks do for it).
  void OnPlayerEnter();
  void OnPlayerExit();

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnDisable() override;
  void OnTriggerEnter(Engine::Collider* other) override;
  void OnTriggerExit(Engine::Collider* other) override;

 private:
  void Open();
  void ShowAdCount();
  /// The tutorial's unlock-head hint is showing (it leads the player to pay here).
  static bool IsShowingTutUnlockHead();
};
