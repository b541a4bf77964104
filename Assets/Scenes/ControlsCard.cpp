/*
 * Shows a one-time help card made of a canvas, a clickable cover and a text panel.
 * ShowOnFirstLaunch decides whether a card is needed, Awake builds the tree on the card's own
 * object, and Dismiss stores the preference and destroys that object. The key is written on
 * closing, not on showing, so a player who quits with the card open sees it again at the next
 * launch.
 */
#include "Scenes/ControlsCard.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Storage/PrefStore.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Build.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace {

Engine::UI::Text* Label(const char* name, Engine::Transform* parent, glm::vec2 pos, glm::vec2 size,
                        const std::string& text, int fontSize, Engine::UI::TextAnchor align) {
  // Positions count from the parent's centre with y upwards: in the 820-high panel the title at y
  // 330 lies 80 below the top edge at 410.
  auto* go = Engine::GameObject::Create(name, parent);
  Engine::UI::AddRect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return Engine::UI::AddLabel(go, text, fontSize, glm::vec4(1.f), align);
}

}  // namespace

const std::vector<ControlsCard::Line>& ControlsCard::Lines() {
  static const std::vector<Line> lines = {
      {"左半屏拖动：移动", "Drag on the left half: move"},
      {"WASD 或方向键：移动", "WASD or arrow keys: move"},
      {"右半屏拖动：转动视角", "Drag on the right half: turn the camera"},
      {"点击标牌：互动", "Click a sign: interact"},
      {"空格：跳", "Space: jump"},
      {"Esc：暂停", "Esc: pause"},
  };
  return lines;
}

ControlsCard* ControlsCard::ShowOnFirstLaunch() {
  if (Engine::Application::IsHeadless()) return nullptr;
  // A key that was never stored reads as 0, the same as a card not yet closed.
  if (Engine::PrefStore::Instance().GetInt(kShownKey, 0) != 0) return nullptr;
  // A second call while the card is still open returns that card instead of stacking another over
  // it.
  if (Engine::GameObject* old = Engine::GameObject::Find(kObjectName)) return old->GetComponent<ControlsCard>();
  return Engine::GameObject::Create(kObjectName)->AddComponent<ControlsCard>();
}

void ControlsCard::Awake() { Build(); }

void ControlsCard::Build() {
  Engine::GameObject* root = gameObject();
  auto* canvas = root->AddComponent<Engine::UI::Canvas>();
  canvas->SetReferenceResolution({1920.f, 1080.f});
  canvas->SetSortingOrder(kSortingOrder);
  // Added to the card's own object, so it goes away together with the card.
  if (!Engine::UI::EventSystem::current()) root->AddComponent<Engine::UI::EventSystem>();

  // The cover takes every touch, so the first click closes the card rather than steering.
  auto* cover = Engine::GameObject::Create("ControlsCover", root->transform());
  Engine::UI::AddStretchedRect(cover);
  Engine::UI::AddImage(cover, "", true, {0.02f, 0.02f, 0.06f, 0.72f});
  cover->AddComponent<Engine::UI::Button>()->onClick.Add([this] { Dismiss(); });

  auto* panel = Engine::GameObject::Create("ControlsPanel", cover->transform());
  Engine::UI::AddRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {1240.f, 820.f});
  // Not a touch target: a click on the panel reaches the cover's button.
  Engine::UI::AddImage(panel, "panel", false);

  Label("ControlsTitle", panel->transform(), {0.f, 330.f}, {1100.f, 90.f},
        "<color=#FFD23A>操作说明</color>  <size=40>Controls</size>", 64, Engine::UI::TextAnchor::MiddleCenter);
  std::string text;
  for (const Line& l : Lines()) {
    // The break goes before each line but the first: six lines get five breaks and no empty line
    // at the end.
    if (!text.empty()) text += "\n";
    text += "<color=#FFFFFF>" + l.chinese + "</color>   <size=32><color=#B8C0D8>" + l.english + "</color></size>";
  }
  list_ = Label("ControlsList", panel->transform(), {0.f, -10.f}, {1060.f, 520.f}, text, 44,
                Engine::UI::TextAnchor::MiddleLeft);
  Label("ControlsHint", panel->transform(), {0.f, -345.f}, {1100.f, 70.f},
        "<color=#7CE08A>点击任意处开始</color>  <size=30><color=#B8C0D8>Click anywhere to start</color></size>", 40,
        Engine::UI::TextAnchor::MiddleCenter);
}

void ControlsCard::Dismiss() {
  // A second click that arrives before the object is gone must not store and destroy again.
  if (dismissed_) return;
  dismissed_ = true;
  Engine::PrefStore::Instance().SetInt(kShownKey, 1);
  Engine::Log::Info("controls card closed; it will not show again");
  Engine::GameObject::Destroy(gameObject());
}
