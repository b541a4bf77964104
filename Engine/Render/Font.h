#pragma once
// Engine::Render::Font — the CPU side of text: finding the font file, rasterising glyphs with
// SDL2_ttf into a single-channel glyph atlas, and laying out styled runs (Engine/UI/RichText.h)
// into positioned, textured quads. Nothing here touches OpenGL; TextDraw and CanvasDraw upload
// the atlas and draw the quads.
//
// Glyphs are rasterised at a few fixed pixel sizes ("buckets") and scaled to the size asked for,
// so text that grows or shrinks on screen reuses the same atlas entries. Each glyph is rasterised
// once per (bucket, code point, bold); laying out a text again costs no rasterising. A full atlas
// is emptied and refilled (logged once), and every layout records the atlas generation it was
// made against, so a caller sees when its cached layout went stale.
//
// Layout space: x to the right, y downwards, in the caller's units (`LayoutOptions::scale` units
// per font pixel). The text block is placed in a box of `LayoutOptions::box` by the anchor; a box
// of zero size places the block around the origin (centred for the middle/centre anchors).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/UI/RichText.h"
#include "Engine/UI/Text.h"

namespace Engine::Render {

/// The font file to use: $HEADROOM_FONT when set (the file must exist), else fontconfig's match
/// for "WenQuanYi Micro Hei" (zh-cn). "" with the reason in `why` when there is none.
std::string FindFontFile(std::string& why);

/// Decodes UTF-8 into code points, never failing: a sequence cut short becomes one U+FFFD; a
/// stray byte, or the lead byte of an overlong, surrogate or out-of-range form, becomes one U+FFFD
/// and decoding goes on with the next byte.
std::u32string DecodeUtf8(std::string_view text);

/// A square glyph image with shelf packing. Each texel has three 8-bit channels: the glyph's
/// coverage, and its outline kOutlineWidths[0] and [1] texels wide — the coverage spread that far
/// (the most of it at eight points round the texel and a half-width below it), baked when a glyph
/// is blitted, so an outlined glyph costs the drawing one texture read instead of ten.
class GlyphAtlas {
 public:
  static constexpr int kChannels = 3;
  static constexpr int kOutlineWidths[2] = {1, 2};

  explicit GlyphAtlas(int size = 1024);
  int size() const { return size_; }
  /// The texels, row by row from the top, kChannels bytes each.
  const std::vector<uint8_t>& texels() const { return texels_; }
  uint8_t At(int x, int y) const { return texels_[(static_cast<size_t>(y) * size_ + x) * kChannels]; }
  /// The outline `width` texels wide (one of kOutlineWidths) at a texel.
  uint8_t OutlineAt(int x, int y, int width) const {
    return texels_[(static_cast<size_t>(y) * size_ + x) * kChannels + (width == kOutlineWidths[0] ? 1 : 2)];
  }
  /// Reserves a w x h area (top-left corner in `at`); false when it does not fit.
  bool Allocate(int w, int h, glm::ivec2& at);
  /// Copies `w` x `h` coverage bytes (rows `pitch` bytes apart) to `at` and bakes the outlines
  /// round them (up to the widest outline outside the area: callers leave that much free border),
  /// marking the rows changed.
  void Blit(const glm::ivec2& at, int w, int h, const uint8_t* src, int pitch);
  /// Empties the atlas (all pixels zero, all space free) and bumps the generation.
  void Clear();
  /// Bumped by every Clear; layouts made against an older generation are stale.
  uint64_t generation() const { return generation_; }
  /// Rows changed since the last call, as [y0, y1); false when nothing changed.
  bool TakeDirtyRows(int& y0, int& y1);

 private:
  struct Shelf {
    int y, height, x;
  };
  /// Coverage at a point in texel units (texel centres at whole numbers), bilinear, 0 outside.
  float Sample(float x, float y) const;
  int size_;
  std::vector<uint8_t> texels_;
  std::vector<Shelf> shelves_;
  int nextShelfY_ = 0;
  uint64_t generation_ = 1;
  int dirtyY0_ = 0, dirtyY1_ = 0;
};

/// One glyph of a laid-out text.
struct PlacedGlyph {
  char32_t codePoint = 0;
  int run = 0;   // index into the runs given to Layout
  int line = 0;  // line index
  /// Quad in layout units (padding around the ink included), before the italic shear.
  glm::vec2 min{0.f}, max{0.f};
  /// The same quad in the atlas, normalised to [0, 1].
  glm::vec2 uvMin{0.f}, uvMax{0.f};
  /// Pen position (left of the advance cell) and advance, layout units.
  float penX = 0.f, advance = 0.f;
  /// The line's baseline (layout units); italic shears x by (baseline - y) * kItalicShear.
  float baseline = 0.f;
  float size = 0.f;  // font size of the run, layout units
  glm::vec4 color{1.f};
  bool bold = false, italic = false;
  bool drawn = true;  // false for blanks (spaces, glyphs without ink)
};

struct TextLine {
  float x = 0.f, top = 0.f, width = 0.f, height = 0.f, baseline = 0.f;
  int firstGlyph = 0, glyphCount = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  glm::vec2 blockMin{0.f}, blockSize{0.f};  // the block's top-left corner and size, layout units
  uint64_t atlasGeneration = 0;
  /// Texels of transparent border around each glyph quad (room for an outline).
  int padTexels = 0;
};

struct LayoutOptions {
  glm::vec2 box{0.f};
  UI::TextAnchor anchor = UI::TextAnchor::UpperLeft;
  /// Lines longer than this are wrapped (at spaces, or between any two CJK characters, or
  /// anywhere in a word longer than the width); 0 or less: no wrapping.
  float wrapWidth = 0.f;
  /// Layout units per font pixel.
  float scale = 1.f;
  /// Screen pixels per layout unit (picks the raster size so glyphs stay crisp).
  float pixelScale = 1.f;
};

/// Horizontal shift per unit of height above the baseline for italic runs.
inline constexpr float kItalicShear = 0.2f;

class Font {
 public:
  /// The fixed raster sizes in pixels, ascending.
  static const std::vector<int>& Buckets();
  /// The raster size for text of `pixels` on screen: the smallest bucket not below it (the
  /// largest bucket above that).
  static int BucketFor(float pixels);

  explicit Font(int atlasSize = 1024);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Opens the font file (a .ttf, .otf or the first face of a .ttc). False with the reason.
  bool Open(const std::string& path, std::string& why);
  void Close();
  bool IsOpen() const;
  const std::string& path() const;

  /// Whether the font has a real glyph (not the missing-glyph box) for the code point.
  bool HasGlyph(char32_t codePoint) const;

  /// Lays out styled runs; '\n' starts a new line. Glyphs missing from the font are drawn as
  /// U+FFFD (or '?'). A line is as tall as the largest run in it.
  TextLayout Layout(const std::vector<UI::TextRun>& runs, const LayoutOptions& options);

  /// Height of one line of text of `size` font pixels, in font pixels.
  float LineHeight(float size) const;

  GlyphAtlas& atlas();
  const GlyphAtlas& atlas() const;
  /// Glyphs rasterised since Open (every bucket), and how often the atlas was rebuilt.
  int64_t glyphsRasterised() const;
  int atlasRebuilds() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine::Render
