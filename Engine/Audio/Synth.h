#pragma once
// Engine::Synth — the game's sounds, made in code: tones, sweeps, noise and envelopes, mono 16-bit
// at 22050 Hz. Every clip is the same on every run (its noise comes from its own fixed sequence,
// never from Engine::Random) and is made the first time it is played (AudioClip::Data()).
//
// Clips: "SFX_LevelUp" (rising chime), "SFX_Buying" (register bell), "SFX_Sell_Buy" (coin
// ka-ching), "SFX_PutDown" (thud), "SFX_Boss" (low horn), "SFX_Hit_Sound" (slap), "SFX_Hit" (oof),
// "jump" (whoosh), "JumpDown" (landing thump), "popupscreen" (pop),
// "BGM" (a soft 6.4 s loop that joins seamlessly), footsteps "Step1".."Step3", climbing
// "Climb1", "Climb2".
#include <string>
#include <vector>

#include "Engine/Audio/AudioClip.h"

namespace Engine::Synth {

inline constexpr int kSampleRate = 22050;

/// The clip of that name (one shared clip per name, made on first play); nullptr with an error
/// line for a name we do not make.
AudioClipPtr Clip(const std::string& name);
/// A new clip of that name, not shared (Clip keeps one of these per name); nullptr with an error
/// line for a name we do not make.
AudioClipPtr Make(const std::string& name);
/// Every name Clip knows, in the order of the header comment.
const std::vector<std::string>& Names();

}  // namespace Engine::Synth
