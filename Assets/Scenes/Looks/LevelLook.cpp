/*
 * Gives level objects their visible shape by adding mesh renderers, without touching colliders.
 * LookOfPiece is the single table of shape, colour and pad flag. DressPiece reads it and draws a
 * padlock, a full box or a thin slab, while DressCircle takes just the colour from it. Bases,
 * rooms and the backdrop head choose their own sizes and colours. Sizes are full extents in
 * metres, in the local space of the object being dressed.
 */
#include "Scenes/Looks/LevelLook.h"

#include <algorithm>

#include "Engine/Core/Object.h"
#include "Scenes/Looks/Parts.h"

namespace Looks {
namespace {

using Engine::GameObject;
constexpr float kPadThickness = 0.04f;
constexpr float kPadLift = 0.02f;  // above the floor, clear of the ground's top face

}  // namespace

// Piece::Count falls through to a default PieceLook, a white box that is not a pad. A new Piece
// needs a case here, or it gets that same look.
PieceLook LookOfPiece(Piece p) {
  switch (p) {
    case Piece::Ground: return {Shape::Box, Rgb(110, 190, 90), false};
    case Piece::Wall: return {Shape::Box, Rgb(150, 140, 130), false};
    case Piece::BaseWall: return {Shape::Box, Rgb(235, 230, 220), false};
    case Piece::RoomWall: return {Shape::Box, Rgb(232, 178, 150), false};
    case Piece::Entrance: return {Shape::Box, Rgb(230, 60, 60, 0.45f), false};
    case Piece::Road: return {Shape::Box, Rgb(120, 120, 128), false};
    case Piece::Slot: return {Shape::Box, Rgb(250, 250, 250, 0.6f), true};
    case Piece::CoinPad: return {Shape::Cylinder, Rgb(255, 205, 40, 0.75f), true};
    case Piece::CollectAll: return {Shape::Box, Rgb(255, 185, 20, 0.7f), true};
    case Piece::MiniZoneLock: return {Shape::Box, Rgb(250, 220, 60, 0.6f), true};
    case Piece::SafeLine: return {Shape::Box, Rgb(255, 255, 255, 0.9f), true};
    case Piece::Teleport: return {Shape::Cylinder, Rgb(60, 220, 240, 0.6f), true};
    case Piece::GearShop: return {Shape::Box, Rgb(160, 80, 230, 0.6f), true};
    case Piece::Sell: return {Shape::Box, Rgb(235, 50, 50, 0.6f), true};
    case Piece::Speed: return {Shape::Box, Rgb(50, 120, 250, 0.6f), true};
    case Piece::LuckyStand: return {Shape::Box, Rgb(255, 140, 30, 0.6f), true};
    case Piece::SpawnCircle: return {Shape::Cylinder, Rgb(245, 245, 255, 0.5f), true};
    case Piece::CoilGift: return {Shape::Cylinder, Rgb(250, 110, 200, 0.6f), true};
    case Piece::SlotLock: return {Shape::Box, Rgb(200, 50, 50), false};
    case Piece::Count: break;
  }
  return {};
}

Engine::MeshRenderer* DressPiece(GameObject* g, Piece piece, const glm::vec3& size, const glm::vec3& center) {
  if (!g) return nullptr;
  const PieceLook look = LookOfPiece(piece);
  // The padlock has a fixed size, so the size argument is ignored and just the centre counts. The
  // body spans 0.2 to 0.9 m above the centre. The shackle is a flat cylinder tipped 90 degrees to
  // stand upright, reaching from 0.75 to 1.25, so its lower part sinks into the body.
  if (piece == Piece::SlotLock) {
    // A padlock standing on the slot: body and shackle.
    Engine::MeshRenderer* body = Skin(g, Shape::Box, {0.8f, 0.7f, 0.3f}, look.color, center + glm::vec3(0.f, 0.55f, 0.f));
    Part("Shackle", g->transform(),
         Desc(Shape::Cylinder, {0.5f, 0.08f, 0.5f}, center + glm::vec3(0.f, 1.0f, 0.f), Rgb(200, 200, 210), {90.f, 0.f, 0.f}));
    return body;
  }
  if (!look.pad) {
    Engine::MeshRenderer* r = Skin(g, look.shape, size, look.color, center);
    r->castShadow = false;
    return r;
  }
  // The slab lies at the bottom of the volume, not at its centre. For a volume 2 m high centred at
  // y = 1 the floor is 0, the slab's centre is 0.04, and it spans 0.02 to 0.06.
  const float floor = center.y - size.y * 0.5f;
  const glm::vec3 slab{size.x, kPadThickness, size.z};
  return Skin(g, look.shape, slab, look.color, {center.x, floor + kPadLift + kPadThickness * 0.5f, center.z});
}

Engine::MeshRenderer* DressCircle(GameObject* g, Piece piece, float radius, float floorBelow) {
  if (!g) return nullptr;
  const PieceLook look = LookOfPiece(piece);
  // A negative radius counts as zero. The shape is a cylinder whatever the table says for the
  // piece; with floorBelow = 1 the disc's centre sits at local y = -0.96.
  const float d = 2.f * std::max(radius, 0.f);
  return Skin(g, Shape::Cylinder, {d, kPadThickness, d}, look.color, {0.f, -floorBelow + kPadLift + kPadThickness * 0.5f, 0.f});
}

glm::vec4 OwnerColor(int index, bool isPlayer) {
  if (isPlayer) return Rgb(90, 170, 255);
  static constexpr glm::vec4 kOwners[] = {Rgb(255, 150, 120), Rgb(190, 150, 255), Rgb(255, 215, 110), Rgb(140, 220, 160),
                                          Rgb(255, 150, 210), Rgb(150, 220, 230)};
  const int n = static_cast<int>(sizeof(kOwners) / sizeof(kOwners[0]));
  // The double modulo keeps the index in range for negative values too: with 6 colours, 7 gives 1
  // and -1 gives 5.
  return kOwners[((index % n) + n) % n];
}

Engine::MeshRenderer* DressBase(GameObject* base, const glm::vec3& size, int index, bool isPlayer) {
  if (!base) return nullptr;
  const glm::vec4 c = OwnerColor(index, isPlayer);
  // The floor spans y = 0 to 0.04. The rim's top is at 0.025, so the floor covers it and just the
  // 0.3 m that sticks out on each side shows.
  Engine::MeshRenderer* floor = Skin(base, Shape::Box, {size.x, 0.04f, size.z}, c, {0.f, kPadLift, 0.f});
  // A lighter border so neighbouring bases read apart.
  Part("Rim", base->transform(),
       Desc(Shape::Box, {size.x + 0.6f, 0.03f, size.z + 0.6f}, {0.f, kPadLift * 0.5f, 0.f}, glm::mix(c, glm::vec4(1.f), 0.6f)));
  return floor;
}

Engine::MeshRenderer* DressRoom(GameObject* room, const glm::vec3& size) {
  if (!room) return nullptr;
  return Skin(room, Shape::Box, {size.x, 0.04f, size.z}, Rgb(250, 200, 185), {0.f, kPadLift, 0.f});
}

GameObject* BuildHeadBackdrop(Engine::Transform* world, const glm::vec3& gc, const glm::vec3& gs) {
  // The head scales with the ground's width. For a ground 100 m wide, w is 60, and the centre lies
  // 33 m beyond the far edge at y = 5.4. The face is 27 m deep, so its front stays 19.5 m behind
  // that edge.
  const float farZ = gc.z + gs.z * 0.5f;
  // Far enough back that its eyes look over the rooms from the player's view.
  const float w = gs.x * 0.6f;
  GameObject* head = GameObject::Create("HeadBackdrop", world);
  head->transform()->SetLocalPosition({gc.x, w * 0.09f, farZ + w * 0.55f});
  Engine::Transform* t = head->transform();
  const glm::vec4 skin = Rgb(240, 190, 160), hair = Rgb(90, 60, 40);
  auto part = [t](const char* name, Shape s, glm::vec3 size, glm::vec3 pos, glm::vec4 color) {
    return Part(name, t, Desc(s, size, pos, color));
  };
  // A face that fills the sky beyond the far wall, looking back over the map (toward -Z).
  const float r = w * 0.5f;
  part("Face", Shape::Sphere, {w, w * 1.15f, w * 0.45f}, {0.f, r * 0.15f, 0.f}, skin);
  part("Hair", Shape::Sphere, {w * 1.04f, w * 0.7f, w * 0.4f}, {0.f, r * 0.95f, w * 0.06f}, hair);
  // One pass per side mirrors the features through the sign of s. Depths are layered toward -Z so
  // nothing is swallowed: the eye's front is at -0.23w and the pupil's at -0.245w.
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    part(side < 0 ? "EarL" : "EarR", Shape::Sphere, {w * 0.1f, w * 0.22f, w * 0.08f}, {s * r * 0.98f, r * 0.2f, 0.f}, skin);
    part(side < 0 ? "EyeL" : "EyeR", Shape::Sphere, {w * 0.15f, w * 0.11f, w * 0.06f}, {s * r * 0.36f, r * 0.45f, -w * 0.2f},
         Rgb(255, 255, 255));
    part(side < 0 ? "PupilL" : "PupilR", Shape::Sphere, {w * 0.065f, w * 0.065f, w * 0.04f},
         {s * r * 0.36f, r * 0.43f, -w * 0.225f}, Rgb(30, 30, 40));
    part(side < 0 ? "BrowL" : "BrowR", Shape::Box, {w * 0.14f, w * 0.02f, w * 0.03f}, {s * r * 0.36f, r * 0.62f, -w * 0.2f},
         hair);
  }
  part("Nose", Shape::Sphere, {w * 0.08f, w * 0.11f, w * 0.1f}, {0.f, r * 0.22f, -w * 0.22f}, Rgb(230, 165, 135));
  part("Mouth", Shape::Sphere, {w * 0.22f, w * 0.04f, w * 0.05f}, {0.f, r * 0.02f, -w * 0.21f}, Rgb(170, 60, 70));
  return head;
}

}  // namespace Looks
