// The desktop backend's translation of window events: SDL events are pushed into a real window's
// queue (nothing can press a key under Xvfb) and the test reads what the game would see after a
// frame — touches, pause and focus, quit, the screen size, the jump button and the saved store.
//
// Each test needs a display. Without one it runs itself again under xvfb-run (just that test)
// and passes when the child passes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DesktopRun.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/Touch.h"
#include "Engine/Platform/Desktop.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Drawing.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Storage/PrefStore.h"
#include "Engine/UI/Canvas.h"
#include "Scenes/GameBoot.h"

namespace fs = std::filesystem;
namespace Desktop = Engine::Desktop;
namespace Input = Engine::Input;
using Engine::Application::IsFocused;
using Engine::Application::IsPaused;
using Input::TouchPhase;

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr int kKey = Desktop::kKeyboardFinger;
constexpr int kMouse = Desktop::kMouseFinger;

// ---- pushing events ---------------------------------------------------------------------------

struct Key {
  const char* name;
  SDL_Keycode sym;
  SDL_Scancode scancode;
};
constexpr Key kKeyW{"W", SDLK_w, SDL_SCANCODE_W};
constexpr Key kKeyA{"A", SDLK_a, SDL_SCANCODE_A};
constexpr Key kKeyS{"S", SDLK_s, SDL_SCANCODE_S};
constexpr Key kKeyD{"D", SDLK_d, SDL_SCANCODE_D};
constexpr Key kKeyUp{"Up", SDLK_UP, SDL_SCANCODE_UP};
constexpr Key kKeyDown{"Down", SDLK_DOWN, SDL_SCANCODE_DOWN};
constexpr Key kKeyLeft{"Left", SDLK_LEFT, SDL_SCANCODE_LEFT};
constexpr Key kKeyRight{"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT};
constexpr Key kKeyQ{"Q", SDLK_q, SDL_SCANCODE_Q};
constexpr Key kKeySpace{"Space", SDLK_SPACE, SDL_SCANCODE_SPACE};
constexpr Key kKeyEscape{"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE};

Uint32 WindowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }

void Push(SDL_Event& e) {
  e.common.timestamp = SDL_GetTicks();
  ASSERT_EQ(SDL_PushEvent(&e), 1) << "SDL refused the event: " << SDL_GetError();
}

void PushKey(const Key& k, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = k.sym;
  e.key.keysym.scancode = k.scancode;
  Push(e);
}

void PushButton(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = WindowId();
  e.button.which = which;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  Push(e);
}

void PushMotion(int x, int y, int dx, int dy, Uint32 state, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = WindowId();
  e.motion.which = which;
  e.motion.state = state;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  Push(e);
}

void PushWindow(SDL_WindowEventID what, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  e.window.event = what;
  e.window.data1 = data1;
  e.window.data2 = data2;
  Push(e);
}

void PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
}

/// Hands the pushed events to the backend and runs the frame that sees them.
void PumpAndFrame() {
  Desktop::PumpEvents();
  Engine::Loop::Frame(1.0 / 60.0);
}

std::string Describe(const Input::Touch* t) {
  if (!t) return "no touch";
  return fmt::format("finger {} {} at ({}, {}) from ({}, {})", t->fingerId, Input::PhaseName(t->phase), t->position.x,
                     t->position.y, t->startPosition.x, t->startPosition.y);
}

/// Records what the components are told about pause and focus.
class AppEventsProbe : public Engine::Component {
 public:
  void OnApplicationPause(bool p) override {
    pauses.push_back(p);
    paused = p;
  }
  void OnApplicationFocus(bool f) override { focused = f; }
  std::vector<bool> pauses;
  bool paused = false;
  bool focused = true;
};

// ---- the fixture ------------------------------------------------------------------------------

class DesktopEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return;
    relayed_ = true;
    RunUnderXvfb();
  }

  void TearDown() override {
    if (opened_) CloseWindow();
  }

  /// Opens the window for the test body. Without a display the test has been run in a child
  /// process under Xvfb instead and this returns false: the body must then return at once.
  bool OpenWindow(const Desktop::WindowDesc& desc = {}) {
    if (relayed_) return false;
    Engine::Runtime::Reset();
    Input::Control::Reset();
    std::string why;
    opened_ = Desktop::Open(desc, why);
    EXPECT_TRUE(opened_) << "the window did not open: " << why;
    if (!opened_) return false;
    EXPECT_EQ(Desktop::DrawableSize(), glm::ivec2(desc.width, desc.height)) << "the window is not the size asked for";
    Settle();
    // Nothing the window system said on its own may have touched the game.
    EXPECT_TRUE(IsFocused());
    EXPECT_FALSE(IsPaused());
    EXPECT_EQ(Input::touchCount(), 0);
    return !::testing::Test::HasFailure();
  }

  void CloseWindow() {
    Desktop::SetJumpHook({});
    Desktop::SetPauseHook({});
    Desktop::Close();
    EXPECT_FALSE(Desktop::IsOpen());
    Engine::Runtime::Reset();
    Input::Control::Reset();
    opened_ = false;
  }

  /// Lets the events the window system sends on its own (shown, exposed, pointer entering) arrive
  /// and pass, so the test's own events are the only ones left.
  static void Settle() {
    int quiet = 0;
    for (int i = 0; i < 60 && quiet < 5; ++i) {
      SDL_Delay(10);
      SDL_PumpEvents();
      quiet = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ? 0 : quiet + 1;
      Desktop::PumpEvents();
    }
    Engine::Loop::Frame(1.0 / 60.0);
    Engine::Loop::Frame(1.0 / 60.0);
  }

  static Engine::Camera* MakeMainCamera() {
    Engine::GameObject* g = Engine::GameObject::Create("Main Camera");
    g->SetTag("MainCamera");
    return g->AddComponent<Engine::Camera>();
  }

 private:
  static void RunUnderXvfb() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    if (std::getenv("HEADROOM_EVENTS_CHILD")) {
      FAIL() << "xvfb-run started " << name << " without a display";
    }
    if (!DesktopRun::HaveXvfb()) FAIL() << DesktopRun::kNoXvfb;
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0) << "cannot find this test program";
    self[n] = '\0';
    const std::string cmd = "HEADROOM_EVENTS_CHILD=1 " + DesktopRun::Wrapper() + DesktopRun::Quote(self) +
                            " " + DesktopRun::Quote("--gtest_filter=" + name) + " --gtest_color=no 2>&1";
    const auto run = TestSupport::RunCommand(cmd);
    const std::string& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << name << " failed under Xvfb:\n" << output;
    // A filter that matches nothing also exits with 0.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << name << " did not run under Xvfb:\n" << output;
  }

  bool relayed_ = false;
  bool opened_ = false;
};

// ---- the keyboard's joystick thumb ------------------------------------------------------------

struct KeyStep {
  Key key;
  bool down;
};
KeyStep Press(const Key& k) { return {k, true}; }
KeyStep Release(const Key& k) { return {k, false}; }

struct StickCase {
  const char* name;
  std::vector<KeyStep> steps;  // one per frame
  glm::vec2 lean;              // unit direction the thumb leans (x right, y up); zero: no thumb
};

const float kDiag = std::sqrt(0.5f);

const StickCase kStickCases[] = {
    {"W", {Press(kKeyW)}, {0, 1}},
    {"A", {Press(kKeyA)}, {-1, 0}},
    {"S", {Press(kKeyS)}, {0, -1}},
    {"D", {Press(kKeyD)}, {1, 0}},
    {"Up", {Press(kKeyUp)}, {0, 1}},
    {"Left", {Press(kKeyLeft)}, {-1, 0}},
    {"Down", {Press(kKeyDown)}, {0, -1}},
    {"Right", {Press(kKeyRight)}, {1, 0}},
    {"W+D", {Press(kKeyW), Press(kKeyD)}, {kDiag, kDiag}},
    {"S+A", {Press(kKeyS), Press(kKeyA)}, {-kDiag, -kDiag}},
    {"Up+Left", {Press(kKeyUp), Press(kKeyLeft)}, {-kDiag, kDiag}},
    {"W+S cancel", {Press(kKeyW), Press(kKeyS)}, {0, 0}},
    {"Left+Right cancel", {Press(kKeyLeft), Press(kKeyRight)}, {0, 0}},
    {"W+D, D lifted", {Press(kKeyW), Press(kKeyD), Release(kKeyD)}, {0, 1}},
    {"W+S, S lifted", {Press(kKeyW), Press(kKeyS), Release(kKeyS)}, {0, 1}},
    {"W held, repeats", {Press(kKeyW), Press(kKeyW), Press(kKeyW)}, {0, 1}},
    {"unbound Q", {Press(kKeyQ)}, {0, 0}},
};

