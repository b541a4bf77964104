#pragma once
// Engine::Render::TextDraw and CanvasDraw — the text and UI passes of the renderer.
//
// Text is laid out from the styled runs of Engine/UI/RichText.h (<size=N>, <color=#RRGGBB>, <b>,
// <i>) with a CJK-capable font (WenQuanYi Micro Hei, found through fontconfig, or the file named
// by the HEADROOM_FONT environment variable). Glyphs are rasterised once per (font size bucket,
// code point) into a shared atlas texture and reused every frame.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Render/Font.h"
#include "Engine/Render/SceneDraw.h"
#include "Engine/UI/Canvas.h"

namespace Engine::UI {
class Graphic;
class WorldText;
}  // namespace Engine::UI

namespace Engine::Render::TextDraw {
/// Opens the font and makes the atlas; needs a current GL context. False with the reason.
bool Init(std::string& why);
void Shutdown();
/// Path of the font file in use ("" before Init).
const std::string& FontPath();
/// Lines of labels under this many screen pixels are unreadable clutter and not drawn.
inline constexpr float kMinLinePixels = 7.f;

/// How large a label's line is on screen, from where it stands (no layout needed).
struct LabelScale {
  /// In front of the camera, not past its far plane, and its line at least kMinLinePixels tall.
  bool shown = false;
  float linePixels = 0.f;  // screen pixels of one line of the label's base font size
  int bucket = 0;          // the raster size it is laid out at (Font::BucketFor)
};
/// The scale of a label `depth` metres in front of the camera (along its view), for a projection
/// whose [1][1] element is `projectionY`, a far plane at `farPlane` and a viewport `viewportHeight`
/// pixels high; `fontSize` and `worldHeight` as WorldText's.
LabelScale ScaleOf(float depth, float projectionY, float farPlane, int viewportHeight, int fontSize,
                   float worldHeight);
/// Whether a laid-out label at `position` (`unit` world units per layout unit, the block laid out
/// about the position) has any part inside the frustum.
bool OnScreen(const SceneDraw::Frustum& frustum, const glm::vec3& position, const TextLayout& layout, float unit);

/// Collects every visible Engine::UI::WorldText as a camera-facing label: culled first by
/// ScaleOf (before layout), then by OnScreen, laid out (cached), turned into glyph quads. No GL;
/// `viewport` is the framebuffer size in pixels. Returns the labels to draw.
int PrepareWorldTexts(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& cameraPosition,
                      const glm::quat& cameraRotation, const glm::ivec2& viewport);
/// Draws what PrepareWorldTexts collected (depth tested against the scene, not written); returns
/// the draws it made.
int DrawPrepared(const glm::mat4& viewProjection);
/// Every WorldText PrepareWorldTexts looks at (visible, with text), in hierarchy order.
std::vector<UI::WorldText*> VisibleWorldTexts();

/// A label the last frame drew, with the screen rectangle of its laid-out text block (pixels,
/// origin bottom-left).
struct DrawnLabel {
  Weak<UI::WorldText> text;
  UI::ScreenRect rect;
};
/// The labels the last DrawWorldTexts drew, in drawing order (tools and tests read where the
/// world's captions landed on screen).
const std::vector<DrawnLabel>& LastDrawnLabels();
}  // namespace Engine::Render::TextDraw

namespace Engine::Render::CanvasDraw {
bool Init(std::string& why);
void Shutdown();
/// Collects every active canvas to draw over the scene, lower sortingOrder first, each canvas's
/// tree in hierarchy order (parents before children, siblings in order): images (colour, sprite,
/// fill), texts, with CanvasGroup alpha applied. No GL. Returns the elements to draw.
int Prepare(const glm::ivec2& viewport);
/// Draws what Prepare collected; returns the draws it made (one per run of a program, UiBatch::RunsOf).
int DrawPrepared();

/// One element of the canvas pass.
struct Item {
  const UI::Graphic* graphic = nullptr;  // an Image or a Text
  UI::ScreenRect rect;                    // pixels, origin bottom-left
  /// Product of the alphas of the enabled CanvasGroups above (itself included), stopping after
  /// one with ignoreParentGroups.
  float groupAlpha = 1.f;
  /// Screen pixels per canvas unit at this element (the canvas scale times the objects' scales).
  float pixelsPerUnit = 1.f;
  /// A finger is down on the button this element belongs to.
  bool pressed = false;
};
/// The elements Prepare collects, in drawing order (no GL needed): root canvases by
/// sortingOrder (ties in hierarchy order), each tree depth first, skipping inactive objects and
/// disabled graphics.
std::vector<Item> Collect();
/// The CanvasGroup alpha product at an object (1 with no group above).
float GroupAlpha(const GameObject* obj);
}  // namespace Engine::Render::CanvasDraw
