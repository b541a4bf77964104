/*
 * Builds three kinds of offer zone from the level's data, one zone per call. Each builder makes a
 * root node with a trigger volume, dresses it, adds the zone's component, then hangs signs,
 * captions and marker points under the root and stores them in the component's fields. Child
 * positions are relative to the root, so heights are counted from a computed local floor level.
 * The finished component is appended to the matching list of the map controller, which therefore
 * keeps the order of the calls.
 */
#include "Scenes/OfferZonesBuilder.h"

#include <fmt/format.h>

#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/SpriteRenderer.h"
#include "Engine/UI/WorldText.h"
#include "Event/InGame/MOX_LuckyBlockZone.h"
#include "Event/InGame/MOX_RandomBrainrotZone.h"
#include "Event/InGame/MOX_TeleportZone.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_UnlockMiniZone.h"
#include "Input/MOX_Interactive.h"
#include "Scenes/Level.h"
#include "Scenes/Looks/LevelLook.h"
#include "Scenes/Looks/Parts.h"
#include "Scenes/SceneParts.h"

namespace SceneBuild {
namespace {

// Makes a new material on each call, so recolouring one surface leaves the others alone. The
// fourth component of the colour goes in with the rest, as with the 0.8 of the entrance strip.
std::shared_ptr<Engine::UI::Material> FlatLook(const glm::vec4& color) {
  auto m = std::make_shared<Engine::UI::Material>("Unlit");
  m->SetColor("_Color", color);
  return m;
}

}  // namespace

// Needs `k` to be a valid index of both `entrances` and `locks`; only the teleport is optional.
// Each call adds one barrier to `enterHeads` and one lock to `unlockMiniZones`, so the two lists
// stay parallel, and an index equals `k` only when the calls run 0, 1, 2 and so on.
void BuildMiniZoneLock(const Level& L, int k, Transform* wt, MOX_MapController* map) {
  const BoxDesc& e = L.entrances[k];
  GameObject* entrance = Solid({fmt::format("HeadEntrance{}", k), e.center, e.size}, wt);
  map->enterHeads.push_back(entrance);
  Looks::DressPiece(entrance, Looks::Piece::Entrance, e.size);

  // The entrance surface: a strip on the floor under the barrier, red while closed, green open.
  GameObject* floor = Node(fmt::format("EnterZone{}", k), wt, {e.center.x, 0.f, e.center.z});
  auto* strip = floor->AddComponent<Engine::MeshRenderer>();
  strip->shape = Engine::MeshRenderer::Shape::Box;
  // As wide as the barrier but always 1.6 deep. At 0.05 thick and centred 0.03 up, it spans 0.005
  // to 0.055 above its node, clear of a floor at height 0.
  strip->size = {e.size.x, 0.05f, 1.6f};
  strip->offset = {0.f, 0.03f, 0.f};

  const BoxDesc& b = L.locks[k];
  GameObject* lockGo = TriggerBox(fmt::format("MiniZoneLock{}", k), b, wt);
  Looks::DressPiece(lockGo, Looks::Piece::MiniZoneLock, b.size);
  auto* lock = lockGo->AddComponent<MOX_UnlockMiniZone>();
  Transform* t = lockGo->transform();
  // The bottom of the box seen from its centre: a box 3 high gives -1.5, which puts the padlock at
  // -1.3.
  const float floorY = -b.size.y * 0.5f;
  lock->objRotate = Node("Padlock", t, {0.f, floorY + 0.2f, 0.4f});
  Looks::DressPiece(lock->objRotate, Looks::Piece::SlotLock, glm::vec3(1.f));
  // The signs stand this far left and right of the middle. A box 4 wide gives 1.2; from about 5.3
  // upwards the cap of 1.6 holds. At 0.3 of the width they stay inside the box, whose edge is at
  // 0.5.
  const float side = std::min(1.6f, b.size.x * 0.3f);
  lock->unlockInteractive = Sign("UnlockMoney", t, {-side, floorY + 1.4f, -0.3f}, L.signLayer, L.signCaptions);
  lock->unlockAdInteractive = Sign("UnlockAd", t, {side, floorY + 1.4f, -0.3f}, L.signLayer, L.signCaptions);
  // The two captions are children of their signs, so they move with them and need no placing of
  // their own.
  lock->moneyRequireText = CaptionLabel("Price", lock->unlockInteractive->transform(), {0.f, 0.55f, 0.f}, L.zoneCaptions);
  lock->adRequireText = CaptionLabel("AdCount", lock->unlockAdInteractive->transform(), {0.f, 0.55f, 0.f}, L.zoneCaptions);
  lock->lockEnterObject = entrance;
  lock->enterZoneMesh = strip;
  // The order matters: index 0 is the open green, index 1 the closed red, and the strip starts
  // with the red one.
  lock->enterZoneMats = {FlatLook(Looks::Rgb(70, 220, 110, 0.8f)), FlatLook(Looks::Rgb(230, 60, 60, 0.8f))};
  strip->SetSharedMaterial(lock->enterZoneMats[1]);

  // The list may be shorter than the number of heads, or hold an entry that is not present. In
  // both cases the lock is still built and its `teleportZone` is left as the component set it.
  if (static_cast<size_t>(k) < L.headTeleports.size() && L.headTeleports[k].present) {
    const Level::HeadTeleport& d = L.headTeleports[k];
    const std::string name = d.box.name.empty() ? fmt::format("HeadTeleport{}", k) : d.box.name;
    GameObject* g = TriggerBox(name, d.box, wt);
    Looks::DressPiece(g, Looks::Piece::Teleport, d.box.size);
    auto* tele = g->AddComponent<MOX_TeleportZone>();
    tele->idZoneGetBrainrot = -1;  // only a player who carries nothing
    tele->isChangeRotate = true;
    tele->rotatePlayerY = d.yaw;
    // The target hangs under the world and not under the trigger, so `d.to` is read in the same
    // space as the boxes, and switching the trigger off leaves the target alone.
    tele->posTeleTo = Node(name + "Target", wt, d.to)->transform();
    lock->teleportZone = tele;
    g->SetActive(false);  // shown once the head is open
  }
  map->unlockMiniZones.push_back(lock);
}

// Needs `i` to be a valid index of `luckyBlocks`. The spin point, the block, the sign and the
// board of weights all hang under the trigger's node, so moving the stand moves them together.
void BuildLuckyBlockStand(const Level& L, int i, Transform* wt, MOX_MapController* map) {
  const BoxDesc& b = L.luckyBlocks[i];
  GameObject* g = TriggerBox(fmt::format("LuckyBlockStand{}", i), b, wt);
  Looks::DressPiece(g, Looks::Piece::LuckyStand, b.size);
  auto* stand = g->AddComponent<MOX_LuckyBlockZone>();
  Transform* t = g->transform();
  const float floorY = -b.size.y * 0.5f;
  stand->PosBrainrot = Node("SpinPoint", t, {0.f, floorY + 0.1f, 0.f})->transform();
  // The block on the stand, put away while it rolls.
  Engine::MeshRenderer* block =
      Looks::Part("LuckyBox", t, Looks::Desc(Looks::Shape::Box, glm::vec3(1.2f), {0.f, floorY + 0.7f, 0.f}, Looks::Rgb(255, 196, 40)));
  // Slightly deeper than the block (1.25 against 1.2), so it shows 0.025 proud on the front and
  // back faces. It is a child of the block and goes away with it, which is why only the block
  // enters `objectOnOffSpin`.
  Looks::Part("Mark", block->transform(),
              Looks::Desc(Looks::Shape::Box, {0.3f, 0.5f, 1.25f}, {0.f, 0.05f, 0.f}, Looks::Rgb(255, 255, 255)));
  stand->objectOnOffSpin.push_back(block->gameObject());
  stand->adInteractive = Sign("OpenStand", t, {0.f, floorY + 1.5f, -b.size.z * 0.5f}, L.signLayer, L.signCaptions);
  stand->adInteractText = CaptionLabel("AdCount", stand->adInteractive->transform(), {0.f, 0.55f, 0.f}, L.zoneCaptions);
  stand->adIcon = Node("AdIcon", stand->adInteractive->transform(), {0.45f, 0.f, 0.f});
  Looks::Part("Badge", stand->adIcon->transform(),
              Looks::Desc(Looks::Shape::Box, {0.3f, 0.2f, 0.05f}, glm::vec3(0.f), Looks::Rgb(60, 140, 255)));
  // The seven weights, rarest on top, above the spin.
  GameObject* board = Node("Weights", t, {0.f, floorY + 3.2f, 0.f});
  Transform* face = MakeCaption(board, L.zoneCaptions);
  // Row 0 is the lowest and each rank sits 0.3 higher; with letters 0.24 high that leaves a gap of
  // 0.06. The row number is also the index in `ratioText`, so the order of ranks must match.
  for (int r = 0; r < MOX_LuckyBlockZone::kRanks; ++r) {
    Engine::UI::WorldText* w = FaceLabel(fmt::format("Weight{}", r), face, {0.f, 0.3f * static_cast<float>(r), 0.f});
    w->SetWorldHeight(0.24f);
    stand->ratioText[r] = w;
  }
  map->luckyBlockZones.push_back(stand);
}

// Needs `i` to be a valid index of `spawnCircles`. The volume is a sphere around the circle's
// centre, not a box as in the other two zones.
void BuildSpawnCircle(const Level& L, int i, Transform* wt, MOX_MapController* map) {
  const CircleDesc& c = L.spawnCircles[i];
  GameObject* g = Node(fmt::format("SpawnCircle{}", i), wt, c.center);
  auto* volume = g->AddComponent<Engine::SphereCollider>();
  volume->SetRadius(c.radius);
  volume->SetIsTrigger(true);
  Looks::DressCircle(g, Looks::Piece::SpawnCircle, c.radius, c.center.y);
  auto* circle = g->AddComponent<MOX_RandomBrainrotZone>();
  Transform* t = g->transform();
  // The level's floor is taken to be at height 0 of the world node, so a centre at height 1 gives
  // -1. The radius plays no part in it.
  const float floorY = -c.center.y;
  circle->posSpawnBrainrot = Node("BrainrotPoint", t, {0.f, floorY, 0.f})->transform();
  circle->posEffect = Node("EffectPoint", t, {0.f, floorY, 0.f})->transform();
  // The offer stands large: its captions float above it.
  circle->nameBrainrot = CaptionLabel("Name", t, {0.f, floorY + 6.4f, 0.f}, L.zoneCaptions, 30);
  circle->productivityText = CaptionLabel("Productivity", t, {0.f, floorY + 5.9f, 0.f}, L.zoneCaptions, 26);
  circle->timeReduceText = CaptionLabel("Countdown", t, {0.f, floorY + 5.4f, 0.f}, L.zoneCaptions, 26);
  // Stands on the rim, on the -z side, so a wider circle pushes the sign further out.
  circle->interactive = Sign("GetGift", t, {0.f, floorY + 1.3f, -c.radius}, L.signLayer, L.signCaptions);
  circle->interactiveText = CaptionLabel("AdCount", circle->interactive->transform(), {0.f, 0.55f, 0.f}, L.zoneCaptions);
  map->randomBrainrotZones.push_back(circle);
}

}  // namespace SceneBuild
