#pragma once
// The popups' common frame: a root that stays active (the popup component lives on it), the dark
// full-screen blocker, and the frame the popup animates — full screen, holding a centred panel
// with its title and, where the window has one, a close button.
#include <string>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "UI/Popup/MOX_IPopup.h"

class MOX_CanvasManager;
namespace Engine::UI {
class Button;
class RectTransform;
class Text;
}  // namespace Engine::UI

namespace SceneBuild {

struct PopupShell {
  Engine::GameObject* root = nullptr;
  Engine::GameObject* blocker = nullptr;
  Engine::UI::RectTransform* frame = nullptr;
  Engine::UI::RectTransform* panel = nullptr;
  Engine::UI::Text* title = nullptr;
  Engine::UI::Button* closeBtn = nullptr;  // null without a close button
};

/// The frame of popup `name` under `parent`: blocker and frame switched off, panel of `panelSize`
/// canvas units with `title` at its top, and a close button ("<name>CloseBtn") when asked.
PopupShell BuildPopupShell(const std::string& name, Engine::Transform* parent, glm::vec2 panelSize,
                           const std::string& title, bool closeButton);

/// Puts popup T on the shell's root, wired to its frame and blocker; the close button closes it.
template <class T>
T* AddPopup(const PopupShell& shell);

/// The HUD's windows (the shops' own come from the shops builder): frame, title and close button,
/// each a popup of the queue; the rebirth, collection, speed and online-reward buttons open theirs.
/// Build them after every HUD button, so their blockers cover the buttons.
void BuildPopups(MOX_CanvasManager* canvas, Engine::Transform* hudRoot);

/// Wires a popup component to its shell (the part of AddPopup that needs no type).
void WirePopup(MOX_IPopup* popup, const PopupShell& shell);

template <class T>
T* AddPopup(const PopupShell& shell) {
  T* popup = shell.root->AddComponent<T>();
  WirePopup(popup, shell);
  return popup;
}

}  // namespace SceneBuild
