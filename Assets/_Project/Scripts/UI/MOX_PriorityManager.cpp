/*
 * Turns luck, speed and timer values into texts and news dots, and animates the folding of the
 * panel and its two detail frames. UpdateLucky and UpdateSpeed drop a value that matches the
 * stored one, so a repeated feed does not light a dot again. The main button goes through
 * OpenContentPriority or CloseContentPriority to Fold, where isOpen takes the target state at once
 * and isTweening blocks another fold until the animation completes. Both detail frames are driven
 * by SetDetail, and a press on one button first shuts the other's frame, so at most one is open.
 * Widget pointers are tested before use, so the scene may leave them unset.
 */
#include "UI/MOX_PriorityManager.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "SupportChange/MOX_ConstName.h"
#include "SupportChange/MOX_SavePref.h"

namespace {
const glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
const glm::vec4 kRed{1.f, 0.f, 0.f, 1.f};

// Halves go to the even neighbour (the rounding mode in force is round-to-nearest).
float RoundEven(float v) { return std::nearbyint(v); }

// Whole percent with halves to even: 12.5 gives "12%", 13.5 gives "14%".
std::string Percent(float v) { return std::to_string(static_cast<int64_t>(RoundEven(v))) + "%"; }

void ShowTime(Engine::UI::Text* text, int32_t t) {
  if (!text) return;
  // The last 30 units are red: 31 is still white, 30 is not.
  text->SetColor(t > 30 ? kWhite : kRed);
  text->SetText(MOX_ConstName::ChangeIntToTime(t, true));
}
}  // namespace

// The tolerance is a millionth of the larger magnitude. The tiny floor matters when both values
// are 0: the comparison is strict, so without it 0 would not equal 0.
bool MOX_PriorityManager::Approximately(float a, float b) {
  return std::fabs(b - a) <
         std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.f);
}

// b is the share of the two lowest bands and shrinks from 0.8 to 0.3 as luck rises; the upper
// three split the rest. Luck 0 gives 0, 0.5, 0.8, 0.9, 0.97, 1, so the bands are 50, 30, 10, 7 and
// 3 %.
std::array<float, MOX_PriorityManager::kBands + 1> MOX_PriorityManager::Thresholds(float luck) {
  luck = std::fmin(std::fmax(luck, 0.f), 1.f);
  const float b = 0.8f - 0.5f * luck;
  const float rest = 1.f - b;
  return {0.f, b * COMMOM_RATIO, b, b + rest * RARE_RATIO, b + rest * (RARE_RATIO + EPIC_RATIO), 1.f};
}

// A width of 0.1234 becomes 123.4, then 123, then "12.3%"; a width of 0.5 gives "50%" with no
// trailing ".0".
std::string MOX_PriorityManager::BandText(float width) {
  const float tenths = RoundEven(1000.f * width) / 10.f;
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, tenths);  // shortest text that reads back
  return std::string(buf, res.ptr) + "%";
}

void MOX_PriorityManager::Start() {
  if (priorityButton) priorityButton->onClick.Add([this] { OnClickButtonPriority(); });
  if (luckyBtn) luckyBtn->onClick.Add([this] { OnClickLuckyBtn(); });
  if (upSpeedBtn) upSpeedBtn->onClick.Add([this] { OnClickUpSpeedBtn(); });
  // isOpen starts false, so the panel slides open by itself when the scene starts.
  OpenContentPriority();
  if (iconsNoti[0]) iconsNoti[0]->SetActive(false);
}

void MOX_PriorityManager::RefreshDots() {
  // Same order as iconsNoti: the first dot is lit while either of the others is.
  const bool flags[3] = {isHaveNotiLucky || isHaveNotiSpeedUp, isHaveNotiLucky, isHaveNotiSpeedUp};
  for (int i = 0; i < 3; ++i)
    if (iconsNoti[i]) iconsNoti[i]->SetActive(flags[i]);
}

void MOX_PriorityManager::SetIsHaveNotiLucky(bool value) {
  isHaveNotiLucky = value;
  RefreshDots();
}

void MOX_PriorityManager::SetIsHaveNotiSpeedUp(bool value) {
  isHaveNotiSpeedUp = value;
  RefreshDots();
}

