#pragma once
// BaseUIMenu — a screen of the screen manager: the layer it belongs to and the name it was opened
// by. Init receives the opener's values; Close switches the screen off; OnBackClick reacts to the
// back button.
#include <any>
#include <string>
#include <vector>

#include "UI/Scripts/BaseUIComp.h"
#include "UI/Scripts/UILayer.h"

class BaseUIMenu : public BaseUIComp {
 public:
  ::UILayer UILayer = ::UILayer::Menu;
  std::string UIID;

  virtual void Init(const std::vector<std::any>& initParams) {}
  virtual void Close() { gameObject()->SetActive(false); }
  virtual void OnBackClick() {}
};
