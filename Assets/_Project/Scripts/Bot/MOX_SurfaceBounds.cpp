/*
 * Computes a surface's world-space box from its collider's local box, or from a unit box when it
 * has none, by transforming the corners and keeping their extremes.
 */
#include "Bot/MOX_SurfaceBounds.h"

#include <limits>

#include "Engine/Physics/BoxCollider.h"

bool MOX_SurfaceBounds(const Engine::GameObject* surface, Engine::Bounds& out) {
  if (!surface) return false;
  const Engine::Transform* t = surface->transform();
  glm::vec3 center{0.f}, size{1.f};
  if (auto* box = surface->GetComponent<Engine::BoxCollider>()) {
    const Engine::ColliderShape shape = box->Shape();
    center = shape.center;
    size = shape.size;
  }
  // The eight corners of the local box, in world space; their extremes are the bounds.
  const glm::vec3 h = size * 0.5f;
  // Starting inverted lets the first corner replace both extremes.
  glm::vec3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the x, y and z signs: i = 5 gives +x, -y, +z.
    const glm::vec3 corner = center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    const glm::vec3 w = t->TransformPoint(corner);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  out.min = lo;
  out.max = hi;
  return true;
}
