#pragma once
// Engine::MeshCollider — a triangle mesh in the object's local space, for static level geometry
// (floors, ramps, walls). It never moves with a dynamic rigid body: on a non-kinematic body's object
// it is kept as a kinematic shape that follows the object, with an error line. A mesh without
// triangles stays out of the world. Triangles collide from both sides.
#include <vector>

#include "Engine/Physics/Collider.h"

namespace Engine {

class MeshCollider : public Collider {
 public:
  /// Indexed triangles: three indices per triangle into `vertices`. Bad input (a count that is
  /// not a multiple of three, an index out of range) is refused with an error line and the
  /// previous mesh stays.
  bool SetMesh(std::vector<glm::vec3> vertices, std::vector<int32_t> indices);
  /// A plain triangle list: every three points make one triangle.
  bool SetTriangles(const std::vector<glm::vec3>& corners);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<int32_t>& indices() const { return indices_; }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
  ColliderShape Shape() const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<int32_t> indices_;
};

}  // namespace Engine
