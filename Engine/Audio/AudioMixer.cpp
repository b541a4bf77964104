/*
 * Turns decibel levels into linear gain and lets parameter names stand for group volumes. A group
 * is held in the mixer's list and, once exposed, also under its parameter name, so SetFloat
 * changes the same object that sources read through gain(). Groups have to exist before a
 * parameter can be exposed for them, which is the order CreateGameMixer follows.
 */
#include "Engine/Audio/AudioMixer.h"

#include <cmath>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {
constexpr float kSilenceDb = -80.f;
}

float AudioMixer::DbToGain(float db) {
  if (!(db > kSilenceDb)) return 0.f;  // also NaN
  // Divided by 20 because the gain scales amplitude, not power: -20 dB gives 0.1 and +20 dB gives
  // 10.
  return std::pow(10.f, db / 20.f);
}

float AudioMixerGroup::gain() const { return AudioMixer::DbToGain(volumeDb_); }

std::shared_ptr<AudioMixer> AudioMixer::CreateGameMixer() {
  auto mixer = std::make_shared<AudioMixer>("MainMixer");
  mixer->AddGroup("Music");
  mixer->AddGroup("SFX");
  mixer->ExposeParameter("MusicVol", "Music");
  mixer->ExposeParameter("SFXVol", "SFX");
  return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name) {
  if (auto g = FindGroup(name)) return g;
  groups_.push_back(std::make_shared<AudioMixerGroup>(name));
  return groups_.back();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
  for (const auto& g : groups_)
    if (g->name() == name) return g;
  return nullptr;
}

bool AudioMixer::ExposeParameter(const std::string& parameter, const std::string& group) {
  auto g = FindGroup(group);
  if (!g) {
    Log::Errorf("audio mixer {}: no group \"{}\" to expose as \"{}\"", name_, group, parameter);
    return false;
  }
  // A second exposure is refused, not redirected, so the first group stays bound to the name.
  if (exposed_.count(parameter)) {
    Log::Errorf("audio mixer {}: parameter \"{}\" is already exposed", name_, parameter);
    return false;
  }
  exposed_[parameter] = g;
  return true;
}

bool AudioMixer::SetFloat(const std::string& parameter, float db) {
  auto it = exposed_.find(parameter);
  if (it == exposed_.end()) {
    Log::Errorf("audio mixer {}: no exposed parameter \"{}\"", name_, parameter);
    return false;
  }
  // Refused before the store, since DbToGain would take NaN as silence and mute the group.
  if (std::isnan(db)) {
    Log::Errorf("audio mixer {}: \"{}\" set to a value that is not a number; kept at {} dB", name_, parameter,
                it->second->volumeDb());
    return false;
  }
  it->second->SetVolumeDb(db);
  return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& db) const {
  auto it = exposed_.find(parameter);
  if (it == exposed_.end()) return false;
  db = it->second->volumeDb();
  return true;
}

}  // namespace Engine
