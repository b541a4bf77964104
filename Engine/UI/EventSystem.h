#pragma once
// Engine::UI::EventSystem — pointer events for screen-space UI. One EventSystem object in the
// scene turns the frame's touches (Engine/Input/Touch.h) into pointer events on UI objects:
//   - hit test: the raycast-target graphics (Graphic::raycastTarget) that are active and enabled,
//     lie under a Canvas, have a RectTransform containing the point, are not under a CanvasGroup
//     with blocksRaycasts false, and whose RaycastFilter components (if any) accept the point.
//     Topmost first: higher canvas sortingOrder, then later in the hierarchy (drawn later).
//   - a touch that begins sends OnPointerDown to the first object, from the topmost hit upwards
//     through its parents, that has an IPointerDownHandler (or, failing that, an
//     IPointerClickHandler: it becomes the press target all the same);
//   - while it moves, OnDrag goes to the first IDragHandler from the topmost hit at the press;
//   - when it ends, OnPointerUp goes to the press target, and OnPointerClick to it too when the
//     click target under the finger at that moment is the same object. A cancelled touch sends
//     OnPointerUp but no click.
// Handlers are interfaces that components inherit alongside Component.
// EventSystem::current() is the enabled EventSystem (the last one enabled); with none, UI gets no
// pointer events but the hit test and IsPointerOverGameObject still work.
#include <glm/glm.hpp>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine::UI {

class Graphic;

struct PointerEventData {
  int fingerId = -1;
  glm::vec2 position{0.f};
  glm::vec2 delta{0.f};
  glm::vec2 pressPosition{0.f};
  /// The object that received the pointer down (nullptr before it).
  GameObject* pointerPress = nullptr;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

/// Put on an object with a graphic to refuse pointer rays at some points (masks with holes).
class RaycastFilter : public Component {
 public:
  virtual bool IsRaycastLocationValid(const glm::vec2& screen) const = 0;
};

class EventSystem : public Component {
 public:
  static EventSystem* current();

  /// Raycast-target graphics under a screen point, topmost first.
  static std::vector<Graphic*> RaycastAll(const glm::vec2& screen);
  /// Whether the finger's current position lies over a UI raycast target. Finger -1 means the
  /// primary pointer; a finger that is not down is over nothing.
  static bool IsPointerOverGameObject(int fingerId = -1);
  /// Whether a screen point lies over a UI raycast target.
  static bool IsPointOverGameObject(const glm::vec2& screen);

  /// Processes the current frame's touches (called from Update; tests may call it directly once
  /// per frame instead of placing the object).
  void Process();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { Process(); }

 private:
  struct Press {
    int fingerId;
    Weak<GameObject> target;      // down / up / click target
    Weak<GameObject> dragTarget;  // receiver of OnDrag
    glm::vec2 pressPosition;
  };
  std::vector<Press> presses_;
  int64_t processedFrame_ = -1;
};

}  // namespace Engine::UI
