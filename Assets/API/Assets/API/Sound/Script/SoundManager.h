#pragma once
// SoundManager — the service layer's general sound player: a looping music source, a pool of effect
// sources, the mixer with the groups "Music" and "SFX" and their exposed levels "MusicVol" and
// "SFXVol" (dB), and pausing and resuming single sources. The switches are stored as "IsSFXOn" and
// "IsMusicOn" (1 = on); a switch that is off puts its mixer level at -80 dB, on puts it at
// onSFXVol / onMusicVol.
//
// When the application goes to the background (a pause: minimised, the phone's home button, the
// desktop's pause) every sound that plays is paused, the game's too, and when it comes back they go
// on from where they were; sources paused by request stay paused.
//
// One per process: Awake publishes Ins and keeps the object across scene changes; a second copy
// destroys its root object. sfxClips and musicClips are scene settings.
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

class SoundManager : public Engine::Component {
 public:
  static SoundManager* Ins;
  static constexpr float kOffLevel = -80.f;

  /// The mixer (none set: the game's shared mixer, Engine::Audio::GameMixer()).
  std::shared_ptr<Engine::AudioMixer> mainMix;
  /// Effect sources; a source destroyed with its parent drops out of the pool.
  std::vector<Engine::Weak<Engine::AudioSource>> sourcePool;
  /// Sources paused by request.
  std::vector<Engine::Weak<Engine::AudioSource>> pauseSource;
  Engine::AudioSource* musicSource = nullptr;
  /// Scene: the effect and music clips, addressed by index.
  std::vector<Engine::AudioClipPtr> sfxClips;
  std::vector<Engine::AudioClipPtr> musicClips;
  /// Mixer levels (dB) when a switch is on.
  float onSFXVol = 0.f;
  float onMusicVol = -10.f;
  bool isMusicOn = true;
  bool isSFXOn = true;

  bool IsMusicOn() const { return isMusicOn; }
  bool IsSFXOn() const { return isSFXOn; }
  /// Inverts, stores and applies a switch; returns the new state.
  bool TurnOnOffSFX();
  bool TurnOnOffMusic();
  /// Sets, stores and applies a switch.
  void TurnOnOffSFX(bool IsOn);
  void TurnOnOffMusic(bool IsOn);
  /// Plays sfxClips[sfxId] on a free pooled source under `parent` (none: the manager): 3D
  /// (max distance 30, full spatial blend, linear roll-off, spread 360) or 2D (max distance 500,
  /// no spatial blend, spread 0). Returns the source; nullptr with an error line for a bad id.
  Engine::AudioSource* PlaySFX(int32_t sfxId, bool is3DSFX = false, Engine::Transform* parent = nullptr, bool IsLoop = false);
  /// PlaySFX after `delayTime` seconds of game time (a parent gone by then: under the manager).
  void DelayPlaySFX(int32_t sfxId, bool is3DSFX, float delayTime, Engine::Transform* parent = nullptr, bool IsLoop = false);
  /// sfxClips[0] as a 2D one-shot.
  void PlayButtonSFX();
  /// The music source plays musicClips[musicId], looping. Error line for a bad id.
  void ChangeBGM(int32_t musicId);
  /// Pauses a source and remembers it.
  void PauseAudioSource(Engine::AudioSource* source);
  /// Forgets a remembered source and plays its clip again (nothing for one not paused here).
  void UnPauseAudioSource(Engine::AudioSource* source);
  /// Puts every pooled source back under the manager.
  void ReparentAllAudioSource();
  /// The first pooled source neither playing nor paused here; else a new one ("AudioSource" under
  /// the manager, on the "SFX" group, not playing), added to the pool.
  Engine::AudioSource* GetAudioSource();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  Engine::AudioMixer& Mixer();  // mainMix, the game's shared mixer when none was set
  void ApplyLevels();
  Engine::Routine IE_DelayPlaySFX(int32_t sfxId, bool is3DSFX, float delayTime, Engine::Weak<Engine::GameObject> parent,
                                  bool hasParent, bool IsLoop);
  bool isDuplicate_ = false;
};
