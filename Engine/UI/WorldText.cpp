/*
 * Holds a world label's size limits, splits its text into runs and works out the rotation that
 * turns it to the camera.
 */
#include "Engine/UI/WorldText.h"

#include <cmath>

#include "Engine/Core/Log.h"

namespace Engine::UI {

void WorldText::SetFontSize(int size) {
  if (size < 1) {
    Log::Errorf("world text: font size {} refused; using 1", size);
    size = 1;
  }
  fontSize_ = size;
}

void WorldText::SetWorldHeight(float h) {
  // The negated comparison is already true for NaN as well as for zero and negatives.
  if (!(h > 0.f) || std::isnan(h)) {
    Log::Errorf("world text: height {} refused; kept {}", h, worldHeight_);
    return;
  }
  worldHeight_ = h;
}

// abs keeps the height positive under a mirrored scale: 0.5 with a y scale of -2 gives 1.
float WorldText::drawnHeight() const { return worldHeight_ * std::abs(transform()->lossyScale().y); }

std::vector<TextRun> WorldText::Runs() const {
  if (richText_) return RichText::Parse(text_, fontSize_, color_);
  if (text_.empty()) return {};
  TextRun run;
  run.text = text_;
  run.size = fontSize_;
  run.color = color_;
  return {run};
}

std::string WorldText::PlainText() const { return richText_ ? RichText::StripTags(text_) : text_; }

glm::quat WorldText::FacingRotation(const glm::vec3& cameraPosition, const glm::quat& cameraRotation) const {
  switch (facing_) {
    case Facing::None:
      return transform()->rotation();
    case Facing::Full:
      return cameraRotation;
    case Facing::Upright: {
      // Turn about world up so the label's front (-Z toward the viewer, i.e. +Z away from the
      // camera) lines up with the camera's view direction projected on the ground.
      glm::vec3 away = transform()->position() - cameraPosition;
      away.y = 0.f;
      // The squared length is tested, so this means under 1e-5 units apart on the ground: the
      // camera is directly above or below, and its forward direction is used instead.
      if (glm::dot(away, away) < 1e-10f) {
        glm::vec3 fwd = cameraRotation * glm::vec3(0.f, 0.f, 1.f);
        away = {fwd.x, 0.f, fwd.z};
        // The camera also looks straight up or down, leaving no ground direction to normalize.
        if (glm::dot(away, away) < 1e-10f) return transform()->rotation();
      }
      away = glm::normalize(away);
      // Yaw is measured from +Z towards +X: away = (1, 0, 0) gives 90 degrees.
      const float yaw = std::atan2(away.x, away.z);
      return glm::angleAxis(yaw, glm::vec3(0.f, 1.f, 0.f));
    }
  }
  return transform()->rotation();
}

}  // namespace Engine::UI
