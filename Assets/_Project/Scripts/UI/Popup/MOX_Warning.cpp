#include "UI/Popup/MOX_Warning.h"

#include "Ads/Scripts/AdManager.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

void MOX_Warning::Start() {
  if (yesBtn) yesBtn->onClick.Add([this] { ClickYes(); });
  if (noBtn) noBtn->onClick.Add([this] { ClosePopup(); });
  // The dialog never shows a medium rectangle itself, but leaves the same room as the popups do.
  isUseMrecSetting = false;
  if (framePopup && AdManager::Ins && AdManager::Ins->IsShowMrec()) {
    framePopup->anchorMin = {0.4f, 0.f};
    framePopup->anchorMax = {1.f, 1.f};
    framePopup->anchoredPosition = {0.f, 0.f};
    framePopup->sizeDelta = {0.f, 0.f};
  }
}

void MOX_Warning::SetWarning(const std::string& text, std::function<void()> action) {
  if (textWarning) textWarning->SetText(text);
  actionYes = std::move(action);
  OpenPopup();
}

void MOX_Warning::OpenPopup(bool, bool, std::function<void()>) {
  if (isShow) return;
  ActionOpenPopup(false, nullptr);
}

void MOX_Warning::ClickYes() {
  if (!isShow) return;
  if (actionYes) actionYes();
  ClosePopup();
}
