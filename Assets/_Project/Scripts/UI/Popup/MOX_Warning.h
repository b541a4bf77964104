#pragma once
// MOX_Warning — the yes/no confirmation dialog ("你想卖 这个脑腐?"). Not a window of the popup
// queue: a caller sets its text and the action to run on yes, and it opens at once over whatever
// is on screen with the popups' animation (no blocker, no medium rectangle). Yes runs the action
// and closes; no closes without it.
#include <functional>
#include <string>

#include "UI/Popup/MOX_IPopup.h"

namespace Engine::UI {
class Text;
}

class MOX_Warning : public MOX_IPopup {
 public:
  Engine::UI::Text* textWarning = nullptr;
  Engine::UI::Button* yesBtn = nullptr;
  Engine::UI::Button* noBtn = nullptr;
  std::function<void()> actionYes;

  /// Sets the text, keeps the action (replacing the pending one) and opens the dialog.
  void SetWarning(const std::string& text, std::function<void()> action);
  /// Opens at once, outside the queue.
  void OpenPopup(bool isBlockUI = false, bool isShowInterrupt = false, std::function<void()> completeAction = {}) override;
  void ClickYes();

 protected:
  void Start() override;
};
