/*
 * Turns visible world labels into camera-facing glyph quads on the CPU, then draws them in a
 * separate step. Init has to succeed first, and its hold on UiBatch is given back by Shutdown. For
 * each frame, PrepareWorldTexts culls labels by size, lays out the rest through a cache, culls
 * again by frustum and fills a vertex list, which DrawPrepared sends out after uploading the
 * atlas. One static State carries the cache, the vertices and the list of drawn labels between
 * these calls.
 */
#include "Engine/Render/TextDraw.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Render/SceneDraw.h"
#include "Engine/Render/UiBatch.h"
#include "Engine/UI/WorldText.h"

namespace Engine::Render::TextDraw {

namespace {

/// What a label's layout depends on.
struct LabelInputs {
  int bucket = 0;
  int fontSize = 0;
  bool richText = false;
  glm::vec4 color{0.f};
  std::string text;
  // Compares member by member, so a field added above takes part in the comparison without further
  // code.
  bool operator==(const LabelInputs&) const = default;
};

struct State {
  // True while this pass holds its one UiBatch acquisition.
  bool ready = false;
  std::string fontPath;
  UiBatch::LayoutCache<LabelInputs> cache;
  std::vector<UiBatch::Vertex> vertices;
  std::vector<DrawnLabel> drawn;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

// Repeated calls return early without acquiring again, which keeps the single Release in Shutdown
// balanced.
bool Init(std::string& why) {
  State& s = S();
  if (s.ready) return true;
  if (!UiBatch::Acquire(why)) return false;
  if (!UiBatch::GetFont()) {
    why = UiBatch::FontError();
    s.fontPath.clear();
    // Has to be released here, since Shutdown does nothing while ready is false.
    UiBatch::Release();  // labels stay off; the canvas pass still draws its shapes
    return false;
  }
  s.ready = true;
  s.fontPath = UiBatch::GetFont()->path();
  return true;
}

void Shutdown() {
  State& s = S();
  if (!s.ready) return;
  s.cache.Clear();
  s.vertices.clear();
  s.fontPath.clear();
  s.ready = false;
  UiBatch::Release();
}

const std::string& FontPath() { return S().fontPath; }

LabelScale ScaleOf(float depth, float projectionY, float farPlane, int viewportHeight, int fontSize,
                   float worldHeight) {
  LabelScale out;
  // Written as a negated comparison so that a NaN depth is refused too. The checks also keep the
  // divisions below away from zero.
  if (!(depth > 1e-3f) || depth > farPlane || viewportHeight <= 0 || fontSize <= 0) return out;
  const float unit = worldHeight / static_cast<float>(fontSize);  // world units per font pixel
  const float pixelsPerWorld = projectionY * static_cast<float>(viewportHeight) * 0.5f / depth;
  // The font size cancels out, leaving worldHeight times pixelsPerWorld. With a height of 0.5,
  // projectionY 1.5 and 1000 pixels, a depth of 10 gives 37.5 pixels; a depth of 60 gives 6.25,
  // which is under kMinLinePixels and hidden.
  out.linePixels = static_cast<float>(fontSize) * pixelsPerWorld * unit;
  out.bucket = Font::BucketFor(out.linePixels);
  out.shown = out.linePixels >= kMinLinePixels;
  return out;
}

bool OnScreen(const SceneDraw::Frustum& frustum, const glm::vec3& position, const TextLayout& layout, float unit) {
  // Round the block (laid out about the label's position) with room for italics and padding.
  const glm::vec2 centre = layout.blockMin + layout.blockSize * 0.5f;
  // The sphere sits at the label's position, so the offset to the block's centre is added and the
  // result holds for any facing. A centred block of 100 by 20 gives 0 + 51 + 10 = 61 layout units,
  // or 0.61 world units at a unit of 0.01.
  const float radius = (glm::length(centre) + 0.5f * glm::length(layout.blockSize) +
                        0.5f * std::max(layout.blockSize.y, 1.f)) * unit;
  return frustum.Sees(position, radius);
}

// The screen rectangle of a label's text block whose layout point l stands at p + right l.x - up l.y.
UI::ScreenRect ScreenRectOf(const glm::mat4& viewProjection, const glm::ivec2& viewport, const TextLayout& layout,
                            const glm::vec3& p, const glm::vec3& right, const glm::vec3& up) {
  const glm::vec2 lo = layout.blockMin, hi = layout.blockMin + layout.blockSize;
  // Starts inside out, so the first projected corner sets both ends.
  UI::ScreenRect r{glm::vec2(1e30f), glm::vec2(-1e30f)};
  for (const glm::vec2 l : {lo, glm::vec2(hi.x, lo.y), glm::vec2(lo.x, hi.y), hi}) {
    const glm::vec4 clip = viewProjection * glm::vec4(p + right * l.x - up * l.y, 1.f);
    // A corner at or behind the camera plane has no usable projection: dividing by a negative w
    // would mirror it.
    if (clip.w <= 1e-6f) continue;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 px = (ndc * 0.5f + 0.5f) * glm::vec2(viewport);
    r.min = glm::min(r.min, px);
    r.max = glm::max(r.max, px);
  }
  // Still inside out means that no corner was projected.
  if (r.min.x > r.max.x) r = {};
  return r;
}

const std::vector<DrawnLabel>& LastDrawnLabels() { return S().drawn; }

std::vector<UI::WorldText*> VisibleWorldTexts() {
  std::vector<UI::WorldText*> out;
  for (UI::WorldText* t : Registry<UI::WorldText>::InHierarchyOrder())
    if (t->visible() && !t->text().empty()) out.push_back(t);
  return out;
}

int PrepareWorldTexts(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& cameraPosition,
                      const glm::quat& cameraRotation, const glm::ivec2& viewport) {
  State& s = S();
  // Cleared before the early return, so a viewport without height leaves no quads of an earlier
  // frame for DrawPrepared.
  s.vertices.clear();
  Font* font = UiBatch::GetFont();
  if (!s.ready || !font || viewport.y <= 0) return 0;
  const std::vector<UI::WorldText*> texts = VisibleWorldTexts();
  const SceneDraw::Frustum frustum(projection * view);
  // glm's perspective: m[2][2] = -(f + n) / (f - n), m[3][2] = -2 f n / (f - n).
  const float farPlane = std::abs(projection[2][2] + 1.f) > 1e-9f ? projection[3][2] / (projection[2][2] + 1.f) : 1e30f;
  int drawn = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const uint64_t generation = font->atlas().generation();
    // A second attempt starts from nothing, or the labels of the first would be drawn twice.
    s.vertices.clear();
    s.drawn.clear();
    drawn = 0;
    for (UI::WorldText* t : texts) {
      const glm::vec3 p = t->transform()->position();
      // The view looks down -z, so negating gives a positive depth in front of the camera.
      const float depth = -(view * glm::vec4(p, 1.f)).z;
      // Behind the camera, past its far plane, or too small to read: skipped before any layout.
      const LabelScale scale = ScaleOf(depth, projection[1][1], farPlane, viewport.y, t->fontSize(), t->drawnHeight());
      if (!scale.shown) continue;
      const float unit = t->drawnHeight() / static_cast<float>(t->fontSize());
      // The generation is read again for each label, because a layout made earlier in this pass
      // may have rebuilt the atlas.
      const TextLayout& layout = s.cache.Get(t, {scale.bucket, t->fontSize(), t->supportRichText(), t->color(), t->text()},
                                             font->atlas().generation(), [&] {
        LayoutOptions o;
        o.anchor = UI::TextAnchor::MiddleCenter;
        // Raster pixels per font unit: bucket 32 for font size 16 gives 2.
        o.pixelScale = static_cast<float>(scale.bucket) / static_cast<float>(t->fontSize());
        return font->Layout(t->Runs(), o);
      });
      // This test needs the block's size, so it can't come before the layout.
      if (!OnScreen(frustum, p, layout, unit)) continue;
      const glm::quat q = t->FacingRotation(cameraPosition, cameraRotation);
      const glm::vec3 right = q * glm::vec3(unit, 0.f, 0.f);
      const glm::vec3 up = q * glm::vec3(0.f, unit, 0.f);
      // Layout y grows downwards, hence the minus on up. With a unit of 0.01, layout point (10,
      // 20) lands 0.1 right of and 0.2 below the label's position.
      UiBatch::AppendText(s.vertices, layout, glm::vec4(1.f), UiBatch::Mode::OutlinedGlyph, 2.f,
                          [&](const glm::vec2& l) { return p + right * l.x - up * l.y; });
      s.drawn.push_back({t, ScreenRectOf(projection * view, viewport, layout, p, right, up)});
      ++drawn;
    }
    if (font->atlas().generation() == generation) break;
    // The atlas was rebuilt part way: layouts made before that point into stale places.
  }
  // Called once after both attempts, so a retry still counts as one frame for the cache.
  s.cache.EndFrame();
  return drawn;
}

int DrawPrepared(const glm::mat4& viewProjection) {
  State& s = S();
  if (!s.ready) return 0;
  // Preparing may have added glyphs to the atlas, so it is uploaded before the quads that sample
  // it are drawn.
  UiBatch::UploadAtlas();
  return UiBatch::Draw(s.vertices, viewProjection, true);
}

}  // namespace Engine::Render::TextDraw
