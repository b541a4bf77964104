#pragma once
// A screenshot read back as RGB rows (top row first), for the windowed tests that look at what a
// player would see. The image decoder's implementation is compiled once, in ScreenshotTest.cpp.
#include <stb/stb_image.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first

  const uint8_t* Pixel(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
  glm::ivec3 At(int x, int y) const {
    const uint8_t* p = Pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  /// Mean brightness (0..255) of a block, rows from the top, clipped to the picture; -1 when empty.
  double Brightness(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x, ++n) {
        const uint8_t* p = Pixel(x, y);
        sum += (p[0] + p[1] + p[2]) / 3.0;
      }
    return n ? sum / n : -1;
  }
};

/// The picture in `file` as RGB; nothing when it cannot be read.
inline std::optional<Picture> LoadPicture(const std::filesystem::path& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
  if (!data) return std::nullopt;
  p.rgb.assign(data, data + size_t(p.width) * size_t(p.height) * 3);
  stbi_image_free(data);
  return p;
}
