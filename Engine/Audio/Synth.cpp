/*
 * Builds each sound by adding tones and noise bursts into a buffer of doubles, which Finish then
 * scales to 16-bit samples. The recipe table ties a name to a length, a peak level and a maker
 * function; Make wraps an entry in a clip whose generator runs the maker later, and Clip keeps one
 * such clip per name. Makers only add to the buffer, so their layers may overlap freely, and their
 * amplitudes matter only relative to each other.
 */
#include "Engine/Audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "Engine/Core/Log.h"

namespace Engine::Synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2.0 * kPi;

// A fixed noise sequence per clip (xorshift32), so a clip never depends on the game's random source.
struct Noise {
  uint32_t s;
  // Xorshift never leaves zero, so a zero seed is swapped for a fixed non-zero one.
  explicit Noise(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.f - 1.f;  // [-1, 1)
  }
};

// One-pole low-pass over a stream; `cutoff` in Hz.
struct LowPass {
  double a, y = 0;
  // Share of the gap to the input closed on each sample: 500 Hz at a rate of 22050 gives about
  // 0.133, and a higher cutoff brings it nearer to 1.
  LowPass(double cutoff, int rate) : a(1.0 - std::exp(-kTau * cutoff / rate)) {}
  double operator()(double x) { return y += a * (x - y); }
};

struct Buffer {
  int rate;
  std::vector<double> v;
  Buffer(int r, int count) : rate(r), v(static_cast<size_t>(count), 0.0) {}
  double Seconds(size_t i) const { return static_cast<double>(i) / rate; }
  // Rounds to the nearest sample and holds negative times at 0: 0.075 s at 22050 Hz is 1653.75, so
  // index 1654.
  size_t Index(double t) const { return static_cast<size_t>(std::max(0.0, std::round(t * rate))); }
};

// Attack then exponential decay; ends at exactly 0 at `length` with a short release, so a note
// never leaves a click behind it.
double Envelope(double t, double attack, double decay, double length) {
  if (t < 0 || t >= length) return 0;
  double e = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  if (decay > 0) e *= std::exp(-t / decay);
  // Short notes get a shorter release so that it never takes more than a quarter of them: a 0.03 s
  // burst releases over 0.0075 s, and at 0.0285 s the factor is 0.0015 / 0.0075 = 0.2.
  const double release = std::min(0.01, length * 0.25);
  if (t > length - release) e *= (length - t) / release;
  return e;
}

// A tone from `start` for `length` seconds: frequency `f(t)` (Hz, t since the note began),
// harmonic weights `partials` (1st, 2nd, ...), the envelope above, and optional vibrato.
void Tone(Buffer& b, double start, double length, const std::function<double(double)>& f,
          std::vector<double> partials, double amp, double attack, double decay, double vibratoHz = 0,
          double vibratoDepth = 0) {
  double phase = 0;
  // The end is held to the buffer, so a note that runs past the clip is cut off there.
  const size_t from = b.Index(start), to = std::min(b.v.size(), b.Index(start + length));
  for (size_t i = from; i < to; ++i) {
    const double t = b.Seconds(i) - start;
    double freq = f(t);
    if (vibratoHz > 0) freq *= 1.0 + vibratoDepth * std::sin(kTau * vibratoHz * t);
    // The phase is summed sample by sample. Computing it as frequency times t would bend the pitch
    // wrongly, because f and the vibrato change the frequency during the note.
    phase += kTau * freq / b.rate;
    double s = 0;
    for (size_t k = 0; k < partials.size(); ++k) s += partials[k] * std::sin(phase * static_cast<double>(k + 1));
    b.v[i] += amp * s * Envelope(t, attack, decay, length);
  }
}

void Note(Buffer& b, double start, double length, double hz, std::vector<double> partials, double amp,
          double attack, double decay) {
  Tone(b, start, length, [hz](double) { return hz; }, std::move(partials), amp, attack, decay);
}

