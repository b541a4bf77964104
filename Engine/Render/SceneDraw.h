#pragma once
// Engine::Render::SceneDraw — the geometry the scene passes of the renderer share, kept apart
// from GL so it can be checked without a context: the camera's view and projection (agreeing
// with Camera::ScreenPointToRay and WorldToScreenPoint), frustum culling, where a blob shadow
// lies, how mesh instances are ordered and cut into instanced batches, the ribbons of line
// renderers and the camera-facing quads of particles.
//
// The camera looks along its object's +Z with +X to the right of the screen and +Y up. GL's eye
// space looks along -Z, so the view matrix mirrors Z; triangles that wind counter-clockwise in
// world space (Shapes.h) therefore wind clockwise on screen, and the renderer culls with
// glFrontFace(GL_CW).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {
class Camera;
class MeshRenderer;
}

namespace Engine::Render::SceneDraw {

/// World to GL eye space for a camera at `position` turned by `rotation` (world).
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);
/// Perspective projection: vertical field of view in degrees, width / height, clip distances (m).
glm::mat4 ProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);
/// Both of a camera, for a framebuffer of `pixels` (its aspect; the camera's own size is ignored).
glm::mat4 ViewMatrix(const Camera& camera);
glm::mat4 ProjectionMatrix(const Camera& camera, const glm::ivec2& pixels);

/// The six planes (xyz: inward normal, w: offset) of a view-projection matrix's frustum.
struct Frustum {
  std::array<glm::vec4, 6> planes{};
  explicit Frustum(const glm::mat4& viewProjection);
  /// False only when the sphere lies wholly outside one plane.
  bool Sees(const glm::vec3& centre, float radius) const;
};

/// Centre and radius of a sphere holding the unit cube after `shapeMatrix`.
glm::vec4 BoundingSphere(const glm::mat4& shapeMatrix);

/// The faces of a mesh instance that are drawn: both (caller meshes and planes, which may be seen
/// from either side), or the front ones, which wind clockwise on screen — counter-clockwise when
/// the instance's matrix mirrors it (a negative determinant).
enum class Faces : uint8_t { Both, Clockwise, CounterClockwise };
/// `twoSided`: caller meshes and planes.
Faces FacesOf(bool twoSided, const glm::mat4& shapeMatrix);

/// What a mesh instance is drawn with; instances sharing it can go in one instanced draw.
struct BatchKey {
  Faces faces = Faces::Both;
  int program = 0;  // the renderer's shader program (MeshProgram for meshes)
  int mesh = 0;     // the triangles (a shape at a level of detail, or a caller mesh)
  bool operator==(const BatchKey&) const = default;
};

/// The mesh programs, by material shader name: "Lit" (also "" and "Sprites/Default"), "Unlit",
/// "Rainbow", "Celestial".
enum class MeshProgram : int { Lit, Unlit, Rainbow, Celestial };
/// The program of a shader name; an unknown name gives Lit with `known` false.
MeshProgram ProgramOf(const std::string& shader, bool& known);
/// Mesh ids of the procedural shapes at each level of detail; caller meshes are numbered from
/// kFirstCallerMesh.
int ShapeMeshId(int shape, int detail);
inline constexpr int kFirstCallerMesh = 1000;
/// The key of a renderer's instance drawn with `shapeMatrix` at level `detail` (Shapes::DetailFor);
/// `callerMesh` is the id of its triangles when its shape is Shape::Mesh.
BatchKey KeyOf(const MeshRenderer& renderer, const glm::mat4& shapeMatrix, int detail, int callerMesh = 0);
/// One mesh instance of a frame: its key, its squared distance from the camera, and the caller's
/// index of its per-instance data.
struct Instance {
  BatchKey key;
  float depth = 0.f;
  uint32_t index = 0;
};
/// A run of instances drawn by one instanced draw: instances [first, first + count).
struct Batch {
  BatchKey key;
  uint32_t first = 0, count = 0;
};
/// Orders a frame's instances for drawing and cuts them into batches.
/// Opaque (`seeThrough` false): grouped by faces, then program, then mesh, so the face culling,
/// the program and the vertex arrays are each set once per run; nearest first inside a batch (the
/// depth test then skips hidden fragments). Instances with equal keys and depths keep their order.
/// See-through: farthest first, as blending needs; neighbours sharing a key are merged, so the
/// order on screen is kept exactly.
std::vector<Batch> MakeBatches(std::vector<Instance>& instances, bool seeThrough);

/// A blob shadow: a disc flat on the ground under a shape.
struct ShadowDisc {
  glm::vec3 centre{0.f};  // on the shape's lowest height, lifted 2 cm off it
  float radius = 0.f;     // metres
};
/// The shadow of the unit cube after `shapeMatrix`: centred under the shape's middle, at the
/// bottom of its world bounds plus 0.02 m, as wide as the larger of its X and Z half-extents.
ShadowDisc ShadowOf(const glm::mat4& shapeMatrix);

/// A vertex of the coloured, textured triangles the line and particle passes stream.
struct StreamVertex {
  glm::vec3 position;
  glm::vec2 uv;  // lines: (along 0..1, across 0..1); particles: the quad's corner, 0..1
  glm::vec4 color;
};

/// Appends a ribbon `width` wide along `points` (loop: back to the first), facing the camera at
/// `eye`: two triangles per segment, across the segment and across the view line.
void Ribbon(const std::vector<glm::vec3>& points, float width, bool loop, const glm::vec4& color,
            const glm::vec3& eye, std::vector<StreamVertex>& out);

/// Appends a square of side `size` centred at `centre` in the plane of the camera's `right` and
/// `up` (unit vectors): two triangles.
void Billboard(const glm::vec3& centre, float size, const glm::vec3& right, const glm::vec3& up,
               const glm::vec4& color, std::vector<StreamVertex>& out);

}  // namespace Engine::Render::SceneDraw