void MOX_PriorityManager::UpdateLucky(float lucky) {
  // luckyCur starts at -1, outside the clamped range, so a first luck of 0 still fills the texts.
  if (Approximately(lucky, luckyCur)) return;
  SetIsHaveNotiLucky(true);
  luckyCur = std::fmin(std::fmax(lucky, 0.f), 1.f);
  if (luckyText) luckyText->SetText(Percent(100.f * luckyCur));
  threshholdLuckyNew = Thresholds(luckyCur);
  for (int k = 0; k <= kBands; ++k)
    if (!Approximately(threshholdLuckyCur[k], threshholdLuckyNew[k])) threshholdLuckyCur[k] = threshholdLuckyNew[k];
  for (int k = 0; k < kBands; ++k)
    if (threshholdLuckyText[k])
      threshholdLuckyText[k]->SetText(BandText(threshholdLuckyCur[k + 1] - threshholdLuckyCur[k]));
}

void MOX_PriorityManager::UpdateSpeed(float speedUp, float upSpeedBooster) {
  // A booster that changes while the speed stays the same is not picked up here;
  // SetUpSpeedBoosterCur is the way to show it.
  if (Approximately(speedUp, speedUpCur)) return;
  SetIsHaveNotiSpeedUp(speedUp > 1.f);
  if (speedText)
    speedText->SetText(std::to_string(static_cast<int64_t>(RoundEven(100.f * speedUp)) - 100) + "%");
  speedUpCur = speedUp;
  upSpeedBoosterCur = upSpeedBooster;
  RefreshSpeedDetail();
}

void MOX_PriorityManager::SetUpSpeedBoosterCur(float value) {
  upSpeedBoosterCur = value;
  RefreshSpeedDetail();
}

void MOX_PriorityManager::RefreshSpeedDetail() {
  const int32_t rebirths = MOX_SavePref::GetDataRebirth();
  const bool booster = upSpeedBoosterCur != 0.f;
  // With neither source there is nothing to list, so the arrow is hidden and OnClickUpSpeedBtn
  // ignores presses.
  canShowUpSpeedFrame = rebirths != 0 || booster;
  if (arrowUpSpeedImage) arrowUpSpeedImage->gameObject()->SetActive(canShowUpSpeedFrame);
  if (speedUpTypePrioritys[0]) speedUpTypePrioritys[0]->SetActive(rebirths != 0);
  // Each rebirth counts as 10 %: 3 rebirths read "30%".
  if (rebirths != 0 && speedUpTypeText[0]) speedUpTypeText[0]->SetText(Percent(10.f * static_cast<float>(rebirths)));
  if (speedUpTypePrioritys[1]) speedUpTypePrioritys[1]->SetActive(booster);
  if (booster && speedUpTypeText[1]) speedUpTypeText[1]->SetText(Percent(100.f * upSpeedBoosterCur));
}

void MOX_PriorityManager::SetDayText(int32_t dayTime) { ShowTime(dayText, dayTime); }
void MOX_PriorityManager::SetTimeDoor(int32_t time) { ShowTime(lockDoorText, time); }

void MOX_PriorityManager::OnClickButtonPriority() {
  if (isOpen)
    CloseContentPriority();
  else
    OpenContentPriority();
}

void MOX_PriorityManager::OpenContentPriority() {
  if (isTweening || isOpen) return;
  Fold(true);
}

void MOX_PriorityManager::CloseContentPriority() {
  if (isTweening || !isOpen) return;
  Fold(false);
}

