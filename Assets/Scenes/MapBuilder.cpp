/*
 * Builds the playable level from a Level description: objects, trigger zones, their links to the
 * game's managers, and the navigation mesh. BuildMap drives the work and calls BuildBase and
 * BuildRoom, which add their walls to one shared geometry list that is baked at the very end. The
 * order matters, because teleports read the bases and the shop point made earlier, and zones read
 * popups from a HUD that must already exist. UnitTemplate and SetUpPools work apart from the map
 * and fill the pool manager with prefabs.
 */
#include "Scenes/MapBuilder.h"

#include <fmt/format.h>

#include "Data/MOX_ListDataBrainrot.h"
#include "Engine/Core/Log.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Event/InGame/MOX_CollectAllCoinZone.h"
#include "Event/InGame/MOX_CollectCoinZone.h"
#include "Event/InGame/MOX_GearShopZone.h"
#include "Event/InGame/MOX_LineSafeZone.h"
#include "Event/InGame/MOX_LuckyBlockZone.h"
#include "Event/InGame/MOX_RandomBrainrotZone.h"
#include "Event/InGame/MOX_RandomCoilZone.h"
#include "Event/InGame/MOX_SellBrainrotZone.h"
#include "Event/InGame/MOX_TeleportZone.h"
#include "Event/InGame/MOX_UpSpeedZOne.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_DoorLock.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Input/MOX_Interactive.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/EnemyBuilder.h"
#include "Scenes/LeaderBoardBuilder.h"
#include "Scenes/Level.h"
#include "Scenes/GearShopBuilder.h"
#include "Scenes/Looks/BrainrotLook.h"
#include "Scenes/Looks/EffectLook.h"
#include "Scenes/Looks/LevelLook.h"
#include "Scenes/OfferZonesBuilder.h"
#include "Scenes/RoamersBuilder.h"
#include "Scenes/SceneParts.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Popup/MOX_SellBrainrotController.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"

