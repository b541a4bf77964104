/*
 * Opens named screens from registered templates and keeps each instance, so a later opening
 * switches the same object back on instead of building another. Awake must run first: it fills
 * UILayerParents and OpenedUI side by side, and OpenUI and CloseUI pick an entry in them by the
 * screen's UILayer. Closing takes a screen off its layer's open list but leaves it in LoadedUI.
 */
#include "UI/Scripts/CanvasManager.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"

namespace {
std::map<std::string, Engine::Prefab>& Templates() {
  static std::map<std::string, Engine::Prefab> t;
  return t;
}
// The order must match the values of UILayer, because the enum value is the index of the layer
// built from this list.
constexpr const char* kLayerNames[] = {"Menu", "Popup", "Top"};
}  // namespace

void CanvasManager::RegisterTemplate(const std::string& path, Engine::Prefab prefab) { Templates()[path] = std::move(prefab); }
void CanvasManager::ClearTemplates() { Templates().clear(); }

void CanvasManager::SetStretchAll(Engine::UI::RectTransform* rect) {
  if (!rect) return;
  rect->anchorMin = {0.f, 0.f};
  rect->anchorMax = {1.f, 1.f};
  rect->anchoredPosition = {0.f, 0.f};
  rect->sizeDelta = {0.f, 0.f};
  rect->transform()->SetLocalScale(glm::vec3(1.f));
}

void CanvasManager::Awake() {
  // A manager marked dontDestroyOnLoad gives way to an existing one and leaves before it builds
  // layers or touches Ins. Without that flag the newest copy takes Ins over.
  if (dontDestroyOnLoad && Ins && Ins != this) {
    Engine::GameObject::Destroy(gameObject());
    return;
  }
  auto stretched = [](const char* name, Engine::Transform* parent) {
    Engine::GameObject* g = Engine::GameObject::Create(name, parent);
    g->transform()->SetLocalPosition(glm::vec3(0.f));
    SetStretchAll(g->AddComponent<Engine::UI::RectTransform>());
    return g->transform();
  };
  Engine::Transform* ui = stretched("UI", transform());
  SetCanvasScaler();
  for (const char* layer : kLayerNames) {
    UILayerParents.push_back(stretched(layer, ui));
    OpenedUI.emplace_back();
  }
  Ins = this;
  if (dontDestroyOnLoad) Engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void CanvasManager::OnDestroy() {
  // A duplicate that Awake turned away also ends here and must not clear the surviving manager's
  // Ins.
  if (Ins == this) Ins = nullptr;
}

DeviceType CanvasManager::Classify(float a) {
  if (a <= 1.f) {
    if (a <= 0.5f) return DeviceType::Long;
    if (a > 0.5633803f) return DeviceType::Tablet;
    return DeviceType::Normal;
  }
  // 1920x1080 gives 1.778, just past the 1.775 limit, so it is Normal; 1280x800 gives 1.6 and is
  // Tablet.
  if (a >= 1.3333334f && a < 1.775f) return DeviceType::Tablet;
  return a >= 2.f ? DeviceType::Long : DeviceType::Normal;
}

float CanvasManager::MatchFor(float a) {
  const bool landscape = a > 1.f;
  const bool tablet = Classify(a) == DeviceType::Tablet;
  // Portrait follows the width and landscape the height, and a tablet shape flips either: 0.5625
  // gives 0, 0.75 gives 1, 1.778 gives 1, 1.6 gives 0.
  return landscape != tablet ? 1.f : 0.f;
}

void CanvasManager::SetCanvasScaler() {
  Engine::UI::Canvas* c = canvas ? canvas : Engine::UI::Canvas::Of(gameObject());
  if (!c) return;
  const glm::vec2 screen = Engine::UI::Canvas::ScreenSize();
  if (screen.y <= 0.f) return;
  c->SetMatchWidthOrHeight(MatchFor(screen.x / screen.y));
}

void CanvasManager::Init(const std::string& firstOpenUI, const std::vector<std::any>& initParams,
                         const std::string& uiDataPath) {
  UIPath = uiDataPath;
  OpenUI(firstOpenUI, initParams, 99);
}

BaseUIMenu* CanvasManager::OpenUI(const std::string& name, const std::vector<std::any>& initParams, int overrideChildIndex) {
  BaseUIMenu* ui = nullptr;
  // The key is the bare name without UIPath, so a loaded screen is reused even after UIPath
  // changes.
  if (auto it = LoadedUI.find(name); it != LoadedUI.end() && it->second) {
    ui = it->second;
    ui->gameObject()->SetActive(true);
  } else {
    auto t = Templates().find(UIPath + name);
    if (t == Templates().end() || !t->second) {
      Engine::Log::Errorf("screen manager: no screen template {}{}", UIPath, name);
      return nullptr;
    }
    Engine::GameObject* screen = Engine::Instantiate(t->second, nullptr);
    ui = screen ? screen->GetComponent<BaseUIMenu>() : nullptr;
    if (!ui) {
      Engine::Log::Errorf("screen manager: the template {}{} has no screen on its root", UIPath, name);
      if (screen) Engine::GameObject::Destroy(screen);
      return nullptr;
    }
    // The layer can be read only once the screen exists, hence the instantiation without a parent
    // above. A value beyond the last layer is clamped to it.
    const size_t layer = std::min(static_cast<size_t>(ui->UILayer), UILayerParents.size() - 1);
    screen->transform()->SetParent(UILayerParents[layer], false);
    LoadedUI[name] = ui;
  }
  Engine::Transform* t = ui->transform();
  if (overrideChildIndex == 99) {
    t->SetSiblingIndex(t->parent() ? t->parent()->childCount() - 1 : 0);
  } else {
    Engine::Log::Infof("OverrideIndex {}", overrideChildIndex);
    t->SetSiblingIndex(overrideChildIndex);
  }
  ui->Init(initParams);
  ui->UIID = name;
  const size_t layer = std::min(static_cast<size_t>(ui->UILayer), OpenedUI.size() - 1);
  OpenedUI[layer].push_back(ui);
  return ui;
}

void CanvasManager::CloseUI(BaseUIMenu* ui) {
  if (!ui) return;
  // The list is worked out from UILayer again, so that field must not change while the screen is
  // open.
  const size_t layer = std::min(static_cast<size_t>(ui->UILayer), OpenedUI.size() - 1);
  auto& open = OpenedUI[layer];
  auto it = std::find(open.begin(), open.end(), ui);
  if (it == open.end()) {
    Engine::Log::Error("No Opened UI Name " + ui->UIID);
    return;
  }
  open.erase(it);
  ui->Close();
}

void CanvasManager::CloseUI(const std::string& name) {
  // Returning at the first match matters: the other overload erases from the very list being
  // walked.
  for (auto& open : OpenedUI)
    for (BaseUIMenu* ui : open)
      if (ui && ui->UIID == name) return CloseUI(ui);
  Engine::Log::Error("No Opened UI Name " + name);
}
