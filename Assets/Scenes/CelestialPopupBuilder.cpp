/*
 * Builds one popup whose content is fixed at build time: the nodes and labels are placed once, and
 * only the popup itself is handed on, to canvas, which must not be null. The decoration is laid
 * out round a glow 40 above the panel's centre, and the two text lines are anchored to the bottom
 * edge. The big star is a child of the glow, while the sparkles are children of the panel.
 */
#include "Scenes/CelestialPopupBuilder.h"

#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/PopupBuilder.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_NewCelestialPopup.h"

namespace SceneBuild {

void BuildNewCelestialPopup(MOX_CanvasManager* canvas, Engine::Transform* hudRoot) {
  PopupShell shell = BuildPopupShell("NewCelestialPopup", hudRoot, {900.f, 620.f}, "天界脑腐来了！", true);
  auto* popup = AddPopup<MOX_NewCelestialPopup>(shell);
  Engine::Transform* panel = shell.panel->transform();
  // A glow whose colour runs round the rainbow, a ring of stars on it, a big star in the middle.
  auto* glow = UiNode("CelestialGlow", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 40.f}, {300.f, 300.f});
  auto* glowImage = UiImage(glow, "circle", false);
  auto* cycle = glow->gameObject()->AddComponent<MOX_ChangeColorSprite>();
  cycle->image = glowImage;
  // The image is assigned first, so the component has its target by the time the colour is set.
  cycle->SetColor({1.f, 1.f, 1.f, 1.f}, true);
  UiLabel("CelestialStar", UiNode("CelestialStarBox", glow->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f},
                                  {240.f, 240.f})->transform(),
          "★", 190, {1.f, 0.95f, 0.6f, 1.f});
  const glm::vec2 sparkles[] = {{-230.f, 110.f}, {220.f, 90.f}, {-260.f, -70.f}, {250.f, -90.f}};
  int i = 0;
  for (const glm::vec2& p : sparkles) {
    const std::string name = "CelestialSparkle" + std::to_string(i++);
    // p is relative to the glow but the parent is the panel, so the glow's offset of 40 is added:
    // {-230, 110} lands at {-230, 150}.
    UiLabel(name, UiNode(name + "Box", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, p + glm::vec2(0.f, 40.f), {80.f, 80.f})->transform(),
            "★", 46, {0.75f, 0.9f, 1.f, 0.9f});
  }
  UiLabel("CelestialText", UiNode("CelestialTextBox", panel, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 130.f}, {820.f, 70.f})->transform(),
          "天界脑腐降临地图！", 48, {1.f, 0.9f, 0.45f, 1.f});
  UiLabel("CelestialHint", UiNode("CelestialHintBox", panel, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 65.f}, {820.f, 56.f})->transform(),
          "去礼物圈和头部房间找找看", 34, {0.86f, 0.88f, 0.98f, 1.f});
  canvas->newCelestialPopup = popup;
}

}  // namespace SceneBuild
