#pragma once
// Engine::AudioMixer — named groups that sources play through, each with a volume in decibels,
// and exposed parameters: names that scripts set (SetFloat) to drive a group's volume. A level of
// -80 dB or lower is silence; 0 dB is unity gain. The game's mixer (GameMixer) has the groups
// "Music" and "SFX" and the parameters "MusicVol" and "SFXVol".
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  /// Volume in dB.
  float volumeDb() const { return volumeDb_; }
  void SetVolumeDb(float db) { volumeDb_ = db; }
  /// Linear gain of the volume (0 at -80 dB or lower).
  float gain() const;

 private:
  std::string name_;
  float volumeDb_ = 0.f;
};

class AudioMixer {
 public:
  explicit AudioMixer(std::string name) : name_(std::move(name)) {}
  /// The game's mixer: groups "Music" and "SFX", parameters "MusicVol" and "SFXVol" (0 dB each).
  static std::shared_ptr<AudioMixer> CreateGameMixer();

  const std::string& name() const { return name_; }
  /// Adds a group (or returns the one of that name). The mixer shares ownership with its sources.
  std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name);
  /// The group of that name, or nullptr.
  std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
  /// Exposes `parameter` as the volume of `group`. False with an error line for an unknown group
  /// or a parameter already exposed.
  bool ExposeParameter(const std::string& parameter, const std::string& group);
  /// Sets an exposed parameter, in dB. False with an error line for an unknown parameter.
  bool SetFloat(const std::string& parameter, float db);
  /// Reads an exposed parameter into `db`; false (and `db` untouched) for an unknown parameter.
  bool GetFloat(const std::string& parameter, float& db) const;

  /// Linear gain of a level in dB: 10^(dB/20), and 0 at -80 dB or lower.
  static float DbToGain(float db);

 private:
  std::string name_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, std::shared_ptr<AudioMixerGroup>> exposed_;
};

}  // namespace Engine
