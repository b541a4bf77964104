// The game as a new player meets it: a fresh data folder, the whole game scene headless, seed 1.
// What the player sees from where the game puts them (the camera at the arrival point and after
// the teleport home), what they can tap from there, the inventory bar, and what the head rooms offer.
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CameraFPS/MOX_CameraPlayerController.h"
#include "CameraFPS/MOX_CameraRig.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/LayerMask.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprites.h"
#include "Engine/Services/HouseAdScreen.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Ads/Scripts/AdManager.h"
#include "Data/MOX_BrainrotData.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_GameManager.h"
#include "Input/MOX_Interactive.h"
#include "Input/MOX_InteractiveController.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/GameBoot.h"
#include "Tests/Support/GameRun.h"
#include "Scenes/Looks/BrainrotLook.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_InventoryItemController.h"

namespace {

namespace fs = std::filesystem;
using Engine::GameObject;

class NewPlayerTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / fmt::format("headroom-new-player-{}", ::getpid());
    fs::remove_all(dir);
    ASSERT_NO_FATAL_FAILURE(GameRun::Boot(dir, GameBoot::AdsMode::None));
  }
  void TearDown() override {
    GameRun::Stop();
    fs::remove_all(dir);
  }
  static void RunUntil(double gameTime) { GameRun::RunUntil(gameTime); }
  static void RunFor(double seconds) { GameRun::RunFor(seconds); }
};

// ---- the camera ------------------------------------------------------------------------------

/// What is wrong with the view from the main camera now: a solid level piece inside the reach of
/// its near plane, or between it and the player. Empty when the view is clear.
std::string ViewFault() {
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return "no main camera";
  const glm::vec3 eye = cam->transform()->position();
  const float reach = MOX_CameraRig::ClearanceOf(*cam) - MOX_CameraRig::kClearanceMargin;
  const int32_t level = Engine::LayerMask::Of(0);
  for (Engine::Collider* c : Engine::Physics::OverlapSphere(eye, reach, level, Engine::QueryTriggerInteraction::Ignore))
    return fmt::format("the camera at ({:.2f}, {:.2f}, {:.2f}) reaches into {}", eye.x, eye.y, eye.z,
                       c->gameObject()->name());
  GameObject* player = GameObject::Find("Player");
  if (!player) return "no player";
  const glm::vec3 head = player->transform()->position() + glm::vec3(0.f, 1.5f, 0.f);
  const glm::vec3 d = head - eye;
  Engine::RaycastHit hit;
  if (Engine::Physics::Raycast(eye, glm::normalize(d), hit, glm::length(d), level,
                               Engine::QueryTriggerInteraction::Ignore))
    return fmt::format("{} stands between the camera at ({:.2f}, {:.2f}, {:.2f}) and the player",
                       hit.collider->gameObject()->name(), eye.x, eye.y, eye.z);
  return {};
}

TEST_F(NewPlayerTest, TheCameraNeverShowsTheInsideOfAWallAtTheStartOrAfterTheTeleportHome) {
  EXPECT_EQ(ViewFault(), "") << "at the start position";

  // At a slot of the back row, turned to the door: the base's back wall is right behind.
  auto* player = Engine::FindObjectOfType<MOX_PlayerProcessing>();
  ASSERT_NE(player, nullptr);
  MOX_MapController* map = MOX_MapController::Ins;
  ASSERT_TRUE(map && map->posTeleBase && map->basePlayer);
  ASSERT_FALSE(map->basePlayer->listBasePutBrainrotUnlock.empty());
  player->TeleportPlayer(map->basePlayer->listBasePutBrainrotUnlock.front()->transform(), 0.f);
  RunFor(1.0);
  EXPECT_EQ(ViewFault(), "") << "at the back row, facing the door";

  // Walk away from home a while, then take the teleport home and let the camera settle.
  player->isUseAdTeleport = false;
  auto* room = Engine::FindObjectOfType<MOX_MiniHeadRoom>();
  ASSERT_NE(room, nullptr);
  player->TeleportPlayer(room->transform(), 200.f);
  RunFor(2.0);
  player->TeleportPlayer(MOX_TeleportType::Base);
  for (int frame = 0; frame < 120; ++frame) {
    Engine::Loop::Frame(1.0 / 60.0);
    const std::string fault = ViewFault();
    ASSERT_EQ(fault, "") << "frame " << frame << " after the teleport home";
  }
}

