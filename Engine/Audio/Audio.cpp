/*
 * Tracks voices by wall-clock arithmetic and, when a sound device is open, mirrors them onto
 * SDL_mixer channels. Start records a voice under a new id and tries to put its converted clip on
 * a channel; the other calls look the id up, and whether a voice plays, is paused or has ended
 * comes from its stored times, not from SDL. A voice without a channel therefore still runs its
 * course. All of this shares one State object, in which channelOwner ties channels back to voices
 * and the chunk cache is valid only for the configuration of the open device.
 */
#include "Engine/Audio/Audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Time.h"
#include "Engine/Platform/Desktop.h"

#include <utility>

namespace Engine::Audio {

namespace {

struct Voice {
  AudioClipPtr clip;
  bool loop = false;
  double start = 0;       // real seconds when it began
  double pausedAt = -1;   // real seconds when it was paused; -1 while not paused
  double pausedTotal = 0; // real seconds spent paused
  int channel = -1;       // device channel, -1 without one
};

// A clip converted to the device's format, kept while the device is open.
struct Chunk {
  AudioClipPtr clip;
  // Mix_QuickLoad_RAW does not copy its samples, so this buffer has to outlive the chunk that
  // points into it.
  std::vector<Uint8> bytes;
  Mix_Chunk* chunk = nullptr;
};

struct State {
  Backend backend = Backend::Silent;
  bool deviceTried = false;
  Configuration config;
  VoiceId next = 1;
  uint64_t resets = 0;
  std::unordered_map<VoiceId, Voice> voices;
  std::map<const AudioClip*, Chunk> chunks;
  std::vector<VoiceId> channelOwner;  // which voice each device channel plays
  std::shared_ptr<AudioMixer> mixer;
  std::vector<VoiceId> pausedByAll;   // what PauseAll paused, for ResumeAll
};

State& S() {
  static State s;
  return s;
}

double Now() { return Time::RealtimeSinceStartup(); }

// A pause freezes the end point, and pausedTotal takes finished pauses out. Started at 10, paused
// at 12 and resumed at 15, a voice read at 16 gives 16 - 10 - 3 = 3 seconds.
double Elapsed(const Voice& v) {
  const double end = v.pausedAt >= 0 ? v.pausedAt : Now();
  return std::max(0.0, end - v.start - v.pausedTotal);
}

bool Finished(const Voice& v) { return !v.loop && Elapsed(v) >= v.clip->length(); }

Voice* Find(VoiceId id) {
  auto it = S().voices.find(id);
  return it == S().voices.end() ? nullptr : &it->second;
}

// The voice's device channel, if the channel still plays this voice.
int ChannelOf(VoiceId id, const Voice& v) {
  // SDL_mixer hands a channel out again once its sound ends, so a stored channel number may by now
  // belong to a newer voice. Comparing the owner keeps an old id from pausing, halting or changing
  // the volume of that voice.
  auto& owners = S().channelOwner;
  if (v.channel < 0 || v.channel >= static_cast<int>(owners.size()) || owners[v.channel] != id) return -1;
  return v.channel;
}

bool Valid(const Configuration& c, std::string& why) {
  if (c.sampleRate < 8000 || c.sampleRate > 192000) why = fmt::format("sample rate {} Hz", c.sampleRate);
  else if (c.channels != 1 && c.channels != 2) why = fmt::format("{} channels", c.channels);
  else if (c.bufferSamples < 64 || c.bufferSamples > 65536) why = fmt::format("a buffer of {} samples", c.bufferSamples);
  else if (c.voices < 1 || c.voices > 256) why = fmt::format("{} voices", c.voices);
  else return true;
  return false;
}

void FreeChunks() {
  // Mix_FreeChunk releases only the chunk structure here; the sample bytes go with the map
  // entries, so the chunks are freed before the clear.
  for (auto& [key, c] : S().chunks)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  S().chunks.clear();
}

void CloseDevice() {
  auto& s = S();
  if (s.backend != Backend::Device) return;
  // Playback halts first, because the channels read from the buffers that FreeChunks is about to
  // release.
  Mix_HaltChannel(-1);
  FreeChunks();
  Mix_CloseAudio();
  Desktop::StopAudio();
  s.channelOwner.clear();
  s.backend = Backend::Silent;
}

bool OpenDeviceWith(const Configuration& c) {
  auto& s = S();
  if (std::string why; !Desktop::StartAudio(why)) {
    Log::Warningf("audio: no sound device ({}); playing silently", why);
    return false;
  }
  // No format changes allowed: SDL converts to the hardware, our chunks are in exactly this format.
  if (Mix_OpenAudioDevice(c.sampleRate, AUDIO_S16SYS, c.channels, c.bufferSamples, nullptr, 0) != 0) {
    Log::Warningf("audio: the sound device did not open ({}); playing silently", Mix_GetError());
    Desktop::StopAudio();
    return false;
  }
  Mix_AllocateChannels(c.voices);
  s.channelOwner.assign(static_cast<size_t>(c.voices), 0);
  s.backend = Backend::Device;
  return true;
}

Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
  auto& s = S();
  auto it = s.chunks.find(clip.get());
  if (it != s.chunks.end()) return it->second.chunk;
  const auto& data = clip->Data();
  Chunk c;
  // The cache is keyed by the clip's raw address. Holding the clip keeps that address from being
  // reused by another clip while the entry exists.
  c.clip = clip;
  const int inBytes = static_cast<int>(data.size() * sizeof(int16_t));
  SDL_AudioCVT cvt;
  const int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->frequency(), AUDIO_S16SYS,
                                     static_cast<Uint8>(s.config.channels), s.config.sampleRate);
  if (need < 0) {
    Log::Errorf("audio: clip {} cannot be converted for the device ({})", clip->name(), SDL_GetError());
    return nullptr;
  }
  if (need == 0) {
    c.bytes.resize(static_cast<size_t>(inBytes));
    std::memcpy(c.bytes.data(), data.data(), c.bytes.size());
  } else {
    // SDL converts in place, and the data may grow on the way, so the buffer is sized by len_mult
    // first and cut to the real length, len_cvt, afterwards.
    c.bytes.resize(static_cast<size_t>(inBytes) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(c.bytes.data(), data.data(), static_cast<size_t>(inBytes));
    cvt.buf = c.bytes.data();
    cvt.len = inBytes;
    if (SDL_ConvertAudio(&cvt) != 0) {
      Log::Errorf("audio: clip {} cannot be converted for the device ({})", clip->name(), SDL_GetError());
      return nullptr;
    }
    c.bytes.resize(static_cast<size_t>(cvt.len_cvt));
  }
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
  if (!c.chunk) return nullptr;
  Mix_Chunk* out = c.chunk;
  // Moving the vector hands over its heap block unchanged, so the pointer stored in the chunk
  // stays valid inside the map.
  s.chunks.emplace(clip.get(), std::move(c));
  return out;
}

// Gains outside 0 to 1 are clamped; 0.5 becomes 64 of SDL_mixer's 128.
int DeviceVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)); }

