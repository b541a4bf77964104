#pragma once
// MOX_Setting — the settings window: the music and sound switches of the game's sound module
// (stored, so a restart keeps them). Opened by the HUD's settings button, with the blocker,
// interrupting what is on screen; each switch plays "popupscreen".
#include <array>
#include <string>

#include "UI/Popup/MOX_IPopup.h"

namespace Engine::UI {
class Image;
}

class MOX_Setting : public MOX_IPopup {
 public:
  Engine::UI::Button* closeSettingButton = nullptr;
  Engine::UI::Button* BGMTogleBtn = nullptr;
  Engine::UI::Button* SFXTogleBtn = nullptr;
  Engine::UI::Image* BGMTogleImage = nullptr;
  Engine::UI::Image* SFXTogleImage = nullptr;
  std::array<std::string, 4> spritesAudio{"MusicOn", "MusicOff", "SoundOn", "SoundOff"};

  void ClickMusic();
  void ClickSound();

 protected:
  void Start() override;

 private:
  void ShowState();
};
