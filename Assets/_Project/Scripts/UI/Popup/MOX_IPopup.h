#pragma once
// MOX_IPopup — the base of every modal window. A popup never shows itself: OpenPopup hands it to
// the HUD's queue (MOX_CanvasManager), which shows one popup at a time, first in first out, and
// calls OpenPopupQueue when this one reaches the head. Opening scales the frame up from
// `startLocalScale` and fades it in (both over `duration`, out-bounce, on unscaled time so it plays
// while the game is paused); closing plays the reverse and then leaves the queue. `bgBlock`, the
// dark full-screen blocker, shows with the popup when it was opened with isBlockUI.
//
// The component sits on an object that stays active; `framePopup` (the window) and `bgBlock` are
// switched on and off. Derived popups override OpenPopup/ClosePopup to add their own steps and
// call these.
#include <functional>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

namespace Engine::UI {
class Button;
class CanvasGroup;
class RectTransform;
}  // namespace Engine::UI

class MOX_CanvasManager;

class MOX_IPopup : public Engine::Component {
 public:
  Engine::UI::RectTransform* framePopup = nullptr;  // scene: the window, animated and switched on and off
  glm::vec3 startLocalScale{0.3f, 0.3f, 0.3f};      // scale (and, by x, opacity) at the start of opening
  glm::vec3 endLocalScale{1.f, 1.f, 1.f};
  float duration = 0.5f;                            // seconds of the open and close animations
  Engine::UI::CanvasGroup* canvasGroup = nullptr;   // found or added on the frame at the first open
  Engine::GameObject* bgBlock = nullptr;            // scene: full-screen blocker behind the popup
  bool isShow = false;                              // fully open
  bool isOffAd = true;                              // runs without advertisements (the ad manager's ads-off mode)
  bool isUseMrecSetting = false;                    // a medium rectangle accompanies this popup in this run
  bool isShowMrecPopup = false;                     // scene: designed to sit beside a medium rectangle
  bool isBlockUI = false;                           // the blocker shows with this popup
  std::function<void()> completeAction;             // run when the open animation ends
  Engine::UI::Button* closeButton = nullptr;        // scene: the window's close button (null: none)

  /// Asks the queue to show this popup; ignored while it is open. With isShowInterrupt it jumps
  /// the queue and suspends the popup on screen.
  virtual void OpenPopup(bool isBlockUI = false, bool isShowInterrupt = false, std::function<void()> completeAction = {});
  /// Animated close, then the queue moves on. A popup still waiting in the queue or animating in
  /// is withdrawn at once; a closed one ignores it.
  virtual void ClosePopup();
  /// Instant close used when another popup interrupts (also while the frame is still opening or
  /// closing); the popup stays queued.
  void CloseImmediately();
  /// Called by the queue: plays the open animation with the stored isBlockUI and completeAction.
  void OpenPopupQueue();
  /// The open animation itself.
  void ActionOpenPopup(bool isBlockUI, std::function<void()> completeAction);
  /// Lays the frame out beside a medium rectangle (the right 60 % of the screen) or full screen.
  void CheckAdAndMREC();

  /// True from the request until the popup has closed (queued, opening, open or closing).
  bool IsInQueue() const;
  /// The frame is on screen (opening, open or closing).
  bool IsFrameShown() const;
  /// The close animation is running.
  bool IsClosing() const { return closing_; }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void EnsureGroup();
  void StopAnimations();
  void HideMrec();

  bool closing_ = false;
  bool walletLifted_ = false;  // the wallet was over this window's cover when another window pushed in
  Engine::Weak<MOX_CanvasManager> queue_;  // the HUD whose queue this popup was handed to
};
