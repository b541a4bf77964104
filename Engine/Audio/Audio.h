#pragma once
// Engine::Audio — the sound service. It keeps every playing voice (a clip started by a source)
// and what it is doing: playing, paused, looping, how far it has got. The play state runs on real
// time (Engine::Time::RealtimeSinceStartup, which headless runs simulate), so a source answers
// isPlaying() the same with or without a sound device. Two backends sit under it:
//   Silent — no output; the default, and what headless runs and tests always get;
//   Device — SDL2_mixer output, tried at the first voice of a windowed run (not headless, SDL
//            video up). If no device opens, one line is logged and the service stays Silent.
// Voices are made and driven by Engine::AudioSource; game code talks to sources, not to this.
#include <cstdint>
#include <memory>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"

namespace Engine::Audio {

enum class Backend { Silent, Device };

/// The output settings; what ResetAudio restarts the output with.
struct Configuration {
  int sampleRate = 22050;    // Hz
  int channels = 1;          // 1 mono, 2 stereo
  int bufferSamples = 1024;  // samples per device buffer
  int voices = 32;           // voices mixed at once on the device
};

/// The backend in use (Silent until a device has opened).
Backend CurrentBackend();
/// Tries the device once, if this run may have one (see the header comment). True with a device.
bool OpenDevice();
/// The output settings in force.
Configuration GetConfiguration();
/// Restarts the output with `config`, as a device reset does: every voice stops, and sources
/// have to be played again. Returns false with an error line for settings that make no sense.
bool ResetAudio(const Configuration& config);
/// Bumped by every ResetAudio (sources use it to see that their voices are gone).
uint64_t ResetCount();
/// Stops every voice and closes the device. Safe to call twice.
void Shutdown();

/// The game's shared mixer (groups "Music", "SFX"; parameters "MusicVol", "SFXVol").
std::shared_ptr<AudioMixer> GameMixer();

/// Gain of a voice `distance` metres from the listener: 1 inside `minDistance`; beyond it linear
/// roll-off falls to 0 at `maxDistance`, logarithmic falls as minDistance/distance (0 past
/// maxDistance); `spatialBlend` mixes 2D (0, always 1) and 3D (1).
float SpatialGain(float distance, float spatialBlend, float minDistance, float maxDistance, bool linearRolloff);

// ---- voices (Engine::AudioSource's side) --------------------------------------------------------
using VoiceId = uint64_t;  // 0 is no voice
/// Starts `clip` at `gain` (linear), looping or once; 0 for a null or empty clip.
VoiceId Start(const AudioClipPtr& clip, bool loop, float gain);
/// Changes the output gain of a voice (device only; no effect on the play state).
void SetGain(VoiceId v, float gain);
void Pause(VoiceId v);
void Resume(VoiceId v);
/// Pauses every voice that plays (the application goes to the background); returns how many.
/// Several calls add up: ResumeAll resumes all of them.
int PauseAll();
/// Resumes, where they stopped, the voices PauseAll paused and nothing else (a voice paused on
/// its own before stays paused); returns how many.
int ResumeAll();
void Stop(VoiceId v);
/// Started, not stopped, not paused, and (looping or) not yet at the clip's end.
bool IsPlaying(VoiceId v);
/// The voice exists and is paused.
bool IsPaused(VoiceId v);
/// Seconds into the clip (0 for no voice).
double Position(VoiceId v);
/// Voices alive (playing or paused); finished voices are dropped as new ones start.
int VoiceCount();

}  // namespace Engine::Audio
