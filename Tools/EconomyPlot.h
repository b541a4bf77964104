#pragma once
// The economy report's picture: one panel per curve (money and yield per second on power-of-ten
// axes, brainrots owned, rebirth stage, speed level) against simulated minutes, one colour per
// seed, with a legend;
// drawn on the CPU (text through the engine's font) and written with the renderer's PNG writer.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "EconomyReport.h"

namespace Tools::Economy {

inline constexpr int kPlotWidth = 1500, kPlotHeight = 960;

/// The colour of the i-th seed's curves (RGB, 0..255).
glm::u8vec3 SeedColour(size_t i);

/// Draws the runs (one vector of rows per seed) into RGBA pixels, top row first,
/// kPlotWidth x kPlotHeight. Without a font the picture has no text and `note` says why.
std::vector<uint8_t> RenderPlot(const std::vector<std::vector<Row>>& runs, std::string& note);

/// RenderPlot written as a PNG. False with the reason; a missing font is only a `note`.
bool DrawPlot(const std::vector<std::vector<Row>>& runs, const std::filesystem::path& png, std::string& why,
              std::string* note = nullptr);

}  // namespace Tools::Economy