void DropFinished() {
  auto& v = S().voices;
  for (auto it = v.begin(); it != v.end();) {
    if (it->second.pausedAt < 0 && Finished(it->second)) it = v.erase(it);
    else ++it;
  }
}

}  // namespace

Backend CurrentBackend() { return S().backend; }

bool OpenDevice() {
  auto& s = S();
  if (s.backend == Backend::Device) return true;
  // Only a windowed run may have a device; it is tried once, when the window is up.
  if (s.deviceTried || Application::IsHeadless() || !Desktop::IsOpen()) return false;
  // Set only after the checks above, so a call made before the window is up does not use up the
  // single try.
  s.deviceTried = true;
  return OpenDeviceWith(s.config);
}

Configuration GetConfiguration() { return S().config; }

bool ResetAudio(const Configuration& config) {
  std::string why;
  if (!Valid(config, why)) {
    Log::Errorf("audio: the output cannot be reset to {}; the settings in force stay", why);
    return false;
  }
  auto& s = S();
  const bool hadDevice = s.backend == Backend::Device;
  CloseDevice();
  // The id counter is not reset, so an id held from before the reset cannot match a voice started
  // after it.
  s.voices.clear();
  s.pausedByAll.clear();
  s.config = config;
  ++s.resets;
  // Calls OpenDeviceWith directly, since deviceTried would make OpenDevice refuse. Without a
  // device before, the new settings simply wait for the first opening.
  if (hadDevice) OpenDeviceWith(config);
  return true;
}

uint64_t ResetCount() { return S().resets; }

void Shutdown() {
  CloseDevice();
  S().voices.clear();
  S().pausedByAll.clear();
  S().deviceTried = false;
}

std::shared_ptr<AudioMixer> GameMixer() {
  auto& m = S().mixer;
  if (!m) m = AudioMixer::CreateGameMixer();
  return m;
}

