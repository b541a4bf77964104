#pragma once
// Engine::AudioSource — a component that plays clips through the audio service (Engine/Audio/Audio.h):
// one main clip (Play, Pause, Stop; looping or once) and any number of one-shots laid over it
// (PlayOneShot). Its output goes through a mixer group; volume, mute, the group's level and — for
// 3D sources with an AudioListener in the scene — the distance set the loudness, applied every
// frame on a device. Disabling or destroying the source stops everything it plays; a source
// created with playOnAwake and a clip starts when it becomes enabled.
#include <memory>
#include <vector>

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Core/Object.h"

namespace Engine {

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Component {
 public:
  AudioClipPtr clip;                                    // the main clip
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;  // none: straight to the output
  float volume = 1.f;                                   // 0..1, linear
  bool mute = false;                                    // keeps playing, silently
  bool loop = false;                                    // the main clip loops
  bool playOnAwake = false;                             // play the clip whenever it becomes enabled
  float spatialBlend = 0.f;                             // 0 = 2D, 1 = full 3D
  float minDistance = 1.f;                              // metres of full loudness (3D)
  float maxDistance = 500.f;                            // metres where the roll-off ends (3D)
  float spread = 0.f;                                   // degrees
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

  /// Plays the main clip from its start (restarts it when it was playing). Error line without a
  /// clip or on an inactive source.
  void Play();
  /// Stops the main clip and every one-shot.
  void Stop();
  /// Pauses the main clip where it is.
  void Pause();
  /// Goes on from where Pause left the main clip.
  void UnPause();
  /// Plays `oneShot` once over whatever plays, at volume * volumeScale. Error line for a null clip.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.f);

  /// The main clip or a one-shot is sounding (not paused, not over).
  bool isPlaying() const;
  /// The main clip is paused.
  bool isPaused() const;
  /// Seconds into the main clip.
  double time() const;
  /// One-shots still sounding.
  int oneShotsPlaying() const;
  /// The loudness this source sends out now (volume, mute, group level, distance), linear.
  float EffectiveGain(float volumeScale = 1.f) const;

 protected:
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Forget();  // drops voices that a reset of the audio output ended
  bool MayPlay(const AudioClipPtr& what, const char* call) const;  // error line when it may not
  Audio::VoiceId voice_ = 0;
  struct Shot {
    Audio::VoiceId id;
    float scale;
  };
  std::vector<Shot> shots_;
  uint64_t resetSeen_ = 0;
};

/// Where the sources are heard from (usually on the camera). The most recently enabled one counts.
class AudioListener : public Component {
 public:
  /// The listener in force, or nullptr.
  static AudioListener* Current();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
