#include "Scenes/PopupBuilder.h"

#include "Engine/UI/Build.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/SceneParts.h"

namespace SceneBuild {

PopupShell BuildPopupShell(const std::string& name, Engine::Transform* parent, glm::vec2 panelSize,
                           const std::string& title, bool closeButton) {
  PopupShell s;
  s.root = Node(name, parent);
  Engine::UI::AddStretchedRect(s.root);
  s.blocker = Node(name + "Blocker", s.root->transform());
  UiImage(Engine::UI::AddStretchedRect(s.blocker), "popup_cover", true);
  s.blocker->SetActive(false);
  GameObject* frame = Node(name + "Frame", s.root->transform());
  s.frame = Engine::UI::AddStretchedRect(frame);
  s.panel = UiNode(name + "Panel", frame->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, panelSize);
  UiImage(s.panel, "panel", true);  // takes touches, so a press on the window never reaches the world
  auto* titleBox = UiNode(name + "TitleBox", s.panel->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -70.f},
                          {panelSize.x - 160.f, 100.f});
  s.title = UiLabel(name + "Title", titleBox->transform(), title, 56);
  if (closeButton) {
    const std::string closeName = name + "CloseBtn";
    auto* close = UiNode(closeName, s.panel->transform(), {1.f, 1.f}, {1.f, 1.f}, {-60.f, -60.f}, {96.f, 96.f});
    UiImage(close, "close_button", true);
    UiLabel(closeName + "Label", close->transform(), "×", 64);
    s.closeBtn = close->gameObject()->AddComponent<Engine::UI::Button>();
  }
  frame->SetActive(false);
  return s;
}

void WirePopup(MOX_IPopup* popup, const PopupShell& shell) {
  popup->framePopup = shell.frame;
  popup->bgBlock = shell.blocker;
  if (shell.closeBtn) shell.closeBtn->onClick.Add([w = Engine::Weak<MOX_IPopup>(popup)] {
      if (MOX_IPopup* p = w.Get()) p->ClosePopup();
    });
}

}  // namespace SceneBuild
