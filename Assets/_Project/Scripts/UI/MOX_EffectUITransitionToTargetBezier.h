#pragma once
// MOX_EffectUITransitionToTargetBezier — flies one icon across the screen from an object (a UI
// element or a thing in the world, seen by the main camera) to a target (a HUD counter) along a
// quadratic Bézier curve, popping it in with a bouncing scale, and calls a completion action
// moveDuration + 0.1 s (game time) after the start. One flight at a time: a flight asked for while
// one runs is ignored, completion action and all.
//
// Both ends are taken in the local coordinates of `canvasRect`; the curve bends to the left of the
// start-to-end direction (Add), to its right (Device), or to a side drawn from the game's one random
// source (Ran) by `curveHeight` canvas units at its middle.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "GamePlay/MOX_Singleton.h"

namespace Engine {
class Camera;
namespace UI {
class Image;
class RectTransform;
class Text;
}  // namespace UI
}  // namespace Engine

enum class MOX_TypeMoveEffect : int32_t { Add = 0, Device = 1, Ran = 2 };

class MOX_EffectUITransitionToTargetBezier : public MOX_Singleton<MOX_EffectUITransitionToTargetBezier> {
 public:
  static constexpr float kFinishDelay = 0.1f;

  // ---- fields, in declaration order --------------------------------------------------------------
  Engine::UI::RectTransform* canvasRect = nullptr;      // scene: the flight's coordinates
  Engine::UI::RectTransform* effectItemRect = nullptr;  // scene: the flying icon's rectangle
  Engine::UI::Image* effectItemImage = nullptr;         // scene: the flying icon
  Engine::GameObject* effectItemGO = nullptr;           // scene: shown only during a flight
  Engine::UI::Text* textEffect = nullptr;               // scene: optional caption
  glm::vec2 itemScreenPos{0.f}, itemCanvasPos{0.f};
  glm::vec2 targetScreenPos{0.f}, targetCanvasPos{0.f};
  Engine::Camera* mainCamera = nullptr;                 // taken at start
  bool isPlayingEffect = false;

  using Finish = std::function<void()>;
  /// Flies `effectSprite` from `item` to `target`.
  void EffectUITransition(Engine::Transform* item, Engine::Transform* target, const std::string& effectSprite,
                          float curveHeight, MOX_TypeMoveEffect type, float moveDuration = 0.6f,
                          const std::string& text = "", Finish acFinish = nullptr);
  /// The same flight, the icon also growing or shrinking from `item`'s UI size to `target`'s; both
  /// must be UI elements (anything else: an error line, no flight).
  void EffectUITransitionScale(Engine::Transform* item, Engine::Transform* target, const std::string& effectSprite,
                               float curveHeight, MOX_TypeMoveEffect type, float moveDuration = 0.6f,
                               const std::string& text = "", Finish acFinish = nullptr);

  /// The curve's control point for a flight from `start` to `end` (Ran draws its side).
  static glm::vec2 ControlPoint(glm::vec2 start, glm::vec2 end, float curveHeight, MOX_TypeMoveEffect type);
  /// The point at `t` of the quadratic curve start → control → end.
  static glm::vec2 Bezier(glm::vec2 start, glm::vec2 control, glm::vec2 end, float t);
  /// The pop-in scale at `t` (bounce-out).
  static float Bounce(float t);
  /// Screen position (pixels) of a UI element's centre, or of a world object through the main camera.
  glm::vec2 ScreenPositionOf(Engine::Transform* t);

 protected:
  void Start() override;

 private:
  bool Begin(Engine::Transform* item, Engine::Transform* target, const std::string& effectSprite,
             const std::string& text);
  Engine::Routine Fly(glm::vec2 control, float moveDuration, bool scaled, glm::vec2 startSize, glm::vec2 endSize);
  Engine::Routine FinishLater(float seconds, Finish acFinish);
  void Launch(float curveHeight, MOX_TypeMoveEffect type, float moveDuration, Finish acFinish, bool scaled,
              glm::vec2 startSize, glm::vec2 endSize);
};
