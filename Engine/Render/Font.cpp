/*
 * Finds a font file, rasterises its glyphs on demand into a shared atlas and lays out text runs as
 * quads that point into that atlas. Layout decodes each run, asks Impl::Get for every glyph,
 * breaks the items into lines, then places and aligns them. Glyphs are rasterised at a few fixed
 * bucket sizes and scaled to the size wanted. When the atlas fills up it is emptied and its
 * generation rises, which makes the texture coordinates of earlier layouts stale; callers compare
 * generations to notice. Open must succeed before Layout returns any glyphs.
 */
#include "Engine/Render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "Engine/Core/Log.h"
#include "Engine/Platform/Desktop.h"

namespace Engine::Render {

// ---- font file -----------------------------------------------------------------------------

std::string FindFontFile(std::string& why) {
  // The override wins over the fontconfig search and is not tested for Chinese coverage; an empty
  // value counts as unset.
  if (const char* env = std::getenv("HEADROOM_FONT"); env && *env) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(env, ec)) {
      why = fmt::format("HEADROOM_FONT names {}, which is not a readable file", env);
      return "";
    }
    return env;
  }
  if (!FcInit()) {
    why = "fontconfig did not start";
    return "";
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcLangSetDestroy(langs);
  // FcFontMatch expects a pattern that has been through both substitutions: the configured rules
  // first, then defaults for whatever is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  bool chinese = false;
  if (match) {
    FcChar8* f = nullptr;
    // The string belongs to `match`, so it is copied before the pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<const char*>(f);
    // fontconfig always answers with some font; keep it only if it covers simplified Chinese.
    FcLangSet* has = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &has) == FcResultMatch && has)
      chinese = FcLangSetHasLang(has, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
    FcPatternDestroy(match);
  }
  FcFini();  // nothing else here uses fontconfig: give its tables back until the next lookup
  if (file.empty() || !chinese) {
    why = "no font for simplified Chinese found (install fonts-wqy-microhei, or set HEADROOM_FONT to a font file)";
    return "";
  }
  return file;
}