// An exponential sweep from `f0` to `f1` over `length`.
std::function<double(double)> Sweep(double f0, double f1, double length) {
  // Equal times give equal pitch ratios: from 260 to 780 Hz the halfway point is about 450 Hz, not
  // 520. After `length` the pitch stays at f1, so a tone may outlast its sweep. Both frequencies
  // must be above 0.
  return [=](double t) { return f0 * std::pow(f1 / f0, std::clamp(t / length, 0.0, 1.0)); };
}

// Noise from `start` for `length`, low-passed at `cutoff` (Hz); `highPass` removes the low part
// (a second low-pass subtracted) when above 0.
void Burst(Buffer& b, Noise& n, double start, double length, double cutoff, double highPass, double amp,
           double attack, double decay, double tremoloHz = 0) {
  // The floor of 1 Hz only gives the second filter a valid cutoff; with highPass at 0 its output
  // is not used.
  LowPass lp(cutoff, b.rate), hp(std::max(highPass, 1.0), b.rate);
  const size_t from = b.Index(start), to = std::min(b.v.size(), b.Index(start + length));
  for (size_t i = from; i < to; ++i) {
    const double t = b.Seconds(i) - start;
    // Takes one noise value per sample, so a maker's result depends on the order of its bursts if
    // they share a Noise.
    double x = lp(n.Next());
    if (highPass > 0) x -= hp(x);
    // Swings between 0.1 and 1.0, so the noise pulses without falling fully silent.
    if (tremoloHz > 0) x *= 0.55 + 0.45 * std::sin(kTau * tremoloHz * t);
    b.v[i] += amp * x * Envelope(t, attack, decay, length);
  }
}

// Scales the buffer so its loudest sample is `peak` of full scale, and makes 16-bit samples.
std::vector<int16_t> Finish(const Buffer& b, double peak) {
  double top = 0;
  for (double x : b.v) top = std::max(top, std::abs(x));
  // With peak 0.8 and a loudest value of 2.0, k is 13106.8 and that sample becomes 26214. A silent
  // buffer gets k = 0, which avoids dividing by zero.
  const double k = top > 0 ? peak * 32767.0 / top : 0;
  std::vector<int16_t> out(b.v.size());
  for (size_t i = 0; i < b.v.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(std::lround(b.v[i] * k), -32767L, 32767L));
  return out;
}

// Note 69 is A at 440 Hz and 12 steps double it: 81 gives 880 Hz, 60 about 261.6 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

using Maker = std::function<void(Buffer&)>;
struct Recipe {
  double seconds;
  double peak;
  Maker make;
};

const std::vector<double> kBell{1.0, 0.0, 0.35, 0.0, 0.12};
const std::vector<double> kWarm{1.0, 0.4, 0.2, 0.1};

void LevelUp(Buffer& b) {
  const int notes[] = {72, 76, 79, 84, 88};
  // Each note starts 0.075 s after the one before and is shorter by as much, so all five end
  // together at 0.75 s, the length of the clip.
  for (int i = 0; i < 5; ++i) Note(b, 0.075 * i, 0.75 - 0.075 * i, Midi(notes[i]), kBell, 1.0, 0.004, 0.22);
  Note(b, 0.3, 0.45, Midi(96), {1.0}, 0.25, 0.01, 0.12);
}

void Buying(Buffer& b) {
  Noise n(0xB0B1u);
  Burst(b, n, 0.0, 0.03, 6000, 1500, 0.8, 0.001, 0.008);
  Note(b, 0.02, 0.42, 1318.5, {1.0}, 0.7, 0.002, 0.12);
  // 2.76 is not a whole multiple, so this metallic overtone cannot be one of Note's partials and
  // needs a tone of its own.
  Tone(b, 0.02, 0.42, [](double) { return 1318.5 * 2.76; }, {1.0}, 0.25, 0.002, 0.06);
  Note(b, 0.11, 0.34, 1760.0, kBell, 0.8, 0.002, 0.14);
}

