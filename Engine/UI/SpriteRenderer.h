#pragma once
// Engine::UI::Material and Engine::UI::SpriteRenderer — a sprite drawn flat in the 3D world (the
// zones' delay ring, ground markers) with a material whose shader parameters are set by name.
//
// A Material names its shader and keeps named float, colour and texture parameters. Parameters
// are plain data here: the desktop client's renderer uploads them; headless runs only store them.
// Reading a parameter that was never set returns the caller's fallback (0 by default) and
// HasFloat() tells whether it was set. A NaN value is refused with an error line.
//
// A SpriteRenderer shares a material (std::shared_ptr) until material() is first asked for, which
// gives it its own copy (so animating one ring's "_Angle" never changes another ring);
// sharedMaterial() reads the shared one without copying.
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"

namespace Engine::UI {

class Material {
 public:
  Material() = default;
  explicit Material(std::string shader) : shader_(std::move(shader)) {}

  const std::string& shader() const { return shader_; }
  void SetShader(std::string s) { shader_ = std::move(s); }

  /// Sets float parameter `name` ("_Angle", "_Arc1", ...). An empty name or a NaN value is
  /// refused with an error line and nothing changes.
  void SetFloat(const std::string& name, float value);
  /// The parameter's value, or `fallback` when it was never set.
  float GetFloat(const std::string& name, float fallback = 0.f) const;
  bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }

  void SetColor(const std::string& name, const glm::vec4& value);
  glm::vec4 GetColor(const std::string& name, const glm::vec4& fallback = glm::vec4(1.f)) const;

  /// Texture by name (empty: none).
  void SetTexture(const std::string& name, std::string texture);
  std::string GetTexture(const std::string& name) const;

  const std::map<std::string, float>& floats() const { return floats_; }

  /// Where the main texture starts, in texture widths (0, 0: unshifted).
  glm::vec2 mainTextureOffset() const { return mainTextureOffset_; }
  void SetMainTextureOffset(const glm::vec2& o) { mainTextureOffset_ = o; }

 private:
  std::string shader_ = "Sprites/Default";
  std::map<std::string, float> floats_;
  std::map<std::string, glm::vec4> colors_;
  std::map<std::string, std::string> textures_;
  glm::vec2 mainTextureOffset_{0.f};
};

class SpriteRenderer : public Component {
 public:
  /// Sprite by name (empty: none).
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }

  /// Tint colour, RGBA 0..1.
  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& c) { color_ = c; }

  /// Size of the sprite in world units (x, y) before the object's scale.
  glm::vec2 size() const { return size_; }
  void SetSize(const glm::vec2& s) { size_ = s; }

  /// This renderer's own material: the first call copies the shared one (or makes a default
  /// material when none is set); later calls return the same copy.
  Material* material();
  /// The material as set, shared with other renderers; nullptr when none is set.
  std::shared_ptr<Material> sharedMaterial() const { return material_; }
  /// Sets the shared material (nullptr: none); forgets an own copy.
  void SetSharedMaterial(std::shared_ptr<Material> m);

  /// True when the sprite is drawn: its object is active in the hierarchy and it is enabled.
  bool visible() const { return isActiveAndEnabled(); }

 private:
  std::string sprite_;
  glm::vec4 color_{1.f, 1.f, 1.f, 1.f};
  glm::vec2 size_{1.f, 1.f};
  std::shared_ptr<Material> material_;
  bool ownMaterial_ = false;
  Registry<SpriteRenderer>::Entry registered_{this};
};

}  // namespace Engine::UI
