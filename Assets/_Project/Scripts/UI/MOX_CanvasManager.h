#pragma once
// MOX_CanvasManager — the game scene's HUD hub (scene singleton). For now it holds what the world
// needs: the wallet display (`moneyUI`), the loading overlay the map hides when it is ready
// (`Loading`), the zone loading ring (`delayEffectInZone`) and the reward-failed notice (ShowRwFail).
// Popups, boosters and the camera switch join it with the HUD.
#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "GamePlay/MOX_Singleton.h"

class MOX_MoneyUI;
class MOX_DelayEffectInZone;
class MOX_RevivePopup;
namespace Engine::UI {
class Image;
}

class MOX_CanvasManager : public MOX_Singleton<MOX_CanvasManager> {
 public:
  MOX_MoneyUI* moneyUI = nullptr;                      // scene: the wallet display
  Engine::GameObject* showRWFailGO = nullptr;          // scene: the reward-failed notice
  Engine::GameObject* Loading = nullptr;               // scene: the game scene's loading overlay
  MOX_DelayEffectInZone* delayEffectInZone = nullptr;  // scene: the zone loading ring
  MOX_RevivePopup* revivePopup = nullptr;              // scene: the revive offer after a death

  // The player's HUD buttons (shown and hidden by the player) and the hooks their presses raise.
  Engine::GameObject* jumpBtn = nullptr;
  Engine::GameObject* moveCarpetGroup = nullptr;
  Engine::GameObject* dropBtn = nullptr;
  Engine::GameObject* attackBtn = nullptr;
  Engine::UI::Image* attackReduceFill = nullptr;  // slap cool-down fill
  Engine::GameObject* teleBaseBtn = nullptr;
  Engine::GameObject* teleShopBtn = nullptr;
  Engine::GameObject* teleBaseAdBtn = nullptr;
  Engine::Event<> clickDropBtn, clickAttackBtn, clickTeleportBaseBtn, clickTeleportShopBtn, clickTeleportBaseAdBtn;
  /// The sleep-boss booster is running: head-room bosses drop their target and go back to their post.
  bool isUseBoosterSleepBoss = false;

  /// Shows the reward-failed notice: grow over 0.5 s, stay 3 s, shrink over 0.5 s. A call while the
  /// notice plays is ignored.
  void ShowRwFail();
  /// True while the reward-failed notice plays.
  bool IsShowingRwFail() const { return isShowRwFail; }

 protected:
  // Deactivating the HUD ends the notice's routine; the next call may show it again.
  void OnDisable() override { isShowRwFail = false; }

 private:
  Engine::Routine IeShowRwFail();
  bool isShowRwFail = false;
};
