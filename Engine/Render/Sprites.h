#pragma once
// Engine::Render::Sprites — the procedural look of UI sprites and the geometry of filled images.
// The game names its sprites (Image::sprite()); we have no image files, so each known name maps
// to a drawn shape (rounded panel, disc, ring, joystick base and knob) with its own tint, and any
// other name becomes a rounded rectangle tinted by the image colour. An empty name is a plain
// coloured rectangle. Everything here is plain geometry, testable without GL.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/UI/Image.h"

namespace Engine::Render::Sprites {

enum class Shape : int { Rect = 0, RoundRect = 1, Disc = 2, Ring = 3 };

struct Style {
  Shape shape = Shape::Rect;
  /// Corner radius (RoundRect) or ring width (Ring), as a fraction of the shorter side.
  float param = 0.f;
  /// Multiplied with the image colour.
  glm::vec4 tint{1.f};
  /// Alpha of a ring's inside (0: hollow).
  float innerAlpha = 0.f;
  /// Shading: a lighter top and darker rim (0: flat).
  float shade = 0.f;
};

/// The look of a sprite name (see the header comment): a name given a look with Define first, then
/// the built-in names.
Style StyleOf(const std::string& spriteName);
/// Gives `spriteName` a look of its own (a game's generated icons); a later Define replaces it.
/// Set-up work: call it while a scene is built, not per frame. An empty name is refused (error line).
void Define(const std::string& spriteName, const Style& style);
/// True when Define gave the name a look.
bool IsDefined(const std::string& spriteName);

/// The part of the unit square [0, 1]^2 a filled image shows, as triangles (three points each,
/// y up). Horizontal/vertical fills grow from their origin edge; radial fills sweep about a
/// corner (90), an edge's middle (180) or the centre (360), starting at the origin's side and
/// turning clockwise or not. `amount` is clamped to [0, 1].
std::vector<glm::vec2> FillTriangles(UI::Image::FillMethod method, int origin, float amount, bool clockwise);

/// Area of a triangle list (sum of the triangles' absolute areas).
float TrianglesArea(const std::vector<glm::vec2>& triangles);

}  // namespace Engine::Render::Sprites