namespace SceneBuild {
namespace {

MOX_BaseManager* BuildBase(const Level& L, int index, Transform* world, Engine::NavMeshGeometry& nav) {
  const glm::vec3 center = L.bases[index];
  GameObject* root = Node(fmt::format("Base{}", index), world, center);
  // The base must have its final position and yaw before the walls are added, because
  // TransformPoint below turns each wall's local centre into the world position that the
  // navigation geometry needs.
  root->transform()->SetLocalEulerAngles({0.f, L.baseYaw, 0.f});
  Transform* t = root->transform();
  auto* base = root->AddComponent<MOX_BaseManager>();
  // The player's base is recognised by its index alone; it takes the player's colour, and the
  // others take one from the palette.
  Looks::DressBase(root, L.baseSize, index, index == L.idFactoryPlayer);
  for (const BoxDesc& w : L.baseWalls) {
    Looks::DressPiece(Solid(w, t), Looks::Piece::BaseWall, w.size);
    AddObstacle(nav, t->TransformPoint(w.center), w.size);
  }
  base->posTeleToBase = Node("TeleportIn", t, L.teleportIn)->transform();
  base->baseRotatePlayer = {0.f, L.baseYaw, 0.f};
  base->factoryNameText = CaptionLabel("OwnerName", t, L.namePlate, L.baseCaptions, 40);
  GameObject* door = TriggerBox("Door", L.door, t);
  door->AddComponent<MOX_DoorLock>()->factory = base;
  for (size_t i = 0; i < L.slots.size(); ++i) {
    GameObject* s = Node(fmt::format("Slot{}", i), t, L.slots[i].pos);
    // The trigger is raised by half its height, so it spans 0 to 2 m above the slot's origin. The
    // visible pad is 2.6 m wide inside a 3 m trigger, so a character sets the slot off slightly
    // before standing on the pad.
    AddBox(s, {3.f, 2.f, 3.f}, true)->SetCenter({0.f, 1.f, 0.f});
    Looks::DressPiece(s, Looks::Piece::Slot, {2.6f, 2.f, 2.6f}, {0.f, 1.f, 0.f});
    auto* slot = s->AddComponent<MOX_BasePutBrainrot>();
    Transform* st = s->transform();
    slot->posSpawnBrainrot = Node("Spawn", st)->transform();
    slot->modelLock = Node("Lock", st);
    // The size passed here has no effect, since a padlock is drawn at a fixed size. The ad icon,
    // the rotating node and the unlock sign hang under the same lock object and so move with it.
    Looks::DressPiece(slot->modelLock, Looks::Piece::SlotLock, glm::vec3(1.f));
    slot->iconAd = Node("AdIcon", slot->modelLock->transform(), {0.f, 2.f, 0.f});
    slot->RotateObj = Node("Rotate", slot->modelLock->transform(), {0.f, 1.f, 0.f});
    slot->unlockInteractive = Sign("Unlock", slot->modelLock->transform(), {0.f, 1.5f, 0.f}, L.signLayer, L.signCaptions);
    // The coin zone is a child of the base, not of the slot, because its position is given in base
    // space. Slot and zone point at each other, so both links must be kept when either is
    // replaced.
    GameObject* coin = Node(fmt::format("CoinZone{}", i), t, L.slots[i].coin);
    AddBox(coin, {1.6f, 2.f, 1.6f}, true)->SetCenter({0.f, 1.f, 0.f});
    Looks::DressPiece(coin, Looks::Piece::CoinPad, {1.4f, 2.f, 1.4f}, {0.f, 1.f, 0.f});
    auto* coinZone = coin->AddComponent<MOX_CollectCoinZone>();
    coinZone->basePutBrainrot = slot;
    coinZone->profitText = CaptionLabel("Profit", coin->transform(), {0.f, 1.5f, 0.f}, L.zoneCaptions);
    slot->collectCoinZone = coinZone;
    // The index must equal the slot's position in listBasePutBrainrotLock. It does so because each
    // pass pushes exactly one slot and the list starts empty on a new base.
    slot->idxInBaseManager = static_cast<int32_t>(i);
    slot->baseManager = base;
    base->listBasePutBrainrotLock.push_back(slot);
  }
  GameObject* all = TriggerBox("CollectAll", L.collectAll, t);
  Looks::DressPiece(all, Looks::Piece::CollectAll, L.collectAll.size);
  auto* allZone = all->AddComponent<MOX_CollectAllCoinZone>();
  allZone->text = CaptionLabel("Sign", all->transform(), {0.f, 1.5f, 0.f}, L.zoneCaptions);
  // Registered for each base alike, the player's included; no choice between bot and player is
  // made here.
  base->objectsTurnOffIsBot.push_back(all);
  return base;
}

MOX_MiniHeadRoom* BuildRoom(const Level& L, int index, Transform* world, Engine::NavMeshGeometry& nav) {
  GameObject* root = Node(fmt::format("Room{}", index), world, L.rooms[index]);
  Transform* t = root->transform();
  Looks::DressRoom(root, L.roomSize);
  // Walls are placed in room space, but the navigation geometry takes their centres in world
  // space, hence the TransformPoint call.
  for (const BoxDesc& w : L.roomWalls) {
    Looks::DressPiece(Solid(w, t), Looks::Piece::RoomWall, w.size);
    AddObstacle(nav, t->TransformPoint(w.center), w.size);
  }
  auto* room = root->AddComponent<MOX_MiniHeadRoom>();
  for (size_t p = 0; p < L.places.size(); ++p)
    room->posSpawnBrainrot.push_back(Node(fmt::format("Place{}", p), t, L.places[p])->transform());
  // Each room's boss gets the same post from the level, and is built under that room's transform.
  EnemyBuilder::BossDesc boss;
  boss.post = L.bossPost;
  room->bossRoom = EnemyBuilder::BuildRoomBoss(t, boss);
  return room;
}

}  // namespace

Engine::Prefab UnitTemplate(const Level& L) {
  // The captures are copies of three level values, so the prefab keeps no reference to L and can
  // be used after the Level object is gone.
  return {"Brainrot", [signLayer = L.signLayer, lines = L.unitCaptions, words = L.signCaptions](Transform* parent) {
            // Nothing in this function switches the root on, so activation is left to whoever
            // takes the unit.
            GameObject* root = GameObject::CreateInactive("Brainrot", parent);
            Transform* t = root->transform();
            auto* volume = root->AddComponent<Engine::SphereCollider>();
            volume->SetRadius(1.4f);
            volume->SetIsTrigger(true);
            auto* unit = root->AddComponent<MOX_Brainrot>();
            unit->posSpawnModel = Node("Model", t)->transform();
            unit->posEffect = Node("Effect", t)->transform();
            GameObject* info = Node("Info", t, {0.f, 2.2f, 0.f});
            unit->infoGroup = info;
            // The lines turn and hide as one caption, stacked from the bottom a little more than
            // a line apart.
            Transform* it = MakeCaption(info, lines);
            auto line = [it](const char* name, int row) {
              Engine::UI::WorldText* l = FaceLabel(name, it, {0.f, -0.3f + 0.34f * static_cast<float>(row), 0.f});
              l->SetWorldHeight(0.25f);
              return l;
            };
            unit->timeText = line("Time", 5);
            unit->variantText = line("Variant", 4);
            unit->nameText = line("Name", 3);
            unit->rankText = line("Rank", 2);
            unit->productivityText = line("Productivity", 1);
            unit->levelText = line("Level", 0);
            GameObject* mini = Node("InteractMiniZone", t, {0.f, 1.f, -0.8f});
            unit->interactMiniZoneGroup = mini;
            unit->pickMiniInteract = Sign("PickMini", mini->transform(), {0.f, 0.f, 0.f}, signLayer, words);
            GameObject* inBase = Node("InteractInBase", t, {0.f, 1.f, -0.8f});
            unit->interactInBaseGroup = inBase;
            Transform* bt = inBase->transform();
            // The signs shown together stand one above the other, clear of each other, so that from
            // whatever side the player looks the one in front never covers the other.
            unit->pickInteractive = Sign("Pick", bt, {0.f, 0.f, 0.f}, signLayer, words);
            unit->upgradeInteractive = Sign("Upgrade", bt, {0.f, kSignStep, 0.f}, signLayer, words);
            unit->upgradePriceText = CaptionLabel("Price", unit->upgradeInteractive->transform(), {0.f, 0.3f, 0.f}, words);
            unit->upgradeAdObj = Node("AdIcon", unit->upgradeInteractive->transform(), {0.f, -0.3f, 0.f});
            // Steal takes the same spot as Pick, and OpenLuckyBlock the same spot as Upgrade. Two
            // signs on one spot would cover each other, so a pair that can show together must be
            // split between the lower and upper places.
            unit->stealInteractive = Sign("Steal", bt, {0.f, 0.f, 0.f}, signLayer, words);
            unit->stealAdText = CaptionLabel("StealAds", unit->stealInteractive->transform(), {0.f, 0.3f, 0.f}, words);
            unit->stealFreeText = Node("StealFree", unit->stealInteractive->transform(), {0.f, 0.3f, 0.f});
            unit->openLuckyBlockInteractive = Sign("OpenLuckyBlock", bt, {0.f, kSignStep, 0.f}, signLayer, words);
            unit->iconTutPickRoom = Node("TutPickRoom", t, {0.f, 3.f, 0.f});
            unit->iconTutPickRoom->SetActive(false);
            unit->iconTutUpgrade = Node("TutUpgrade", t, {0.f, 3.f, 0.f});
            unit->iconTutUpgrade->SetActive(false);
            return root;
          }};
}

void SetUpPools(MOX_PoolManager* pool, const MOX_ListDataBrainrot& brainrots, const Level& L) {
  pool->brainrotTemplate = UnitTemplate(L);
  // Models are pushed for each id from 0 to the highest, so an id is directly the index into
  // modelBrainrots. Gaps in the catalogue still get an entry, which keeps later ids in place: ids
  // 0 and 3 give four entries. The lists are appended to, so a second call on the same pool would
  // double them.
  int32_t maxId = -1;
  for (const auto& r : brainrots.listBrainrot)
    if (r) maxId = std::max(maxId, r->idBrainrot);
  for (int32_t id = 0; id <= maxId; ++id) pool->modelBrainrots.push_back(Looks::ModelPrefab(brainrots, id));
  // The loop number goes into both the prefab's name and its variant argument, so the position in
  // the list selects the variant.
  for (int i = 0; i < 6; ++i) pool->effects.push_back(Looks::EffectPrefab(fmt::format("EffectVariant_{}", i), Looks::Effect::VariantSparkle, i));
  for (int i = 0; i < 6; ++i) pool->effectsLuckyBlock.push_back(Looks::EffectPrefab(fmt::format("EffectLuckyBlock_{}", i), Looks::Effect::LuckyBlock, i));
  pool->effectCollect = Looks::EffectPrefab("EffectCollect", Looks::Effect::Collect);
  pool->effectLevelUp = Looks::EffectPrefab("EffectLevelUp", Looks::Effect::LevelUp);
  pool->effectSlap = Looks::EffectPrefab("EffectSlap", Looks::Effect::Slap);
}

void BuildMap(const Level& L, MOX_MapController* map, MOX_PlayerProcessing* player, MOX_PoolManager* pool) {
  // Gathers walkable and blocking boxes while the level is built; nothing is computed from it
  // until the Build call at the end.
  Engine::NavMeshGeometry nav;
  GameObject* world = GameObject::Create("World");
  Transform* wt = world->transform();
  Looks::DressPiece(Solid(L.ground, wt), Looks::Piece::Ground, L.ground.size);
  Looks::BuildHeadBackdrop(wt, L.ground.center, L.ground.size);
  AddWalkable(nav, L.ground.center, L.ground.size);
  for (const BoxDesc& w : L.walls) {
    Looks::DressPiece(Solid(w, wt), Looks::Piece::Wall, w.size);
    AddObstacle(nav, w.center, w.size);
  }

  // Bases come early because later steps depend on them: the base bots are built through the map,
  // and the playerBase teleport looks up its target in listBases. List order follows L.bases, so
  // idFactoryPlayer is valid as an index into both.
  for (size_t i = 0; i < L.bases.size(); ++i) map->listBases.push_back(BuildBase(L, static_cast<int>(i), wt, nav));
  map->idFactoryPlayer = L.idFactoryPlayer;
  for (const std::string& n : L.botNames) map->nameBot.Data.push_back({n});
  map->listArea = L.areas;
  GameObject* road = Node(L.road.name.empty() ? "Road" : L.road.name, wt, L.road.center);
  // The size is applied here once. Passing it to DressPiece as well would multiply it: a road 4 by
  // 50 m would be drawn 16 by 2500 m.
  EnemyBuilder::ShapeSurface(road, L.road.size);
  Looks::DressPiece(road, Looks::Piece::Road, glm::vec3(1.f));  // the road's scale is its size
  map->renderRoad = road;
  // One bot per base but the player's.
  if (!L.bases.empty()) EnemyBuilder::BuildBaseBots(map, pool, static_cast<int>(L.bases.size()) - 1);
  BuildRoamers(L, wt, road);

  for (size_t i = 0; i < L.rooms.size(); ++i) map->headRooms.push_back(BuildRoom(L, static_cast<int>(i), wt, nav));
  for (size_t k = 0; k < L.entrances.size(); ++k) BuildMiniZoneLock(L, static_cast<int>(k), wt, map);

  for (size_t i = 0; i < L.safeLines.size(); ++i) {
    const SafeLineDesc& s = L.safeLines[i];
    GameObject* line = TriggerBox(s.box.name.empty() ? fmt::format("SafeLine{}", i) : s.box.name, s.box, wt);
    Looks::DressPiece(line, Looks::Piece::SafeLine, s.box.size);
    auto* safe = line->AddComponent<MOX_LineSafeZone>();
    // The flag is taken from the level per line, so two lines facing opposite ways can each have
    // their own safe side.
    safe->safeIsPositive = s.safeIsPositive;
    safe->player = player;
  }

  // The shop point must exist before the teleport loop, which copies posTeleShop into each zone
  // that leads to the shop.
  GameObject* shopPoint = Node("ShopPoint", wt, L.shopPos);
  shopPoint->transform()->SetLocalEulerAngles({0.f, L.shopYaw, 0.f});
  map->posTeleShop = shopPoint->transform();
  for (size_t i = 0; i < L.teleports.size(); ++i) {
    const TeleportDesc& d = L.teleports[i];
    GameObject* g = TriggerBox(d.box.name.empty() ? fmt::format("Teleport{}", i) : d.box.name, d.box, wt);
    Looks::DressPiece(g, Looks::Piece::Teleport, d.box.size);
    auto* zone = g->AddComponent<MOX_TeleportZone>();
    zone->idZoneGetBrainrot = d.carrier;
    zone->isChangeRotate = d.changeRotate;
    zone->rotatePlayerY = d.yaw;
    // The destination word picks the target. For shop and playerBase the yaw from the level's shop
    // or base settings replaces d.yaw; for anything else d.yaw stays and a new target node is made
    // at d.toPos.
    if (d.to == "shop") {
      zone->posTeleTo = map->posTeleShop;
      zone->rotatePlayerY = L.shopYaw;
    } else if (d.to == "playerBase") {
      // The sign is tested before the cast, since a negative id would turn into a huge size_t.
      // With 5 bases, id 4 passes and id 5 does not; an id out of range leaves posTeleTo at its
      // default while the yaw is still set.
      const bool known = L.idFactoryPlayer >= 0 && static_cast<size_t>(L.idFactoryPlayer) < map->listBases.size();
      if (known) zone->posTeleTo = map->listBases[L.idFactoryPlayer]->posTeleToBase;
      zone->rotatePlayerY = L.baseYaw;
    } else {
      zone->posTeleTo = Node(g->name() + "Target", wt, d.toPos)->transform();
    }
  }

  auto* gear = TriggerBox(L.gearShop.name, L.gearShop, wt)->AddComponent<MOX_GearShopZone>();
  // The HUD has to be built before BuildMap runs: its popup pointers are copied into the zones
  // right here, so popups assigned later would not reach them.
  MOX_CanvasManager* hud = MOX_CanvasManager::Instance();  // its windows are built with the HUD
  gear->gearPopup = hud->gearShopPopup;
  Looks::DressPiece(gear->gameObject(), Looks::Piece::GearShop, L.gearShop.size);
  auto* sell = TriggerBox(L.sell.name, L.sell, wt)->AddComponent<MOX_SellBrainrotZone>();
  sell->sellPopup = hud->sellBrainrotPopup;
  Looks::DressPiece(sell->gameObject(), Looks::Piece::Sell, L.sell.size);
  auto* speed = TriggerBox(L.speed.name, L.speed, wt)->AddComponent<MOX_UpSpeedZOne>();
  speed->upSpeedPopup = hud->upSpeedPopup;
  Looks::DressPiece(speed->gameObject(), Looks::Piece::Speed, L.speed.size);

  for (size_t i = 0; i < L.luckyBlocks.size(); ++i) BuildLuckyBlockStand(L, static_cast<int>(i), wt, map);
  for (size_t i = 0; i < L.spawnCircles.size(); ++i) BuildSpawnCircle(L, static_cast<int>(i), wt, map);
  GameObject* coil = Node("CoilGift", wt, L.coilGift.center);
  auto* coilVolume = coil->AddComponent<Engine::SphereCollider>();
  coilVolume->SetRadius(L.coilGift.radius);
  // Passing the centre's height as floorBelow puts the disc just above world y = 0, wherever the
  // sphere hangs. With the centre at y = 1 and a radius of 1.5, the disc is 3 m across and centred
  // at world y = 0.04.
  Looks::DressCircle(coil, Looks::Piece::CoilGift, L.coilGift.radius, L.coilGift.center.y);
  coilVolume->SetIsTrigger(true);
  BuildCoilGift(coil, hud->gearShopPopup, L.signLayer, L.signCaptions, L.zoneCaptions);

  // The board also adds to the navigation geometry, so it has to come before the build below.
  if (L.leaderBoard.present) BuildLeaderBoard(L.leaderBoard, wt, nav);

  // Baking comes last because the mesh is made from what nav holds at this moment; an obstacle
  // added afterwards would be missing from it. A failure is just logged, and the objects built so
  // far stay in the scene.
  Engine::NavMeshBuildSettings settings;
  settings.cellSize = 0.5f;
  settings.cellHeight = 0.2f;
  if (!Engine::NavMesh::Build(nav, settings)) Engine::Log::Error("game scene: the level's navigation mesh could not be built");
}

}  // namespace SceneBuild
