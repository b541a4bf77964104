#pragma once
// Engine::Render — the desktop client's OpenGL 3.3 renderer (keeping to what OpenGL ES 3.0 has
// too). One frame draws, in this order: every visible opaque MeshRenderer (lit, coloured, shader
// by material name), the sky with its fog colour where no mesh is, blob shadows, the see-through
// meshes, the flat SpriteRenderers (the delay ring's arc shader reads "_Angle", "_Arc1",
// "_Arc2"), lines, particles, the world texts as camera-facing labels (TextDraw), and then every
// canvas over the scene in sorting order (CanvasDraw). The camera is Camera::main(); without one
// only the sky and the canvases are drawn. Nothing here runs headless.
//
// Meshes, shadows and sprites are drawn instanced: one draw per run of instances sharing face
// culling, program and mesh (SceneDraw::MakeBatches), each render state set once per run. Round
// shapes use coarser levels of detail as their curves get smaller on screen (Shapes::DetailFor).
// The labels and the canvas are drawn by three small programs (UiBatch::Family), the canvas
// regrouped so each program's pieces come together. Everything the CPU works out for a frame
// (instances, label and canvas layout) is collected before the first GL call.
//
// Shaders by material name: meshes "Lit" (default), "Unlit", "Rainbow" ("_Speed", "_Scale"),
// "Celestial" ("_Density", "_Twinkle"); any other name is drawn Lit after one error line. A
// SpriteRenderer lies flat in its object's local XZ plane (size x along X, size y along Z, facing
// +Y); a material with "_Arc1"/"_Arc2" (or the shader "Headroom/LoadingRing") draws the ring whose
// arc from _Arc1 to _Arc2 degrees, measured clockwise seen from above from the direction _Angle,
// is filled. Sprites "circle"/"disc"/"dot" are discs, "ring" a ring, any other a tinted square.
// castShadow meshes get a soft dark disc 2 cm over their lowest point.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Engine::Render {

/// Counters of the last drawn frame.
struct FrameStats {
  int drawCalls = 0;  // the scene's, the labels' and the canvas's
  /// Program switches, vertex array binds and face-culling changes of the scene passes.
  int stateChanges = 0;
  int meshes = 0;
  int64_t triangles = 0;  // of the meshes
  int sprites = 0;
  int labels = 0;
  int particles = 0;
  int uiElements = 0;
  /// Wall milliseconds of the CPU side: collecting the scene's instances, culling and laying out
  /// the labels, collecting and laying out the canvases.
  double sceneMs = 0, labelMs = 0, canvasMs = 0;
};

/// Makes the GL resources (programs, shape meshes, the glyph atlas); needs a current GL 3.3 core
/// context. False with the reason in `why`.
bool Init(std::string& why);
/// Frees them (the context must still be current). Safe to call twice. Drawing() is on from a
/// successful Init to Shutdown.
void Shutdown();
bool IsReady();

/// Draws the whole frame (scene, labels, canvases) into the current framebuffer of `pixels` size.
void DrawFrame(const glm::ivec2& pixels);
/// Clears the framebuffer to the sky colour and draws nothing else (the benchmark's empty frame).
void DrawEmptyFrame(const glm::ivec2& pixels);
const FrameStats& LastFrameStats();

/// Reads the current framebuffer back: RGBA8, the top row first.
bool ReadPixels(const glm::ivec2& size, std::vector<uint8_t>& rgba);
/// Reads `count` rows of the current framebuffer from row `first` (counted from the top) into
/// `rgba` (count * width * 4 bytes, the top row first).
bool ReadRows(const glm::ivec2& size, int first, int count, uint8_t* rgba);
/// Writes RGBA8 pixels (top row first) as a PNG file. False with the reason.
bool WritePng(const std::filesystem::path& file, const glm::ivec2& size, const std::vector<uint8_t>& rgba,
              std::string& why);
/// Fills `count` rows from row `first` (top row first, width * 4 bytes each); false if it cannot.
using PngRows = std::function<bool(int first, int count, uint8_t* rgba)>;
/// Writes a PNG whose rows are asked for a strip at a time, so the picture is never held whole.
bool WritePngRows(const std::filesystem::path& file, const glm::ivec2& size, const PngRows& rows, std::string& why);

}  // namespace Engine::Render