float SpatialGain(float distance, float spatialBlend, float minDistance, float maxDistance, bool linearRolloff) {
  const float blend = std::clamp(spatialBlend, 0.f, 1.f);
  if (blend <= 0.f) return 1.f;
  // The floor keeps the logarithmic lo / d meaningful for a minimum distance of zero.
  const float lo = std::max(minDistance, 0.0001f);
  const float hi = std::max(maxDistance, lo);
  const float d = std::max(distance, 0.f);
  float g3d;
  // With a minimum of 1, a maximum of 5 and a distance of 3, linear roll-off gives (5 - 3) / (5 -
  // 1) = 0.5 and logarithmic gives 1 / 3. A blend of 0.5 then turns the linear 0.5 into 0.75.
  if (d <= lo) g3d = 1.f;
  else if (d >= hi) g3d = linearRolloff || d > hi ? 0.f : lo / d;
  else if (linearRolloff) g3d = (hi - d) / (hi - lo);
  else g3d = lo / d;
  return (1.f - blend) + blend * g3d;
}

VoiceId Start(const AudioClipPtr& clip, bool loop, float gain) {
  if (!clip || clip->samples() == 0) return 0;
  auto& s = S();
  OpenDevice();
  DropFinished();
  const VoiceId id = s.next++;
  Voice v;
  v.clip = clip;
  v.loop = loop;
  v.start = Now();
  if (s.backend == Backend::Device) {
    if (Mix_Chunk* chunk = ChunkFor(clip)) {
      const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
      if (ch >= 0 && ch < static_cast<int>(s.channelOwner.size())) {
        Mix_Volume(ch, DeviceVolume(gain));
        s.channelOwner[ch] = id;
        v.channel = ch;
      }
    }
  }
  // Stored even when no channel was free or the conversion failed; the voice is then silent but
  // keeps its timing.
  s.voices.emplace(id, std::move(v));
  return id;
}

void SetGain(VoiceId id, float gain) {
  Voice* v = Find(id);
  if (!v) return;
  if (int ch = ChannelOf(id, *v); ch >= 0) Mix_Volume(ch, DeviceVolume(gain));
}

void Pause(VoiceId id) {
  Voice* v = Find(id);
  // A second pause must not move pausedAt, or the time already spent paused would count as played.
  if (!v || v->pausedAt >= 0 || Finished(*v)) return;
  v->pausedAt = Now();
  if (int ch = ChannelOf(id, *v); ch >= 0) Mix_Pause(ch);
}

void Resume(VoiceId id) {
  Voice* v = Find(id);
  if (!v || v->pausedAt < 0) return;
  v->pausedTotal += std::max(0.0, Now() - v->pausedAt);
  v->pausedAt = -1;
  if (int ch = ChannelOf(id, *v); ch >= 0) Mix_Resume(ch);
}

int PauseAll() {
  auto& s = S();
  int n = 0;
  for (auto& [id, v] : s.voices) {
    if (v.pausedAt >= 0 || Finished(v)) continue;
    Pause(id);
    s.pausedByAll.push_back(id);
    ++n;
  }
  return n;
}

int ResumeAll() {
  auto& s = S();
  int n = 0;
  // The list is emptied as it is taken. An id may be stopped, resumed on its own or listed twice
  // by now, and the IsPaused test skips those cases.
  for (VoiceId id : std::exchange(s.pausedByAll, {}))
    if (IsPaused(id)) {
      Resume(id);
      ++n;
    }
  return n;
}

void Stop(VoiceId id) {
  auto it = S().voices.find(id);
  if (it == S().voices.end()) return;
  if (int ch = ChannelOf(id, it->second); ch >= 0) {
    Mix_HaltChannel(ch);
    S().channelOwner[ch] = 0;
  }
  S().voices.erase(it);
}

bool IsPlaying(VoiceId id) {
  const Voice* v = Find(id);
  return v && v->pausedAt < 0 && !Finished(*v);
}

bool IsPaused(VoiceId id) {
  const Voice* v = Find(id);
  return v && v->pausedAt >= 0;
}

double Position(VoiceId id) {
  const Voice* v = Find(id);
  if (!v) return 0;
  const double len = v->clip->length();
  const double t = Elapsed(*v);
  // A 2 second loop that has run for 5 seconds is at 1 second; a one-shot stays at its length once
  // it has ended.
  if (v->loop) return len > 0 ? std::fmod(t, len) : 0;
  return std::min(t, len);
}

int VoiceCount() {
  int n = 0;
  for (const auto& [id, v] : S().voices)
    if (v.pausedAt >= 0 || !Finished(v)) ++n;
  return n;
}

}  // namespace Engine::Audio
