#pragma once
// MOX_GetNewBrainrotPopup — the announcement of a brainrot obtained for the first time (the
// collection book asks for it): its picture — the inventory's icon of its own look, with the
// look's mark over it — tinted by its variant, and its name. A popup of the
// HUD's queue, opened with the blocker and interrupting, never while the tutorial runs; it closes
// itself 3 s after it has fully opened. A second request while it shows refills it and starts
// another 3-s close of its own.
#include <string>

#include "Data/MOX_BrainrotData.h"
#include "Engine/Core/Routine.h"
#include "UI/Popup/MOX_IPopup.h"

class MOX_ChangeColorSprite;
namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

class MOX_GetNewBrainrotPopup : public MOX_IPopup {
 public:
  static constexpr double kShowSeconds = 3.0;
  Engine::UI::Image* avatarImage = nullptr;              // scene
  Engine::UI::Image* avatarMark = nullptr;               // scene: over the picture, the look's mark
  MOX_ChangeColorSprite* changeColorSprite = nullptr;    // scene
  Engine::UI::Text* nameText = nullptr;                  // scene
  /// Fills the popup with `data` and opens it.
  void ShowGetNewBrainrot(const MOX_BrainrotData& data);
  /// Opens only when the tutorial is finished; closes 3 s after it shows.
  void OpenPopup(bool isBlockUI = false, bool isShowInterrupt = false, std::function<void()> completeAction = {}) override;

 private:
  Engine::Routine IeCloseAfterShown();
};
