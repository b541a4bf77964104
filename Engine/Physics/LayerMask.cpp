/*
 * Keeps one table of 32 layer names and turns names into bit masks and back. GetMask resolves
 * names through NameToLayer, which scans upward from index 0, so when two layers share a name the
 * lower index wins.
 */
#include "Engine/Physics/LayerMask.h"

#include <array>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int32_t mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    if (layer < 0)
      Log::Errorf("LayerMask.GetMask: no layer is named '{}'", n);
    else
      mask |= Of(layer);
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this test an empty name would match the first
  // unnamed layer, which is 3 at the start.
  if (name.empty()) return -1;
  auto& n = Names();
  for (int i = 0; i < 32; ++i)
    if (n[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? Names()[layer] : std::string(); }

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer > 31) {
    Log::Errorf("LayerMask.SetLayerName: layer {} must be 0..31", layer);
    return false;
  }
  Names()[layer] = std::string(name);
  return true;
}

}  // namespace Engine
