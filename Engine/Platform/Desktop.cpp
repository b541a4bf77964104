// The desktop backend on SDL2. Every SDL type and call of the program lives in this file; the
// rest of the engine sees window events only as Engine::Input touches and Application events.
#include "Engine/Platform/Desktop.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Input/Touch.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Gl.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Core/Scene.h"
#include "Engine/UI/Build.h"
#include "Engine/UI/Canvas.h"

namespace Engine::Desktop {
namespace {

// What the backend remembers between calls. Close() resets it field by field but leaves desc and
// the hooks alone.
struct State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  WindowDesc desc;
  bool sdlStarted = false;
  // True from an accepted left press until its release, a pause or Close(); motion and release are
  // ignored while it is false.
  bool mouseDown = false;
  // SDL touch fingers (device, finger) -> our finger ids (1 and up).
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
  bool userPaused = false;
  std::array<bool, 4> held{};  // directions held on the keyboard: up, down, left, right
  // Whether the keyboard's touch is down, and the last position sent for it, so that an unchanged
  // target sends no Move.
  bool keyFingerDown = false;
  glm::vec2 keyFingerAt{0.f};
  PauseHook pauseHook;
  BackHook backHook;
  JumpHook jumpHook;
  Weak<GameObject> pauseNotice;
};

// Built on first use, so the hooks can be set before Open() has run.
State& S() {
  static State s;
  return s;
}

// Our own key table: SDL keys -> what they mean to the game.
enum class KeyAction { None, Up, Down, Left, Right, Jump, Pause };
struct KeyBinding {
  SDL_Keycode key;
  KeyAction action;
};
// These are keycodes, not scancodes: the letters follow the user's keyboard layout. Several keys
// may share an action, but the first entry matching a key wins.
constexpr KeyBinding kKeys[] = {
    {SDLK_w, KeyAction::Up},        {SDLK_UP, KeyAction::Up},       {SDLK_s, KeyAction::Down},
    {SDLK_DOWN, KeyAction::Down},   {SDLK_a, KeyAction::Left},      {SDLK_LEFT, KeyAction::Left},
    {SDLK_d, KeyAction::Right},     {SDLK_RIGHT, KeyAction::Right}, {SDLK_SPACE, KeyAction::Jump},
    {SDLK_ESCAPE, KeyAction::Pause},
};

KeyAction ActionOf(SDL_Keycode key) {
  for (const auto& b : kKeys)
    if (b.key == key) return b.action;
  return KeyAction::None;
}

// Size in window points, which differs from DrawableSize() on a high-DPI display; 0x0 without a
// window.
glm::ivec2 WindowSize() {
  int w = 0, h = 0;
  if (S().window) SDL_GetWindowSize(S().window, &w, &h);
  return {w, h};
}

// Window coordinates (top-left origin, window points) -> screen pixels with the origin at the
// bottom-left, in the drawable's pixel scale.
glm::vec2 ToScreen(float x, float y) {
  // With a 1280x720 window on a 2560x1440 drawable both scales are 2: a click at (100, 0) becomes
  // (200, 1439), the top pixel row. A zero window size falls back to scale 1 instead of dividing
  // by zero.
  const glm::ivec2 win = WindowSize();
  const glm::ivec2 px = DrawableSize();
  const float sx = win.x > 0 ? float(px.x) / float(win.x) : 1.f;
  const float sy = win.y > 0 ? float(px.y) / float(win.y) : 1.f;
  return {x * sx, float(px.y) - 1.f - y * sy};
}

// Passes the drawable's size to Screen, the canvases and the main camera. It polls rather than
// reacting to resize events, so a camera made later gets the size as well.
void SyncScreenSize() {
  const glm::vec2 size = glm::vec2(DrawableSize());
  // An empty drawable keeps the previous size, so no camera or canvas is given a zero dimension.
  if (size.x <= 0 || size.y <= 0) return;
  Screen::Set(int(size.x), int(size.y));
  UI::Canvas::SetScreenSize(size);
  if (Camera* cam = Camera::main(); cam && cam->pixelSize() != size) cam->SetPixelSize(size);
}

}  // namespace

// On 1280x720 this is (256, 180), measured from the bottom-left.
glm::vec2 KeyboardStickCentre(const glm::vec2& screen) { return {screen.x * 0.2f, screen.y * 0.25f}; }

// Scales with height: 90 pixels at 720, 135 at 1080. Below a height of 320 the floor of 40 takes
// over.
float KeyboardStickReach(const glm::vec2& screen) { return std::max(40.f, 90.f * screen.y / 720.f); }

