/*
 * Plays music through one looping source and effects through a pool of reusable sources. PlaySFX
 * takes a source from GetAudioSource, configures it and starts it; the delayed and button variants
 * end there too. The sound and music switches are stored as preferences and act on mixer levels,
 * not on sources, so muted sounds keep running. ChangeBGM needs the music source, which Start
 * creates if none was assigned.
 */
#include "Sound/Script/SoundManager.h"

#include <algorithm>

#include "Engine/Audio/Audio.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Storage/PrefStore.h"

SoundManager* SoundManager::Ins = nullptr;

namespace {
const char* const kKeySfx = "IsSFXOn";
const char* const kKeyMusic = "IsMusicOn";

// An expired entry reads as null and would match a null s, so callers pass a live source.
bool Listed(const std::vector<Engine::Weak<Engine::AudioSource>>& list, Engine::AudioSource* s) {
  return std::any_of(list.begin(), list.end(), [s](const auto& w) { return w.Get() == s; });
}
}  // namespace

void SoundManager::Awake() {
  if (Ins && Ins != this) {
    Engine::Log::Info("SoundManager: another instance exists; removing this one");
    // Destroying the root takes its whole hierarchy along; the flag keeps Start and
    // OnApplicationPause idle should they still run on this copy.
    isDuplicate_ = true;
    Engine::GameObject::Destroy(transform()->root()->gameObject());
    return;
  }
  Ins = this;
  Engine::SceneManager::DontDestroyOnLoad(transform()->root()->gameObject());
}

void SoundManager::Start() {
  if (isDuplicate_) return;
  if (!musicSource) {
    musicSource = gameObject()->AddComponent<Engine::AudioSource>();
    musicSource->outputAudioMixerGroup = Mixer().FindGroup("Music");
    musicSource->loop = true;
    if (!musicClips.empty() && musicClips.front()) {
      musicSource->clip = musicClips.front();
      musicSource->Play();
    }
  }
  auto& prefs = Engine::PrefStore::Instance();
  // With nothing stored the default 1 means on; any stored value other than 1 reads as off.
  isSFXOn = prefs.GetInt(kKeySfx, 1) == 1;
  isMusicOn = prefs.GetInt(kKeyMusic, 1) == 1;
  ApplyLevels();
}

void SoundManager::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the surviving instance.
  if (Ins == this) Ins = nullptr;
}

void SoundManager::OnApplicationPause(bool paused) {
  if (isDuplicate_ || Ins != this) return;
  if (paused) Engine::Audio::PauseAll();
  else Engine::Audio::ResumeAll();
}

Engine::AudioMixer& SoundManager::Mixer() {
  if (!mainMix) mainMix = Engine::Audio::GameMixer();
  return *mainMix;
}

void SoundManager::ApplyLevels() {
  Mixer().SetFloat("SFXVol", isSFXOn ? onSFXVol : kOffLevel);
  Mixer().SetFloat("MusicVol", isMusicOn ? onMusicVol : kOffLevel);
}

bool SoundManager::TurnOnOffSFX() {
  // The overload updates isSFXOn first, so the value returned is the new state: on before the call
  // gives false.
  TurnOnOffSFX(!isSFXOn);
  return isSFXOn;
}

bool SoundManager::TurnOnOffMusic() {
  TurnOnOffMusic(!isMusicOn);
  return isMusicOn;
}

void SoundManager::TurnOnOffSFX(bool IsOn) {
  isSFXOn = IsOn;
  Engine::PrefStore::Instance().SetInt(kKeySfx, IsOn ? 1 : 0);
  ApplyLevels();
}

void SoundManager::TurnOnOffMusic(bool IsOn) {
  isMusicOn = IsOn;
  Engine::PrefStore::Instance().SetInt(kKeyMusic, IsOn ? 1 : 0);
  ApplyLevels();
}

Engine::AudioSource* SoundManager::GetAudioSource() {
  // Destroyed sources are dropped first because the loop below uses each pointer without a null
  // check.
  std::erase_if(sourcePool, [](const auto& w) { return !w.Get(); });
  std::erase_if(pauseSource, [](const auto& w) { return !w.Get(); });
  for (const auto& w : sourcePool) {
    Engine::AudioSource* s = w.Get();
    // A source held in pauseSource is skipped even when not playing, or its clip would be replaced
    // before it resumes.
    if (!s->isPlaying() && !Listed(pauseSource, s)) return s;
  }
  Engine::GameObject* go = Engine::GameObject::Create("AudioSource", transform());
  auto* source = go->AddComponent<Engine::AudioSource>();
  source->outputAudioMixerGroup = Mixer().FindGroup("SFX");
  source->playOnAwake = false;
  sourcePool.emplace_back(source);
  return source;
}

