#include "UI/Popup/MOX_UpSpeedPopup.h"

void MOX_UpSpeedPopup::OpenPopup(bool block, bool interrupt, std::function<void()> onComplete) {
  isOpen = true;
  isBlock = block;
  isInterrupt = interrupt;
  onComplete_ = std::move(onComplete);  // run by the popup queue when it closes the window
}

void MOX_UpSpeedPopup::ClosePopup() { isOpen = false; }
