#include "Scenes/LoadingScene.h"

#include <memory>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "UI/MOX_LoadingGame.h"

namespace {

// What the scene's components are configured with, read once at registration.
struct LoadingSettings {
  AdsIdSetting androidIds, iosIds;
  AdsRemoteSetting androidSetting, iosSetting;
  std::vector<RemoteConfigData> entries;
};

// Adds T on an inactive object, lets `configure` fill its scene settings, then activates it, so
// Awake already sees a configured component (as a component placed in a scene file does).
template <class T, class F>
T* AddConfigured(const std::string& name, F&& configure) {
  auto* go = Engine::GameObject::CreateInactive(name);
  auto* c = go->AddComponent<T>();
  configure(*c);
  go->SetActive(true);
  return c;
}

Engine::UI::RectTransform* Stretch(Engine::GameObject* go) {
  auto* rect = go->AddComponent<Engine::UI::RectTransform>();
  rect->anchorMin = {0.f, 0.f};
  rect->anchorMax = {1.f, 1.f};
  rect->sizeDelta = {0.f, 0.f};
  return rect;
}

void Build(const LoadingSettings& settings) {
  AddConfigured<AdManager>("AdManager", [&](AdManager& ads) {
    ads.androidIdSetting = settings.androidIds;
    ads.iosIdSetting = settings.iosIds;
    ads.androidSetting = settings.androidSetting;
    ads.iosSetting = settings.iosSetting;
  });
  AddConfigured<RemoteConfigManager>("RemoteConfigManager",
                                     [&](RemoteConfigManager& rc) { rc.RemoteData = settings.entries; });
  AddConfigured<LogEventManager>("LogEventManager", [](LogEventManager&) {});

  // The loading screen: a full-screen backdrop, the bar near the bottom and its caption.
  auto* canvas = Engine::GameObject::Create("Canvas");
  Stretch(canvas);
  auto* screen = Engine::GameObject::Create("LoadingScreen", canvas->transform());
  Stretch(screen);
  screen->AddComponent<Engine::UI::Image>()->SetColor({0.11f, 0.09f, 0.20f, 1.f});

  auto* back = Engine::GameObject::Create("BarBackground", screen->transform());
  auto* backRect = back->AddComponent<Engine::UI::RectTransform>();
  backRect->anchorMin = backRect->anchorMax = {0.5f, 0.15f};
  backRect->sizeDelta = {720.f, 40.f};
  back->AddComponent<Engine::UI::Image>()->SetColor({0.f, 0.f, 0.f, 0.55f});

  auto* fillObject = Engine::GameObject::Create("BarFill", back->transform());
  Stretch(fillObject);
  auto* fill = fillObject->AddComponent<Engine::UI::Image>();
  fill->SetColor({1.f, 0.82f, 0.22f, 1.f});
  fill->SetType(Engine::UI::Image::Type::Filled);
  fill->SetFillMethod(Engine::UI::Image::FillMethod::Horizontal);
  fill->SetFillOrigin(0);
  fill->SetFillAmount(0.f);

  auto* caption = Engine::GameObject::Create("LoadingText", screen->transform());
  auto* captionRect = caption->AddComponent<Engine::UI::RectTransform>();
  captionRect->anchorMin = captionRect->anchorMax = {0.5f, 0.22f};
  captionRect->sizeDelta = {720.f, 60.f};
  auto* text = caption->AddComponent<Engine::UI::Text>();
  text->SetText("Loading...");
  text->SetFontSize(36);
  text->SetAlignment(Engine::UI::TextAnchor::MiddleCenter);

  AddConfigured<MOX_LoadingGame>("LoadingGame", [&](MOX_LoadingGame& loading) { loading.fillAmount = fill; });
}

}  // namespace

namespace LoadingScene {

bool Register(const std::filesystem::path& dataFiles, std::string& error) {
  auto settings = std::make_shared<LoadingSettings>();
  if (!AdManager::LoadIdSettings(dataFiles / "ads_settings.json", settings->androidIds, settings->iosIds,
                                 settings->androidSetting, settings->iosSetting, error))
    return false;
  if (!RemoteConfigManager::LoadEntries(dataFiles / "remote_config.json", settings->entries, error)) return false;
  Engine::SceneManager::Register(kBuildIndex, {"loading", {}, [settings](Engine::Scene&) { Build(*settings); }});
  return true;
}

}  // namespace LoadingScene