Engine::AudioSource* SoundManager::PlaySFX(int32_t sfxId, bool is3DSFX, Engine::Transform* parent, bool IsLoop) {
  // With 3 clips, ids 0 to 2 pass if their slot is filled; -1 or 3 logs an error and returns null.
  if (sfxId < 0 || sfxId >= static_cast<int32_t>(sfxClips.size()) || !sfxClips[sfxId]) {
    Engine::Log::Errorf("SoundManager: no effect clip {} (there are {})", sfxId, sfxClips.size());
    return nullptr;
  }
  Engine::AudioSource* source = GetAudioSource();
  // Pooled sources keep their last settings, so both branches must write the distance, blend and
  // spread.
  if (is3DSFX) {
    source->maxDistance = 30.f;
    source->spatialBlend = 1.f;
    source->rolloffMode = Engine::AudioRolloffMode::Linear;
    source->spread = 360.f;
  } else {
    source->maxDistance = 500.f;
    source->spatialBlend = 0.f;
    source->spread = 0.f;
  }
  // Under a caller's parent the source is destroyed with that parent; GetAudioSource later drops
  // the dead entry.
  source->transform()->SetParent(parent ? parent : transform(), false);
  source->transform()->SetLocalPosition({0.f, 0.f, 0.f});
  source->clip = sfxClips[sfxId];
  source->loop = IsLoop;
  source->Play();
  return source;
}

void SoundManager::DelayPlaySFX(int32_t sfxId, bool is3DSFX, float delayTime, Engine::Transform* parent, bool IsLoop) {
  StartCoroutine(IE_DelayPlaySFX(sfxId, is3DSFX, delayTime, parent ? parent->gameObject() : nullptr, parent != nullptr, IsLoop));
}

Engine::Routine SoundManager::IE_DelayPlaySFX(int32_t sfxId, bool is3DSFX, float delayTime,
                                              Engine::Weak<Engine::GameObject> parent, bool hasParent, bool IsLoop) {
  co_await Engine::WaitForSeconds{delayTime};
  // The parent may be destroyed during the delay; the weak handle then gives null and the effect
  // plays under the manager instead.
  Engine::GameObject* p = hasParent ? parent.Get() : nullptr;
  PlaySFX(sfxId, is3DSFX, p ? p->transform() : nullptr, IsLoop);
}

void SoundManager::PlayButtonSFX() { PlaySFX(0, false, nullptr, false); }

void SoundManager::ChangeBGM(int32_t musicId) {
  if (musicId < 0 || musicId >= static_cast<int32_t>(musicClips.size()) || !musicClips[musicId]) {
    Engine::Log::Errorf("SoundManager: no music clip {} (there are {})", musicId, musicClips.size());
    return;
  }
  if (!musicSource) {
    Engine::Log::Error("SoundManager: ChangeBGM before the music source exists");
    return;
  }
  musicSource->clip = musicClips[musicId];
  musicSource->loop = true;
  musicSource->Play();
}

void SoundManager::PauseAudioSource(Engine::AudioSource* source) {
  if (!source) return;
  // Listing a source only once lets a single UnPauseAudioSource release it.
  if (!Listed(pauseSource, source)) pauseSource.emplace_back(source);
  source->Pause();
}

void SoundManager::UnPauseAudioSource(Engine::AudioSource* source) {
  auto it = std::find_if(pauseSource.begin(), pauseSource.end(), [source](const auto& w) { return w.Get() == source; });
  // A null source could have matched an expired entry, so it is rejected before the erase.
  if (!source || it == pauseSource.end()) return;
  pauseSource.erase(it);
  if (source->clip) source->Play();
}

// Brings pooled sources back under the manager, so that destroying their former parents no longer
// destroys them.
void SoundManager::ReparentAllAudioSource() {
  for (const auto& w : sourcePool)
    if (Engine::AudioSource* s = w.Get()) s->transform()->SetParent(transform(), false);
}