TEST_F(DesktopEvents, KeysLeanTheJoystickThumb) {
  for (const StickCase& c : kStickCases) {
    SCOPED_TRACE(c.name);
    if (!OpenWindow()) return;
    std::vector<SDL_Keycode> held;
    for (const KeyStep& s : c.steps) {
      // A key pressed again while held is the keyboard's auto-repeat.
      const bool repeat = s.down && std::find(held.begin(), held.end(), s.key.sym) != held.end();
      PushKey(s.key, s.down, repeat);
      std::erase(held, s.key.sym);
      if (s.down) held.push_back(s.key.sym);
      PumpAndFrame();
    }
    const glm::vec2 screen = glm::vec2(Desktop::DrawableSize());
    const glm::vec2 centre = Desktop::KeyboardStickCentre(screen);
    const float reach = Desktop::KeyboardStickReach(screen);
    const Input::Touch* t = Input::FindTouch(kKey);
    if (c.lean != glm::vec2(0.f) && c.steps.size() == 1) {
      // The press frame: the thumb begins at its rest point, so the joystick starts there; the
      // lean follows on the next frame.
      ASSERT_NE(t, nullptr) << "no keyboard thumb";
      EXPECT_EQ(t->phase, TouchPhase::Began) << Describe(t);
      EXPECT_NEAR(glm::length(t->position - centre), 0.f, 1e-3f) << Describe(t);
    }
    Engine::Loop::Frame(1.0 / 60.0);
    t = Input::FindTouch(kKey);
    if (c.lean == glm::vec2(0.f)) {
      EXPECT_FALSE(Input::Control::IsDown(kKey)) << Describe(t);
      if (t) {
        EXPECT_EQ(t->phase, TouchPhase::Ended) << Describe(t);
      }
      CloseWindow();
      continue;
    }
    ASSERT_NE(t, nullptr) << "no keyboard thumb";
    EXPECT_TRUE(t->phase == TouchPhase::Began || t->phase == TouchPhase::Moved || t->phase == TouchPhase::Stationary)
        << Describe(t);
    EXPECT_EQ(Input::touchCount(), 1) << "only the keyboard's thumb is on the screen";
    // It went down at its rest point, on the joystick (left) half of the screen...
    EXPECT_NEAR(t->startPosition.x, centre.x, 1e-3f) << Describe(t);
    EXPECT_NEAR(t->startPosition.y, centre.y, 1e-3f) << Describe(t);
    EXPECT_GT(t->startPosition.x, 0.f);
    EXPECT_LT(t->startPosition.x, screen.x / 2) << "the thumb is on the camera half";
    EXPECT_GT(t->startPosition.y, 0.f);
    EXPECT_LT(t->startPosition.y, screen.y);
    // ...and leans its reach the way the keys point.
    const glm::vec2 lean = t->position - t->startPosition;
    EXPECT_NEAR(lean.x, c.lean.x * reach, 0.01f) << Describe(t);
    EXPECT_NEAR(lean.y, c.lean.y * reach, 0.01f) << Describe(t);
    EXPECT_GT(reach, 0.f);
    EXPECT_LE(glm::length(lean), reach + 0.01f);

    // Lifting every key ends the thumb on the next frame, and it is gone on the one after.
    for (const KeyStep& s : c.steps)
      if (std::find(held.begin(), held.end(), s.key.sym) != held.end()) {
        PushKey(s.key, false);
        std::erase(held, s.key.sym);
      }
    PumpAndFrame();
    t = Input::FindTouch(kKey);
    ASSERT_NE(t, nullptr) << "the thumb vanished without ending";
    EXPECT_EQ(t->phase, TouchPhase::Ended) << Describe(t);
    EXPECT_FALSE(Input::Control::IsDown(kKey));
    Engine::Loop::Frame(1.0 / 60.0);
    EXPECT_EQ(Input::FindTouch(kKey), nullptr) << Describe(Input::FindTouch(kKey));
    CloseWindow();
  }
}

