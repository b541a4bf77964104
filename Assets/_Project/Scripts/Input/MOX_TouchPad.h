#pragma once
// MOX_TouchPad — the floating joystick on the left of the screen. A touch that begins in the area
// puts the pad and its knob under the finger; dragging publishes the direction from that start
// point, always of length 1 (or zero inside the dead zone `zeroRadius`), so any deflection beyond
// the dead zone walks at full speed. The knob follows the finger up to maxRadius (half the pad's
// width). DPad snaps the direction to the four axes. Lifting hides the pad and publishes zero.
//
// When the pad's rectangle is itself a UI raycast target, touches on it reach it as UI pointer
// events instead (the router skips touches over UI): OnPointerDown/Up/Drag below.
#include <cstdint>

#include <glm/glm.hpp>

#include "Engine/UI/EventSystem.h"
#include "Input/MOX_Input.h"

enum class MOX_TouchPadType : int32_t { Normal = 0, DPad = 1 };

class MOX_TouchPad : public MOX_Input,
                     public Engine::UI::IPointerDownHandler,
                     public Engine::UI::IPointerUpHandler,
                     public Engine::UI::IDragHandler {
 public:
  static constexpr float kMinDirection = 1e-5f;

  /// Scene.
  MOX_TouchPadType type = MOX_TouchPadType::Normal;
  /// Scene: the joystick's base, the four-way cross and the knob (rectangles under rect).
  Engine::UI::RectTransform* pad = nullptr;
  Engine::UI::RectTransform* dPad = nullptr;
  Engine::UI::RectTransform* thumb = nullptr;
  /// Scene: dead-zone radius, local units.
  float zeroRadius = 10.f;
  /// Half the width of pad, computed at start.
  float maxRadius = 0.f;
  /// The move tutorial step has been completed.
  bool isFirstTut = false;

  void OnBeginTouch(glm::vec2 pos) override;
  void OnDrag(glm::vec2 pos) override;
  void OnStationary(glm::vec2 pos) override;
  void OnEndTouch() override;

  void OnPointerDown(const Engine::UI::PointerEventData& e) override;
  void OnPointerUp(const Engine::UI::PointerEventData& e) override;
  void OnDrag(const Engine::UI::PointerEventData& e) override;

  /// The DPad axis for a drag `delta` against the pad's right axis; `strict` uses the bounds of
  /// the UI drag (a < -135 left, -135 < a < -45 up, < 45 right, < 135 down, else left).
  glm::vec2 DPadDirection(glm::vec2 delta, bool strict) const;

 protected:
  void Start() override;

 private:
  void CheckTutorial();
  void Follow(glm::vec2 screen);
  void ShowPad(bool show, bool withDPad);
  static glm::vec2 Normalised(glm::vec2 v);
};
