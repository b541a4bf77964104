/*
 * Keeps shader parameters in maps by name, and moves a renderer from a shared material to a
 * private copy the first time one is requested.
 */
#include "Engine/UI/SpriteRenderer.h"

#include <cmath>

#include "Engine/Core/Log.h"

namespace Engine::UI {

void Material::SetFloat(const std::string& name, float value) {
  if (name.empty()) {
    Log::Error("material: a float parameter needs a name");
    return;
  }
  if (std::isnan(value)) {
    Log::Errorf("material: NaN refused for parameter \"{}\"", name);
    return;
  }
  floats_[name] = value;
}

float Material::GetFloat(const std::string& name, float fallback) const {
  // find, unlike operator[], adds no entry, so a read never makes HasFloat true.
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

void Material::SetColor(const std::string& name, const glm::vec4& value) {
  if (name.empty()) {
    Log::Error("material: a colour parameter needs a name");
    return;
  }
  colors_[name] = value;
}

glm::vec4 Material::GetColor(const std::string& name, const glm::vec4& fallback) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}

void Material::SetTexture(const std::string& name, std::string texture) {
  if (name.empty()) {
    Log::Error("material: a texture parameter needs a name");
    return;
  }
  textures_[name] = std::move(texture);
}

std::string Material::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? std::string{} : it->second;
}

Material* SpriteRenderer::material() {
  // Later changes to the shared material do not reach the copy. From here on sharedMaterial()
  // returns the copy too, since both use material_.
  if (!ownMaterial_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    ownMaterial_ = true;
  }
  return material_.get();
}

void SpriteRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  // Releases this renderer's hold on its own copy, so pointers from an earlier material() call may
  // dangle.
  material_ = std::move(m);
  ownMaterial_ = false;
}

}  // namespace Engine::UI