// ---- the mouse --------------------------------------------------------------------------------

struct ButtonCase {
  const char* name;
  Uint8 button;
  Uint32 which;
  bool touches;  // whether the press becomes the mouse finger
};

const ButtonCase kButtonCases[] = {
    {"left button", SDL_BUTTON_LEFT, 0, true},
    {"right button", SDL_BUTTON_RIGHT, 0, false},
    {"middle button", SDL_BUTTON_MIDDLE, 0, false},
    // A touch screen's finger also comes as its own finger event; its mouse copy is not a second touch.
    {"left button made from a touch", SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID, false},
};

TEST_F(DesktopEvents, MouseButtonsBecomeTheMouseFinger) {
  if (!OpenWindow()) return;
  for (const ButtonCase& c : kButtonCases) {
    SCOPED_TRACE(c.name);
    const Uint32 mask = SDL_BUTTON(c.button);
    // Moving with no button held touches nothing.
    PushMotion(50, 50, 5, 5, 0, c.which);
    PumpAndFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    PushButton(true, c.button, 100, 700, c.which);
    PumpAndFrame();
    const Input::Touch* t = Input::FindTouch(kMouse);
    if (!c.touches) {
      EXPECT_EQ(Input::touchCount(), 0) << Describe(Input::touchCount() ? &Input::touches()[0] : nullptr);
      PushMotion(300, 400, 200, -300, mask, c.which);
      PushButton(false, c.button, 300, 400, c.which);
      PumpAndFrame();
      EXPECT_EQ(Input::touchCount(), 0);
      EXPECT_FALSE(Input::Control::IsDown(kMouse));
      continue;
    }
    // Window (100, 700), top-left origin, is screen (100, 719 - 700), bottom-left origin.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Began) << Describe(t);
    EXPECT_EQ(t->position, glm::vec2(100.f, kH - 1 - 700)) << Describe(t);
    EXPECT_EQ(Input::touchCount(), 1);

    PushMotion(300, 400, 200, -300, mask, c.which);
    PumpAndFrame();
    t = Input::FindTouch(kMouse);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Moved) << Describe(t);
    EXPECT_EQ(t->position, glm::vec2(300.f, kH - 1 - 400)) << Describe(t);
    EXPECT_EQ(t->deltaPosition, glm::vec2(200.f, 300.f)) << "up the window is up the screen";
    EXPECT_EQ(t->startPosition, glm::vec2(100.f, kH - 1 - 700));

    // Held still: stationary.
    PumpAndFrame();
    t = Input::FindTouch(kMouse);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Stationary) << Describe(t);

    // The release lands where the button came up.
    PushButton(false, c.button, 310, 410, c.which);
    PumpAndFrame();
    t = Input::FindTouch(kMouse);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Ended) << Describe(t);
    EXPECT_EQ(t->position, glm::vec2(310.f, kH - 1 - 410)) << Describe(t);
    EXPECT_FALSE(Input::Control::IsDown(kMouse));
    Engine::Loop::Frame(1.0 / 60.0);
    EXPECT_EQ(Input::touchCount(), 0);

    // After the release, moving drags nothing.
    PushMotion(320, 420, 10, 10, 0, c.which);
    PumpAndFrame();
    EXPECT_EQ(Input::touchCount(), 0);
  }
}

