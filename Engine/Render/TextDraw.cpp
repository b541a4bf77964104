#include "Engine/Render/TextDraw.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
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
  bool operator==(const LabelInputs&) const = default;
};

struct State {
  bool ready = false;
  std::string fontPath;
  UiBatch::LayoutCache<LabelInputs> cache;
  std::vector<UiBatch::Vertex> vertices;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

bool Init(std::string& why) {
  State& s = S();
  if (s.ready) return true;
  if (!UiBatch::Acquire(why)) return false;
  if (!UiBatch::GetFont()) {
    why = UiBatch::FontError();
    s.fontPath.clear();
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

constexpr float kMinLinePixels = 7.f;

std::vector<UI::WorldText*> VisibleWorldTexts() {
  std::vector<UI::WorldText*> out;
  for (UI::WorldText* t : FindObjectsOfType<UI::WorldText>())
    if (t->visible() && !t->text().empty()) out.push_back(t);
  return out;
}

int DrawWorldTexts(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& cameraPosition,
                   const glm::quat& cameraRotation, const glm::ivec2& viewport) {
  State& s = S();
  Font* font = UiBatch::GetFont();
  if (!s.ready || !font || viewport.y <= 0) return 0;
  const std::vector<UI::WorldText*> texts = VisibleWorldTexts();
  int drawn = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const uint64_t generation = font->atlas().generation();
    s.vertices.clear();
    drawn = 0;
    for (UI::WorldText* t : texts) {
      const glm::vec3 p = t->transform()->position();
      const glm::vec4 viewPos = view * glm::vec4(p, 1.f);
      const float depth = -viewPos.z;
      if (depth <= 1e-3f) continue;  // behind the camera
      const float unit = t->worldHeight() / static_cast<float>(t->fontSize());  // world units per font pixel
      const float pixelsPerWorld = projection[1][1] * static_cast<float>(viewport.y) * 0.5f / depth;
      const float pixelScale = pixelsPerWorld * unit;
      const int bucket = Font::BucketFor(static_cast<float>(t->fontSize()) * pixelScale);
      // Far labels whose line would be under kMinLinePixels tall are unreadable clutter: skipped.
      if (static_cast<float>(t->fontSize()) * pixelScale < kMinLinePixels) continue;
      const TextLayout& layout = s.cache.Get(t, {bucket, t->fontSize(), t->supportRichText(), t->color(), t->text()},
                                             font->atlas().generation(), [&] {
        LayoutOptions o;
        o.anchor = UI::TextAnchor::MiddleCenter;
        o.pixelScale = static_cast<float>(bucket) / static_cast<float>(t->fontSize());
        return font->Layout(t->Runs(), o);
      });
      const glm::quat q = t->FacingRotation(cameraPosition, cameraRotation);
      const glm::vec3 right = q * glm::vec3(unit, 0.f, 0.f);
      const glm::vec3 up = q * glm::vec3(0.f, unit, 0.f);
      UiBatch::AppendText(s.vertices, layout, glm::vec4(1.f), UiBatch::Mode::OutlinedGlyph, 2.f,
                          [&](const glm::vec2& l) { return p + right * l.x - up * l.y; });
      ++drawn;
    }
    if (font->atlas().generation() == generation) break;
    // The atlas was rebuilt part way: layouts made before that point into stale places.
  }
  s.cache.EndFrame();
  UiBatch::UploadAtlas();
  UiBatch::Draw(s.vertices, projection * view, true);
  return drawn;
}

}  // namespace Engine::Render::TextDraw
