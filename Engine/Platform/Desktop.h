#pragma once
// Engine::Desktop — the desktop backend: one SDL2 window with an OpenGL 3.3 core context (or an
// OpenGL ES 3.0 one, the phone's renderer path), its events turned into the engine's input and
// application events, and the frame presented. All SDL state stays inside Desktop.cpp, including
// the start-up of SDL's audio system (for the sound device) and of its font library (for the
// glyph atlas); headless runs never open the window. The program's loop reaches it through
// Engine/Platform/Platform.h.
//
// Events: mouse and touch-screen fingers become Engine::Input touches (the mouse is finger 0);
// the keyboard's WASD / arrow keys drive a virtual finger on the joystick half of the screen, so
// they feed the same joystick stream as a thumb; Space jumps; Escape pauses and resumes. Window
// focus and minimising reach Application::SendFocus / SendPause; closing the window asks the
// program to quit (the game's quit handling then runs and the store is flushed). A resize
// updates the main camera's pixel size and the canvas screen size.
#include <filesystem>
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace Engine::Desktop {

struct WindowDesc {
  std::string title = "Headroom";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  /// False: mouse, touch, keyboard, focus and minimise events are not passed on (replayable
  /// screenshot runs); closing and resizing still are.
  bool input = true;
  /// An OpenGL ES 3.0 context instead of OpenGL 3.3 core (the shaders get the ES version line).
  bool gles = false;
};

/// Finger id of the mouse's left button.
inline constexpr int kMouseFinger = 0;
/// Finger id of the keyboard's virtual joystick thumb (touch-screen fingers count from 1 and skip it).
inline constexpr int kKeyboardFinger = 9;

/// Where the keyboard's thumb goes down on a screen of `screen` pixels (left half, low).
glm::vec2 KeyboardStickCentre(const glm::vec2& screen);
/// How far it moves from there for a held direction (pixels; well past the joystick's dead zone).
float KeyboardStickReach(const glm::vec2& screen);
/// Unit direction (x right, y up) of the held keys; zero when none or opposite keys cancel out.
glm::vec2 KeyboardStickDirection(bool up, bool down, bool left, bool right);

/// Called when Escape pauses (true) or resumes (false), after Application::SendPause.
using PauseHook = std::function<void(bool paused)>;
void SetPauseHook(PauseHook hook);
/// Called when Escape is pressed while the game runs (a phone's back button): true when the game
/// used the press (a window on screen closed), and then Escape does not pause.
using BackHook = std::function<bool()>;
void SetBackHook(BackHook hook);
/// Called when Space is pressed (not while paused): the program presses the game's jump button.
using JumpHook = std::function<void()>;
void SetJumpHook(JumpHook hook);
/// Whether Escape has paused the game (the program stops advancing it and keeps drawing).
bool UserPaused();

/// Opens the window and the GL context and initialises the renderer. False with the reason.
bool Open(const WindowDesc& desc, std::string& why);
bool IsOpen();
/// Handles every pending window event (see the header comment). Call once per frame before the frame.
void PumpEvents();
/// Draws the frame (Engine::Render::DrawFrame) and shows it (vertical sync as Application says).
void Present();
/// The two halves of Present: draw into the back buffer, then show it.
void Draw();
void Swap();
/// Size of the drawable area in pixels.
glm::ivec2 DrawableSize();
/// Writes the last presented frame as a PNG. False with the reason.
bool Screenshot(const std::filesystem::path& file, std::string& why);
/// Closes the window (renderer resources first). Safe to call twice.
void Close();
/// Whether the open window's context is OpenGL ES.
bool IsGles();

/// SDL's audio system, for the sound device: only while the window is open. False with the reason.
bool StartAudio(std::string& why);
void StopAudio();
/// The font library (SDL_ttf), counted: every successful start pairs with one stop. Works without
/// a window (text layout in headless tests). False with the reason.
bool StartFontLibrary(std::string& why);
void StopFontLibrary();

}  // namespace Engine::Desktop