// A click lands on the pixel under the pointer in the screen coordinates the camera's rays use
// (origin bottom-left, the screen [0, width) x [0, height)), so a tap hits what it was aimed at.
TEST_F(DesktopEvents, ClicksLandOnThePixelUnderThePointer) {
  if (!OpenWindow()) return;
  Engine::Camera* cam = MakeMainCamera();
  PumpAndFrame();
  ASSERT_EQ(Engine::Camera::main(), cam);
  ASSERT_EQ(cam->pixelSize(), glm::vec2(kW, kH)) << "the window did not size the main camera";

  struct PointCase {
    const char* name;
    int x, y;   // window pixel, top-left origin
    int sx, sy; // sign of the camera ray's x (right) and y (up) components
  };
  const PointCase points[] = {
      {"top-left pixel", 0, 0, -1, 1},
      {"bottom-right pixel", kW - 1, kH - 1, 1, -1},
      {"top-right pixel", kW - 1, 0, 1, 1},
      {"bottom-left pixel", 0, kH - 1, -1, -1},
      {"low on the left", 100, 700, -1, -1},
  };
  for (const PointCase& p : points) {
    SCOPED_TRACE(p.name);
    PushButton(true, SDL_BUTTON_LEFT, p.x, p.y);
    PumpAndFrame();
    const Input::Touch* t = Input::FindTouch(kMouse);
    ASSERT_NE(t, nullptr);
    // Window row y covers screen heights [height - 1 - y, height - y).
    EXPECT_GE(t->position.x, float(p.x)) << Describe(t);
    EXPECT_LT(t->position.x, float(p.x + 1)) << Describe(t);
    EXPECT_GE(t->position.y, float(kH - 1 - p.y)) << Describe(t);
    EXPECT_LT(t->position.y, float(kH - p.y)) << Describe(t);
    const Engine::Ray ray = cam->ScreenPointToRay(t->position);
    EXPECT_EQ(ray.direction.x > 0 ? 1 : -1, p.sx) << "ray (" << ray.direction.x << ", " << ray.direction.y << ")";
    EXPECT_EQ(ray.direction.y > 0 ? 1 : -1, p.sy) << "ray (" << ray.direction.x << ", " << ray.direction.y << ")";
    PushButton(false, SDL_BUTTON_LEFT, p.x, p.y);
    PumpAndFrame();
    ASSERT_NE(Input::FindTouch(kMouse), nullptr);
    EXPECT_EQ(Input::FindTouch(kMouse)->phase, TouchPhase::Ended);
    Engine::Loop::Frame(1.0 / 60.0);
    ASSERT_EQ(Input::touchCount(), 0) << Describe(&Input::touches()[0]);
  }
}

// ---- Escape -----------------------------------------------------------------------------------

