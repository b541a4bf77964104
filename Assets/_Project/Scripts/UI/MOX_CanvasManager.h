#pragma once
// MOX_CanvasManager — the game scene's HUD hub (scene singleton): the wallet display (`moneyUI`),
// the loading overlay the map hides when it is ready (`Loading`), the zone loading ring
// (`delayEffectInZone`), the reward-failed and disk-full notices (ShowRwFail, ShowDiskFull), and
// the popup queue.
//
// The popup queue: at most one popup on screen, the rest wait first in, first out. The head of
// `queuePopup` is the popup on screen (or about to be); `isProcessing` is set from the moment the
// head is started until it closes. A popup opened with interrupt goes to the front and the one on
// screen closes at once and waits behind it. When more than one popup waits, the next one opens
// 0.5 s (game time) after the previous one closed; a lone popup opens at once.
#include <deque>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Storage/PrefStore.h"
#include "GamePlay/MOX_Singleton.h"

class MOX_MoneyUI;
class MOX_DelayEffectInZone;
class MOX_IPopup;
class MOX_RevivePopup;
namespace Engine::UI {
class Image;
}

class MOX_CanvasManager : public MOX_Singleton<MOX_CanvasManager> {
 public:
  MOX_MoneyUI* moneyUI = nullptr;                      // scene: the wallet display
  Engine::GameObject* showRWFailGO = nullptr;          // scene: the reward-failed notice
  Engine::GameObject* diskFullGO = nullptr;            // scene: the notice that the disk is full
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

  std::deque<Engine::Weak<MOX_IPopup>> queuePopup;  // the popup queue; the head is on screen
  bool isProcessing = false;                        // the head has been started and not yet closed

  /// Queues `popup` (ignored when it is queued already). With interrupt it goes to the front and
  /// the popup on screen closes at once, staying queued behind it.
  void EnqueuePopup(MOX_IPopup* popup, bool isInterrupt = false);
  /// Starts the head unless one is being shown.
  void TryShowNextPopup();
  /// Takes `popup` out of the queue (every occurrence) and shows the next one.
  void DequeuePopup(MOX_IPopup* popup);
  /// The popup is in the queue.
  bool IsQueued(const MOX_IPopup* popup) const;
  /// The popup on screen or about to be (the head), or null.
  MOX_IPopup* HeadPopup() const;

  /// Shows the reward-failed notice: grow over 0.5 s, stay 3 s, shrink over 0.5 s. A call while the
  /// notice plays is ignored.
  void ShowRwFail();
  /// True while the reward-failed notice plays.
  bool IsShowingRwFail() const { return isShowRwFail; }
  /// Shows the disk-full notice the same way, staying 6 s.
  void ShowDiskFull();
  bool IsShowingDiskFull() const { return isShowDiskFull; }
  /// The save store's SpaceChanged hook (added by the boot): a save that met a full disk went
  /// through on the store's reserve, so the HUD in the loaded scenes shows the disk-full notice.
  static void OnStoreSpace(Engine::PrefStore::Space space);

 protected:
  // Deactivating the HUD ends the notices' routines and a pending delayed open.
  void OnDisable() override {
    isShowRwFail = isShowDiskFull = false;
    isProcessing = false;
  }

 private:
  Engine::Routine IePopNotice(Engine::GameObject* notice, double seconds, bool* showing);
  Engine::Routine Ie_DelayShowNextPopup(Engine::Weak<MOX_IPopup> nextPopup);
  void DropDeadPopups();
  bool isShowRwFail = false;
  bool isShowDiskFull = false;
};
