/*
 * Assigns each touch to one of two screen areas and forwards its later phases to the area that
 * owns it. Start connects the areas' outputs to the static events, and Update then feeds every
 * touch of the frame through RouteTouch. Ownership lives in the two finger ids, where -1 means
 * free.
 */
#include "Input/MOX_UserInput.h"

#include "Engine/Input/Touch.h"
#include "Engine/UI/EventSystem.h"
#include "Input/MOX_Input.h"

using Engine::Input::Touch;
using Engine::Input::TouchPhase;

void MOX_UserInput::Start() {
  if (leftScreenInput) leftScreenInput->OnUpdateVector = [](glm::vec2 v) { UpdateMove.Invoke(v); };
  if (rightScreenInput) rightScreenInput->OnUpdateVector = [](glm::vec2 v) { UpdateRotate.Invoke(v); };
}

void MOX_UserInput::Remember() {
  left_ = leftScreenInput;
  right_ = rightScreenInput;
}

void MOX_UserInput::OnEnable() {
  rightTouchId = -1;
  leftTouchId = -1;
  Remember();
}

void MOX_UserInput::OnDisable() { ReleaseAll(); }

void MOX_UserInput::OnApplicationPause(bool paused) {
  if (paused) ReleaseAll();
}

void MOX_UserInput::ReleaseAll() {
  // Ids are cleared before the areas are told, so both already count as free when their handlers
  // run.
  rightTouchId = -1;
  leftTouchId = -1;
  if (MOX_Input* l = left_.Get()) l->OnEndTouch();
  if (MOX_Input* r = right_.Get()) r->OnEndTouch();
}

void MOX_UserInput::Update() {
  // A copy: an area's handler may push input of its own (scripts), which must not disturb this walk.
  Remember();
  const std::vector<Touch> frame = Engine::Input::touches();
  for (const Touch& t : frame) RouteTouch(t);
}

void MOX_UserInput::RouteTouch(const Touch& touch) {
  // The right area is asked first, so where the two overlap a new touch goes to the right one
  // while it is free.
  if (RouteTo(touch, rightScreenInput, rightTouchId)) return;
  RouteTo(touch, leftScreenInput, leftTouchId);
}

// One area's rules. True when the routing of this touch ends here.
bool MOX_UserInput::RouteTo(const Touch& touch, MOX_Input* area, int32_t& ownerId) {
  if (!area) return false;
  if (ownerId == -1 && touch.phase == TouchPhase::Began) {
    // Returning true also keeps the left area from being offered a touch that began over the UI.
    if (Engine::UI::EventSystem::IsPointerOverGameObject(touch.fingerId)) return true;
    if (area->CheckTouchRect(touch.position)) {
      ownerId = touch.fingerId;
      area->OnBeginTouch(touch.position);
      return true;
    }
    return false;
  }
  // Also drops touches that nobody claimed: a free area holds -1, which matches no ordinary finger
  // id.
  if (ownerId != touch.fingerId) return false;
  switch (touch.phase) {
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      // Freed before the call, so the area can be claimed again even if its handler routes further
      // touches.
      ownerId = -1;
      area->OnEndTouch();
      break;
    case TouchPhase::Moved:
      area->OnDrag(touch.position);
      break;
    case TouchPhase::Stationary:
      area->OnStationary(touch.position);
      break;
    case TouchPhase::Began:
      break;
  }
  return false;
}
