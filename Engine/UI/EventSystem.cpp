/*
 * Turns each frame's touches into pointer callbacks on UI objects. Process ray-casts a new touch
 * and remembers in presses_ which objects took the press and the drag; later moves and the release
 * go to those objects, not to whatever then lies under the finger. RaycastAll supplies the topmost
 * graphic, and the handler searches climb from its object to the nearest one that responds.
 * Handlers may change the scene, so stored targets are looked up again through Get().
 */
#include "Engine/UI/EventSystem.h"

#include <algorithm>

#include "Engine/Core/Registry.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Input/Touch.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

namespace Engine::UI {
namespace {

// Enabled systems in the order they were enabled; the last is current, and disabling it hands the
// role back to the one before.
std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> list;
  return list;
}

GameObject* ParentOf(const GameObject* g) {
  Transform* p = g->transform()->parent();
  return p ? p->gameObject() : nullptr;
}

bool BlocksRaycasts(const GameObject* g) {
  for (const GameObject* o = g; o; o = ParentOf(o))
    if (auto* group = o->GetComponent<CanvasGroup>()) {
      if (!group->isActiveAndEnabled()) continue;
      if (!group->blocksRaycasts()) return false;
      if (group->ignoreParentGroups()) break;
    }
  return true;
}

bool FiltersAccept(const GameObject* g, const glm::vec2& screen) {
  for (auto* f : g->GetComponents<RaycastFilter>())
    if (f->isActiveAndEnabled() && !f->IsRaycastLocationValid(screen)) return false;
  return true;
}

// Collects the handlers before any is called, so the component list is not being walked while a
// callback runs.
template <class I>
std::vector<I*> Handlers(const GameObject* g) {
  std::vector<I*> out;
  for (auto& c : g->components())
    if (c->isActiveAndEnabled())
      if (auto* h = dynamic_cast<I*>(c.get())) out.push_back(h);
  return out;
}

template <class I>
GameObject* FindUpwards(GameObject* from) {
  for (GameObject* g = from; g; g = ParentOf(g))
    if (!Handlers<I>(g).empty()) return g;
  return nullptr;
}

// Either handler kind stops the climb. An object with only a down handler therefore takes the
// press, and a click handler above it gets no click.
GameObject* PressTarget(GameObject* from) {
  for (GameObject* g = from; g; g = ParentOf(g))
    if (!Handlers<IPointerDownHandler>(g).empty() || !Handlers<IPointerClickHandler>(g).empty()) return g;
  return nullptr;
}

GameObject* TopmostObject(const glm::vec2& screen) {
  auto hits = EventSystem::RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front()->gameObject();
}

}  // namespace

EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().back(); }

void EventSystem::OnEnable() {
  std::erase(Enabled(), this);
  Enabled().push_back(this);
}
void EventSystem::OnDisable() {
  std::erase(Enabled(), this);
  presses_.clear();
}

std::vector<Graphic*> EventSystem::RaycastAll(const glm::vec2& screen) {
  struct Hit {
    Graphic* g;
    int order;
    std::vector<uint32_t> place;  // hierarchy order: later is drawn above
  };
  std::vector<Hit> hits;
  for (Graphic* g : Registry<Graphic>::Items()) {
    if (!g->raycastTarget()) continue;
    GameObject* obj = g->gameObject();
    // One hit per object: the first ray-cast graphic it carries stands for it.
    bool first = true;
    // Only components ahead of g matter: with two enabled ray-cast graphics on one object, the
    // second meets the first here and is left out.
    for (auto& c : obj->components()) {
      if (c.get() == g) break;
      if (auto* other = dynamic_cast<const Graphic*>(c.get()); other && other->isActiveAndEnabled() && other->raycastTarget()) {
        first = false;
        break;
      }
    }
    if (!first) continue;
    const RectTransform* rt = obj->GetComponent<RectTransform>();
    if (!rt) continue;
    const Canvas* canvas = Canvas::Of(obj);
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    if (!Canvas::ScreenRectOf(rt).Contains(screen)) continue;
    if (!BlocksRaycasts(obj) || !FiltersAccept(obj, screen)) continue;
    Hit h{g, canvas->sortingOrder(), {}};
    detail::HierarchyKey(g, h.place);
    hits.push_back(std::move(h));
  }
  // Topmost hit first. Keys compare element by element, so {0, 2} precedes {0, 1, 5}, and {0, 1}
  // precedes its own prefix {0}.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.order != b.order) return a.order > b.order;
    return a.place > b.place;
  });
  std::vector<Graphic*> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.g);
  return out;
}

