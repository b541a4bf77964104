/*
 * Works on the CPU to turn cameras, shape matrices and point lists into view matrices, culling
 * tests, sorted instance runs and streamed triangles. Nothing is kept between calls: results are
 * returned, or appended to the caller's vector. A shape matrix feeds both the bounding sphere that
 * Frustum::Sees tests and, through KeyOf, the key that MakeBatches groups by. MakeBatches reorders
 * the vector it is given and its batches refer to that new order, so per-instance data has to be
 * looked up through Instance::index afterwards.
 */
#include "Engine/Render/SceneDraw.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Shapes.h"

namespace Engine::Render::SceneDraw {

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
  // Camera-local (x right, y up, z forward) to GL eye space (z towards the viewer).
  const glm::mat4 mirror = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));
  // Inverts the camera's pose: move by -position first, then undo the turn. The conjugate is the
  // inverse only for a unit quaternion, hence the normalize. With the camera unrotated at (0, 0,
  // -5), the world origin becomes (0, 0, 5), then (0, 0, -5) once mirrored.
  const glm::mat4 local = glm::mat4_cast(glm::conjugate(glm::normalize(rotation))) *
                          glm::translate(glm::mat4(1.f), -position);
  return mirror * local;
}

glm::mat4 ProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
  return glm::perspective(glm::radians(fieldOfViewDegrees), aspect, nearPlane, farPlane);
}

glm::mat4 ViewMatrix(const Camera& camera) {
  return ViewMatrix(camera.transform()->position(), camera.transform()->rotation());
}

glm::mat4 ProjectionMatrix(const Camera& camera, const glm::ivec2& pixels) {
  // A framebuffer of zero height gets aspect 1 instead of a division by zero.
  const float aspect = pixels.y > 0 ? static_cast<float>(pixels.x) / static_cast<float>(pixels.y) : 1.f;
  return ProjectionMatrix(camera.fieldOfView(), aspect, camera.nearClipPlane(), camera.farClipPlane());
}

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix (glm is column-major: m[col][row]).
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A point is inside when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
  // minus an axis row: left, right, bottom, top, near, far.
  planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (glm::vec4& p : planes) {
    const float len = glm::length(glm::vec3(p));
    // Unit normals make the plane equation a distance in world units, which Sees compares with the
    // radius.
    if (len > 0.f) p /= len;
  }
}

bool Frustum::Sees(const glm::vec3& centre, float radius) const {
  // Conservative: a sphere beyond a frustum corner can pass all six tests, which costs a draw but
  // never drops something visible.
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  return true;
}

glm::vec4 BoundingSphere(const glm::mat4& m) {
  const glm::vec3 c = glm::vec3(m[3]);
  // Half the longest diagonal of the transformed cube bounds every corner.
  float r = 0.f;
  for (float sx : {-1.f, 1.f})
    for (float sy : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f})
        r = std::max(r, glm::length(glm::vec3(m * glm::vec4(0.5f * sx, 0.5f * sy, 0.5f * sz, 1.f)) - c));
  return {c, r};
}

Faces FacesOf(bool twoSided, const glm::mat4& m) {
  if (twoSided) return Faces::Both;
  // Mirroring one axis, such as scale (-1, 1, 1), gives a negative determinant and flips the
  // winding; mirroring two cancels out.
  return glm::determinant(glm::mat3(m)) < 0.f ? Faces::CounterClockwise : Faces::Clockwise;
}

MeshProgram ProgramOf(const std::string& shader, bool& known) {
  known = true;
  if (shader == "Lit" || shader.empty() || shader == "Sprites/Default") return MeshProgram::Lit;
  if (shader == "Unlit") return MeshProgram::Unlit;
  if (shader == "Rainbow") return MeshProgram::Rainbow;
  if (shader == "Celestial") return MeshProgram::Celestial;
  known = false;
  return MeshProgram::Lit;
}

// Ids stay unique only while detail is below kDetailLevels and the results stay below
// kFirstCallerMesh.
int ShapeMeshId(int shape, int detail) { return shape * Shapes::kDetailLevels + detail; }