void MOX_PriorityManager::Fold(bool open) {
  isOpen = open;
  if (priorityImage) priorityImage->SetSprite(prioritySprites[open ? 1 : 0]);
  // The start: the content on (when opening), nothing pressable until the end.
  if (open) {
    if (canvasGroup) canvasGroup->gameObject()->SetActive(true);
  } else {
    // Both frames fold without animation, so the panel next opens with its details shut.
    CloseLuckyFrameAtOnce();
    CloseUpSpeedFrameAtOnce();
  }
  if (canvasGroup) canvasGroup->SetInteractable(false);
  if (priorityButton) priorityButton->SetInteractable(false);
  isTweening = true;

  // Every entry, the two timers and the fade run as one linear animation.
  struct Leg {
    Engine::UI::RectTransform* rect;
    glm::vec2 from, to;
  };
  // Shared, because the tween's callbacks run after Fold has returned. Each leg starts from the
  // entry's present position, not from an assumed end position.
  auto legs = std::make_shared<std::vector<Leg>>();
  for (const SlidingRect& s : priorityRect)
    if (s.rect) legs->push_back({s.rect, s.rect->anchoredPosition, open ? s.open : s.closed});
  // Index 0 is the open position here, the reverse of prioritySprites, where 1 is open.
  if (dayTimeRect) legs->push_back({dayTimeRect, dayTimeRect->anchoredPosition, anchorPosDayTime[open ? 0 : 1]});
  if (lockDoorRect) legs->push_back({lockDoorRect, lockDoorRect->anchoredPosition, anchorPosLockDoor[open ? 0 : 1]});
  const float alphaFrom = canvasGroup ? canvasGroup->alpha() : 0.f;
  const float alphaTo = open ? 1.f : 0.f;
  auto progress = std::make_shared<float>(0.f);
  Engine::UI::CanvasGroup* group = canvasGroup;
  prioritySequence =
      Engine::Tweens::To([progress] { return *progress; },
                         [progress, legs, group, alphaFrom, alphaTo](float p) {
                           *progress = p;
                           for (const Leg& l : *legs) l.rect->anchoredPosition = glm::mix(l.from, l.to, p);
                           if (group) group->SetAlpha(alphaFrom + (alphaTo - alphaFrom) * p);
                         },
                         1.f, tweensDuration);
  prioritySequence.SetEase(Engine::Ease::Linear).SetTarget(gameObject()).OnComplete([this, open] {
    if (canvasGroup) {
      canvasGroup->SetInteractable(true);
      // The content goes inactive only once it has faded out.
      if (!open) canvasGroup->gameObject()->SetActive(false);
    }
    if (priorityButton) priorityButton->SetInteractable(true);
    isTweening = false;
  });
}

// Shows a detail frame at scale 1 with its arrow at 0 degrees, or folds it to scale 0 with the
// arrow at 180. Without animate the end state is set within the call.
void MOX_PriorityManager::SetDetail(Engine::UI::RectTransform* arrow, Engine::UI::RectTransform* frame, bool open,
                                    bool animate) {
  const float angle = open ? 0.f : 180.f;
  const float scale = open ? 1.f : 0.f;
  if (arrow) {
    Engine::Tweens::Kill(*arrow->transform());
    if (animate)
      Engine::Tweens::DOLocalRotate(*arrow->transform(), {0.f, 0.f, angle}, tweensDuration).SetEase(Engine::Ease::Linear);
    else
      arrow->transform()->SetLocalEulerAngles({0.f, 0.f, angle});
  }
  if (frame) {
    // A folded frame is also switched off, so nothing of it (its texts) is drawn at scale 0.
    Engine::GameObject* go = frame->gameObject();
    // Ends a scaling still running from an earlier press, which would otherwise compete with the
    // new one for the same scale.
    Engine::Tweens::Kill(*frame->transform());
    // Activated before the scaling starts, so the growth is visible.
    if (open) go->SetActive(true);
    if (animate) {
      Engine::Tween t = Engine::Tweens::DOScale(*frame->transform(), scale, tweensDuration).SetEase(Engine::Ease::Linear);
      if (!open) t.OnComplete([go] { go->SetActive(false); });
    } else {
      frame->transform()->SetLocalScale(glm::vec3{scale});
      if (!open) go->SetActive(false);
    }
  }
}

void MOX_PriorityManager::CloseLuckyFrameAtOnce() {
  isOpenLuckyFrame = false;
  SetDetail(arrowLuckyImage, frameLucky, false, false);
}

void MOX_PriorityManager::CloseUpSpeedFrameAtOnce() {
  isOpenUpSpeedFrame = false;
  SetDetail(arrowUpSpeedImage, frameUpSpeed, false, false);
}

void MOX_PriorityManager::OnClickLuckyBtn() {
  CloseUpSpeedFrameAtOnce();
  // Any press on this button clears the luck dot, whether the frame opens or folds.
  SetIsHaveNotiLucky(false);
  isOpenLuckyFrame = !isOpenLuckyFrame;
  SetDetail(arrowLuckyImage, frameLucky, isOpenLuckyFrame, true);
}

void MOX_PriorityManager::OnClickUpSpeedBtn() {
  CloseLuckyFrameAtOnce();
  if (!canShowUpSpeedFrame) return;
  isOpenUpSpeedFrame = !isOpenUpSpeedFrame;
  // The speed dot is cleared only on opening; folding leaves it as it is.
  if (isOpenUpSpeedFrame) SetIsHaveNotiSpeedUp(false);
  SetDetail(arrowUpSpeedImage, frameUpSpeed, isOpenUpSpeedFrame, true);
}
