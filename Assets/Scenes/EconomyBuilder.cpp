#include "Scenes/EconomyBuilder.h"

#include <string>

#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/Looks/Parts.h"
#include "Scenes/PopupBuilder.h"
#include "Scenes/SceneParts.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"

namespace SceneBuild {
namespace {

using Looks::Rgb;

// A coloured button with its caption under `parent`.
Engine::UI::Button* WindowButton(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size,
                                 const std::string& label, glm::vec4 colour, Engine::UI::Text** labelOut = nullptr) {
  auto* rt = UiNode(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  UiImage(rt, name, true)->SetColor(colour);
  Engine::UI::Text* text = UiLabel(name + "Label", rt->transform(), label, 42);
  if (labelOut) *labelOut = text;
  return rt->gameObject()->AddComponent<Engine::UI::Button>();
}

// A text in a box of its own under `parent`.
Engine::UI::Text* BoxText(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size,
                          const std::string& text, int fontSize, glm::vec4 colour = {1.f, 1.f, 1.f, 1.f}) {
  return UiLabel(name, UiNode(name + "Box", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size)->transform(), text, fontSize,
                 colour);
}

}  // namespace

MOX_UpSpeedPopup* BuildUpSpeedPopup(Transform* hudRoot) {
  PopupShell shell = BuildPopupShell("UpSpeedPopup", hudRoot, {1000.f, 640.f}, "提升速度", true);
  Transform* panel = shell.panel->transform();
  Engine::UI::Text* speedText = BoxText("UpSpeedText", panel, {0.f, 160.f}, {700.f, 80.f}, "速度: 10", 52,
                                        Rgb(255, 214, 70));
  // Three groups side by side: the button over its price.
  struct GroupOut {
    GameObject* group = nullptr;
    Engine::UI::Button* button = nullptr;
    Engine::UI::Text* label = nullptr;
    Engine::UI::Text* price = nullptr;
  };
  auto group = [&](const std::string& name, float x, const std::string& label, glm::vec4 colour) {
    GroupOut g;
    auto* rt = UiNode(name + "Group", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -10.f}, {280.f, 230.f});
    g.group = rt->gameObject();
    g.button = WindowButton(name + "Btn", rt->transform(), {0.f, 40.f}, {260.f, 120.f}, label, colour, &g.label);
    g.price = BoxText(name + "Price", rt->transform(), {0.f, -65.f}, {280.f, 60.f}, "", 38);
    return g;
  };
  const GroupOut one = group("UpSpeedAdd1", -310.f, "+1", Rgb(76, 199, 89));
  const GroupOut ten = group("UpSpeedAdd10", 0.f, "+10", Rgb(60, 150, 230));
  const GroupOut max = group("UpSpeedAddMax", 310.f, "+最大:0", Rgb(240, 150, 40));
  Engine::UI::Button* ad = WindowButton("UpSpeedAdAdd10Btn", panel, {0.f, -210.f}, {420.f, 100.f},
                                        "+10 <size=30>(看广告)</size>", Rgb(160, 90, 220));

  auto* popup = AddPopup<MOX_UpSpeedPopup>(shell);
  popup->closeBtn = shell.closeBtn;
  popup->speedText = speedText;
  popup->Add1SpeedBtn = one.button;
  popup->Add10SpeedBtn = ten.button;
  popup->AddMaxSpeedBtn = max.button;
  popup->textMoneyAdd1 = one.price;
  popup->textMoneyAdd10 = ten.price;
  popup->textMoneyAddMax = max.price;
  popup->textAddMax = max.label;
  popup->upGroups = {one.group, ten.group, max.group};
  popup->AdUp10Btn = ad;
  return popup;
}

}  // namespace SceneBuild
