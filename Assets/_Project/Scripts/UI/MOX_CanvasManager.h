#pragma once
// MOX_CanvasManager — the game scene's HUD and the hub of its windows (scene singleton): the
// wallet display (`moneyUI`, lent to popups by HighLightMoneyUI), the loading overlay the map hides
// when it is ready (`Loading`), the zone loading ring (`delayEffectInZone`), every popup, the HUD
// buttons and the hooks their presses raise, the two advertisement boosters (sleeping bosses and
// the flying carpet) with their countdowns, the third/first-person camera switch, slow mode, the
// reward-failed and disk-full notices (ShowRwFail, ShowDiskFull), and the popup queue.
//
// The popup queue: at most one popup on screen, the rest wait first in, first out. The head of
// `queuePopup` is the popup on screen (or about to be); `isProcessing` is set from the moment the
// head is started until it closes. A popup opened with interrupt goes to the front and the one on
// screen closes at once and waits behind it. When more than one popup waits, the next one opens
// 0.5 s (game time) after the previous one closed; a lone popup opens at once.
//
// Button hooks: each click* event is raised by its button; the features that own the action
// subscribe (a hook without subscribers does nothing).
#include <array>
#include <deque>
#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Storage/PrefStore.h"
#include "GamePlay/MOX_Singleton.h"

class MOX_BreakTimePopup;
class MOX_ChangeThemeController;
class MOX_CollectionController;
class MOX_DailyRwPopup;
class MOX_DelayEffectInZone;
class MOX_GearShopController;
class MOX_GetNewBrainrotPopup;
class MOX_IPopup;
class MOX_MoneyUI;
class MOX_NewCelestialPopup;
class MOX_OfflineRWPopup;
class MOX_OnlineRwPopup;
class MOX_RateUs;
class MOX_RebirthController;
class MOX_RevivePopup;
class MOX_SellBrainrotController;
class MOX_Setting;
class MOX_UpSpeedPopup;
class MOX_Warning;
namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI

class MOX_CanvasManager : public MOX_Singleton<MOX_CanvasManager> {
 public:
  // ---- the popups (scene) -----------------------------------------------------------------------
  MOX_BreakTimePopup* breakTimePopup = nullptr;
  MOX_CollectionController* collectionPopup = nullptr;
  MOX_GearShopController* gearShopPopup = nullptr;
  MOX_GetNewBrainrotPopup* getNewBrainrotPopup = nullptr;
  MOX_OfflineRWPopup* offlineRWPopup = nullptr;
  MOX_RateUs* rateUsPopup = nullptr;
  MOX_RebirthController* rebirthPopup = nullptr;
  MOX_RevivePopup* revivePopup = nullptr;  // the revive offer after a death
  MOX_SellBrainrotController* sellBrainrotPopup = nullptr;
  MOX_Setting* settingPopup = nullptr;
  MOX_UpSpeedPopup* upSpeedPopup = nullptr;
  MOX_Warning* warningPopup = nullptr;
  MOX_OnlineRwPopup* onlineRwPopup = nullptr;
  MOX_DailyRwPopup* dailyRwPopup = nullptr;
  MOX_NewCelestialPopup* newCelestialPopup = nullptr;
  MOX_ChangeThemeController* changeThemePopup = nullptr;

  std::deque<Engine::Weak<MOX_IPopup>> queuePopup;  // the popup queue; the head is on screen
  bool isProcessing = false;                        // the head has been started and not yet closed

  // ---- the two advertisement boosters -------------------------------------------------------------
  Engine::UI::Button* SleepBossBtn = nullptr;
  /// The sleep-boss booster is running: head-room bosses drop their target and go back to their post.
  bool isUseBoosterSleepBoss = false;
  Engine::UI::Text* timeCountDownText = nullptr;
  float timeCountDownSleepBoss = 30.f;  // seconds; configuration entry 18 once fetched
  Engine::GameObject* imageBlack = nullptr;  // dark cover over the button while it runs
  Engine::UI::Button* CarpetBtn = nullptr;
  Engine::UI::Text* timeCountdownCarpetText = nullptr;
  Engine::GameObject* imageCarpetBlack = nullptr;
  float timeCountdownCarpet = 30.f;  // seconds; configuration entry 19 once fetched