// ---- UTF-8 ---------------------------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view s) {
  // Each step consumes at least one byte and adds one code point, so the byte count is enough
  // room. For example E4 B8 AD starts with 4, becomes 0x138 and ends as U+4E2D.
  std::u32string out;
  out.reserve(s.size());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0, minimum = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2, cp = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, cp = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, cp = b & 0x07, minimum = 0x10000;
    } else {
      // A continuation byte with no lead, or a byte that can start no sequence.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    int k = 1;
    for (; k < len && i + k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) break;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (k < len) {
      // Cut short (by the end or a byte that does not continue it): one U+FFFD for the part seen.
      out.push_back(0xFFFD);
      i += k;
      continue;
    }
    // The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, and so give two U+FFFD: one
    // for C0 here and one for the stray 80 on the next round.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;  // an overlong form, a surrogate or beyond U+10FFFF: its other bytes count on their own
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// ---- atlas ---------------------------------------------------------------------------------

GlyphAtlas::GlyphAtlas(int size)
    : size_(std::max(size, 16)), texels_(static_cast<size_t>(size_) * size_ * kChannels, 0) {
  dirtyY1_ = size_;
}

// Bilinear coverage at a fractional texel position. Anything outside the atlas counts as zero, so
// outlines can be sampled right up to the edge.
float GlyphAtlas::Sample(float x, float y) const {
  const float fx = std::floor(x), fy = std::floor(y);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const float tx = x - fx, ty = y - fy;
  auto at = [&](int px, int py) {
    return px < 0 || py < 0 || px >= size_ || py >= size_ ? 0.f : static_cast<float>(At(px, py));
  };
  return (at(x0, y0) * (1.f - tx) + at(x0 + 1, y0) * tx) * (1.f - ty) +
         (at(x0, y0 + 1) * (1.f - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
}

// Packs rectangles left to right on horizontal shelves. False means no room, or a size that could
// not fit even an empty atlas; space comes back only through Clear.
bool GlyphAtlas::Allocate(int w, int h, glm::ivec2& at) {
  if (w <= 0 || h <= 0 || w > size_ || h > size_) return false;
  // The lowest shelf that is tall enough without wasting much, else a new shelf.
  Shelf* best = nullptr;
  // A shelf may be a third plus two texels taller than needed: for h = 24 it takes heights from 24
  // to 34.
  for (Shelf& s : shelves_)
    if (s.height >= h && s.height <= h + h / 3 + 2 && s.x + w <= size_ && (!best || s.height < best->height)) best = &s;
  if (!best) {
    if (nextShelfY_ + h > size_) {
      // Last chance: any shelf with room, however tall.
      for (Shelf& s : shelves_)
        if (s.height >= h && s.x + w <= size_) {
          best = &s;
          break;
        }
      if (!best) return false;
    } else {
      shelves_.push_back({nextShelfY_, h, 0});
      nextShelfY_ += h;
      best = &shelves_.back();
    }
  }
  at = {best->x, best->y};
  best->x += w;
  return true;
}

// Writes the coverage into channel 0 and then derives the two outline channels from it. The order
// matters because Sample reads what the first loop wrote. `at` is the inked corner, inside the
// empty border the caller reserved, so the outlines stay off neighbouring glyphs.
void GlyphAtlas::Blit(const glm::ivec2& at, int w, int h, const uint8_t* src, int pitch) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      texels_[(static_cast<size_t>(at.y + y) * size_ + at.x + x) * kChannels] = src[static_cast<size_t>(y) * pitch + x];
  // The outlines: the most coverage at eight points round each texel, 45 degrees apart, and
  // half a width below it (a touch of drop shadow), `width` texels out.
  const int reach = kOutlineWidths[1];
  const int x0 = std::max(at.x - reach, 0), x1 = std::min(at.x + w + reach, size_);
  const int y0 = std::max(at.y - reach, 0), y1 = std::min(at.y + h + reach, size_);
  constexpr float kDiagonal = 0.70710678f;
  const glm::vec2 dirs[9] = {{1, 0}, {kDiagonal, kDiagonal}, {0, 1}, {-kDiagonal, kDiagonal}, {-1, 0},
                             {-kDiagonal, -kDiagonal}, {0, -1}, {kDiagonal, -kDiagonal}, {0, 0.5f}};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int k = 0; k < 2; ++k) {
        const float width = static_cast<float>(kOutlineWidths[k]);
        float most = 0.f;
        for (const glm::vec2& d : dirs) most = std::max(most, Sample(x + d.x * width, y + d.y * width));
        // The sample weights add up to one, so the result stays within 0 to 255, and the half
        // rounds to nearest.
        texels_[(static_cast<size_t>(y) * size_ + x) * kChannels + 1 + k] = static_cast<uint8_t>(most + 0.5f);
      }
  // Equal ends mean that no rows are waiting; otherwise the range grows to cover both the old and
  // the new rows, which may take in unchanged rows between them.
  if (dirtyY0_ == dirtyY1_) {
    dirtyY0_ = y0;
    dirtyY1_ = y1;
  } else {
    dirtyY0_ = std::min(dirtyY0_, y0);
    dirtyY1_ = std::max(dirtyY1_, y1);
  }
}

// The raised generation tells holders of layouts that their texture coordinates no longer apply,
// and all rows become dirty so that the emptied texels are uploaded as well.
void GlyphAtlas::Clear() {
  std::fill(texels_.begin(), texels_.end(), 0);
  shelves_.clear();
  nextShelfY_ = 0;
  ++generation_;
  dirtyY0_ = 0;
  dirtyY1_ = size_;
}

// Hands out the half-open row range [y0, y1) once and resets it, so the caller must upload these
// rows or they are lost until something changes them again.
bool GlyphAtlas::TakeDirtyRows(int& y0, int& y1) {
  if (dirtyY0_ == dirtyY1_) return false;
  y0 = dirtyY0_;
  y1 = dirtyY1_;
  dirtyY0_ = dirtyY1_ = 0;
  return true;
}

// ---- font ----------------------------------------------------------------------------------

namespace {

constexpr int kPad = 3;  // texels of empty border around each glyph (room for outlines)
static_assert(kPad > GlyphAtlas::kOutlineWidths[1], "the widest outline and its filtering fit in the border");

struct Glyph {
  glm::ivec2 atlasPos{0}, atlasSize{0};  // padded area in the atlas
  glm::vec2 offset{0.f};                 // padded area's top-left from (pen, baseline), bucket pixels, y down
  float advance = 0.f;                   // bucket pixels
  bool ink = false;
};

// The code point fills the low 32 bits, the weight is bit 32 and the bucket sits above it, so no
// two combinations share a key.
uint64_t KeyOf(int bucket, char32_t cp, bool bold) {
  return (static_cast<uint64_t>(bucket) << 33) | (static_cast<uint64_t>(bold) << 32) | cp;
}

// Blocks of CJK characters, kana and full-width forms, where a line may break without a space.
// Full-width punctuation falls inside them, which is why callers also ask ClosesPhrase.
bool IsBreakableCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

/// Punctuation that must not begin a line (it stays with the character before it).
bool ClosesPhrase(char32_t c) {
  static constexpr std::u32string_view kClosing = U"，。！？、；：）」』】》〉”’…!?,.;:)]}%";
  return kClosing.find(c) != std::u32string_view::npos;
}

}  // namespace

// The font's whole state behind the pointer. Const methods of Font reach it too and may change the
// size of a face, so a face must be fetched again through Face before it is used at a given size.
struct Font::Impl {
  std::string path;
  bool ttfStarted = false;
  // One open face per weight, set to the size asked for: the font file's tables are read once
  // for each, not once for every raster size.
  struct OpenFace {
    TTF_Font* font = nullptr;
    int size = 0;
    bool failed = false;  // did not open: not tried again
  };
  OpenFace faces[2];  // plain, bold
  std::unordered_map<uint64_t, Glyph> glyphs;
  GlyphAtlas atlas;
  int64_t rasterised = 0;
  int rebuilds = 0;
  bool loggedRebuild = false;

  explicit Impl(int atlasSize) : atlas(atlasSize) {}

  /// The face of a weight at `bucket` pixels; valid until the next call asks for another size.
  TTF_Font* Face(int bucket, bool bold) {
    OpenFace& f = faces[bold ? 1 : 0];
    if (f.failed) return nullptr;
    if (!f.font) {
      f.font = TTF_OpenFontIndex(path.c_str(), bucket, 0);
      if (!f.font) {
        Log::Errorf("font: {} at {} px did not open: {}", path, bucket, TTF_GetError());
        f.failed = true;
        return nullptr;
      }
      TTF_SetFontHinting(f.font, TTF_HINTING_LIGHT);
      // Both weights come from the same file and index; the bold one is thickened by SDL_ttf's
      // style.
      if (bold) TTF_SetFontStyle(f.font, TTF_STYLE_BOLD);
      f.size = bucket;
    } else if (f.size != bucket) {
      // A failed resize does not mark the face as failed, so the next call tries again.
      if (TTF_SetFontSize(f.font, bucket) != 0) {
        Log::Errorf("font: {} at {} px: {}", path, bucket, TTF_GetError());
        return nullptr;
      }
      f.size = bucket;
    }
    return f.font;
  }

  // Picks the character actually drawn: the one asked for, else U+FFFD, else a question mark.
  // Control characters pass through because Get draws no ink for them.
  char32_t Resolve(TTF_Font* face, char32_t cp) {
    if (cp < 0x20 || TTF_GlyphIsProvided32(face, cp)) return cp;
    if (TTF_GlyphIsProvided32(face, 0xFFFD)) return 0xFFFD;
    return U'?';
  }

  /// The glyph, rasterised on first use. nullptr when the atlas is full (or the face is missing).
  const Glyph* Get(int bucket, char32_t cp, bool bold, bool& full) {
    full = false;
    const uint64_t key = KeyOf(bucket, cp, bold);
    if (auto it = glyphs.find(key); it != glyphs.end()) return &it->second;
    TTF_Font* face = Face(bucket, bold);
    if (!face) return nullptr;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(face, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = static_cast<float>(adv);
    // Blanks and glyphs without a box keep only their advance. If the metrics call failed the box
    // is all zeros and the glyph is skipped here as well.
    if (cp > 0x20 && maxx > minx && maxy > miny) {
      // Rendered in white, so the alpha channel alone carries the coverage.
      SDL_Surface* s = TTF_RenderGlyph32_Blended(face, cp, SDL_Color{255, 255, 255, 255});
      SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
      if (s) SDL_FreeSurface(s);
      if (argb) {
        // Trim to the inked pixels.
        SDL_LockSurface(argb);
        // Starts as an inside-out box; if no pixel has ink, x1 stays at -1 and the glyph is stored
        // without ink.
        int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
        auto alpha = [&](int x, int y) {
          const auto* row = static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch;
          return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
        };
        for (int y = 0; y < argb->h; ++y)
          for (int x = 0; x < argb->w; ++x)
            if (alpha(x, y)) {
              x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        if (x1 >= x0) {
          const int w = x1 - x0 + 1, h = y1 - y0 + 1;
          glm::ivec2 at;
          // Nothing has been stored yet when the atlas is full, so the same glyph can be requested
          // again after Rebuild.
          if (!atlas.Allocate(w + 2 * kPad, h + 2 * kPad, at)) {
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
            full = true;
            return nullptr;
          }
          std::vector<uint8_t> cov(static_cast<size_t>(w) * h);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) cov[static_cast<size_t>(y) * w + x] = alpha(x0 + x, y0 + y);
          atlas.Blit(at + glm::ivec2(kPad), w, h, cov.data(), w);
          g.ink = true;
          g.atlasPos = at;
          g.atlasSize = {w + 2 * kPad, h + 2 * kPad};
          // Centre the inked box on the box the metrics promise (robust to the renderer's origin).
          const float left = minx + ((maxx - minx) - w) * 0.5f;
          const float top = -maxy + ((maxy - miny) - h) * 0.5f;
          // Moves from the inked corner to the padded one. With minx = 2, maxx = 12 and 10 inked
          // columns, left is 2 and the offset is -1.
          g.offset = {left - kPad, top - kPad};
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
      }
    }
    ++rasterised;
    // Elements of an unordered_map keep their address when others are added, so the pointer holds
    // until Rebuild or Close clears the map.
    return &glyphs.emplace(key, g).first->second;
  }

  // The atlas and the map are emptied together, since each glyph records a place in the atlas.
  // Pointers returned by Get are dead afterwards. Only the first rebuild is logged, but all are
  // counted.
  void Rebuild() {
    atlas.Clear();
    glyphs.clear();
    ++rebuilds;
    if (!loggedRebuild) {
      Log::Infof("font: glyph atlas ({} x {}) full; emptied and refilled", atlas.size(), atlas.size());
      loggedRebuild = true;
    }
  }
};

// Kept in ascending order: BucketFor takes the first size that is large enough and falls back on
// the last.
const std::vector<int>& Font::Buckets() {
  static const std::vector<int> sizes{12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};
  return sizes;
}

// Rounds up so that glyphs are shrunk rather than enlarged: 18 gives 20. Above 128 the largest
// bucket is stretched.
int Font::BucketFor(float pixels) {
  for (int b : Buckets())
    if (static_cast<float>(b) >= pixels) return b;
  return Buckets().back();
}

Font::Font(int atlasSize) : impl_(std::make_unique<Impl>(atlasSize)) {}
Font::~Font() { Close(); }

bool Font::Open(const std::string& path, std::string& why) {
  Close();
  if (std::string lib; !Desktop::StartFontLibrary(lib)) {  // counted: every Open pairs with the stop in Close
    why = fmt::format("SDL_ttf did not start: {}", lib);
    return false;
  }
  impl_->ttfStarted = true;
  TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), 32, 0);
  if (!probe) {
    why = fmt::format("font {} did not open: {}", path, TTF_GetError());
    // The path is still empty, so IsOpen says false, while ttfStarted lets the next Close balance
    // the library start.
    return false;
  }
  impl_->path = path;
  // The probe becomes the plain face at 32 pixels; the bold face is opened by Face on first use.
  impl_->faces[0] = {probe, 32, false};
  TTF_SetFontHinting(probe, TTF_HINTING_LIGHT);
  return true;
}

void Font::Close() {
  // Faces have to be closed before the library stops. Resetting the entry also clears `failed`, so
  // a newly opened font gets a fresh try.
  for (auto& f : impl_->faces) {
    if (f.font) TTF_CloseFont(f.font);
    f = {};
  }
  impl_->glyphs.clear();
  impl_->path.clear();
  if (impl_->ttfStarted) {
    Desktop::StopFontLibrary();
    impl_->ttfStarted = false;
  }
}

bool Font::IsOpen() const { return !impl_->path.empty(); }
const std::string& Font::path() const { return impl_->path; }

bool Font::HasGlyph(char32_t codePoint) const {
  if (!IsOpen()) return false;
  TTF_Font* f = impl_->Face(32, false);
  return f && TTF_GlyphIsProvided32(f, codePoint);
}

float Font::LineHeight(float size) const {
  if (!IsOpen()) return size;
  const int b = BucketFor(size);
  TTF_Font* f = impl_->Face(b, false);
  // Scales the bucket's line skip to the size asked for: at size 18 the bucket is 20, and a skip
  // of 24 becomes 21.6.
  return f ? TTF_FontLineSkip(f) * size / b : size;
}

GlyphAtlas& Font::atlas() { return impl_->atlas; }
const GlyphAtlas& Font::atlas() const { return impl_->atlas; }
int64_t Font::glyphsRasterised() const { return impl_->rasterised; }
int Font::atlasRebuilds() const { return impl_->rebuilds; }

// Positions are in layout units with y down from the box's top-left corner. pixelScale affects
// only which bucket is rasterised, not the positions' units. A closed font gives an empty layout.
TextLayout Font::Layout(const std::vector<UI::TextRun>& runs, const LayoutOptions& o) {
  TextLayout out;
  out.padTexels = kPad;
  if (!IsOpen()) return out;
  const float scale = o.scale > 0.f ? o.scale : 1.f;
  const float pixelScale = o.pixelScale > 0.f ? o.pixelScale : 1.f;
  const float atlasSize = static_cast<float>(impl_->atlas.size());

  // 1. Items: every code point with its run, raster size and metrics.
  struct Item {
    char32_t cp;
    int run;
    int bucket;
    float k;  // layout units per bucket pixel
    float advance;
  };
  struct RunMetrics {
    float ascent, lineHeight;
  };
  std::vector<RunMetrics> metrics(runs.size());
  // The second pass runs only after the atlas filled up and was emptied. Items and glyph pointers
  // are declared inside the loop, so none from before the rebuild survive.
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.glyphs.clear();
    out.lines.clear();
    bool full = false;
    std::vector<Item> items;
    std::vector<const Glyph*> glyphOf;
    for (size_t r = 0; r < runs.size() && !full; ++r) {
      const UI::TextRun& run = runs[r];
      const float size = static_cast<float>(std::max(run.size, 1)) * scale;  // layout units
      const int bucket = BucketFor(size * pixelScale);
      // A run of size 20 at scale 1.5 is 30 units; with pixelScale 1 it uses bucket 32 and k =
      // 0.9375.
      const float k = size / static_cast<float>(bucket);
      TTF_Font* face = impl_->Face(bucket, run.bold);
      if (!face) continue;
      metrics[r] = {TTF_FontAscent(face) * k, TTF_FontLineSkip(face) * k};
      for (char32_t cp : DecodeUtf8(run.text)) {
        if (cp == U'\r') continue;
        if (cp == U'\t') cp = U' ';
        Item it{cp, static_cast<int>(r), bucket, k, 0.f};
        const Glyph* g = nullptr;
        if (cp != U'\n') {
          it.cp = impl_->Resolve(face, cp);
          g = impl_->Get(bucket, it.cp, run.bold, full);
          if (full) break;
          if (g) it.advance = g->advance * k;
        }
        // Both lists grow together, so an index means the same character in each. A line break is
        // kept as an item with no glyph and no advance.
        items.push_back(it);
        glyphOf.push_back(g);
      }
    }
    if (full) {
      if (attempt == 0) {
        impl_->Rebuild();
        continue;
      }
      Log::Errorf("font: one text needs more than the whole glyph atlas; the rest of it is not drawn");
    }

    // 2. Lines: break on '\n' and, when wrapping, before the item that would overflow.
    struct Line {
      size_t begin, end;  // items [begin, end)
    };
    std::vector<Line> lines;
    {
      size_t begin = 0;
      float x = 0.f;
      size_t lastBreak = SIZE_MAX;  // items before this index can end the line
      for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.cp == U'\n') {
          lines.push_back({begin, i});
          begin = i + 1;
          x = 0.f;
          lastBreak = SIZE_MAX;
          continue;
        }
        // A line may start before a CJK character, unless it closes a phrase.
        if (IsBreakableCjk(it.cp) && i > begin && !ClosesPhrase(it.cp)) lastBreak = i;
        // A space never triggers a wrap, and the first item of a line stays even if it is wider
        // than the limit, so each wrapped line holds at least one item.
        if (o.wrapWidth > 0.f && x + it.advance > o.wrapWidth && i > begin && it.cp != U' ') {
          // With items 10 wide and a limit of 40, "ab cd" overflows at d; the last break is before
          // c, so the line is cut there and c moves down with d.
          size_t cut = lastBreak != SIZE_MAX && lastBreak > begin && lastBreak <= i ? lastBreak : i;
          if (cut == i && ClosesPhrase(it.cp) && i - 1 > begin) --cut;  // take the character before along
          lines.push_back({begin, cut});
          begin = cut;
          while (begin < i && items[begin].cp == U' ') ++begin;  // spaces at a break vanish
          x = 0.f;
          // Measures again the items that were already passed and now open the new line.
          for (size_t j = begin; j < i; ++j) x += items[j].advance;
          lastBreak = SIZE_MAX;
        }
        x += it.advance;
        if (it.cp == U' ' || (IsBreakableCjk(it.cp) && !(i + 1 < items.size() && ClosesPhrase(items[i + 1].cp))))
          lastBreak = i + 1;
      }
      // Added even when nothing is left, so empty text has one empty line and a final line break
      // is followed by one.
      lines.push_back({begin, items.size()});
    }

    // 3. Place: each line as tall as its largest run; then align the block in the box.
    float y = 0.f, blockWidth = 0.f;
    auto runOfLine = [&](const Line& l) {
      // An empty line takes the run of its line break (or the last run).
      if (l.end < items.size()) return items[l.end].run;
      // After a trailing line break there is no item at l.end, so the break just before the line
      // supplies the run.
      if (l.begin > 0 && l.begin - 1 < items.size()) return items[l.begin - 1].run;
      return runs.empty() ? -1 : static_cast<int>(runs.size()) - 1;
    };
    for (const Line& l : lines) {
      TextLine tl;
      tl.top = y;
      tl.firstGlyph = static_cast<int>(out.glyphs.size());
      float ascent = 0.f, height = 0.f;
      for (size_t i = l.begin; i < l.end; ++i) {
        ascent = std::max(ascent, metrics[items[i].run].ascent);
        height = std::max(height, metrics[items[i].run].lineHeight);
      }
      if (l.begin == l.end) {
        const int r = runOfLine(l);
        if (r >= 0) ascent = metrics[r].ascent, height = metrics[r].lineHeight;
      }
      // Trailing blanks still get placed glyphs, but are left out of the width so that centred and
      // right-aligned lines look even.
      size_t end = l.end;
      while (end > l.begin && items[end - 1].cp == U' ') --end;  // trailing blanks do not count
      float x = 0.f;
      tl.baseline = y + ascent;
      for (size_t i = l.begin; i < l.end; ++i) {
        const Item& it = items[i];
        const Glyph* g = glyphOf[i];
        const UI::TextRun& run = runs[it.run];
        PlacedGlyph pg;
        pg.codePoint = it.cp;
        pg.run = it.run;
        pg.line = static_cast<int>(out.lines.size());
        pg.penX = x;
        pg.advance = it.advance;
        pg.baseline = tl.baseline;
        pg.size = static_cast<float>(std::max(run.size, 1)) * scale;
        pg.color = run.color;
        pg.bold = run.bold;
        pg.italic = run.italic;
        pg.drawn = g && g->ink;
        if (pg.drawn) {
          pg.min = {x + g->offset.x * it.k, tl.baseline + g->offset.y * it.k};
          // The quad covers the padded area, so quads of neighbouring characters may overlap while
          // leaving room for the outlines.
          pg.max = pg.min + glm::vec2(g->atlasSize) * it.k;
          pg.uvMin = glm::vec2(g->atlasPos) / atlasSize;
          pg.uvMax = glm::vec2(g->atlasPos + g->atlasSize) / atlasSize;
        } else {
          pg.min = pg.max = {x, tl.baseline};
        }
        x += it.advance;
        if (i < end) tl.width = x;
        out.glyphs.push_back(pg);
      }
      tl.height = height;
      tl.glyphCount = static_cast<int>(out.glyphs.size()) - tl.firstGlyph;
      y += height;
      blockWidth = std::max(blockWidth, tl.width);
      out.lines.push_back(tl);
    }

    // Anchors count across each row before going down: 5 gives column 2 and row 1, which is right
    // and middle.
    const int a = static_cast<int>(o.anchor);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float blockHeight = y;
    // A block taller than its box gets a negative shift when centred: 140 in a box of 100 starts
    // at -20 and sticks out equally at both ends.
    const float dy = row == 0 ? 0.f : row == 1 ? (o.box.y - blockHeight) * 0.5f : o.box.y - blockHeight;
    for (TextLine& tl : out.lines) {
      // Each line is shifted by its own width, while the vertical shift is shared by the whole
      // block.
      const float dx = column == 0 ? 0.f : column == 1 ? (o.box.x - tl.width) * 0.5f : o.box.x - tl.width;
      tl.x = dx;
      tl.top += dy;
      tl.baseline += dy;
      for (int i = tl.firstGlyph; i < tl.firstGlyph + tl.glyphCount; ++i) {
        PlacedGlyph& g = out.glyphs[i];
        const glm::vec2 d{dx, dy};
        g.min += d, g.max += d;
        g.penX += dx;
        g.baseline += dy;
      }
    }
    const float bx = column == 0 ? 0.f : column == 1 ? (o.box.x - blockWidth) * 0.5f : o.box.x - blockWidth;
    out.blockMin = {bx, dy};
    out.blockSize = {blockWidth, blockHeight};
    break;
  }
  // Read after any rebuild above, so it names the atlas contents these texture coordinates belong
  // to.
  out.atlasGeneration = impl_->atlas.generation();
  return out;
}

}  // namespace Engine::Render
