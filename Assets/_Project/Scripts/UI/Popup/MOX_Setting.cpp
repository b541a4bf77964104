/*
 * Runs the settings window, whose two buttons switch music and sound in the audio manager. The
 * window keeps no copy of either setting: ShowState reads them back from the manager. Each click
 * therefore changes the setting first and redraws the icons after it.
 */
#include "UI/Popup/MOX_Setting.h"

#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "UI/MOX_CanvasManager.h"

void MOX_Setting::Start() {
  MOX_IPopup::Start();
  Engine::Weak<MOX_Setting> self(this);
  // The HUD's event can outlive this window, so its listener holds a weak reference.
  if (MOX_CanvasManager* hud = MOX_CanvasManager::Instance())
    hud->clickSettingBtn.Add([self] {
      if (MOX_Setting* s = self.Get()) s->OpenPopup(true, true);
    });
  if (closeSettingButton) closeSettingButton->onClick.Add([this] { ClosePopup(); });
  if (BGMTogleBtn) BGMTogleBtn->onClick.Add([this] { ClickMusic(); });
  if (SFXTogleBtn) SFXTogleBtn->onClick.Add([this] { ClickSound(); });
  ShowState();
}

void MOX_Setting::ShowState() {
  // Without an audio manager both switches show their off sprites, indexes 1 and 3.
  const MOX_AudioManagerGame* audio = MOX_AudioManagerGame::Existing();
  const bool music = audio && audio->RunMusic();
  const bool sound = audio && audio->RunSfx();
  if (BGMTogleImage) BGMTogleImage->SetSprite(spritesAudio[music ? 0 : 1]);
  if (SFXTogleImage) SFXTogleImage->SetSprite(spritesAudio[sound ? 2 : 3]);
}

void MOX_Setting::ClickMusic() {
  if (MOX_AudioManagerGame* audio = MOX_AudioManagerGame::Existing()) audio->SetMusic();
  ShowState();
  MOX_AudioManagerGame::Play("popupscreen", 1.f);
}

void MOX_Setting::ClickSound() {
  if (MOX_AudioManagerGame* audio = MOX_AudioManagerGame::Existing()) audio->SetSfx();
  ShowState();
  MOX_AudioManagerGame::Play("popupscreen", 1.f);
}