  // ---- the player's buttons (shown and hidden by the player) --------------------------------------
  Engine::GameObject* jumpBtn = nullptr;
  Engine::GameObject* moveCarpetUpBtn = nullptr;
  Engine::GameObject* moveCarpetDownBtn = nullptr;
  Engine::GameObject* moveCarpetGroup = nullptr;
  Engine::GameObject* dropBtn = nullptr;
  Engine::GameObject* attackBtn = nullptr;
  Engine::UI::Image* attackReduceFill = nullptr;  // slap cool-down fill
  Engine::GameObject* settingBtn = nullptr;
  Engine::GameObject* colectionBtn = nullptr;
  Engine::GameObject* rebirthBtn = nullptr;
  Engine::GameObject* iconNotiRebirth = nullptr;  // rebirth badge
  Engine::GameObject* tutRebirth = nullptr;       // rebirth hint
  MOX_MoneyUI* moneyUI = nullptr;                 // the wallet display
  Engine::GameObject* teleBaseBtn = nullptr;
  Engine::GameObject* teleShopBtn = nullptr;
  Engine::GameObject* teleBaseAdBtn = nullptr;
  Engine::GameObject* btnSwitchCam = nullptr;
  Engine::GameObject* slowModeBtn = nullptr;
  Engine::UI::Image* slowModeImage = nullptr;
  std::array<std::string, 2> slowModeSprites{"SlowModeOff", "SlowModeOn"};  // off, on
  Engine::GameObject* upgradeSpeedBtn = nullptr;
  Engine::GameObject* onlineRwBtn = nullptr;
  Engine::Event<> clickDropBtn, clickAttackBtn, clickSettingBtn, clickColectionBtn, clickRebirthBtn,
      clickTeleportBaseBtn, clickTeleportShopBtn, clickTeleportBaseAdBtn, clickUpgradeSpeedBtn, clickOnlineRwBtn;

  Engine::GameObject* showRWFailGO = nullptr;          // the reward-failed notice
  Engine::GameObject* diskFullGO = nullptr;            // the notice that the disk is full
  Engine::GameObject* Loading = nullptr;               // the game scene's loading overlay
  MOX_DelayEffectInZone* delayEffectInZone = nullptr;  // the zone loading ring
  bool isSlowMode = false;
  Engine::Transform* firstParentMoneyUI = nullptr;     // the wallet display's own parent
  int firstSiblingIndexMoneyUI = 0;                     // and its place there (drawn before the windows)

  // ---- the popup queue ------------------------------------------------------------------------------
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
  /// The popup that is fully open, or null.
  MOX_IPopup* ShownPopup() const;

  // ---- boosters, camera, slow mode, wallet ------------------------------------------------------------
  /// The sleep-boss booster: with isAd a rewarded video ("Click_Sleep_Boss") pays for it.
  void ClickBoosterSleepBoss(bool isAd);
  /// The carpet booster: a rewarded video ("Click_Carpet") pays for it unless ads are off.
  void ClickBoosterCarpet();
  /// Seconds left on the boosters' countdowns (0 when not running).
  int SleepBossSecondsLeft() const { return sleepBossLeft_; }
  int CarpetSecondsLeft() const { return carpetLeft_; }
  /// Switches the stored camera choice and applies it.
  void OnClickChangeCam();
  /// Tells the loading ring, the player camera and the player controller the view.
  void ChangeCamTPS_FPS(bool isTPS);
  bool IsSlowMode() const { return isSlowMode; }
  /// Sets slow mode and shows its sprite.
  void IsSlowMode(bool value);
  /// Inverts slow mode, stores it and tells the player's movement.
  void ClickSlowModeBth();
  /// Moves the wallet display under `newParent` (a popup's blocker), so it stays visible above it.
  void HighLightMoneyUI(Engine::Transform* newParent);
  /// Puts the wallet display back under its own parent, in its own place there.
  void ResetMoneyUIParent();

  /// The back button (Escape on the desktop): closes the confirmation dialog or the popup on
  /// screen and answers true; false when nothing closed (the revive offer waits for its answer).
  bool OnBack();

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
  void Start() override;
  // Deactivating the HUD ends the notices' routines, the countdowns and a pending delayed open.
  void OnDisable() override;

 private:
  Engine::Routine IePopNotice(Engine::GameObject* notice, double seconds, bool* showing);
  Engine::Routine Ie_DelayShowNextPopup(Engine::Weak<MOX_IPopup> nextPopup);
  Engine::Routine Ie_ChangeCam();
  Engine::Routine IeSleepBossCountdown();
  Engine::Routine IeCarpetCountdown();
  /// A booster's countdown: the button off and covered, the whole seconds shown ("30s" … "1s"),
  /// then all put back.
  Engine::Routine IeBoosterCountdown(Engine::UI::Button* button, Engine::UI::Text* text, Engine::GameObject* cover,
                                     float seconds, int* left);
  void DropDeadPopups();
  static bool AdsOn();
  bool isShowRwFail = false;
  bool isShowDiskFull = false;
  int sleepBossLeft_ = 0;
  int carpetLeft_ = 0;
  bool carpetRunning_ = false;
};
