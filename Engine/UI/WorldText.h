#pragma once
// Engine::UI::WorldText — a label that stands in the 3D world (over a unit, a slot, a zone) and
// turns to face the camera when drawn. It holds the text, its rich-text markup (see
// Engine/UI/RichText.h), a base colour and size, and how it faces the camera; the renderer of the
// desktop client draws it as a billboard at the object's world position. Headless runs keep the
// data only. Whether it is shown follows the object's active flag and the component's enabled flag.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"
#include "Engine/UI/RichText.h"

namespace Engine::UI {

class WorldText : public Component {
 public:
  /// How the label turns toward the camera: not at all, about the world up axis only, or fully.
  enum class Facing : int32_t { None, Upright, Full };

  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }

  /// Base colour of untagged text (RGBA 0..1).
  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& c) { color_ = c; }

  /// Base font size in pixels at the world scale `worldHeight`; values below 1 are refused
  /// (error line, 1).
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);

  /// Height in world units of one line of the base font size.
  float worldHeight() const { return worldHeight_; }
  /// Non-positive or NaN heights are refused (error line, the height is kept).
  void SetWorldHeight(float h);
  /// Height in world units of one line as drawn: worldHeight times the object's world scale
  /// (its vertical axis), so a caption scaled down draws smaller.
  float drawnHeight() const;

  Facing facing() const { return facing_; }
  void SetFacing(Facing f) { facing_ = f; }

  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool r) { richText_ = r; }

  /// True when the label is drawn: its object is active in the hierarchy and it is enabled.
  bool visible() const { return isActiveAndEnabled(); }

  /// Styled runs for the renderer: parsed markup, or one plain run when rich text is off.
  std::vector<TextRun> Runs() const;
  /// The visible characters (tags removed when rich text is on).
  std::string PlainText() const;

  /// Rotation that makes the label face a camera at `cameraPosition` with `cameraRotation`
  /// (world), according to facing(): None keeps the object's rotation, Upright turns about world
  /// up only, Full copies the camera's rotation.
  glm::quat FacingRotation(const glm::vec3& cameraPosition, const glm::quat& cameraRotation) const;

 private:
  std::string text_;
  glm::vec4 color_{1.f, 1.f, 1.f, 1.f};
  int fontSize_ = 32;
  float worldHeight_ = 0.5f;
  Facing facing_ = Facing::Upright;
  bool richText_ = true;
  Registry<WorldText>::Entry registered_{this};
};

}  // namespace Engine::UI
