#pragma once
// MOX_BrainrotVariant — the look of an ordinary brainrot's `typeVariant`:
//
//   variant  label        label colour (r, g, b, a)             UI tint of icons       effect
//   0        (hidden)     —                                     white                  none
//   1        "Diamond"    (0, 1, 1, 1)                          (0, 1, 1)              0
//   2        "Emerald"    (0, 1, 0, 1)                          (0, 1, 0)              1
//   3        "Ruby"       (1, 0, 0.3, 1)                        (1, 0, 0.3)            2
//   4        "Gold"       (1, 0.92156863, 0.015686275, 1)       same                   3
//   5        "Rainbow"    cycling hue (the unit animates it)    white + rainbow mode   4
//   6        "Celestial"  (0.6, 0, 1, 1)                        white                  5
//
// Variants outside 0..6 look like variant 0 (no label, white, no effect).
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

class MOX_BrainrotVariant {
 public:
  static constexpr int32_t kCelestial = 6;
  static constexpr int32_t kRainbow = 5;

  /// Text shown on the unit; empty when the label is hidden (variant 0 and unknown variants).
  static std::string GetLabel(int32_t typeVariant);
  /// Colour of the label. Rainbow (5) gives white: its label colour is animated by the unit.
  static glm::vec4 GetLabelColor(int32_t typeVariant);
  /// Colour that icons in lists apply to the brainrot's sprite (alpha 1).
  static glm::vec4 GetUITint(int32_t typeVariant);
  /// True for the rainbow variant, whose icons use the sprite's rainbow mode.
  static bool IsRainbow(int32_t typeVariant);
  /// Index of the pooled variant effect, or -1 for none.
  static int32_t GetEffectIndex(int32_t typeVariant);
};
