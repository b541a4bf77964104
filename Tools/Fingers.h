#pragma once
// Fingers — the tools' hands on the game: scripts and the autoplayer reach the game only through
// the touches a player's thumbs make, pushed into the engine's touch queue frame by frame.
//
// - the stick finger: put down on the left (joystick) half of the screen and held; Steer(dir)
//   moves it from where it went down by dir × its reach, so the joystick publishes dir's
//   direction; Lift() raises it (the joystick publishes zero).
// - the drag finger: put down on the right (camera) half, moved by a number of pixels spread over
//   a number of frames, then lifted.
// - taps: a finger goes down at a screen point in one frame and up in the next (world signs are
//   hit by the camera's ray through it, HUD buttons by the UI hit test).
//
// Each finger has its own id; none is the primary pointer's id 0, which the mouse keeps. Tick()
// after every frame pushes what the next frame sees.
#include <cstdint>

#include <glm/glm.hpp>

namespace Engine {
namespace UI {
class Button;
}
class GameObject;
class Transform;
}

namespace Tools {

class Fingers {
 public:
  static constexpr int32_t kStickFinger = 11;  // the first stick finger; later ones count up by 10
  static constexpr int32_t kDragFinger = 12;  // the first drag finger; later ones count up by 10
  static constexpr int32_t kTapFinger = 13;

  /// Points the joystick: dir is (right, up) in stick space; its length does not matter beyond
  /// the dead zone (zero lifts the finger). Puts the finger down first when it is up.
  void Steer(const glm::vec2& dir);
  /// Steer, with the finger put down at `origin` (screen pixels) when it is up: a place the game
  /// points at, such as a lit control, rather than a free point of the joystick half.
  void SteerFrom(const glm::vec2& origin, const glm::vec2& dir);
  /// Raises the stick finger (the joystick publishes zero).
  void Lift();
  bool StickDown() const { return stickDown_; }

  /// Drags the camera by `pixels` (screen pixels, x right, y up) over `frames` frames (at least 1).
  void DragCamera(const glm::vec2& pixels, int frames);
  /// DragCamera with the finger put down at `origin` (screen pixels).
  void DragCameraFrom(const glm::vec2& origin, const glm::vec2& pixels, int frames);
  bool Dragging() const { return dragFramesLeft_ > 0 || dragDown_; }
  /// The finger id the drag uses now (each new drag takes a new one).
  int32_t dragFinger() const { return dragId_; }

  /// A tap at a screen point (pixels, origin bottom-left): the other fingers lift, then the tap
  /// goes down in a frame that runs a physics step and comes up in the frame after.
  void Tap(const glm::vec2& screen);
  bool Tapping() const { return tapPhase_ != 0; }
  /// Whether a button can take a press: shown, interactable, with its middle on the screen.
  static bool Pressable(const Engine::UI::Button* b);
  /// A tap on the middle of a pressable button; false (and no tap) when it is not pressable.
  bool Press(const Engine::UI::Button* b);
  /// A tap on a world point: its screen point through the main camera. False (error line) when
  /// there is no main camera or the point is behind it or off the screen.
  bool TapWorld(const glm::vec3& world);

  /// Whether a world point shows in the middle part of the main camera's screen (where a tap is
  /// sure to reach it).
  static bool InView(const glm::vec3& world);
  /// Turns the camera toward a world point with a held drag, a few pixels a frame; true (and the
  /// drag finger up) once the point is in view. Call every frame until it says true.
  bool TurnToward(const glm::vec3& world);
  /// TurnToward for a world sign: in view is not enough, the camera's ray through the sign's
  /// middle must reach the sign itself and not another sign in front of it; until it does, the
  /// camera swings round the player toward the side that looks from the player at the sign.
  bool TurnToward(const Engine::GameObject* sign);
  /// Whether the main camera's ray through a world point's screen point first meets `sign`
  /// among the tappable world signs.
  static bool RayReaches(const glm::vec3& world, const Engine::GameObject* sign);

  /// Advances the drag and the tap by one frame; call once after every frame.
  void Tick();
  /// Lifts every finger at once (end of a run).
  void LiftAll();

  /// Stick-space direction (x right, y up) that walks along world direction `world` with the
  /// main camera's current yaw; zero without a camera or for a vertical `world`.
  static glm::vec2 StickFor(const glm::vec3& world);
  /// Simulated frame length of headless runs.
  static constexpr double kFrame = 1.0 / 60.0;
  /// Whether the next frame (of kFrame) will run at least one physics step.
  static bool NextFrameHasPhysicsStep();

 private:
  bool stickDown_ = false;
  int32_t stickId_ = kStickFinger - 10;  // the stick finger now down (or last down)
  glm::vec2 stickOrigin_{0.f};
  void NextDragId();
  bool Turn(const glm::vec3& world, bool orbit);
  bool dragDown_ = false;
  int32_t dragId_ = kDragFinger - 10;  // the drag finger now down (or last down)
  glm::vec2 dragAt_{0.f};
  glm::vec2 dragStep_{0.f};
  int dragFramesLeft_ = 0;
  bool dragFresh_ = false;  // went down this tick
  bool turning_ = false;  // the drag finger is held by TurnToward
  int tapPhase_ = 0;  // 0 none, 1 others lifted, 2 waiting to go down, 3 down (up next frame)
  glm::vec2 tapAt_{0.f};
};

}  // namespace Tools
