#include "Scenes/LoadingScene.h"

#include <memory>
#include <string>
#include <vector>

#include "Ads/Scripts/AdManager.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Audio/Synth.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Services/HouseAdNetwork.h"
#include "Engine/Services/HouseAdScreen.h"
#include "Engine/UI/Build.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "MobileNotifications/NotificationManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "ServiceHub.h"
#include "Sound/Script/SoundManager.h"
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

// The caption under the bar: how far loading has come, and a tip that changes every few seconds
// of real time (never from the game's random source: the look must not change a run).
class LoadingCaption : public Engine::Component {
 public:
  Engine::UI::Image* fill = nullptr;
  Engine::UI::Text* percent = nullptr;
  Engine::UI::Text* tip = nullptr;

  static const std::vector<std::string>& Tips() {
    static const std::vector<std::string> tips = {
        "小贴士：把偷来的脑腐放上基地的格子，它每秒都会为你赚钱",
        "小贴士：被 Boss 抓住会丢掉手里的脑腐，快跑回家！",
        "小贴士：幸运方块里可能藏着稀有的脑腐",
        "小贴士：升级脑腐能让它赚得更多",
    };
    return tips;
  }

 protected:
  // The texts are rewritten only when the number or the tip changes, not every frame.
  void Update() override {
    if (percent && fill) {
      const int now = static_cast<int>(fill->fillAmount() * 100.f + 0.5f);
      if (now != shownPercent_) {
        shownPercent_ = now;
        percent->SetText(fmt::format("加载中… {}%", now));
      }
    }
    if (tip) {
      const size_t now = static_cast<size_t>(Engine::Time::UnscaledTime() / 4.0) % Tips().size();
      if (now != shownTip_) {
        shownTip_ = now;
        tip->SetText(Tips()[now]);
      }
    }
  }

 private:
  int shownPercent_ = -1;
  size_t shownTip_ = static_cast<size_t>(-1);
};

Engine::UI::Text* Caption(const char* name, Engine::Transform* parent, glm::vec2 anchor, glm::vec2 size,
                          const std::string& text, int fontSize, const glm::vec4& colour) {
  auto* go = Engine::GameObject::Create(name, parent);
  Engine::UI::AddRect(go, anchor, anchor, {0.f, 0.f}, size);
  return Engine::UI::AddLabel(go, text, fontSize, colour);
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
  AddConfigured<SoundManager>("SoundManager", [](SoundManager& sound) {
    sound.mainMix = Engine::Audio::GameMixer();
    sound.sfxClips = {Engine::Synth::Clip("popupscreen")};
  });
  AddConfigured<NotificationManager>("NotificationManager", [](NotificationManager& n) {
    n.config = std::make_shared<NotificationConfig>();
    n.config->fireTimes = {{19, 30}};  // configuration entry 35 sets it once fetched
  });

  // The loading screen: a full-screen backdrop with the title, the bar near the bottom, the
  // percentage over it and a tip under it.
  auto* canvas = Engine::GameObject::Create("Canvas");
  Engine::UI::AddStretchedRect(canvas);
  canvas->AddComponent<Engine::UI::Canvas>()->SetReferenceResolution({1920.f, 1080.f});
  auto* screen = Engine::GameObject::Create("LoadingScreen", canvas->transform());
  Engine::UI::AddStretchedRect(screen);
  auto* backdrop = screen->AddComponent<Engine::UI::Image>();
  backdrop->SetColor({0.11f, 0.09f, 0.20f, 1.f});
  backdrop->SetRaycastTarget(false);
  // A soft glow behind the title.
  auto* glow = Engine::GameObject::Create("TitleGlow", screen->transform());
  Engine::UI::AddRect(glow, {0.5f, 0.62f}, {0.5f, 0.62f}, {0.f, 0.f}, {900.f, 420.f});
  Engine::UI::AddImage(glow, "circle", false, {0.42f, 0.30f, 0.78f, 0.35f});
  Caption("Title", screen->transform(), {0.5f, 0.64f}, {1400.f, 200.f}, "Headroom", 150, {1.f, 0.82f, 0.22f, 1.f});
  Caption("Subtitle", screen->transform(), {0.5f, 0.50f}, {1400.f, 80.f}, "偷取 · 收集 · 升级你的脑腐", 48,
          {0.86f, 0.88f, 0.98f, 1.f});

  auto* back = Engine::GameObject::Create("BarBackground", screen->transform());
  Engine::UI::AddRect(back, {0.5f, 0.15f}, {0.5f, 0.15f}, {0.f, 0.f}, {900.f, 48.f});
  Engine::UI::AddImage(back, "bar", false, {0.f, 0.f, 0.f, 0.55f});

  auto* fillObject = Engine::GameObject::Create("BarFill", back->transform());
  Engine::UI::AddStretchedRect(fillObject, 4.f);  // a rim of the background shows round the fill
  auto* fill = fillObject->AddComponent<Engine::UI::Image>();
  fill->SetColor({1.f, 0.82f, 0.22f, 1.f});
  fill->SetType(Engine::UI::Image::Type::Filled);
  fill->SetFillMethod(Engine::UI::Image::FillMethod::Horizontal);
  fill->SetFillOrigin(0);
  fill->SetFillAmount(0.f);
  fill->SetRaycastTarget(false);

  auto* caption = screen->AddComponent<LoadingCaption>();
  caption->fill = fill;
  caption->percent = Caption("LoadingText", screen->transform(), {0.5f, 0.22f}, {900.f, 60.f}, "加载中… 0%", 40,
                             {1.f, 1.f, 1.f, 1.f});
  caption->tip = Caption("LoadingTip", screen->transform(), {0.5f, 0.08f}, {1600.f, 56.f}, LoadingCaption::Tips()[0],
                         32, {0.78f, 0.80f, 0.92f, 1.f});

  AddConfigured<MOX_LoadingGame>("LoadingGame", [&](MOX_LoadingGame& loading) { loading.fillAmount = fill; });

  // On the desktop the house ads draw their cards over everything, from here on.
  if (!Engine::Application::IsHeadless())
    if (auto* house = dynamic_cast<Engine::Ads::HouseAdNetwork*>(ServiceHub::AdNetwork()))
      Engine::Ads::HouseAdScreen::Install(house);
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
