#pragma once
// MOX_UpSpeedPopup — the speed-upgrade window. For now opening and closing only; the popup queue
// and the purchase come with the popups and speed upgrades.
#include <functional>

#include "Engine/Core/Object.h"

class MOX_UpSpeedPopup : public Engine::Component {
 public:
  bool isOpen = false;
  bool isBlock = false;
  bool isInterrupt = false;
  void OpenPopup(bool block, bool interrupt, std::function<void()> onComplete = {});
  void ClosePopup();

 private:
  std::function<void()> onComplete_;
};