glm::vec2 KeyboardStickDirection(bool up, bool down, bool left, bool right) {
  // Opposite keys subtract to zero. Up with right gives (1, 1), which is divided by its length to
  // about (0.71, 0.71), so diagonals reach no further than straight directions.
  glm::vec2 d{float(right) - float(left), float(up) - float(down)};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  return len > 0 ? d / len : glm::vec2(0.f);
}

void SetPauseHook(PauseHook hook) { S().pauseHook = std::move(hook); }
void SetBackHook(BackHook hook) { S().backHook = std::move(hook); }
void SetJumpHook(JumpHook hook) { S().jumpHook = std::move(hook); }
bool UserPaused() { return S().userPaused; }

namespace {

// Brings the virtual thumb in line with the held keys: puts it down, moves it or lifts it. Call it
// after a change to held or to the pause state.
void UpdateKeyFinger() {
  auto& s = S();
  const auto& h = s.held;
  const glm::vec2 dir = KeyboardStickDirection(h[0], h[1], h[2], h[3]);
  const bool want = (dir.x != 0 || dir.y != 0) && !s.userPaused;
  if (!want) {
    // IsDown is asked as well because the touch may have been ended outside this function; Up is
    // then skipped and just the flag is cleared.
    if (s.keyFingerDown && Input::Control::IsDown(kKeyboardFinger)) Input::Control::Up(kKeyboardFinger);
    s.keyFingerDown = false;
    return;
  }
  const glm::vec2 screen = glm::vec2(DrawableSize());
  const glm::vec2 centre = KeyboardStickCentre(screen);
  const glm::vec2 target = centre + dir * KeyboardStickReach(screen);
  if (!s.keyFingerDown) {
    // A fresh thumb starts at the rest point, whatever the last one leant to.
    Input::Control::Down(kKeyboardFinger, centre);
    s.keyFingerDown = true;
    s.keyFingerAt = centre;
  }
  // Follows the Down at the centre in the same call, so a new press is seen as a drag away from
  // the rest point. Key repeats leave the target equal and send nothing.
  if (target != s.keyFingerAt) Input::Control::Move(kKeyboardFinger, target);
  s.keyFingerAt = target;
}

// The "paused" notice: a dimmed screen with one line, on a canvas above every other, in the
// persistent scene. Made on the first pause, then shown and hidden.
void ShowPauseNotice(bool show) {
  auto& s = S();
  GameObject* root = s.pauseNotice.Get();
  // Hiding a notice that does not exist builds nothing. If the object has gone since the last
  // pause, it is built again.
  if (!root && show) {
    root = GameObject::Create("PauseNotice");
    SceneManager::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<UI::Canvas>();
    canvas->SetSortingOrder(10000);
    UI::AddStretchedRect(root);
    GameObject* dim = GameObject::Create("Dim", root->transform());
    UI::AddStretchedRect(dim);
    UI::AddImage(dim, "", false, {0.f, 0.f, 0.f, 0.45f});
    GameObject* line = GameObject::Create("Label", root->transform());
    UI::AddRect(line, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 160.f});
    UI::AddLabel(line, "已暂停\n<size=40>按 Esc 继续</size>", 96);
    s.pauseNotice = root;
  }
  if (root) root->SetActive(show);
}

// Flips the Escape pause. Touches are cancelled first, then the application event, the notice and
// the hook follow, so the hook runs with userPaused and the notice already up to date.
void TogglePause() {
  auto& s = S();
  s.userPaused = !s.userPaused;
  if (s.userPaused) {
    // Our own records are cleared along with the engine's touches; otherwise a later release or
    // motion would be sent for a finger that is no longer down. The held keys are kept on purpose.
    Input::Control::CancelAll();
    s.mouseDown = false;
    s.fingers.clear();
    s.keyFingerDown = false;
  }
  Application::SendPause(s.userPaused);
  ShowPauseNotice(s.userPaused);
  if (s.pauseHook) s.pauseHook(s.userPaused);
  // A direction still held, or pressed during the pause, takes effect at once without a new key
  // event.
  if (!s.userPaused) UpdateKeyFinger();
}