BatchKey KeyOf(const MeshRenderer& r, const glm::mat4& shapeMatrix, int detail, int callerMesh) {
  using Shape = MeshRenderer::Shape;
  bool known = true;
  const bool twoSided = r.shape == Shape::Mesh || r.shape == Shape::Plane;
  return {FacesOf(twoSided, shapeMatrix), static_cast<int>(ProgramOf(r.shaderName(), known)),
          r.shape == Shape::Mesh ? callerMesh : ShapeMeshId(static_cast<int>(r.shape), detail)};
}

std::vector<Batch> MakeBatches(std::vector<Instance>& instances, bool seeThrough) {
  if (seeThrough) {
    std::stable_sort(instances.begin(), instances.end(),
                     [](const Instance& a, const Instance& b) { return a.depth > b.depth; });
  } else {
    std::stable_sort(instances.begin(), instances.end(), [](const Instance& a, const Instance& b) {
      if (a.key.faces != b.key.faces) return a.key.faces < b.key.faces;
      if (a.key.program != b.key.program) return a.key.program < b.key.program;
      if (a.key.mesh != b.key.mesh) return a.key.mesh < b.key.mesh;
      return a.depth < b.depth;
    });
  }
  std::vector<Batch> batches;
  for (uint32_t i = 0; i < instances.size(); ++i) {
    // Only neighbours merge. Keys A, A, B, A in see-through order give three batches: A at 0 (2),
    // B at 2 (1), A at 3 (1).
    if (batches.empty() || !(batches.back().key == instances[i].key)) batches.push_back({instances[i].key, i, 0});
    ++batches.back().count;
  }
  return batches;
}

ShadowDisc ShadowOf(const glm::mat4& m) {
  const glm::vec3 c = glm::vec3(m[3]);
  // World half-extents of the transformed unit cube.
  glm::vec3 half{0.f};
  // Summing absolute axis columns gives the world box even when rotated: 45 degrees about Y makes
  // half.x 0.5 * (0.707 + 0.707) = 0.707.
  for (int k = 0; k < 3; ++k) half += 0.5f * glm::abs(glm::vec3(m[k]));
  ShadowDisc d;
  d.centre = {c.x, c.y - half.y + 0.02f, c.z};
  d.radius = std::max(half.x, half.z);
  return d;
}

void Ribbon(const std::vector<glm::vec3>& points, float width, bool loop, const glm::vec4& color,
            const glm::vec3& eye, std::vector<StreamVertex>& out) {
  const size_t n = points.size();
  // Written as a negation so that a NaN width is rejected too.
  if (n < 2 || !(width > 0.f)) return;
  const size_t segments = loop ? n : n - 1;
  const float half = 0.5f * width;
  for (size_t i = 0; i < segments; ++i) {
    const glm::vec3 a = points[i], b = points[(i + 1) % n];
    const glm::vec3 along = b - a;
    if (glm::dot(along, along) < 1e-12f) continue;
    const glm::vec3 view = 0.5f * (a + b) - eye;
    glm::vec3 side = glm::cross(along, view);
    // A segment pointing straight at the eye has no sideways direction, and normalizing zero would
    // give NaN. World up stands in, then X when the segment is itself vertical.
    if (glm::dot(side, side) < 1e-12f) side = glm::cross(along, glm::vec3(0, 1, 0));
    if (glm::dot(side, side) < 1e-12f) side = glm::cross(along, glm::vec3(1, 0, 0));
    side = glm::normalize(side) * half;
    // Follows the segment's index, not its length: the second of four spans 0.25 to 0.5.
    const float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
    const StreamVertex v[4] = {{a - side, {u0, 0.f}, color}, {a + side, {u0, 1.f}, color},
                               {b + side, {u1, 1.f}, color}, {b - side, {u1, 0.f}, color}};
    out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
  }
}

void Billboard(const glm::vec3& centre, float size, const glm::vec3& right, const glm::vec3& up,
               const glm::vec4& color, std::vector<StreamVertex>& out) {
  const glm::vec3 r = right * (0.5f * size), u = up * (0.5f * size);
  const StreamVertex v[4] = {{centre - r - u, {0.f, 0.f}, color}, {centre + r - u, {1.f, 0.f}, color},
                             {centre + r + u, {1.f, 1.f}, color}, {centre - r + u, {0.f, 1.f}, color}};
  // Unindexed triangles, so the corners on the shared diagonal, v[0] and v[2], are repeated.
  out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

}  // namespace Engine::Render::SceneDraw
