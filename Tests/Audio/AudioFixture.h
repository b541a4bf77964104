#pragma once
// A fresh engine, an in-memory store and a silent audio output per test, with error lines collected.
// Clips here are plain tones of a chosen length whose generator counts its runs.
#include <memory>
#include <string>

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Tests/SupportChange/SavePrefFixture.h"

class AudioFixture : public SavePrefFixture {
 protected:
  void SetUp() override {
    SavePrefFixture::SetUp();
    Engine::Audio::ResetAudio({});
    Engine::Audio::GameMixer()->SetFloat("MusicVol", 0.f);
    Engine::Audio::GameMixer()->SetFloat("SFXVol", 0.f);
  }
  void TearDown() override {
    SavePrefFixture::TearDown();
    Engine::Audio::ResetAudio({});
    Engine::Audio::GameMixer()->SetFloat("MusicVol", 0.f);
    Engine::Audio::GameMixer()->SetFloat("SFXVol", 0.f);
  }
  /// A clip of `seconds` at 22050 Hz; `made` counts how often its samples were generated.
  Engine::AudioClipPtr Tone(const std::string& name, double seconds) {
    auto counter = made;
    return std::make_shared<Engine::AudioClip>(name, seconds, 22050, [counter](int rate, int count) {
      ++*counter;
      std::vector<int16_t> s(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) s[i] = static_cast<int16_t>((i * 440 * 64) % 16000);
      return s;
    });
  }
  Engine::AudioSource* NewSource(const std::string& name = "Source") {
    return Engine::GameObject::Create(name)->AddComponent<Engine::AudioSource>();
  }
  std::shared_ptr<int> made = std::make_shared<int>(0);
};
