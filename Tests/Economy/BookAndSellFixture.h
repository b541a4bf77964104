#pragma once
// The base world (store, wallet, inventory, player, pool) with the HUD's windows as the scene
// builds them (the collection book, the sell window, the confirmation dialog and the rest), the
// notice line, and a map controller that parses a small catalogue:
//   id 0 yield 30 · id 1 yield 10 · id 2 switched off · id 3 a lucky block · id 4 celestial, yield 20
//   · id 5 yield 20.
#include <memory>
#include <string>
#include <vector>

#include "Data/MOX_ListDataBrainrot.h"
#include "Engine/Core/Clock.h"
#include "Engine/Storage/Json.h"
#include "Engine/Storage/PrefStore.h"
#include "Engine/Input/Touch.h"
#include "Engine/UI/Build.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Event/UI/MOX_NotifyText.h"
#include "GamePlay/MOX_MapController.h"
#include "Scenes/PopupBuilder.h"
#include "Tests/World/Base/BaseFixture.h"
#include "UI/Item/MOX_CollectionItem.h"
#include "UI/Popup/MOX_CollectionController.h"
#include "UI/Popup/MOX_DailyRwPopup.h"
#include "UI/Popup/MOX_GetNewBrainrotPopup.h"
#include "UI/Popup/MOX_SellBrainrotController.h"
#include "UI/Popup/MOX_Warning.h"

class BookAndSellFixture : public BaseFixture {
 protected:
  MOX_CanvasManager* hud = nullptr;
  MOX_CollectionController* book = nullptr;
  MOX_NotifyText* notice = nullptr;
  MOX_MapController* map = nullptr;

  void SetUp() override {
    BaseFixture::SetUp();
    BuildWindows();
  }

  /// The windows, the notice line and the map controller (again after a DestroyWorld/Build).
  void BuildWindows() {
    hud = MOX_CanvasManager::Existing();
    Engine::GameObject* canvasGo = Engine::GameObject::Create("HudCanvas", root_->transform());
    canvasGo->AddComponent<Engine::UI::Canvas>();
    Engine::UI::AddStretchedRect(canvasGo);
    canvasGo->AddComponent<Engine::UI::EventSystem>();
    Engine::GameObject* noticeGo = Engine::GameObject::Create("Notice", canvasGo->transform());
    notice = noticeGo->AddComponent<MOX_NotifyText>();
    notice->notifyText = Engine::GameObject::Create("NoticeText", noticeGo->transform())->AddComponent<Engine::UI::Text>();
    // Today's calendar day is already taken: the calendar stays closed and leaves the queue alone.
    const Engine::Clock::LocalTime today = Engine::Clock::NowLocal();
    Engine::PrefStore::Instance().SetString("LAST_DATE", MOX_DailyRwPopup::FormatDate(today.year, today.month, today.day));
    Engine::PrefStore::Instance().SetInt("DayRetension", 0);
    Engine::PrefStore::Instance().SetInt("DayCollectRetension", 0);
    SceneBuild::BuildPopups(hud, canvasGo->transform());
    book = hud->collectionPopup;
    map = Engine::GameObject::Create("Map", root_->transform())->AddComponent<MOX_MapController>();
    map->dataBrainrot = Engine::Json::Write(Catalogue());
    Frames(2);
  }

  static MOX_ListDataBrainrot Catalogue() {
    MOX_ListDataBrainrot list;
    list.listBrainrot = {Record(0, 30, "Tall"), Record(1, 10, "Small"), Record(2, 15, "Off"), Record(3, 1, "Block"),
                         Record(4, 20, "Star"), Record(5, 20, "Twin")};
    list.listBrainrot[2]->isUsed = false;
    list.listBrainrot[3]->typeBrainrot = MOX_TypeBrainrot::luckyBlock;
    list.listBrainrot[4]->typeVariant = 6;
    return list;
  }

  /// The catalogue's record of `id` (shared with the book's cards).
  std::shared_ptr<MOX_BrainrotData> Catalogued(int32_t id) const {
    for (const auto& r : map->listDataBrainrot.listBrainrot)
      if (r && r->idBrainrot == id) return r;
    return nullptr;
  }

  std::vector<int32_t> CardIds() const {
    std::vector<int32_t> ids;
    for (const MOX_CollectionItem* c : book->listColectionItem) ids.push_back(c && c->data ? c->data->idBrainrot : -1);
    return ids;
  }

  const MOX_CollectionItem* Card(int32_t id) const {
    for (const MOX_CollectionItem* c : book->listColectionItem)
      if (c && c->data && c->data->idBrainrot == id) return c;
    return nullptr;
  }

  /// A finger goes down and up on the middle of `rt`, frame by frame as a player's would.
  static void Click(const Engine::UI::RectTransform* rt) {
    ASSERT_NE(rt, nullptr);
    const glm::vec2 at = Engine::UI::Canvas::ScreenRectOf(rt).center();
    Engine::Input::Control::Down(7, at);
    Frames(1);
    Engine::Input::Control::Up(7);
    Frames(2);
  }
  static void Click(const Engine::UI::Button* b) {
    ASSERT_NE(b, nullptr);
    Click(b->gameObject()->GetComponent<Engine::UI::RectTransform>());
  }
};
