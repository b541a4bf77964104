/*
 * Plays named clips as one-shots and applies the music and effects switches. Awake publishes the
 * instance and reads the stored switches; Start then mutes the music if needed and fills the clip
 * table in which PlayOn looks up names. The background music source belongs to the game manager,
 * so it is fetched at each use and may be null.
 */
#include "GamePlay/MOX_AudioManagerGame.h"

#include "Engine/Core/Log.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerMoveController.h"
#include "SupportChange/MOX_SavePref.h"

namespace {
// Being local to a function, the reference is built on first use, whatever the order of static
// initialisation. Being weak, it leaves the instance's lifetime to others.
Engine::Weak<MOX_AudioManagerGame>& Live() {
  static Engine::Weak<MOX_AudioManagerGame> w;
  return w;
}
}  // namespace

MOX_AudioManagerGame* MOX_AudioManagerGame::Existing() { return Live().Get(); }

void MOX_AudioManagerGame::Play(const std::string& audioName, float volumeValue) {
  if (MOX_AudioManagerGame* a = Existing()) a->PlayOneShotInDictionary(audioName, volumeValue);
}

void MOX_AudioManagerGame::ResetIfPresent() {
  if (MOX_AudioManagerGame* a = Existing()) a->ResetAllAudio();
}

Engine::AudioSource* MOX_AudioManagerGame::BackgroundMusic() {
  auto* gm = MOX_GameManager::Existing();
  return gm ? gm->backgroundMusic : nullptr;
}

void MOX_AudioManagerGame::Awake() {
  Live() = this;
  // Only a stored 1 means on; any other value switches the sound off.
  runMusic = MOX_SavePref::GetMusic() == 1;
  runSfx = MOX_SavePref::GetSfx() == 1;
}

void MOX_AudioManagerGame::Start() {
  Engine::AudioSource* music = BackgroundMusic();
  if (music && !runMusic) music->mute = true;
  _audioConfiguration = Engine::Audio::GetConfiguration();
  _audioSource = GetComponent<Engine::AudioSource>();
  if (!_playerMoveController)
    if (auto* gm = MOX_GameManager::Existing()) _playerMoveController = gm->playerThirdPersonController;
  for (const auto& clip : commonAudio) {
    if (!clip) {
      Engine::Log::Error("game audio: an empty entry in the clip list is skipped");
      continue;
    }
    if (!_audioList.emplace(clip->name(), clip).second)
      Engine::Log::Errorf("game audio: two clips are named \"{}\"; the first one is kept", clip->name());
  }
  if (commonAudio.empty() || !music) return;
  auto bgm = _audioList.find("BGM");
  if (bgm == _audioList.end()) {
    Engine::Log::Error("game audio: no clip named \"BGM\" for the background music");
    return;
  }
  music->clip = bgm->second;
  music->Play();
}

void MOX_AudioManagerGame::OnDestroy() {
  // An instance that is no longer the published one must not clear the reference to its successor.
  if (Live().Get() == this) Live().Reset();
}

void MOX_AudioManagerGame::PlayOn(Engine::AudioSource* source, const std::string& audioName, float volume) {
  // Tested before the lookup, so with effects off an unknown name is neither reported nor
  // remembered.
  if (!runSfx) return;
  auto it = _audioList.find(audioName);
  if (it == _audioList.end()) {
    // insert succeeds only the first time a name is seen, which limits the error to one line per
    // name.
    if (reportedUnknown_.insert(audioName).second)
      Engine::Log::Errorf("game audio: no clip named \"{}\"; nothing is played", audioName);
    return;
  }
  if (!source) return;
  source->PlayOneShot(it->second, volume);
  ++playedCount[audioName];
}

void MOX_AudioManagerGame::PlayOneShotInDictionary(const std::string& audioName, float volumeValue) {
  PlayOn(_audioSource, audioName, volumeValue);
}

void MOX_AudioManagerGame::RunSfxAudio(const std::string& audioName, float voloum) { PlayOn(AudioSource, audioName, voloum); }

bool MOX_AudioManagerGame::SetSfx() {
  runSfx = !runSfx;
  MOX_SavePref::SetSfx(runSfx ? 1 : 0);
  // The mover holds its own copy of the switch, which has to be kept equal to this one.
  if (_playerMoveController) _playerMoveController->runSfx = runSfx;
  SetSFX.Invoke(runSfx);
  return runSfx;
}

bool MOX_AudioManagerGame::SetMusic() {
  runMusic = !runMusic;
  MOX_SavePref::SetMusic(runMusic ? 1 : 0);
  if (Engine::AudioSource* music = BackgroundMusic()) music->mute = !runMusic;
  return runMusic;
}

void MOX_AudioManagerGame::ResetAllAudio() {
  // Before Start has captured the settings, the current ones are used instead.
  Engine::Audio::ResetAudio(_audioConfiguration.value_or(Engine::Audio::GetConfiguration()));
  if (Engine::AudioSource* music = BackgroundMusic()) {
    music->mute = !runMusic;
    music->volume = 0.5f;
    if (music->clip) music->Play();
  }
  for (Engine::AudioSource* source : listAudioRunning) {
    if (!source || !source->isActiveAndEnabled()) continue;
    source->volume = 1.f;
    source->mute = !runSfx;
    if (source->clip) source->Play();
  }
}