// ---- the signs -------------------------------------------------------------------------------

/// Name of the base slot an object hangs under ("?" when none).
std::string SlotOf(const GameObject* g) {
  for (const Engine::Transform* t = g->transform(); t; t = t->parent())
    if (t->gameObject()->GetComponent<MOX_BasePutBrainrot>()) return t->gameObject()->name();
  return "?";
}

// Every brainrot placed on the own base shows a pick sign and an upgrade sign. A player standing
// at the base's arrival point turns the camera towards a slot (roughly: a little to either side,
// at the pitches the camera allows) and taps one of its signs: the tap must land on that sign,
// never on the brainrot's other sign in front of it.
TEST_F(NewPlayerTest, EveryPlacedBrainrotsSignsCanBeTappedFromTheArrivalPoint) {
  MOX_MapController* map = MOX_MapController::Ins;
  ASSERT_TRUE(map && map->basePlayer && map->basePlayer->posTeleToBase);
  auto* tapper = Engine::FindObjectOfType<MOX_InteractiveController>();
  ASSERT_NE(tapper, nullptr);
  MOX_CameraPlayerController* camController = MOX_GameManager::Instance()->playerThidPersonCamController;
  ASSERT_NE(camController, nullptr);
  std::shared_ptr<MOX_BrainrotData> record;
  for (const auto& r : map->listDataBrainrot.listBrainrot)
    if (r && !record) record = r;
  ASSERT_NE(record, nullptr);
  const auto& slots = map->basePlayer->listBasePutBrainrotUnlock;
  ASSERT_FALSE(slots.empty()) << "the own base has unlocked slots";
  for (MOX_BasePutBrainrot* slot : slots) slot->ActionSetBrainrot(std::make_shared<MOX_BrainrotData>(*record));
  GameObject* body = GameObject::Find("Player");
  ASSERT_NE(body, nullptr);
  body->transform()->SetPosition(map->basePlayer->posTeleToBase->position());
  Engine::Loop::Frame(1.0 / 60.0);

  Engine::Camera* cam = Engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  const glm::vec2 screenSize = cam->pixelSize();
  int taps = 0, missed = 0;
  const glm::vec3 stand = map->basePlayer->posTeleToBase->position();
  for (MOX_BasePutBrainrot* aimed : slots) {
    const glm::vec3 to = aimed->transform()->position() - stand;
    const float towards = glm::degrees(std::atan2(to.x, to.z));
    for (float pitch : {camController->minXAngle, 0.f, 15.f, 30.f, 45.f, camController->maxXAngle})
      for (float turn : {-15.f, 0.f, 15.f}) {
        camController->SetCurrentCamera({pitch, towards + turn, 0.f});
        Engine::Loop::Frame(1.0 / 60.0);
        MOX_Brainrot* unit = aimed->brainrot;
        ASSERT_NE(unit, nullptr);
        for (MOX_Interactive* sign : {unit->pickInteractive, unit->upgradeInteractive}) {
          ASSERT_TRUE(sign && sign->gameObject()->activeInHierarchy()) << "a placed brainrot shows its signs";
          const glm::vec3 at = cam->WorldToScreenPoint(sign->transform()->position());
          if (at.z <= cam->nearClipPlane() || at.x < 0.f || at.y < 0.f || at.x > screenSize.x || at.y > screenSize.y)
            continue;
          ++taps;
          const Engine::Ray ray = cam->ScreenPointToRay({at.x, at.y});
          Engine::RaycastHit hit;
          const bool any = Engine::Physics::Raycast(ray.origin, ray.direction, hit, MOX_InteractiveController::kRayLength,
                                                    static_cast<int32_t>(tapper->layerItem),
                                                    Engine::QueryTriggerInteraction::Collide);
          if (any && hit.collider->gameObject() == sign->gameObject()) continue;
          // Another brainrot's sign straight in line, nearer the camera, may take the tap: the player
          // steps closer. Its own other sign must never.
          if (any && SlotOf(hit.collider->gameObject()) != aimed->gameObject()->name()) continue;
          if (++missed <= 5)
            ADD_FAILURE() << fmt::format("pitch {} turn {}: the tap on {} of {} lands on {}", pitch, turn,
                                         sign->gameObject()->name(), aimed->gameObject()->name(),
                                         any ? SlotOf(hit.collider->gameObject()) + "/" + hit.collider->gameObject()->name()
                                             : std::string("nothing"));
        }
      }
  }
  EXPECT_EQ(missed, 0) << "taps that missed their sign, of " << taps;
  EXPECT_GT(taps, static_cast<int>(slots.size()) * 2 * 5) << "the signs are in view while the player looks at them";
}

