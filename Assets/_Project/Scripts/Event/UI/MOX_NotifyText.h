#pragma once
// MOX_NotifyText — the HUD's one-line notice ("钱不够", "Get … Complete!!!"). Any part shows one by
// raising the ShowNotifyText UI event: the text in its colour, pulsing when asked, hidden again
// after its time (game seconds). A new notice replaces the one on screen and restarts the timer.
// A notice with no text is refused with an error line.
#include <string>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"
#include "Engine/Core/Routine.h"
#include "Engine/Tween/Tween.h"
#include "Event/MOX_NotifyEffectType.h"
#include "Event/MOX_TextNotifyType.h"
#include "Event/MOX_UIEvent.h"
#include "Event/RZEventListener.h"

namespace Engine::UI {
class Text;
}

class MOX_NotifyText : public Engine::Component, public RZEventListener<MOX_UIEvent> {
 public:
  MOX_TextNotifyType _textNotifyType = MOX_TextNotifyType::None;
  std::string _notyfyStr;
  MOX_NotifyEffectType _notifyEffectType = MOX_NotifyEffectType::None;
  float _timeDelayTurnOff = 2.f;
  glm::vec4 _color{1.f};
  Engine::UI::Text* notifyText = nullptr;  // scene: the HUD line
  bool isShow = false;
  Engine::Tween showTween;

  void OnRZEvent(const MOX_UIEvent& e) override;
  /// Shows the stored notice, replacing the one on screen.
  void ShowNotifyText();
  /// The text on screen, or empty.
  std::string ShownText() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine Ie_DelayTurnOffNotify(float seconds);
  void StopPulse();
  Engine::RoutineHandle hide_;
  Engine::Registry<MOX_NotifyText>::Entry listed_{this, Engine::Listing::Attached};  // the dump finds it without a walk
};
