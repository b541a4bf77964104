#pragma once
// MOX_PriorityManager — the fold-out side panel of the HUD. Its main entry shows the player's luck
// as a percentage and, in a sub-frame, the chance of each of the five lowest brainrot rarities that
// this luck gives; a dot marks news the player has not opened yet. Further entries show the speed
// bonus split into its sources (rebirths and the booster), a day timer and a door timer.
//
// The toggle slides the entries in from their closed positions while the content fades in (and
// back out), over tweensDuration; a toggle press during that animation does nothing. The game
// feeds the luck (UpdateLucky, from the player controller); the speed, day and door entries have
// their operations but nothing in the game feeds them yet.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Tween/Tween.h"
#include "GamePlay/MOX_Singleton.h"

namespace Engine::UI {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace Engine::UI

class MOX_PriorityManager : public MOX_Singleton<MOX_PriorityManager> {
 public:
  static constexpr float COMMOM_RATIO = 0.625f;
  static constexpr float RARE_RATIO = 0.5f;
  static constexpr float EPIC_RATIO = 0.35f;
  static constexpr int kBands = 5;

  /// An entry that slides, with where it stands when the panel is open and when it is closed.
  struct SlidingRect {
    Engine::UI::RectTransform* rect = nullptr;
    glm::vec2 open{0.f};
    glm::vec2 closed{0.f};
  };

  // ---- fields, in declaration order --------------------------------------------------------------
  Engine::UI::Button* priorityButton = nullptr;
  std::array<std::string, 2> prioritySprites{"priority_closed", "priority_open"};
  Engine::UI::Image* priorityImage = nullptr;
  std::vector<SlidingRect> priorityRect;  // scene: the entries that slide
  float tweensDuration = 0.5f;
  std::array<Engine::GameObject*, 3> iconsNoti{};  // news dots: [0] any, [1] luck, [2] speed
  Engine::UI::CanvasGroup* canvasGroup = nullptr;
  Engine::UI::Text* luckyText = nullptr;
  Engine::UI::Text* speedText = nullptr;
  Engine::UI::Text* dayText = nullptr;
  Engine::UI::Text* lockDoorText = nullptr;
  bool isOpen = false;
  bool isTweening = false;
  Engine::Tween prioritySequence;
  bool isHaveNotiLucky = false;
  bool isHaveNotiSpeedUp = false;
  float speedUpCur = 0.f;
  Engine::UI::Button* luckyBtn = nullptr;
  Engine::UI::RectTransform* arrowLuckyImage = nullptr;
  Engine::UI::RectTransform* frameLucky = nullptr;
  std::array<Engine::UI::Text*, kBands> threshholdLuckyText{};
  std::array<float, kBands + 1> threshholdLuckyCur{};
  std::array<float, kBands + 1> threshholdLuckyNew{};
  float luckyCur = -1.f;
  bool isOpenLuckyFrame = false;
  Engine::UI::Button* upSpeedBtn = nullptr;
  Engine::UI::RectTransform* arrowUpSpeedImage = nullptr;
  Engine::UI::RectTransform* frameUpSpeed = nullptr;
  std::array<Engine::GameObject*, 2> speedUpTypePrioritys{};  // speed sources: [0] rebirth, [1] booster
  std::array<Engine::UI::Text*, 2> speedUpTypeText{};
  float upSpeedBoosterCur = 0.f;
  bool isOpenUpSpeedFrame = false;
  bool canShowUpSpeedFrame = true;
  Engine::UI::RectTransform* dayTimeRect = nullptr;
  std::array<glm::vec2, 2> anchorPosDayTime{};  // open, closed
  Engine::UI::RectTransform* lockDoorRect = nullptr;
  std::array<glm::vec2, 2> anchorPosLockDoor{};  // open, closed
  Engine::UI::CanvasGroup* lockDoorCanvasGroup = nullptr;

  // ---- operations -------------------------------------------------------------------------------
  void UpdateLucky(float lucky);
  void UpdateSpeed(float speedUp, float upSpeedBooster);
  void SetDayText(int32_t dayTime);
  void SetTimeDoor(int32_t time);
  float UpSpeedBoosterCur() const { return upSpeedBoosterCur; }
  void SetUpSpeedBoosterCur(float value);
  bool IsHaveNotiLucky() const { return isHaveNotiLucky; }
  void SetIsHaveNotiLucky(bool value);
  bool IsHaveNotiSpeedUp() const { return isHaveNotiSpeedUp; }
  void SetIsHaveNotiSpeedUp(bool value);

  void OnClickButtonPriority();
  void OnClickLuckyBtn();
  void OnClickUpSpeedBtn();
  void OpenContentPriority();
  void CloseContentPriority();
  void ShowChangeLucky(int32_t idx, float change) {}

  /// The band boundaries t0..t5 that `luck` (clamped to [0, 1]) gives, in 32-bit floats.
  static std::array<float, kBands + 1> Thresholds(float luck);
  /// A band's percentage text: round(1000 × width) / 10, halves to even, then "%".
  static std::string BandText(float width);
  /// The float comparison the panel uses to skip unchanged values.
  static bool Approximately(float a, float b);

 protected:
  void Start() override;

 private:
  void RefreshDots();
  void RefreshSpeedDetail();
  void Fold(bool open);
  void SetDetail(Engine::UI::RectTransform* arrow, Engine::UI::RectTransform* frame, bool open, bool animate);
  void CloseLuckyFrameAtOnce();
  void CloseUpSpeedFrameAtOnce();
};
