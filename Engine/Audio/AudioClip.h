#pragma once
// Engine::AudioClip — a named, mono, 16-bit sound. Its length is known up front; the samples come
// from a generator that runs the first time they are asked for (Data()), so a program that never
// plays a clip never pays for making it. Clips are shared (AudioClipPtr) and immutable once made.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
 public:
  /// Makes `count` samples at `sampleRate` Hz.
  using Generator = std::function<std::vector<int16_t>(int sampleRate, int count)>;

  /// A clip of `seconds` at `sampleRate` Hz whose samples `generate` makes on first use.
  AudioClip(std::string name, double seconds, int sampleRate, Generator generate)
      : name_(std::move(name)),
        frequency_(sampleRate > 0 ? sampleRate : 22050),
        count_(static_cast<int>(std::lround(std::max(0.0, seconds) * frequency_))),
        generate_(std::move(generate)) {}
  /// A clip over samples already made.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, std::vector<int16_t> samples) {
    auto clip = std::make_shared<AudioClip>(std::move(name), 0.0, sampleRate, nullptr);
    clip->count_ = static_cast<int>(samples.size());
    clip->data_ = std::move(samples);
    clip->loaded_ = true;
    return clip;
  }

  const std::string& name() const { return name_; }
  /// Sample rate in Hz.
  int frequency() const { return frequency_; }
  /// Number of samples.
  int samples() const { return count_; }
  /// Length in seconds.
  double length() const { return static_cast<double>(count_) / frequency_; }
  /// The samples have been made.
  bool IsLoaded() const { return loaded_; }
  /// The samples, made now if they were not yet (exactly samples() of them).
  const std::vector<int16_t>& Data() const {
    if (!loaded_) {
      if (generate_) data_ = generate_(frequency_, count_);
      data_.resize(static_cast<size_t>(count_), 0);
      loaded_ = true;
    }
    return data_;
  }

 private:
  std::string name_;
  int frequency_;
  int count_;
  Generator generate_;
  mutable std::vector<int16_t> data_;
  mutable bool loaded_ = false;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace Engine
