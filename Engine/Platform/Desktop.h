#pragma once
// Engine::Desktop — the desktop backend: one SDL2 window with an OpenGL 3.3 core context, its
// events turned into the engine's input and application events, and the frame presented. All SDL
// state stays inside Desktop.cpp; headless runs never call it.
//
// Events: mouse and touch-screen fingers become Engine::Input touches (the mouse is finger 0);
// the keyboard's WASD / arrow keys drive a virtual finger on the joystick half of the screen, so
// they feed the same joystick stream as a thumb; Space jumps; Escape pauses and resumes. Window
// focus and minimising reach Application::SendFocus / SendPause; closing the window asks the
// program to quit (the game's quit handling then runs and the store is flushed). A resize
// updates the main camera's pixel size and the canvas screen size.
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

namespace Engine::Desktop {

struct WindowDesc {
  std::string title = "Headroom";
  int width = 1280;
  int height = 720;
  bool resizable = true;
};

/// Opens the window and the GL context and initialises the renderer. False with the reason.
bool Open(const WindowDesc& desc, std::string& why);
bool IsOpen();
/// Handles every pending window event (see the header comment). Call once per frame before the frame.
void PumpEvents();
/// Draws the frame (Engine::Render::DrawFrame) and shows it (vertical sync as Application says).
void Present();
/// Size of the drawable area in pixels.
glm::ivec2 DrawableSize();
/// Writes the last presented frame as a PNG. False with the reason.
bool Screenshot(const std::filesystem::path& file, std::string& why);
/// Closes the window (renderer resources first). Safe to call twice.
void Close();

}  // namespace Engine::Desktop