void SellBuy(Buffer& b) {
  Noise n(0xC01Du);
  Burst(b, n, 0.0, 0.045, 5000, 800, 1.0, 0.001, 0.012);  // "ka"
  for (double hz : {2637.0, 3520.0, 4186.0}) Note(b, 0.05, 0.5, hz, {1.0}, 0.45, 0.002, 0.16);  // "ching"
  Tone(b, 0.05, 0.5, [](double) { return 5274.0; }, {1.0}, 0.15, 0.002, 0.05, 18.0, 0.004);
}

void PutDown(Buffer& b) {
  Noise n(0x7D0Du);
  Tone(b, 0.0, 0.3, Sweep(150, 50, 0.12), {1.0, 0.3}, 1.0, 0.002, 0.07);
  Burst(b, n, 0.0, 0.08, 500, 0, 0.6, 0.001, 0.02);
}

void Boss(Buffer& b) {
  const std::vector<double> horn{1.0, 0.5, 0.33, 0.25, 0.2, 0.16};
  auto hornEnv = [&horn](Buffer& buf, double hz, double amp) {
    // The pitch slides up from 94% during the first 0.08 s: the 98 Hz horn starts at 92.12 Hz and
    // passes 95.06 Hz at 0.04 s.
    Tone(buf, 0.0, 0.8, [hz](double t) { return hz * (t < 0.08 ? 0.94 + 0.06 * t / 0.08 : 1.0); }, horn, amp, 0.08,
         0.7, 5.0, 0.008);
  };
  hornEnv(b, 98.0, 1.0);
  hornEnv(b, 146.8, 0.6);
}

void HitSound(Buffer& b) {
  Noise n(0x5A1Au);
  Burst(b, n, 0.0, 0.18, 7000, 900, 1.0, 0.0005, 0.03);
  Tone(b, 0.0, 0.05, Sweep(1400, 700, 0.05), {1.0}, 0.35, 0.0005, 0.012);
}

void Hit(Buffer& b) {
  Noise n(0x00F1u);
  Tone(b, 0.0, 0.32, Sweep(270, 140, 0.3), {0.5, 1.0, 0.8, 0.45, 0.2}, 1.0, 0.012, 0.12);
  Burst(b, n, 0.0, 0.12, 2500, 300, 0.35, 0.003, 0.04);
}

void Jump(Buffer& b) {
  Noise n(0x1A3Fu);
  Tone(b, 0.0, 0.28, Sweep(260, 780, 0.22), {1.0, 0.2}, 0.7, 0.01, 0.12);
  Burst(b, n, 0.0, 0.26, 3500, 600, 0.5, 0.06, 0.09, 0);
}

void JumpDown(Buffer& b) {
  Noise n(0x3D01u);
  Tone(b, 0.0, 0.22, Sweep(95, 42, 0.1), {1.0, 0.25}, 1.0, 0.002, 0.06);
  Burst(b, n, 0.0, 0.07, 700, 0, 0.5, 0.001, 0.018);
}

void Popup(Buffer& b) {
  Tone(b, 0.0, 0.09, Sweep(520, 1500, 0.05), {1.0, 0.15}, 1.0, 0.002, 0.028);
}

void Step(Buffer& b, uint32_t seed, double cutoff, double thumpHz) {
  Noise n(seed);
  Burst(b, n, 0.0, 0.09, cutoff, 120, 1.0, 0.001, 0.018);
  // The thump drops to 60% of its pitch in 0.05 s, for example from 110 to 66 Hz.
  Tone(b, 0.0, 0.06, Sweep(thumpHz, thumpHz * 0.6, 0.05), {1.0}, 0.5, 0.001, 0.015);
}

void Climb(Buffer& b, uint32_t seed, double tremoloHz) {
  Noise n(seed);
  Burst(b, n, 0.0, 0.12, 2200, 400, 1.0, 0.01, 0.05, tremoloHz);
}