TEST_F(DesktopEvents, EscapePausesAndCancelsEveryFinger) {
  if (!OpenWindow()) return;
  auto* probe = Engine::GameObject::Create("Probe")->AddComponent<AppEventsProbe>();
  std::vector<bool> hooks;
  Desktop::SetPauseHook([&](bool paused) {
    hooks.push_back(paused);
    EXPECT_EQ(IsPaused(), paused) << "the hook runs after the components were told";
  });
  int jumps = 0;
  Desktop::SetJumpHook([&] { ++jumps; });

  PushKey(kKeyW, true);
  PushButton(true, SDL_BUTTON_LEFT, 900, 300);
  PumpAndFrame();
  ASSERT_NE(Input::FindTouch(kKey), nullptr);
  ASSERT_NE(Input::FindTouch(kMouse), nullptr);

  PushKey(kKeyEscape, true);
  Desktop::PumpEvents();
  EXPECT_TRUE(IsPaused());
  EXPECT_TRUE(Desktop::UserPaused());
  EXPECT_EQ(hooks, std::vector<bool>({true}));
  EXPECT_EQ(probe->pauses, std::vector<bool>({true}));
  Engine::Loop::Frame(1.0 / 60.0);
  for (int finger : {kKey, kMouse}) {
    const Input::Touch* t = Input::FindTouch(finger);
    ASSERT_NE(t, nullptr) << "finger " << finger << " vanished without being cancelled";
    EXPECT_EQ(t->phase, TouchPhase::Canceled) << Describe(t);
    EXPECT_FALSE(Input::Control::IsDown(finger));
  }
  EXPECT_NE(Engine::GameObject::Find("PauseNotice"), nullptr) << "the paused notice is not showing";

  // While paused: the held Escape's auto-repeat, its release, clicks, keys and Space change nothing.
  PushKey(kKeyEscape, true, true);
  PushKey(kKeyEscape, false);
  PushButton(true, SDL_BUTTON_LEFT, 900, 300);
  PushKey(kKeyD, true);
  PushKey(kKeySpace, true);
  PushKey(kKeySpace, false);
  PumpAndFrame();
  EXPECT_TRUE(IsPaused());
  EXPECT_EQ(hooks, std::vector<bool>({true}));
  EXPECT_EQ(jumps, 0) << "Space jumped while paused";
  PushKey(kKeyD, false);
  PumpAndFrame();
  EXPECT_EQ(Input::touchCount(), 0) << Describe(Input::touchCount() ? &Input::touches()[0] : nullptr);
  PushButton(false, SDL_BUTTON_LEFT, 900, 300);
  PumpAndFrame();
  EXPECT_EQ(Input::touchCount(), 0);

  // Escape again resumes; W is still held, so the thumb comes back, fresh from its rest point.
  PushKey(kKeyEscape, true);
  PumpAndFrame();
  EXPECT_FALSE(IsPaused());
  EXPECT_FALSE(Desktop::UserPaused());
  EXPECT_EQ(hooks, std::vector<bool>({true, false}));
  EXPECT_EQ(probe->pauses, std::vector<bool>({true, false}));
  EXPECT_EQ(Engine::GameObject::Find("PauseNotice"), nullptr) << "the paused notice stayed up";
  const Input::Touch* t = Input::FindTouch(kKey);
  ASSERT_NE(t, nullptr) << "the held key's thumb did not come back";
  EXPECT_EQ(t->phase, TouchPhase::Began) << Describe(t);
  const glm::vec2 screen(kW, kH);
  EXPECT_EQ(t->startPosition, Desktop::KeyboardStickCentre(screen));
  EXPECT_EQ(t->position, t->startPosition) << Describe(t);
  Engine::Loop::Frame(1.0 / 60.0);
  t = Input::FindTouch(kKey);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Moved) << Describe(t);
  EXPECT_NEAR(t->position.y - t->startPosition.y, Desktop::KeyboardStickReach(screen), 0.01f) << Describe(t);
  EXPECT_EQ(Input::FindTouch(kMouse), nullptr) << "a click made while paused came through";
}

// ---- pause, focus and quit from the window ----------------------------------------------------

struct WindowStep {
  const char* name;
  SDL_WindowEventID event;  // or SDL_WINDOWEVENT_NONE: Escape is pressed
  bool focused, paused;     // what the game sees afterwards
};

TEST_F(DesktopEvents, FocusAndMinimiseReachTheGame) {
  if (!OpenWindow()) return;
  auto* probe = Engine::GameObject::Create("Probe")->AddComponent<AppEventsProbe>();
  const WindowStep steps[] = {
      {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, false, false},
      {"focus gained", SDL_WINDOWEVENT_FOCUS_GAINED, true, false},
      {"minimised", SDL_WINDOWEVENT_MINIMIZED, true, true},
      {"restored", SDL_WINDOWEVENT_RESTORED, true, false},
      {"Escape pauses", SDL_WINDOWEVENT_NONE, true, true},
      {"minimised while paused", SDL_WINDOWEVENT_MINIMIZED, true, true},
      {"restored: Escape still holds the pause", SDL_WINDOWEVENT_RESTORED, true, true},
      {"Escape resumes", SDL_WINDOWEVENT_NONE, true, false},
      {"shown: nothing changes", SDL_WINDOWEVENT_SHOWN, true, false},
  };
  for (const WindowStep& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.event == SDL_WINDOWEVENT_NONE) {
      PushKey(kKeyEscape, true);
      PushKey(kKeyEscape, false);
    } else {
      PushWindow(s.event);
    }
    PumpAndFrame();
    EXPECT_EQ(IsFocused(), s.focused);
    EXPECT_EQ(IsPaused(), s.paused);
    EXPECT_EQ(probe->focused, s.focused) << "the components were not told";
    EXPECT_EQ(probe->paused, s.paused) << "the components were not told";
    EXPECT_FALSE(Engine::Application::QuitRequested());
  }
}