void OnKey(const SDL_KeyboardEvent& k, bool down) {
  auto& s = S();
  const KeyAction a = ActionOf(k.keysym.sym);
  switch (a) {
    case KeyAction::None:
      return;
    case KeyAction::Pause:
      // Repeats are dropped, or holding Escape would flip the pause over and over.
      if (!down || k.repeat) return;
      // The back hook is asked just when the game is running; while paused, Escape goes straight
      // to resuming.
      if (!s.userPaused && s.backHook && s.backHook()) return;  // the back press closed a window
      TogglePause();
      return;
    case KeyAction::Jump:
      if (down && !k.repeat && !s.userPaused && s.jumpHook) s.jumpHook();
      return;
    default:
      break;
  }
  const int index = a == KeyAction::Up ? 0 : a == KeyAction::Down ? 1 : a == KeyAction::Left ? 2 : 3;
  // Recorded even while paused; UpdateKeyFinger() then keeps the thumb up until the game resumes.
  s.held[index] = down;
  UpdateKeyFinger();
}

void OnWindowEvent(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Application::SendFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Application::SendFocus(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      Application::SendPause(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      // Restoring the window must not lift a pause made with Escape.
      if (!S().userPaused) Application::SendPause(false);
      break;
    default:
      break;
  }
}

// Maps SDL's finger to a small id of ours, which it keeps until it is lifted or a pause clears the
// map. Height 720 with f.y 0.5 gives y = 720 - 1 - 360 = 359.
void OnTouch(const SDL_TouchFingerEvent& f) {
  auto& s = S();
  const glm::ivec2 px = DrawableSize();
  // Touch coordinates are normalised, top-left origin.
  const glm::vec2 at{f.x * float(px.x), float(px.y) - 1.f - f.y * float(px.y)};
  const auto key = std::make_pair(f.touchId, f.fingerId);
  if (f.type == SDL_FINGERDOWN) {
    if (s.userPaused) return;
    // The lowest free id from 1, skipping the keyboard's thumb.
    auto taken = [&s](int id) {
      return std::any_of(s.fingers.begin(), s.fingers.end(), [id](const auto& f) { return f.second == id; });
    };
    // Freed ids are used again: with 1 and 3 taken the next finger gets 2; with 1 to 8 taken it
    // gets 10, since 9 is the keyboard's.
    int id = 1;
    while (id == kKeyboardFinger || taken(id)) ++id;
    s.fingers[key] = id;
    Input::Control::Down(id, at);
    return;
  }
  const auto it = s.fingers.find(key);
  // Unknown fingers went down during a pause or were dropped by one; the rest of their gesture is
  // ignored.
  if (it == s.fingers.end()) return;
  if (f.type == SDL_FINGERMOTION) {
    Input::Control::Move(it->second, at);
  } else {
    // Handle() forwards three event types, so what is left here is SDL_FINGERUP.
    Input::Control::Up(it->second);
    s.fingers.erase(it);
  }
}

void Handle(const SDL_Event& e) {
  auto& s = S();
  const bool input = s.desc.input;
  switch (e.type) {
    // Not tied to desc.input, so closing the window ends replayable runs too.
    case SDL_QUIT:
      Application::Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (input) Application::SendPause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (input && !s.userPaused) Application::SendPause(false);
      break;
    case SDL_WINDOWEVENT:
      // Resizes need nothing here: PumpEvents takes the drawable's size after the last event.
      if (input) OnWindowEvent(e.window);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID. They are skipped
      // because OnTouch() already handles the finger, which would otherwise count twice.
      if (!input || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || s.userPaused) break;
      s.mouseDown = true;
      Input::Control::Down(kMouseFinger, ToScreen(float(e.button.x), float(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (!input || e.motion.which == SDL_TOUCH_MOUSEID || !s.mouseDown) break;
      Input::Control::Move(kMouseFinger, ToScreen(float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (!input || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !s.mouseDown) break;
      s.mouseDown = false;
      // The release point may differ from the last motion, so the touch is moved there before it
      // ends.
      Input::Control::Move(kMouseFinger, ToScreen(float(e.button.x), float(e.button.y)));
      Input::Control::Up(kMouseFinger);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (input) OnTouch(e.tfinger);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (input) OnKey(e.key, e.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
}

}  // namespace

// Starts video, window, context and renderer in that order, each needing the one before. A failure
// after the window exists takes the window down again, so IsOpen() is then false.
bool Open(const WindowDesc& desc, std::string& why) {
  auto& s = S();
  if (s.window) {
    why = "the window is already open";
    return false;
  }
  if (desc.width <= 0 || desc.height <= 0) {
    why = fmt::format("window size {}x{} is not positive", desc.width, desc.height);
    return false;
  }
  // Skipped when an earlier failed attempt left the video system running, which keeps the start
  // paired with the single quit in Close().
  if (!s.sdlStarted) {
    // The program handles SIGINT/SIGTERM itself (both end the loop and run the quit handling).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      why = fmt::format("cannot start the video system: {}", SDL_GetError());
      return false;
    }
    s.sdlStarted = true;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      desc.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desc.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  // High DPI lets the drawable have more pixels than the window has points; ToScreen() makes up
  // for the difference.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  s.window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                              desc.height, flags);
  if (!s.window) {
    why = fmt::format("cannot open a {}x{} window: {}", desc.width, desc.height, SDL_GetError());
    return false;
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) {
    why = fmt::format("cannot make an {} context: {}", desc.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  auto glText = [](GLenum what) {
    // Needs the context to be current; a null answer is logged as "?".
    const auto* t = reinterpret_cast<const char*>(glGetString(what));
    return std::string(t ? t : "?");
  };
  Log::Infof("window: GL version {}, renderer {}", glText(GL_VERSION), glText(GL_RENDERER));
  SDL_GL_SetSwapInterval(Application::VSyncCount() > 0 ? 1 : 0);
  s.desc = desc;
  // Chosen before Render::Init(), so that shaders built from then on get the matching version
  // line.
  Render::Gl::SetDialect(desc.gles ? Render::Gl::Dialect::Es300 : Render::Gl::Dialect::Core330);
  std::string renderWhy;
  if (!Render::Init(renderWhy)) {
    why = "the renderer cannot start: " + renderWhy;
    // The context is already stored, so Close() calls Render::Shutdown() even though Init failed.
    Close();
    return false;
  }
  SyncScreenSize();
  return true;
}

bool IsOpen() { return S().window != nullptr; }

bool IsGles() { return S().window != nullptr && S().desc.gles; }

// SDL counts subsystem starts, so a successful call needs one StopAudio(). Close() does not stop
// audio.
bool StartAudio(std::string& why) {
  if (!S().window) {
    why = "no window is open";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  return true;
}

void StopAudio() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

bool StartFontLibrary(std::string& why) {
  if (TTF_Init() != 0) {
    why = TTF_GetError();
    return false;
  }
  return true;
}

void StopFontLibrary() { TTF_Quit(); }

void PumpEvents() {
  if (!S().window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  // The window's own size after the last event: resizes, and cameras made since the last frame.
  SyncScreenSize();
}

void Draw() {
  if (!S().window) return;
  // Repeated after PumpEvents() because the frame in between may have made or switched the main
  // camera.
  SyncScreenSize();
  Render::DrawFrame(DrawableSize());
}

void Swap() {
  auto& s = S();
  if (!s.window) return;
  // Starts at -1 so the first swap applies the setting; afterwards SDL is called just when the
  // wish changes.
  static int interval = -1;
  const int want = Application::VSyncCount() > 0 ? 1 : 0;
  if (want != interval) {
    SDL_GL_SetSwapInterval(want);
    interval = want;
  }
  SDL_GL_SwapWindow(s.window);
}

void Present() {
  Draw();
  Swap();
}

glm::ivec2 DrawableSize() {
  int w = 0, h = 0;
  if (S().window) SDL_GL_GetDrawableSize(S().window, &w, &h);
  return {w, h};
}

bool Screenshot(const std::filesystem::path& file, std::string& why) {
  if (!S().window) {
    why = "no window is open";
    return false;
  }
  // The back buffer is undefined after a swap: draw the same state again and read it back.
  Draw();
  const glm::ivec2 size = DrawableSize();
  // Hands pixels to the PNG writer in bands of rows as it asks for them. There must be no swap
  // between the Draw() above and these reads.
  auto rows = [&](int first, int count, uint8_t* rgba) { return Render::ReadRows(size, first, count, rgba); };
  return Render::WritePngRows(file, size, rows, why);
}

// Undoes Open() in reverse: renderer resources need the context, and the context needs the window.
// The null and flag checks make a second call harmless.
void Close() {
  auto& s = S();
  if (GameObject* notice = s.pauseNotice.Get()) GameObject::Destroy(notice);
  s.pauseNotice.Reset();
  if (s.context) {
    Render::Shutdown();
    SDL_GL_DeleteContext(s.context);
    s.context = nullptr;
  }
  if (s.window) {
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
  }
  if (s.sdlStarted) {
    // Quits these subsystems alone, not all of SDL, so audio started through StartAudio() keeps
    // its own count.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    s.sdlStarted = false;
  }
  s.mouseDown = false;
  s.fingers.clear();
  s.held = {};
  s.keyFingerDown = false;
  s.userPaused = false;
}

}  // namespace Engine::Desktop
