#pragma once
// Looks::Parts — small helpers the look builders share: a child object carrying one MeshRenderer,
// colour helpers, and a stable integer hash for recipes (looks never draw from Engine::Random, so a
// seed replays a run whether or not a window shows it).
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "Engine/Render/MeshRenderer.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Looks {

using Shape = Engine::MeshRenderer::Shape;

/// What a part looks like: shape, size (m), where it sits under its parent, its turn there.
struct PartDesc {
  Shape shape = Shape::Box;
  glm::vec3 size{1.f};
  glm::vec3 position{0.f};
  glm::vec3 eulerDegrees{0.f};
  glm::vec4 color{1.f};
  bool castShadow = false;
};

/// A part description in one line (no shadow).
PartDesc Desc(Shape shape, const glm::vec3& size, const glm::vec3& position, const glm::vec4& color,
              const glm::vec3& eulerDegrees = glm::vec3(0.f));
/// A new child object `name` of `parent` with one MeshRenderer as described; returns the renderer.
Engine::MeshRenderer* Part(const std::string& name, Engine::Transform* parent, const PartDesc& desc);
/// Adds a MeshRenderer to `g` itself (no new object): shape of `size` moved by `offset` locally.
Engine::MeshRenderer* Skin(Engine::GameObject* g, Shape shape, const glm::vec3& size, const glm::vec4& color,
                           const glm::vec3& offset = glm::vec3(0.f));

/// A well-mixed 32-bit value of an integer and a salt (splitmix-style finaliser).
uint32_t Mix(uint32_t value, uint32_t salt);

/// sRGB-ish colour from 0..255 components, alpha 1.
constexpr glm::vec4 Rgb(int r, int g, int b, float a = 1.f) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
/// Colour of hue h (0..1, wraps), saturation s and value v (0..1), alpha 1.
glm::vec4 Hsv(float h, float s, float v);

}  // namespace Looks
