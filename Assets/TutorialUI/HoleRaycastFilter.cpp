/*
 * Relays each touch query to the hole and returns its answer unchanged, optionally logging it; a
 * null camera is accepted and logged as "null".
 */
#include "TutorialUI/HoleRaycastFilter.h"

#include "Engine/Core/Log.h"
#include "Engine/Render/Camera.h"

bool HoleRaycastFilter::IsRaycastLocationValid(const glm::vec2& screen, const Engine::Camera* eventCamera) const {
  const bool hit = _raycastHole.IsRaycastLocationValid(screen, eventCamera);
  if (debugLogs)
    Engine::Log::Infof("HoleRaycastFilter: {} at ({}, {}), camera {}", hit ? "overlay" : "hole", screen.x, screen.y,
                       eventCamera ? eventCamera->name() : std::string("null"));
  return hit;
}