bool EventSystem::IsPointOverGameObject(const glm::vec2& screen) { return !RaycastAll(screen).empty(); }

bool EventSystem::IsPointerOverGameObject(int fingerId) {
  if (fingerId < 0) return IsPointOverGameObject(Pointer::Position());
  const Input::Touch* t = Input::FindTouch(fingerId);
  return t && IsPointOverGameObject(t->position);
}

void EventSystem::Process() {
  const int64_t frame = Time::FrameCount();
  if (processedFrame_ == frame) return;
  // Set before handlers run, so a nested call in the same frame returns at once.
  processedFrame_ = frame;

  const auto touches = Input::touches();  // a copy: handlers may push input
  // A press whose finger is missing from the list ends without an up or a click.
  std::erase_if(presses_, [&](const Press& p) {
    return std::none_of(touches.begin(), touches.end(), [&](const Input::Touch& t) { return t.fingerId == p.fingerId; });
  });
  for (const Input::Touch& t : touches) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == t.fingerId; });
    PointerEventData e;
    e.fingerId = t.fingerId;
    e.position = t.position;
    e.delta = t.deltaPosition;
    e.pressPosition = t.startPosition;
    switch (t.phase) {
      case Input::TouchPhase::Began: {
        if (it != presses_.end()) presses_.erase(it);
        GameObject* top = TopmostObject(t.position);
        if (!top) break;
        Press p{t.fingerId, PressTarget(top), FindUpwards<IDragHandler>(top), t.position};
        // Stored even when no press target was found, as there may still be a drag target.
        presses_.push_back(p);
        if (GameObject* target = p.target.Get()) {
          e.pointerPress = target;
          for (auto* h : Handlers<IPointerDownHandler>(target)) h->OnPointerDown(e);
        }
        break;
      }
      case Input::TouchPhase::Moved:
        if (it == presses_.end()) break;
        if (GameObject* drag = it->dragTarget.Get()) {
          e.pointerPress = it->target.Get();
          for (auto* h : Handlers<IDragHandler>(drag)) h->OnDrag(e);
        }
        break;
      case Input::TouchPhase::Stationary:
        break;
      case Input::TouchPhase::Ended:
      case Input::TouchPhase::Canceled: {
        if (it == presses_.end()) break;
        // Copied and erased first, because a handler may change presses_ (OnDisable clears it) and
        // invalidate the iterator.
        const Press p = *it;
        presses_.erase(it);
        GameObject* target = p.target.Get();
        if (!target) break;
        e.pointerPress = target;
        for (auto* h : Handlers<IPointerUpHandler>(target)) h->OnPointerUp(e);
        // A cancelled touch gets its up but no click; the second Get() covers a target lost during
        // an up handler.
        if (t.phase == Input::TouchPhase::Canceled || !p.target.Get()) break;
        GameObject* top = TopmostObject(t.position);
        // The release must climb to the object that was pressed: lifting over a child graphic of a
        // button counts, lifting over a neighbouring button does not.
        if (top && FindUpwards<IPointerClickHandler>(top) == target)
          for (auto* h : Handlers<IPointerClickHandler>(target)) h->OnPointerClick(e);
        break;
      }
    }
  }
}

}  // namespace Engine::UI
