#pragma once
// Engine::BoxCollider — a box around `center` with edge lengths `size`, in the object's local
// space (scaled by the object's scale, turned with its rotation).
#include "Engine/Physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
 public:
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c);
  glm::vec3 size() const { return size_; }
  /// Edge lengths in local units; a negative length is refused with an error line.
  void SetSize(const glm::vec3& s);
  ColliderShape Shape() const override;

 private:
  glm::vec3 center_{0.f};
  glm::vec3 size_{1.f};
};

}  // namespace Engine
