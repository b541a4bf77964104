/*
 * Shared building blocks for the looks: Part makes a new child object with a renderer from a
 * PartDesc, Skin puts a renderer on an existing object, and Mix and Hsv are pure functions for
 * repeatable variation and colour.
 */
#include "Scenes/Looks/Parts.h"

#include <cmath>

#include "Engine/Core/Object.h"

namespace Looks {

PartDesc Desc(Shape shape, const glm::vec3& size, const glm::vec3& position, const glm::vec4& color,
              const glm::vec3& eulerDegrees) {
  PartDesc d;
  d.shape = shape;
  d.size = size;
  d.position = position;
  d.eulerDegrees = eulerDegrees;
  d.color = color;
  return d;
}

Engine::MeshRenderer* Part(const std::string& name, Engine::Transform* parent, const PartDesc& d) {
  Engine::GameObject* g = Engine::GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(d.position);
  g->transform()->SetLocalEulerAngles(d.eulerDegrees);
  auto* r = g->AddComponent<Engine::MeshRenderer>();
  r->shape = d.shape;
  r->size = d.size;
  r->color = d.color;
  r->castShadow = d.castShadow;
  return r;
}

// Unlike Part, this leaves castShadow at the component's default, so a caller that wants no shadow
// must clear it on the returned renderer.
Engine::MeshRenderer* Skin(Engine::GameObject* g, Shape shape, const glm::vec3& size, const glm::vec4& color,
                           const glm::vec3& offset) {
  auto* r = g->AddComponent<Engine::MeshRenderer>();
  r->shape = shape;
  r->size = size;
  r->color = color;
  r->offset = offset;
  return r;
}

// Unsigned arithmetic wraps, so equal inputs give equal results on each run; changing the salt
// draws another value for the same input.
uint32_t Mix(uint32_t value, uint32_t salt) {
  uint32_t z = value * 0x9E3779B9u + salt * 0x85EBCA6Bu + 0x632BE5ABu;
  z = (z ^ (z >> 16)) * 0x7FEB352Du;
  z = (z ^ (z >> 15)) * 0x846CA68Bu;
  return z ^ (z >> 16);
}

glm::vec4 Hsv(float h, float s, float v) {
  // Wraps the hue: 1.25 becomes 0.25, hp is 1.5, and at full saturation and value the result is
  // (0.5, 1, 0).
  h = h - std::floor(h);
  const float c = v * s;
  const float hp = h * 6.f;
  const float x = c * (1.f - std::fabs(std::fmod(hp, 2.f) - 1.f));
  glm::vec3 rgb{0.f};
  if (hp < 1.f) rgb = {c, x, 0.f};
  else if (hp < 2.f) rgb = {x, c, 0.f};
  else if (hp < 3.f) rgb = {0.f, c, x};
  else if (hp < 4.f) rgb = {0.f, x, c};
  else if (hp < 5.f) rgb = {x, 0.f, c};
  else rgb = {c, 0.f, x};
  const float m = v - c;
  return {rgb + m, 1.f};
}

}  // namespace Looks
