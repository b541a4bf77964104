// The canvas pass: every root canvas in sorting order, each tree depth first, images as
// procedural sprites (Engine/Render/Sprites.h) and texts from the shared glyph atlas, in one
// buffer in the hierarchy order, then regrouped by program where elements share no pixel
// (UiBatch::GroupByFamily), so the picture is that of the hierarchy order.
#include <algorithm>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/Touch.h"
#include "Engine/Render/Sprites.h"
#include "Engine/Render/TextDraw.h"
#include "Engine/Render/UiBatch.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Engine::Render::CanvasDraw {

namespace {

/// What a canvas text's layout depends on.
struct TextInputs {
  glm::vec2 box{0.f};
  float pixelsPerUnit = 0.f;
  int fontSize = 0;
  UI::TextAnchor alignment{};
  bool richText = false;
  glm::vec4 color{0.f};
  std::string text;
  bool operator==(const TextInputs&) const = default;
};

struct State {
  bool ready = false;
  UiBatch::LayoutCache<TextInputs> cache;
  std::vector<UiBatch::Vertex> vertices;
  std::vector<uint32_t> starts;  // where each element's vertices begin
};

State& S() {
  static State s;
  return s;
}


GameObject* ParentOf(const GameObject* g) {
  Transform* p = g->transform()->parent();
  return p ? p->gameObject() : nullptr;
}

bool IsRootCanvas(const UI::Canvas* c) {
  for (GameObject* g = ParentOf(c->gameObject()); g; g = ParentOf(g))
    if (g->GetComponent<UI::Canvas>()) return false;
  return true;
}

/// Buttons a finger is down on now (the topmost ray target's nearest button).
std::unordered_set<const GameObject*> PressedButtons() {
  std::unordered_set<const GameObject*> out;
  for (const Input::Touch& t : Input::touches()) {
    if (t.phase == Input::TouchPhase::Ended || t.phase == Input::TouchPhase::Canceled) continue;
    const std::vector<UI::Graphic*> hits = UI::EventSystem::RaycastAll(t.position);
    if (hits.empty()) continue;
    for (GameObject* g = hits.front()->gameObject(); g; g = ParentOf(g))
      if (auto* b = g->GetComponent<UI::Button>()) {
        if (b->IsInteractable()) out.insert(g);
        break;
      }
  }
  return out;
}

/// Visits a tree depth first, laying it out on the way down: each element's frame comes from its
/// parent's (a plain object, with no rectangle of its own, fills its nearest laid-out parent's).
void Visit(const GameObject* g, float alpha, float ppu, const UI::LayoutFrame& frame,
           const std::unordered_set<const GameObject*>& pressed, std::vector<Item>& out) {
  if (!g->activeSelf() || g->IsDestroyed()) return;
  if (auto* group = g->GetComponent<UI::CanvasGroup>(); group && group->enabled())
    alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
  bool rectDone = false;
  UI::ScreenRect rect;
  for (auto& c : g->components()) {
    auto* graphic = dynamic_cast<const UI::Graphic*>(c.get());
    if (!graphic || !graphic->enabled()) continue;
    if (!dynamic_cast<const UI::Image*>(graphic) && !dynamic_cast<const UI::Text*>(graphic)) continue;
    if (!rectDone) rect = frame.screenRect(), rectDone = true;
    out.push_back({graphic, rect, alpha, ppu, pressed.count(g) > 0});
  }
  const Transform* t = g->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    const GameObject* child = t->GetChild(i)->gameObject();
    const glm::vec3 scale = child->transform()->localScale();
    const auto* rt = child->GetComponent<UI::RectTransform>();
    Visit(child, alpha, ppu * std::abs(scale.x), rt ? UI::Canvas::ChildFrame(frame, *rt, glm::vec2(scale)) : frame,
          pressed, out);
  }
}

void AppendQuad(std::vector<UiBatch::Vertex>& out, const UI::ScreenRect& r, const std::vector<glm::vec2>& unitTris,
                const glm::vec4& color, const glm::vec4& params) {
  const glm::vec2 size = r.size(), half = size * 0.5f;
  for (const glm::vec2& u : unitTris) {
    const glm::vec2 p = r.min + u * size;
    out.push_back({glm::vec3(p, 0.f), p - r.center(), half, color, params});
  }
}

