#pragma once
// The theme shop: a popup of map-theme cards (MOX_ChanegThemItem), one per theme index. At the
// start it reads "DataTheme" (unlock flags joined by "|", padded with locked entries up to the
// number of cards) and "ThemeMap" (the theme in use) and sets every card up: the tick on the card
// in use, the locked badge on the locked ones. Its HUD button opens it without the blocker and
// without interrupting. A tap on another card makes it the theme in use, unlocking it first; a
// tap on the card in use does nothing. A stored index without a card reads as theme 0.
#include <cstdint>
#include <string>
#include <vector>

#include "UI/Popup/MOX_IPopup.h"

namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI

class MOX_ChangeThemeController;

class MOX_ChanegThemItem : public Engine::Component {
 public:
  int32_t idxThemeMap = -1;
  Engine::UI::Button* changeThemeBtn = nullptr;
  Engine::UI::Image* changeThemeImage = nullptr;
  Engine::UI::Text* themeNameText = nullptr;
  Engine::GameObject* tickObject = nullptr;  // the in-use tick
  Engine::GameObject* adObject = nullptr;    // the locked badge
  MOX_ChangeThemeController* controller = nullptr;
  bool isOpen = false;  // unlocked

  void SetUp(MOX_ChangeThemeController* owner, int32_t index, const std::string& name, const std::string& sprite,
             bool unlocked, bool inUse);
  void ShowTick(bool shown);
  void Unlock();
};

class MOX_ChangeThemeController : public MOX_IPopup {
 public:
  std::vector<MOX_ChanegThemItem*> items;        // scene: one card per theme index
  std::vector<std::string> themeMapNames;        // scene
  std::vector<std::string> themeSprites;         // scene
  Engine::UI::Button* changeThemeButton = nullptr;  // scene: the HUD button that opens the popup
  MOX_ChanegThemItem* curThemeItem = nullptr;
  std::vector<int32_t> dataTheme;  // per theme: 1 unlocked, 0 locked
  int32_t curThemeIndex = -1;

  /// A tap on card `item`.
  void OnClickTheme(MOX_ChanegThemItem* item);

 protected:
  void Start() override;
};