// ---- the inventory ---------------------------------------------------------------------------

// A brainrot brought home shows its own look in the bar, gear has icons of its own, and the bar sits
// clear of the banner box at the bottom of the screen.
TEST_F(NewPlayerTest, TheInventoryShowsEachBrainrotsOwnIconClearOfTheBanner) {
  auto* inventory = MOX_InventoryItemController::Instance();
  MOX_MapController* map = MOX_MapController::Ins;
  ASSERT_TRUE(inventory && map);
  std::vector<std::string> icons;
  for (size_t i = 0; i < 3 && i < map->listDataBrainrot.listBrainrot.size(); ++i) {
    const auto& record = map->listDataBrainrot.listBrainrot[i];
    ASSERT_NE(record, nullptr);
    MOX_ItemData item = inventory->BrainrotTemplate(record->idBrainrot);
    item._brainrotData = std::make_shared<MOX_BrainrotData>(*record);
    inventory->AddItem(item);
    const MOX_ItemInventory* entry = inventory->listItemInventory.back();
    const std::string& icon = entry->iconItem->sprite();
    SCOPED_TRACE(icon);
    ASSERT_TRUE(Engine::Render::Sprites::IsDefined(icon)) << "a blank square";
    const auto recipe = Looks::RecipeFor(record->idBrainrot, Looks::RankOfRecord(*record));
    EXPECT_EQ(Engine::Render::Sprites::StyleOf(icon).tint, recipe.primary);
    EXPECT_TRUE(Engine::Render::Sprites::IsDefined(entry->bgImage->sprite()));
    EXPECT_EQ(std::find(icons.begin(), icons.end(), icon), icons.end()) << "two brainrots share an icon";
    icons.push_back(icon);
  }
  ASSERT_FALSE(inventory->gearSprites.empty());
  for (const std::string& g : inventory->gearSprites)
    if (!g.empty()) { EXPECT_TRUE(Engine::Render::Sprites::IsDefined(g)) << g; }

  const Engine::UI::Canvas* canvas = Engine::UI::Canvas::Of(inventory->scrollview->gameObject());
  ASSERT_NE(canvas, nullptr);
  // The ad screen's canvas has the HUD's reference size, so a banner is as many pixels high.
  for (float width : {AdManager::kBannerWidthPhone, AdManager::kBannerWidthTablet}) {
    const float bannerTop = Engine::Ads::HouseAdScreen::BannerSize(width).y * canvas->scaleFactor();
    EXPECT_GE(Engine::UI::Canvas::ScreenRectOf(inventory->scrollview).min.y, bannerTop)
        << "the bar lies under a banner " << width << " wide";
  }
}

// ---- the head rooms --------------------------------------------------------------------------

// A fresh game has no tutorial step left to pass, so lucky blocks take their share of the head
// rooms' places from the first fill on.
TEST_F(NewPlayerTest, AFreshGamesHeadRoomsShowLuckyBlocks) {
  int lucky = 0, shown = 0;
  for (int second = 0; second < 60 && lucky == 0; ++second) {
    for (MOX_MiniHeadRoom* room : Engine::FindObjectsOfType<MOX_MiniHeadRoom>())
      for (MOX_Brainrot* unit : room->listBrainrot) {
        ++shown;
        if (unit->IsLucky) ++lucky;
      }
    if (lucky == 0) RunFor(1.0);
  }
  EXPECT_GT(shown, 0);
  EXPECT_GT(lucky, 0) << "no lucky block in a minute of head rooms";
}

}  // namespace
