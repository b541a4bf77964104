#pragma once
// MOX_AudioManagerGame — the game's sound player: a table of named clips played as one-shots, the two
// switches (music, effects; stored as "Music" and "Sfx", 1 = on) and ResetAllAudio, which brings the
// audio back after an advertisement took the output over.
//
// Created with the game scene. On creation it reads the switches; on its first frame it mutes the
// background music (MOX_GameManager::backgroundMusic) when music is off, takes its own audio source,
// registers every clip of commonAudio under its name and starts "BGM" on the background music.
// Features reach it through Existing() and do nothing when there is none (tests without sound).
//
// playedCount counts, per clip name, the one-shots actually played (effects on, name known), so the
// game's sound calls can be checked without a device.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Event.h"
#include "GamePlay/MOX_Singleton.h"

class MOX_PlayerMoveController;

class MOX_AudioManagerGame : public MOX_Singleton<MOX_AudioManagerGame> {
 public:
  /// Scene: the clips; each is registered under its own name.
  std::vector<Engine::AudioClipPtr> commonAudio;
  /// The named clips.
  std::map<std::string, Engine::AudioClipPtr> _audioList;
  /// The component's own source for one-shots (taken on the first frame).
  Engine::AudioSource* _audioSource = nullptr;
  /// Told when effects are switched (scene; else the game manager's player mover).
  MOX_PlayerMoveController* _playerMoveController = nullptr;
  /// Scene: a second source, used by RunSfxAudio.
  Engine::AudioSource* AudioSource = nullptr;
  /// Scene: looping sources restarted by ResetAllAudio.
  std::vector<Engine::AudioSource*> listAudioRunning;
  bool runSfx = true;
  bool runMusic = true;
  /// The audio output's settings, captured on the first frame.
  static inline std::optional<Engine::Audio::Configuration> _audioConfiguration;
  /// Told the new effects switch.
  static inline Engine::Event<bool> SetSFX;
  /// Not consulted.
  bool isSoundBrainrot = true;
  /// One-shots played per clip name.
  std::map<std::string, int32_t> playedCount;

  /// The live instance, or nullptr (never creates one).
  static MOX_AudioManagerGame* Existing();
  /// PlayOneShotInDictionary on the live instance; nothing when there is none.
  static void Play(const std::string& audioName, float volumeValue = 1.f);
  /// ResetAllAudio on the live instance; nothing when there is none.
  static void ResetIfPresent();

  /// Plays the named clip once on _audioSource at `volumeValue` (0..1) when effects are on and the
  /// name is known; an unknown name plays nothing (one error line per name).
  void PlayOneShotInDictionary(const std::string& audioName, float volumeValue = 1.f);
  /// The same on AudioSource.
  void RunSfxAudio(const std::string& audioName, float voloum = 1.f);
  /// Inverts the effects switch, stores it, tells the player mover and SetSFX; returns the new state.
  bool SetSfx();
  /// Inverts the music switch, stores it, mutes the background music exactly when off; returns it.
  bool SetMusic();
  /// Resets the audio output with the captured settings, then plays the background music at volume
  /// 0.5 (muted when music is off) and every enabled source of listAudioRunning at volume 1 (muted
  /// when effects are off).
  void ResetAllAudio();

  bool RunSfx() const { return runSfx; }
  bool RunMusic() const { return runMusic; }
  /// Sets the music switch without storing or applying it.
  void RunMusic(bool value) { runMusic = value; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void PlayOn(Engine::AudioSource* source, const std::string& audioName, float volume);
  static Engine::AudioSource* BackgroundMusic();
  std::set<std::string> reportedUnknown_;
};
