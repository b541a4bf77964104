#pragma once
// Engine::Render::UiBatch — the GL side shared by the label and canvas passes: one program that
// draws procedural shapes (rectangle, rounded rectangle, disc, ring) and glyphs from the font's
// atlas (plain or with a dark outline one or two texels wide, baked into the atlas), one vertex
// buffer, the atlas texture, and the one Font.
// Internal to Engine/Render (TextDraw.cpp, CanvasDraw.cpp); needs a current GL 3.3 context.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Render/Font.h"

namespace Engine::Render::UiBatch {

/// What the fragment stage does with a vertex's quad.
enum class Mode : int { Rect = 0, RoundRect = 1, Disc = 2, Ring = 3, Glyph = 4, OutlinedGlyph = 5 };

struct Vertex {
  glm::vec3 pos;    // clip-space input (screen pixels for the canvas, world for labels)
  glm::vec2 uv;     // atlas uv (glyphs) or the point relative to the shape's centre (pixels, y up)
  glm::vec2 half;   // the shape's half size in pixels (shapes only)
  glm::vec4 color;  // straight alpha
  glm::vec4 params; // mode, p1 (corner radius / ring width px / outline texels: 1 or 2), p2 (ring inside alpha), shade
};

/// The modes come in three programs, each doing only its own kind's work per pixel: plain
/// rectangles (a flat colour, the large covers and panels), the shapes with an edge (rounded
/// rectangles, discs, rings) and the glyphs (plain or outlined, reading the atlas). A software
/// rasteriser runs every branch of one program for every pixel, so one program for all would make
/// a full-screen cover cost a glyph's texture read and a ring's edge on every pixel.
enum class Family : int { Plain = 0, Shape = 1, Glyph = 2 };
inline constexpr int kFamilies = 3;
/// The program of a mode (a vertex's params.x, rounded): 0 plain, 4 and above glyphs, any other
/// value a shape (as the one program before drew them).
Family FamilyOf(float mode);

/// A run of vertices [first, first + count) drawn by one program.
struct Run {
  Family family = Family::Plain;
  uint32_t first = 0, count = 0;
};
/// Cuts triangles into runs of one family, in their order (so the drawing order is kept); a
/// last incomplete triangle is left out.
std::vector<Run> RunsOf(const std::vector<Vertex>& triangles);

/// Regroups flat (screen-space) triangles so that each family's pieces come together in as few
/// runs as the picture allows. A piece is the run of one family from each start in `pieceStarts`
/// (ascending vertex indices, the first 0) to the next start, split where the family changes.
/// Where two pieces' bounds overlap, or touch, their order stays; pieces that share no pixel may
/// change places, which changes nothing on screen. Each piece is lifted to the earliest layer
/// that keeps the order of what it overlaps (a layer further when that has another family), and
/// the layers are drawn in turn, each family's pieces together, in their old order.
void GroupByFamily(std::vector<Vertex>& vertices, const std::vector<uint32_t>& pieceStarts);

/// Makes the programs, buffers and atlas texture, and opens the font (once for both passes;
/// reference counted). False with the reason only when GL fails; a missing font is reported by
/// FontError() and leaves GetFont() null.
bool Acquire(std::string& why);
void Release();

/// The font, or nullptr when it did not open.
Font* GetFont();
const std::string& FontError();

/// Sends the atlas rows changed since the last upload to the texture.
void UploadAtlas();

/// Appends the glyph quads of `layout` mapped by `place` (layout point -> vertex position).
template <class Place>
void AppendText(std::vector<Vertex>& out, const TextLayout& layout, const glm::vec4& tint, Mode mode, float outline,
                Place&& place) {
  for (const PlacedGlyph& g : layout.glyphs) {
    if (!g.drawn) continue;
    const float shear = g.italic ? kItalicShear : 0.f;
    auto at = [&](float x, float y) { return place(glm::vec2{x + (g.baseline - y) * shear, y}); };
    const glm::vec4 c = g.color * tint;
    const glm::vec4 p{static_cast<float>(mode), outline, 0.f, 0.f};
    const Vertex a{at(g.min.x, g.min.y), {g.uvMin.x, g.uvMin.y}, {}, c, p};
    const Vertex b{at(g.max.x, g.min.y), {g.uvMax.x, g.uvMin.y}, {}, c, p};
    const Vertex d{at(g.max.x, g.max.y), {g.uvMax.x, g.uvMax.y}, {}, c, p};
    const Vertex e{at(g.min.x, g.max.y), {g.uvMin.x, g.uvMax.y}, {}, c, p};
    out.insert(out.end(), {a, b, d, a, d, e});
  }
}

/// Draws triangles with `mvp`; depth tested (not written) when `depthTest`, else over everything:
/// one buffer upload, one draw per run of a family (RunsOf). Restores the blend, depth and cull
/// state it changes. Returns the number of draws (0: nothing was drawn).
int Draw(const std::vector<Vertex>& triangles, const glm::mat4& mvp, bool depthTest);

/// Text layouts kept from frame to frame, one per element that draws text (`owner`), so a text
/// that does not change is laid out once. The layout is made again when the element's `Inputs`
/// (its text, style and size, compared with ==) change or the atlas was rebuilt since; entries
/// unused for kForgetAfterFrames frames are forgotten at EndFrame().
template <class Inputs>
class LayoutCache {
 public:
  static constexpr uint64_t kForgetAfterFrames = 300;

  /// The layout for `owner`, made by `make()` (returning a TextLayout) when missing or stale.
  template <class Make>
  const TextLayout& Get(const void* owner, Inputs inputs, uint64_t atlasGeneration, Make&& make) {
    Entry& e = entries_[owner];
    if (!e.made || e.layout.atlasGeneration != atlasGeneration || !(e.inputs == inputs)) {
      e.layout = make();
      e.inputs = std::move(inputs);
      e.made = true;
    }
    e.lastUsed = frame_;
    return e.layout;
  }
  /// Ends the frame: forgets what went unused too long.
  void EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();)
      it = frame_ - it->second.lastUsed > kForgetAfterFrames ? entries_.erase(it) : std::next(it);
    ++frame_;
  }
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Inputs inputs{};
    TextLayout layout;
    uint64_t lastUsed = 0;
    bool made = false;
  };
  std::unordered_map<const void*, Entry> entries_;
  uint64_t frame_ = 0;
};

}  // namespace Engine::Render::UiBatch
