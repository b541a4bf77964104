/*
 * Builds the shape's matrix; a vertex is scaled first, then rotated, offset and taken to world.
 */
#include "Engine/Render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

glm::mat4 MeshRenderer::ShapeMatrix() const {
  glm::mat4 m = transform()->localToWorldMatrix();
  m = glm::translate(m, offset);
  m *= glm::mat4_cast(rotation);
  return glm::scale(m, size);
}

}  // namespace Engine
