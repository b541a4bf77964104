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
/// Draws every visible Engine::UI::WorldText as a camera-facing label (depth tested against the
/// scene, not written). `viewport` is the framebuffer size in pixels. Returns the labels drawn.
int DrawWorldTexts(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& cameraPosition,
                   const glm::quat& cameraRotation, const glm::ivec2& viewport);
/// Every WorldText DrawWorldTexts would draw (visible, with text), in hierarchy order.
std::vector<UI::WorldText*> VisibleWorldTexts();
}  // namespace Engine::Render::TextDraw

namespace Engine::Render::CanvasDraw {
bool Init(std::string& why);
void Shutdown();
/// Draws every active canvas over the scene, lower sortingOrder first, each canvas's tree in
/// hierarchy order (parents before children, siblings in order): images (colour, sprite, fill),
/// texts, with CanvasGroup alpha applied. Returns the elements drawn.
int DrawCanvases(const glm::ivec2& viewport);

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
/// The elements DrawCanvases draws, in drawing order (no GL needed): root canvases by
/// sortingOrder (ties in hierarchy order), each tree depth first, skipping inactive objects and
/// disabled graphics.
std::vector<Item> Collect();
/// The CanvasGroup alpha product at an object (1 with no group above).
float GroupAlpha(const GameObject* obj);
}  // namespace Engine::Render::CanvasDraw
