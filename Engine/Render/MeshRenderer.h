#pragma once
// Engine::MeshRenderer — a procedural shape drawn at its object: box, sphere, capsule, cylinder,
// cone, plane (a flat square facing +Y), or a triangle mesh of the caller's (the head map's
// shapes). The shape fills the unit cube centred on the object's origin before `size` and the
// object's world transform apply: a Box of size (2, 1, 2) is 2 m wide, 1 m high and 2 m deep; a
// Sphere of size (1, 1, 1) has radius 0.5; a Capsule or Cylinder of size (1, 2, 1) stands 2 m
// high along Y. `offset` moves the shape in the object's local space, `rotation` turns it there.
//
// The look comes from the material (Engine::UI::Material): its shader name picks the program
// ("Lit" — the default — shaded by the sun and the sky; "Unlit" — flat colour; "Rainbow" — hue
// cycling over time; "Celestial" — a starry shimmer) and its float parameters tune it by name.
// `color` tints every shader. Plain data: headless runs keep it; the desktop renderer draws it.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"
#include "Engine/UI/SpriteRenderer.h"

namespace Engine {

/// Triangles of a caller's mesh, in the renderer object's local space (metres).
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;   // one per position; empty: the renderer computes flat normals
  std::vector<uint32_t> indices;    // three per triangle
};

class MeshRenderer : public Component {
 public:
  enum class Shape : int32_t { Box, Sphere, Capsule, Cylinder, Cone, Plane, Mesh };

  Shape shape = Shape::Box;
  glm::vec3 size{1.f};
  glm::vec3 offset{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec4 color{1.f};
  /// Shape::Mesh only: the triangles (shared; never changed after it is set).
  std::shared_ptr<const MeshData> mesh;
  /// Casts a blob shadow on the ground below it.
  bool castShadow = false;

  /// The material (shared between renderers until material() is asked for, as SpriteRenderer's).
  UI::Material* material() {
    if (!ownMaterial_) {
      material_ = material_ ? std::make_shared<UI::Material>(*material_) : std::make_shared<UI::Material>("Lit");
      ownMaterial_ = true;
    }
    return material_.get();
  }
  std::shared_ptr<UI::Material> sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<UI::Material> m) { material_ = std::move(m); ownMaterial_ = false; }
  /// The material's shader name, "Lit" when none is set.
  const std::string& shaderName() const {
    static const std::string lit = "Lit";
    return material_ ? material_->shader() : lit;
  }

  /// The local-to-world matrix of the shape: the object's world matrix, then offset, rotation, size.
  glm::mat4 ShapeMatrix() const;

  /// True when it is drawn: its object is active in the hierarchy and it is enabled.
  bool visible() const { return isActiveAndEnabled(); }

  /// Every enabled MeshRenderer on an active object (in no particular order).
  static const std::vector<MeshRenderer*>& Enabled() { return Registry<MeshRenderer>::Items(); }

 private:
  std::shared_ptr<UI::Material> material_;
  bool ownMaterial_ = false;
  Registry<MeshRenderer>::Entry registered_{this};
};

/// A polyline in world space (the guide line, arcs on the ground), drawn as a flat ribbon facing
/// the camera.
class LineRenderer : public Component {
 public:
  std::vector<glm::vec3> points;  // world positions, in order
  float width = 0.15f;            // metres
  glm::vec4 color{1.f};
  bool loop = false;              // joins the last point to the first
  bool visible() const { return isActiveAndEnabled() && points.size() >= 2; }

  /// Every enabled LineRenderer on an active object (in no particular order).
  static const std::vector<LineRenderer*>& Enabled() { return Registry<LineRenderer>::Items(); }

 private:
  Registry<LineRenderer>::Entry registered_{this};
};

}  // namespace Engine
