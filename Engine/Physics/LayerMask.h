#pragma once
// Engine::LayerMask — a bit set of the 32 object layers (GameObject::layer()), and the table of
// layer names. Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are
// named from the start; the game names the others (SetLayerName) when it builds its scenes.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

struct LayerMask {
  int32_t value = 0;
  constexpr LayerMask() = default;
  constexpr LayerMask(int32_t bits) : value(bits) {}  // NOLINT: implicit by design
  constexpr operator int32_t() const { return value; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(value) >> layer) & 1u;
  }

  /// The mask of one layer index (0..31); 0 for anything else.
  static constexpr int32_t Of(int layer) {
    return layer >= 0 && layer < 32 ? static_cast<int32_t>(1u << layer) : 0;
  }
  /// The mask of named layers; an unknown name gets an error line and adds nothing.
  static int32_t GetMask(std::initializer_list<std::string_view> names);
  /// Layer index of a name; -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  /// Name of a layer; empty when unnamed or out of range.
  static std::string LayerToName(int layer);
  /// Names a layer (0..31; others refused with an error line). An empty name clears it.
  static bool SetLayerName(int layer, std::string_view name);
};

}  // namespace Engine