// Four bars of 1.6 s (150 beats a minute): I-vi-IV-V with a pad, a plucked bass on each beat and
// a soft bell arpeggio on the eighths. Every note ends inside its bar, so the last sample runs
// into the first without a seam.
void Bgm(Buffer& b) {
  // A bar is 1.6 s, so four bars fill the 6.4 s given in the recipe table; change the tempo and
  // that length must change too.
  constexpr double kBeat = 0.4, kBar = 4 * kBeat;
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * kBar;
    for (int k = 0; k < 3; ++k) {
      // The pad sits an octave below the written chord, the bass two below and the bells one
      // above: in the first bar the root 60 becomes 48, 36 and 72.
      const double hz = Midi(chords[bar][k] - 12);
      Tone(b, t0, kBar, [hz](double) { return hz; }, {1.0, 0.15}, 0.18, 0.35, 2.5, 0.3, 0.002);
    }
    for (int beat = 0; beat < 4; ++beat)
      Note(b, t0 + beat * kBeat, kBeat, Midi(chords[bar][0] - 24), {1.0, 0.5, 0.2}, 0.45, 0.005, 0.16);
    for (int e = 0; e < 8; ++e)
      Note(b, t0 + e * kBeat / 2, kBeat / 2, Midi(chords[bar][arp[e]] + 12), kBell, 0.16, 0.004, 0.09);
  }
}

// The order here is the order Names() returns. The seconds set the buffer size, so a maker that
// needs longer must have its entry raised as well.
const std::vector<std::pair<std::string, Recipe>>& Recipes() {
  static const std::vector<std::pair<std::string, Recipe>> r = {
      {"SFX_LevelUp", {0.75, 0.8, LevelUp}},
      {"SFX_Buying", {0.45, 0.8, Buying}},
      {"SFX_Sell_Buy", {0.55, 0.8, SellBuy}},
      {"SFX_PutDown", {0.3, 0.85, PutDown}},
      {"SFX_Boss", {0.8, 0.8, Boss}},
      {"SFX_Hit_Sound", {0.18, 0.85, HitSound}},
      {"SFX_Hit", {0.32, 0.8, Hit}},
      {"jump", {0.28, 0.7, Jump}},
      {"JumpDown", {0.22, 0.8, JumpDown}},
      {"popupscreen", {0.09, 0.7, Popup}},
      {"BGM", {6.4, 0.5, Bgm}},
      {"Step1", {0.09, 0.5, [](Buffer& b) { Step(b, 0x51u, 1800, 110); }}},
      {"Step2", {0.09, 0.5, [](Buffer& b) { Step(b, 0x52u, 1400, 95); }}},
      {"Step3", {0.09, 0.5, [](Buffer& b) { Step(b, 0x53u, 2200, 125); }}},
      {"Climb1", {0.12, 0.45, [](Buffer& b) { Climb(b, 0xC1u, 38); }}},
      {"Climb2", {0.12, 0.45, [](Buffer& b) { Climb(b, 0xC2u, 46); }}},
  };
  return r;
}

}  // namespace

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, r] : Recipes()) n.push_back(name);
    return n;
  }();
  return names;
}

AudioClipPtr Make(const std::string& name) {
  for (const auto& [n, r] : Recipes()) {
    if (n != name) continue;
    // The generator holds its own copy, as it runs only when the clip's samples are first asked
    // for, long after this loop has ended.
    const Recipe recipe = r;
    return std::make_shared<AudioClip>(n, recipe.seconds, kSampleRate, [recipe](int rate, int count) {
      Buffer b(rate, count);
      recipe.make(b);
      return Finish(b, recipe.peak);
    });
  }
  Log::Errorf("synth: no sound named \"{}\"", name);
  return nullptr;
}

AudioClipPtr Clip(const std::string& name) {
  static std::map<std::string, AudioClipPtr> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  AudioClipPtr clip = Make(name);
  // Only successes are stored, so an unknown name is looked up and logged again on each call. The
  // map keeps its clips alive until the program ends.
  if (clip) made.emplace(name, clip);
  return clip;
}

}  // namespace Engine::Synth
