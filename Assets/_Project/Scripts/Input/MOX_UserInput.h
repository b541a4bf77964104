#pragma once
// MOX_UserInput — routes the frame's touches (Engine::Input) to the two screen areas: the
// joystick on the left (published as UpdateMove) and the camera drag on the right (UpdateRotate).
// Each area belongs to at most one finger, from the touch's Began phase to its Ended or Canceled
// phase. A touch that begins over a UI element (EventSystem::IsPointerOverGameObject) or outside
// both areas is never routed, even if it slides into one later. A third finger is ignored while
// both areas are owned. Pausing the application or disabling the router frees both areas and
// ends their touches (so the joystick publishes zero).
#include <cstdint>

#include <glm/glm.hpp>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"

namespace Engine::Input {
struct Touch;
}
class MOX_Input;

class MOX_UserInput : public Engine::Component {
 public:
  /// The joystick direction: length 1, or zero.
  static inline Engine::Event<glm::vec2> UpdateMove;
  /// The camera drag since the previous touch event; zero when the finger rests or lifts.
  static inline Engine::Event<glm::vec2> UpdateRotate;

  /// Scene: the camera drag area and the joystick area.
  MOX_Input* rightScreenInput = nullptr;
  MOX_Input* leftScreenInput = nullptr;
  /// Finger that owns each area, -1 when free.
  int32_t rightTouchId = -1;
  int32_t leftTouchId = -1;

  /// Routes one touch (Update does it for every touch of the frame, in order).
  void RouteTouch(const Engine::Input::Touch& touch);
  /// Frees both areas and ends their touches.
  void ReleaseAll();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  bool RouteTo(const Engine::Input::Touch& touch, MOX_Input* area, int32_t& ownerId);
  void Remember();
  // The areas as last seen alive: the router may be switched off after they are gone (scene end).
  Engine::Weak<MOX_Input> left_, right_;
  Engine::Registry<MOX_UserInput>::Entry listed_{this};
};
