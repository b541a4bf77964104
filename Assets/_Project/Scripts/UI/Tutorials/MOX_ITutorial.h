#pragma once
// MOX_ITutorial — base of every tutorial step. A step is showing while its object is active:
// enabling the object runs OnShowTut. The base reaction shows the highlight overlay and the
// step's target, lights the target (HighLightImage::SetTarget) and darkens the overlay (black at
// 0.7 alpha, or clear when isBlackBackground is false). CompleteTutorials marks the step done in
// the manager; NextTutorials (the hand-over to the next step) does nothing here. A step completes
// once per showing: from its completion until it shows again it no longer counts as showing, so a
// second touch during the hand-over to the next step passes nothing more.
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

class HighLightImage;
class MOX_PlayerProcessing;
namespace Engine::UI {
class Image;
}

class MOX_ITutorial : public Engine::Component {
 public:
  HighLightImage* highLight = nullptr;          // scene: the shared overlay
  Engine::UI::Image* hightLightImage = nullptr;  // scene: the overlay's image
  Engine::GameObject* targetUI = nullptr;       // scene: what the overlay lights
  float timeDelayNextTut = 1.5f;
  bool isBlackBackground = true;

  /// The reaction when the step's object is enabled.
  virtual void OnShowTut();
  /// Marks this step done in the tutorial manager (once per showing).
  virtual void CompleteTutorials();
  /// Completed since it was last shown.
  bool IsCompleted() const { return isCompleted_; }
  virtual void NextTutorials() {}

  /// The overlay's colour while a step shows.
  static constexpr float kOverlayAlpha = 0.7f;

 protected:
  void OnEnable() override {
    isCompleted_ = false;
    handingOver_ = false;
    OnShowTut();
  }
  /// The base reaction (see the header comment).
  void ShowHighLight();
  /// Hides the overlay and forgets its target.
  void HideHighLight();
  /// Marks the step completed for this showing; false when it already was.
  bool MarkCompleted();
  /// MarkCompleted and, the first time, the manager's SetCompleteTutPass; false when already done.
  bool CompleteOnce();

  // ---- the control steps' pieces ----
  /// Lays targetUI over a screen rectangle (x0, y0, x1, y1 in pixels): its centre and its size.
  void PlaceTargetOver(const glm::vec4& screenRect);
  /// Lays targetUI over `control` (as PlaceTargetOver) and gives it the control's sprite, so the
  /// decoy looks like the control.
  void PlaceTargetOverControl(const Engine::GameObject* control);
  /// The screen rectangle of an object's rectangle as (x0, y0, x1, y1); zero without one.
  static glm::vec4 ScreenRectOf(const Engine::GameObject* g);
  /// Moves the hint icons under the highlight object and shows them (each keeps its place on screen).
  void IconsUnderHighLight(const std::vector<Engine::Transform*>& icons);
  /// Moves the hint icons back under targetUI and hides them.
  void IconsBack(const std::vector<Engine::Transform*>& icons);
  /// The control steps' hand-over: with `next`, after timeDelayNextTut it shows and this step
  /// hides; without one this step hides at once. Once per showing.
  void HandOver(Engine::GameObject* next);

  // ---- the world-guide steps' pieces ----
  /// Points the player's guide arrow at `target`.
  static void PointArrow(MOX_PlayerProcessing* player, const glm::vec3& target);
  static void ArrowOff(MOX_PlayerProcessing* player);
  /// The wait routine: one frame, until the step completed (its arrow then off), `textToHide`
  /// hidden, timeDelayNextTut, `next` shown, this step hidden.
  Engine::Routine IeWaitArrow(Engine::GameObject* next, Engine::GameObject* textToHide = nullptr);
  /// Shows or hides an object (null: nothing).
  static void Show(Engine::GameObject* g, bool show);

 private:
  Engine::Routine IeHandOver(Engine::GameObject* next);
  bool isCompleted_ = false;
  bool handingOver_ = false;
};