// Closing the window asks to quit; a window made for replayable screenshots (input off) passes on
// only closing and resizing.
TEST_F(DesktopEvents, InputSwitchKeepsOnlyQuitAndResize) {
  for (bool input : {true, false}) {
    SCOPED_TRACE(input ? "input on" : "input off");
    Desktop::WindowDesc desc;
    desc.input = input;
    if (!OpenWindow(desc)) return;
    int jumps = 0;
    Desktop::SetJumpHook([&] { ++jumps; });
    PushKey(kKeyW, true);
    PushKey(kKeySpace, true);
    PushButton(true, SDL_BUTTON_LEFT, 900, 300);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    PushQuit();
    PumpAndFrame();
    EXPECT_TRUE(Engine::Application::QuitRequested()) << "closing the window did not ask to quit";
    EXPECT_EQ(Input::FindTouch(kKey) != nullptr, input);
    EXPECT_EQ(Input::FindTouch(kMouse) != nullptr, input);
    EXPECT_EQ(jumps, input ? 1 : 0);
    EXPECT_EQ(IsFocused(), !input);
    EXPECT_EQ(IsPaused(), input);

    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 800, 600);
    for (int i = 0; i < 300 && Desktop::DrawableSize() != glm::ivec2(800, 600); ++i) {
      SDL_Delay(10);
      Desktop::PumpEvents();
    }
    Desktop::PumpEvents();
    ASSERT_EQ(Desktop::DrawableSize(), glm::ivec2(800, 600)) << "the window system did not resize the window";
    EXPECT_EQ(Engine::UI::Canvas::ScreenSize(), glm::vec2(800, 600)) << "the canvas kept the old size";
    CloseWindow();
  }
}

// ---- resizing ---------------------------------------------------------------------------------

TEST_F(DesktopEvents, ResizeReachesCanvasCameraAndInput) {
  for (bool withCamera : {true, false}) {
    SCOPED_TRACE(withCamera ? "with a main camera" : "without a camera");
    if (!OpenWindow()) return;
    Engine::Camera* cam = withCamera ? MakeMainCamera() : nullptr;
    PumpAndFrame();
    EXPECT_EQ(Engine::UI::Canvas::ScreenSize(), glm::vec2(kW, kH));
    if (cam) {
      EXPECT_EQ(cam->pixelSize(), glm::vec2(kW, kH));
    }

    // A real resize: the window system reports it as window events.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 800, 600);
    for (int i = 0; i < 300 && Desktop::DrawableSize() != glm::ivec2(800, 600); ++i) {
      SDL_Delay(10);
      Desktop::PumpEvents();
    }
    ASSERT_EQ(Desktop::DrawableSize(), glm::ivec2(800, 600)) << "the window system did not resize the window";
    PumpAndFrame();
    EXPECT_EQ(Engine::UI::Canvas::ScreenSize(), glm::vec2(800, 600));
    if (cam) {
      EXPECT_EQ(cam->pixelSize(), glm::vec2(800, 600));
    }

    // Clicks flip against the new height, and the keyboard's thumb rests on the new screen.
    PushButton(true, SDL_BUTTON_LEFT, 10, 590);
    PushKey(kKeyD, true);
    PumpAndFrame();
    const Input::Touch* click = Input::FindTouch(kMouse);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->position, glm::vec2(10.f, 600 - 1 - 590)) << Describe(click);
    Engine::Loop::Frame(1.0 / 60.0);  // the thumb leans on the frame after its press
    const Input::Touch* thumb = Input::FindTouch(kKey);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->startPosition, Desktop::KeyboardStickCentre({800.f, 600.f})) << Describe(thumb);
    EXPECT_NEAR(thumb->position.x - thumb->startPosition.x, Desktop::KeyboardStickReach({800.f, 600.f}), 0.01f);

    // A resize event naming a size the window does not have changes nothing: the size is the
    // window's own.
    PushWindow(SDL_WINDOWEVENT_RESIZED, 333, 222);
    PumpAndFrame();
    EXPECT_EQ(Engine::UI::Canvas::ScreenSize(), glm::vec2(800, 600));
    if (cam) {
      EXPECT_EQ(cam->pixelSize(), glm::vec2(800, 600));
    }
    CloseWindow();
  }
}

