/*
 * Holds the triangle mesh of a collider and lends it to the physics world. SetTriangles numbers
 * its corners and goes through SetMesh, which finishes its checks before it replaces the stored
 * vectors and calls ShapeChanged.
 */
#include "Engine/Physics/MeshCollider.h"

#include <cmath>

#include "Engine/Core/Log.h"

namespace Engine {

bool MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int32_t> indices) {
  if (indices.size() % 3 != 0) {
    Log::Errorf("MeshCollider on '{}': {} indices is not a whole number of triangles", name(), indices.size());
    return false;
  }
  for (int32_t i : indices)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      Log::Errorf("MeshCollider on '{}': index {} is outside the {} vertices", name(), i, vertices.size());
      return false;
    }
  for (const glm::vec3& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      Log::Errorf("MeshCollider on '{}': a vertex is not a finite number", name());
      return false;
    }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  ShapeChanged();
  return true;
}

bool MeshCollider::SetTriangles(const std::vector<glm::vec3>& corners) {
  if (corners.size() % 3 != 0) {
    Log::Errorf("MeshCollider on '{}': {} corners is not a whole number of triangles", name(), corners.size());
    return false;
  }
  std::vector<int32_t> indices(corners.size());
  // Six corners give the indices 0 to 5: two triangles that share no entries, even where their
  // corners coincide.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int32_t>(i);
  return SetMesh(corners, std::move(indices));
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  // These are borrowed pointers into this collider, so they must not outlive it, and a later
  // SetMesh changes what they show.
  s.vertices = &vertices_;
  s.indices = &indices_;
  return s;
}

}  // namespace Engine