void AppendImage(std::vector<UiBatch::Vertex>& out, const Item& item) {
  const auto* image = static_cast<const UI::Image*>(item.graphic);
  const Sprites::Style style = Sprites::StyleOf(image->sprite());
  glm::vec4 color = image->color() * style.tint;
  color.a *= item.groupAlpha;
  if (item.pressed) color = glm::vec4(glm::vec3(color) * 0.7f, color.a);
  if (color.a <= 0.f) return;
  UI::ScreenRect r = item.rect;
  if (image->preserveAspect() && style.shape != Sprites::Shape::Rect) {
    // Procedural sprites are square: keep them so, centred in the rectangle.
    const float side = std::min(r.size().x, r.size().y);
    r = {r.center() - glm::vec2(side * 0.5f), r.center() + glm::vec2(side * 0.5f)};
  }
  const float shorter = std::min(r.size().x, r.size().y);
  const glm::vec4 params{static_cast<float>(style.shape), style.param * shorter, style.innerAlpha, style.shade};
  static const std::vector<glm::vec2> whole{{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  if (image->type() == UI::Image::Type::Filled)
    AppendQuad(out, r, Sprites::FillTriangles(image->fillMethod(), image->fillOrigin(), image->fillAmount(),
                                              image->fillClockwise()),
               color, params);
  else
    AppendQuad(out, r, whole, color, params);
}

bool AppendText(std::vector<UiBatch::Vertex>& out, const Item& item, Font& font, State& s) {
  const auto* text = static_cast<const UI::Text*>(item.graphic);
  if (text->text().empty() || item.groupAlpha <= 0.f) return false;
  const glm::vec2 box = item.rect.size();
  const TextLayout& layout = s.cache.Get(text,
                                         {box, item.pixelsPerUnit, text->fontSize(), text->alignment(),
                                          text->supportRichText(), text->color(), text->text()},
                                         font.atlas().generation(), [&] {
    LayoutOptions o;
    o.box = box;
    o.anchor = text->alignment();
    o.scale = item.pixelsPerUnit;  // layout straight in screen pixels
    o.wrapWidth = box.x > 1.f ? box.x : 0.f;
    return font.Layout(text->Runs(), o);
  });
  const glm::vec2 topLeft{item.rect.min.x, item.rect.max.y};
  UiBatch::AppendText(out, layout, glm::vec4(1.f, 1.f, 1.f, item.groupAlpha), UiBatch::Mode::OutlinedGlyph, 1.f,
                      [&](const glm::vec2& l) { return glm::vec3(topLeft.x + l.x, topLeft.y - l.y, 0.f); });
  return true;
}

}  // namespace

float GroupAlpha(const GameObject* obj) {
  float alpha = 1.f;
  // Nearest first: multiply until a group that ignores the ones above it.
  for (const GameObject* g = obj; g; g = ParentOf(g)) {
    auto* group = g->GetComponent<UI::CanvasGroup>();
    if (!group || !group->enabled()) continue;
    alpha *= group->alpha();
    if (group->ignoreParentGroups()) break;
  }
  return alpha;
}

std::vector<Item> Collect() {
  std::vector<UI::Canvas*> roots;
  for (UI::Canvas* c : Registry<UI::Canvas>::InHierarchyOrder())
    if (IsRootCanvas(c)) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(),
                   [](const UI::Canvas* a, const UI::Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  const auto pressed = PressedButtons();
  std::vector<Item> out;
  for (UI::Canvas* c : roots) {
    // Groups above the canvas object still count.
    const GameObject* parent = ParentOf(c->gameObject());
    Visit(c->gameObject(), parent ? GroupAlpha(parent) : 1.f, c->scaleFactor(), c->RootFrame(), pressed, out);
  }
  return out;
}

bool Init(std::string& why) {
  State& s = S();
  if (s.ready) return true;
  if (!UiBatch::Acquire(why)) return false;
  s.ready = true;
  return true;
}

void Shutdown() {
  State& s = S();
  if (!s.ready) return;
  s.cache.Clear();
  s.vertices.clear();
  s.ready = false;
  UiBatch::Release();
}

int Prepare(const glm::ivec2& viewport) {
  State& s = S();
  s.vertices.clear();
  if (!s.ready || viewport.x <= 0 || viewport.y <= 0) return 0;
  const std::vector<Item> items = Collect();
  Font* font = UiBatch::GetFont();
  int drawn = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const uint64_t generation = font ? font->atlas().generation() : 0;
    s.vertices.clear();
    s.starts.clear();
    drawn = 0;
    for (const Item& item : items) {
      const size_t before = s.vertices.size();
      if (dynamic_cast<const UI::Image*>(item.graphic)) {
        AppendImage(s.vertices, item);
        drawn += s.vertices.size() > before;
      } else if (font) {
        drawn += AppendText(s.vertices, item, *font, s);
      }
      if (s.vertices.size() > before) s.starts.push_back(static_cast<uint32_t>(before));
    }
    if (!font || font->atlas().generation() == generation) break;
  }
  s.cache.EndFrame();
  // Fewer program changes: elements that share no pixel are drawn with others of their kind.
  UiBatch::GroupByFamily(s.vertices, s.starts);
  return drawn;
}

int DrawPrepared() {
  State& s = S();
  if (!s.ready) return 0;
  UiBatch::UploadAtlas();
  // The canvas works in screen pixels with the origin bottom-left, like the viewport.
  const glm::vec2 screen = UI::Canvas::ScreenSize();
  return UiBatch::Draw(s.vertices, glm::ortho(0.f, screen.x, 0.f, screen.y, -1.f, 1.f), false);
}

}  // namespace Engine::Render::CanvasDraw
