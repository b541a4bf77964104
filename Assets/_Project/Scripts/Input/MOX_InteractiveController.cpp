#include "Input/MOX_InteractiveController.h"

#include "Engine/Core/Time.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/EventSystem.h"
#include "Input/MOX_Interactive.h"

void MOX_InteractiveController::Start() {
  if (!mainCam) mainCam = Engine::Camera::main();
}

void MOX_InteractiveController::FixedUpdate() {
  hit = nullptr;
  if (!Engine::Pointer::DownThisFrame()) return;
  // A frame may run several physics steps; its press clicks once.
  const int64_t frame = Engine::Time::FrameCount();
  if (frame == lastPressFrame_) return;
  lastPressFrame_ = frame;
  // A press on the HUD (an inventory entry, a button) belongs to the HUD, not to the world behind it.
  if (Engine::UI::EventSystem::IsPointOverGameObject(Engine::Pointer::Position())) return;
  ClickAt(Engine::Pointer::Position());
}

MOX_Interactive* MOX_InteractiveController::ClickAt(const glm::vec2& screen) {
  hit = nullptr;
  if (!mainCam) mainCam = Engine::Camera::main();
  if (!mainCam) return nullptr;
  const Engine::Ray ray = mainCam->ScreenPointToRay(screen);
  Engine::RaycastHit rayHit;
  if (!Engine::Physics::Raycast(ray.origin, ray.direction, rayHit, kRayLength, static_cast<int32_t>(layerItem),
                                Engine::QueryTriggerInteraction::Collide))
    return nullptr;
  hit = rayHit.collider;
  if (!hit || !hit->gameObject()->CompareTag(kInteractiveTag)) return nullptr;
  MOX_Interactive* sign = hit->gameObject()->GetComponent<MOX_Interactive>();
  if (sign) sign->OnClickUI();
  return sign;
}
