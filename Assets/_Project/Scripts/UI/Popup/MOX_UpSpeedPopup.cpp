#include "UI/Popup/MOX_UpSpeedPopup.h"

void MOX_UpSpeedPopup::OpenPopup(bool block, bool interrupt, std::function<void()> onComplete) {
  isOpen = true;
  isBlock = block;
  isInterrupt = interrupt;
  MOX_IPopup::OpenPopup(block, interrupt, std::move(onComplete));
}

void MOX_UpSpeedPopup::ClosePopup() {
  isOpen = false;
  MOX_IPopup::ClosePopup();
}
