#pragma once
// CanvasManager — the service layer's screen manager (not the game HUD, MOX_CanvasManager). Under
// its canvas it builds "UI" with three stretched layers ("Menu", "Popup", "Top"; later ones draw
// above), loads screens by name from the screen templates on first use, keeps them for reuse and
// tracks which are open per layer. It also picks how the canvas scales by the screen's shape.
//
// Screen templates stand in for a resource folder: a builder registers each under its path
// ("UI/" + name) with RegisterTemplate; a name with no template is a packaging error (error line,
// nothing opened).
#include <any>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "UI/Scripts/BaseUIMenu.h"
#include "UI/Scripts/DeviceType.h"
#include "UI/Scripts/UILayer.h"

namespace Engine::UI {
class Canvas;
class RectTransform;
}  // namespace Engine::UI

class CanvasManager : public Engine::Component {
 public:
  static inline CanvasManager* Ins = nullptr;
  bool dontDestroyOnLoad = false;                      // scene
  std::map<std::string, BaseUIMenu*> LoadedUI;         // every screen ever loaded, by name
  std::vector<std::vector<BaseUIMenu*>> OpenedUI;      // the open screens of each layer
  std::vector<Engine::Transform*> UILayerParents;      // one parent per layer
  std::string UIPath = "UI/";
  Engine::UI::Canvas* canvas = nullptr;                // scene: the canvas whose scaler is chosen

  /// The screen template at `path` (e.g. "UI/Shop"); its root must carry a BaseUIMenu.
  static void RegisterTemplate(const std::string& path, Engine::Prefab prefab);
  static void ClearTemplates();

  void Init(const std::string& firstOpenUI, const std::vector<std::any>& initParams, const std::string& uiDataPath = "UI/");
  /// Opens screen `name` (loading it on first use) as the topmost of its layer (overrideChildIndex
  /// 99) or at that child index; null when it cannot be loaded.
  BaseUIMenu* OpenUI(const std::string& name, const std::vector<std::any>& initParams, int overrideChildIndex = 99);
  void CloseUI(BaseUIMenu* ui);
  void CloseUI(const std::string& name);
  /// Width-or-height match of the canvas scaler by the screen's shape.
  void SetCanvasScaler();
  /// Stretches `rect` over its parent (anchors 0..1, no offsets, scale 1).
  static void SetStretchAll(Engine::UI::RectTransform* rect);

  /// The shape of a screen of aspect ratio `a` (width / height).
  static DeviceType Classify(float a);
  /// The scaler's match for that shape: 1 follows the height, 0 the width.
  static float MatchFor(float a);

 protected:
  void Awake() override;
  void OnDestroy() override;
};
