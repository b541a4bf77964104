#include "UI/Popup/MOX_Warning.h"

#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"

void MOX_Warning::Start() {
  if (yesBtn) yesBtn->onClick.Add([this] { ClickYes(); });
  if (noBtn) noBtn->onClick.Add([this] { ClosePopup(); });
  // The dialog opens over a window and is laid out by the same rule as the windows: room beside a
  // medium rectangle only where it is designed to sit beside one (isShowMrecPopup), else the
  // middle of the screen.
  CheckAdAndMREC();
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