// ---- drawing ----------------------------------------------------------------------------------

TEST_F(DesktopEvents, TheWindowsRendererTurnsDrawingOnUntilItCloses) {
  EXPECT_FALSE(Engine::Render::Drawing()) << "nothing is drawn before a window opens";
  if (!OpenWindow()) return;
  EXPECT_TRUE(Engine::Render::Drawing());
  auto* burst = Engine::GameObject::Create("Burst")->AddComponent<Engine::ParticleSystem>();
  burst->Play();
  EXPECT_EQ(static_cast<int>(burst->particles().size()), burst->burstCount) << "drawn particles fly";
  CloseWindow();
  EXPECT_FALSE(Engine::Render::Drawing());
}

// ---- Space ------------------------------------------------------------------------------------

TEST_F(DesktopEvents, SpaceJumpsOncePerPress) {
  if (!OpenWindow()) return;
  int jumps = 0;
  Desktop::SetJumpHook([&] { ++jumps; });
  struct JumpStep {
    const char* name;
    Key key;
    bool down, repeat;
    int jumps;  // jumps so far
  };
  const JumpStep steps[] = {
      {"press", kKeySpace, true, false, 1},
      {"held: repeat", kKeySpace, true, true, 1},
      {"held: repeat again", kKeySpace, true, true, 1},
      {"release", kKeySpace, false, false, 1},
      {"second press", kKeySpace, true, false, 2},
      {"second release", kKeySpace, false, false, 2},
      {"W does not jump", kKeyW, true, false, 2},
      {"press while walking", kKeySpace, true, false, 3},
      {"release while walking", kKeySpace, false, false, 3},
  };
  for (const JumpStep& s : steps) {
    SCOPED_TRACE(s.name);
    PushKey(s.key, s.down, s.repeat);
    PumpAndFrame();
    EXPECT_EQ(jumps, s.jumps);
  }
  // Space is not a finger: only the walking thumb is on the screen.
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_NE(Input::FindTouch(kKey), nullptr);
}

// ---- the store is written when the game leaves the player's hands ----------------------------

struct FlushCase {
  const char* name;
  SDL_WindowEventID event;  // or SDL_WINDOWEVENT_NONE: Escape is pressed
};

TEST_F(DesktopEvents, LeavingTheWindowSavesTheStore) {
  const FlushCase cases[] = {
      {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST},
      {"minimised", SDL_WINDOWEVENT_MINIMIZED},
      {"Escape", SDL_WINDOWEVENT_NONE},
  };
  int value = 41;
  for (const FlushCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!OpenWindow()) return;
    const fs::path dir = fs::temp_directory_path() /
                         fmt::format("headroom-events-{}-{}", getpid(), ++value);
    fs::remove_all(dir);
    GameBoot::Options options;
    options.dataDir = dir;
    options.ads = GameBoot::AdsMode::None;
    ASSERT_TRUE(GameBoot::Start(options));
    auto& store = Engine::PrefStore::Instance();
    store.SetAutoSaveDelay(1e6);  // only the event may write it
    PumpAndFrame();
    store.SetInt("DesktopEventsProbe", value);
    PumpAndFrame();
    ASSERT_GT(store.PendingCount(), 0);
    auto onDisk = [&] {
      Engine::PrefStore reader;
      EXPECT_TRUE(reader.Open(dir));
      return reader.GetInt("DesktopEventsProbe", -1);
    };
    ASSERT_EQ(onDisk(), -1) << "written before the event";

    if (c.event == SDL_WINDOWEVENT_NONE)
      PushKey(kKeyEscape, true);
    else
      PushWindow(c.event);
    Desktop::PumpEvents();
    EXPECT_EQ(store.PendingCount(), 0);
    EXPECT_EQ(onDisk(), value) << "the store was not written";

    GameBoot::Stop();
    CloseWindow();
    fs::remove_all(dir);
  }
}

}  // namespace
