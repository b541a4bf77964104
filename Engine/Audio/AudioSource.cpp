/*
 * Keeps what a source has sounding as voice ids from Audio: one for the main clip and a list for
 * the one-shots. Calls that change playback run Forget first, which drops ids from before the
 * latest reset; the const queries compare the reset count themselves and answer as if nothing
 * played. Loudness is worked out when a voice starts and again in LateUpdate while a device is
 * open.
 */
#include "Engine/Audio/AudioSource.h"

#include <algorithm>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {
Weak<AudioListener>& CurrentListener() {
  static Weak<AudioListener> w;
  return w;
}
}  // namespace

AudioListener* AudioListener::Current() { return CurrentListener().Get(); }
void AudioListener::OnEnable() { CurrentListener() = this; }
void AudioListener::OnDisable() {
  // Another listener may have been enabled since; disabling the older one must not clear the
  // newer.
  if (CurrentListener().Get() == this) CurrentListener().Reset();
}

void AudioSource::Forget() {
  if (resetSeen_ == Audio::ResetCount()) return;
  resetSeen_ = Audio::ResetCount();
  voice_ = 0;
  shots_.clear();
}

float AudioSource::EffectiveGain(float volumeScale) const {
  if (mute) return 0.f;
  float g = std::clamp(volume, 0.f, 1.f) * std::max(volumeScale, 0.f);
  // The factors multiply: volume 0.5, scale 0.5 and a group at -20 dB give 0.5 * 0.5 * 0.1 =
  // 0.025.
  if (outputAudioMixerGroup) g *= outputAudioMixerGroup->gain();
  if (spatialBlend > 0.f)
    if (AudioListener* l = AudioListener::Current(); l && gameObject()) {
      const float d = glm::length(transform()->position() - l->transform()->position());
      g *= Audio::SpatialGain(d, spatialBlend, minDistance, maxDistance, rolloffMode == AudioRolloffMode::Linear);
    }
  return g;
}

bool AudioSource::MayPlay(const AudioClipPtr& what, const char* call) const {
  if (!what) {
    Log::Errorf("audio source {}: {} without a clip", name(), call);
    return false;
  }
  if (!isActiveAndEnabled()) {
    Log::Errorf("audio source {}: cannot play while disabled or inactive", name());
    return false;
  }
  return true;
}

void AudioSource::Play() {
  Forget();
  if (!MayPlay(clip, "Play")) return;
  // The old voice is stopped before its id is overwritten; otherwise it would play on with no id
  // left here to stop it.
  Audio::Stop(voice_);
  voice_ = Audio::Start(clip, loop, EffectiveGain());
}

void AudioSource::Stop() {
  Forget();
  Audio::Stop(voice_);
  voice_ = 0;
  for (const Shot& s : shots_) Audio::Stop(s.id);
  shots_.clear();
}

void AudioSource::Pause() {
  Forget();
  Audio::Pause(voice_);
}

void AudioSource::UnPause() {
  Forget();
  Audio::Resume(voice_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  Forget();
  if (!MayPlay(oneShot, "PlayOneShot")) return;
  // Finished one-shots are weeded out here, so the list does not grow with every shot fired.
  std::erase_if(shots_, [](const Shot& s) { return !Audio::IsPlaying(s.id); });
  // Only a non-zero id is kept. The scale is stored beside it because LateUpdate works out the
  // gain anew.
  if (Audio::VoiceId id = Audio::Start(oneShot, false, EffectiveGain(volumeScale))) shots_.push_back({id, volumeScale});
}

bool AudioSource::isPlaying() const {
  if (resetSeen_ != Audio::ResetCount()) return false;
  if (Audio::IsPlaying(voice_)) return true;
  return std::any_of(shots_.begin(), shots_.end(), [](const Shot& s) { return Audio::IsPlaying(s.id); });
}

bool AudioSource::isPaused() const { return resetSeen_ == Audio::ResetCount() && Audio::IsPaused(voice_); }

double AudioSource::time() const { return resetSeen_ == Audio::ResetCount() ? Audio::Position(voice_) : 0.0; }

int AudioSource::oneShotsPlaying() const {
  if (resetSeen_ != Audio::ResetCount()) return 0;
  return static_cast<int>(std::count_if(shots_.begin(), shots_.end(), [](const Shot& s) { return Audio::IsPlaying(s.id); }));
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::LateUpdate() {
  // Only a device has loudness to follow; without one this source leaves the per-frame list.
  if (!Audio::OpenDevice()) {
    Component::LateUpdate();
    return;
  }
  Forget();
  Audio::SetGain(voice_, EffectiveGain());
  for (const Shot& s : shots_) Audio::SetGain(s.id, EffectiveGain(s.scale));
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace Engine
