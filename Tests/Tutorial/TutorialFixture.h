#pragma once
// A small headless stage for the tutorial: an in-memory store, the HUD (wallet, loading cover,
// popup queue) on a screen canvas with its event system, the player, a map stand-in that only
// publishes the mini-zone prices and lock states, the tutorial canvas with the shared overlay, and
// a tutorial manager laid out the way the scene builder lays it out (its lists filled while its
// object is inactive, then switched on).
#include <string>
#include <vector>

#include "Engine/Input/Touch.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "SupportChange/MOX_SavePref.h"
#include "Tests/SupportChange/SavePrefFixture.h"
#include "TutorialUI/HighLightImage.h"
#include "TutorialUI/HoleRaycastFilter.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Tutorials/MOX_ITutorial.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

class TutorialFixture : public SavePrefFixture {
 protected:
  MOX_CanvasManager* hud = nullptr;
  MOX_MoneyUI* wallet = nullptr;
  MOX_PlayerProcessing* player = nullptr;
  MOX_MapController* map = nullptr;
  Engine::UI::Canvas* screen = nullptr;
  Engine::UI::Canvas* tutorialCanvas = nullptr;
  HighLightImage* highLight = nullptr;
  Engine::UI::Image* overlay = nullptr;

  void SetUp() override {
    SavePrefFixture::SetUp();
    Engine::Input::Control::Reset();
    Engine::UI::Canvas::SetScreenSize({800.f, 600.f});
    auto* world = Engine::GameObject::CreateInactive("World");
    hud = Engine::GameObject::Create("Hud", world->transform())->AddComponent<MOX_CanvasManager>();
    screen = hud->gameObject()->AddComponent<Engine::UI::Canvas>();
    screen->SetReferenceResolution({800.f, 600.f});
    hud->gameObject()->AddComponent<Engine::UI::EventSystem>();
    auto* moneyGo = Engine::GameObject::Create("MoneyUI", hud->transform());
    wallet = moneyGo->AddComponent<MOX_MoneyUI>();
    wallet->moneyTMP = Engine::GameObject::Create("MoneyText", moneyGo->transform())->AddComponent<Engine::UI::Text>();
    wallet->productOneHourText = Engine::GameObject::Create("PerHour", moneyGo->transform())->AddComponent<Engine::UI::Text>();
    hud->moneyUI = wallet;
    auto* playerGo = Engine::GameObject::Create("PlayerBody", world->transform());
    player = playerGo->AddComponent<MOX_PlayerProcessing>();
    player->arrowTut = Engine::GameObject::Create("GuideLine", world->transform());
    player->arrowTut->SetActive(false);
    Engine::GameObject::Create("GameManager", world->transform())->AddComponent<MOX_GameManager>()->playerBehaviour =
        player;
    world->SetActive(true);
    // The map publishes its tables only: switched off before its first frame.
    auto* mapGo = Engine::GameObject::Create("Map");
    map = mapGo->AddComponent<MOX_MapController>();
    mapGo->SetActive(false);
    map->dataUnlockMiniZone = {1, 0, 0};

    // The tutorial canvas above the HUD, with the shared overlay first.
    auto* tc = Engine::GameObject::Create("TutorialCanvas");
    tutorialCanvas = tc->AddComponent<Engine::UI::Canvas>();
    tutorialCanvas->SetReferenceResolution({800.f, 600.f});
    tutorialCanvas->SetSortingOrder(5);
    auto* hl = Engine::GameObject::Create("HighLight", tc->transform());
    auto* hlRect = hl->AddComponent<Engine::UI::RectTransform>();
    hlRect->anchorMin = {0.f, 0.f};
    hlRect->anchorMax = {1.f, 1.f};
    hlRect->sizeDelta = {0.f, 0.f};
    overlay = hl->AddComponent<Engine::UI::Image>();
    hl->AddComponent<HoleRaycastFilter>();
    highLight = hl->AddComponent<HighLightImage>();
    highLight->decoyTemplate = {"Decoy", [](Engine::Transform* parent) {
                                  auto* d = Engine::GameObject::Create("Decoy", parent);
                                  d->AddComponent<Engine::UI::RectTransform>();
                                  d->AddComponent<Engine::UI::Image>()->SetRaycastTarget(false);
                                  return d;
                                }};
    hl->SetActive(false);
    Frames(1);
    wallet->ShowMoney(0);
  }
  void TearDown() override {
    MOX_MapController::Ins = nullptr;
    Engine::Input::Control::Reset();
    Engine::UI::Canvas::SetScreenSize({1280.f, 720.f});
    SavePrefFixture::TearDown();
  }

  /// A rectangle under `parent` centred at `pos` (canvas units from the centre), with an image.
  static Engine::UI::RectTransform* Box(const std::string& name, Engine::Transform* parent, glm::vec2 pos, glm::vec2 size,
                                        bool takesTouches = true, const std::string& sprite = "") {
    auto* go = Engine::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<Engine::UI::RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    auto* image = go->AddComponent<Engine::UI::Image>();
    image->SetSprite(sprite);
    image->SetRaycastTarget(takesTouches);
    return rt;
  }

  /// A tutorial manager with `steps` plain steps (each on its own inactive object) and the given
  /// unlock-head hint step, laid out as the scene builder does.
  MOX_TutorialManager* Manager(int steps, std::vector<MOX_ObjectWithTut> unlocks = {}, bool withHint = false) {
    auto* go = Engine::GameObject::CreateInactive("TutorialManager");
    auto* tm = go->AddComponent<MOX_TutorialManager>();
    for (int i = 0; i < steps; ++i) {
      auto* step = Engine::GameObject::CreateInactive("Step" + std::to_string(i), go->transform());
      tm->listTuts.push_back(step->AddComponent<MOX_ITutorial>());
    }
    if (withHint) {
      auto* hint = Engine::GameObject::CreateInactive("UnlockHead", go->transform());
      tm->listTutUnlockHead.push_back(hint->AddComponent<MOX_ITutorial>());
    }
    tm->listObjectWithTuts = std::move(unlocks);
    go->SetActive(true);
    return tm;
  }

  static void Tap(int finger, glm::vec2 at) {
    Engine::Input::Control::Down(finger, at);
    Frames(1);
    Engine::Input::Control::Up(finger);
    Frames(2);
  }
  static void RunFor(double seconds) {
    const double end = Engine::Time::GameTime() + seconds;
    while (Engine::Time::GameTime() < end) Frames(1);
  }
};
