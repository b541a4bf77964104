#pragma once
// Looks::LevelLook — what the level's pieces look like: green ground, stone walls, base floors in
// their owner's colour, slot pads and padlocks, coin pads, head-room floors and walls in skin
// tones, translucent coloured pads for the zones (collect gold, sell red, speed blue, shop purple,
// teleports cyan, lucky-block stands orange, spawn circles white, the coil gift pink), the grey
// road, the white safe line, and the giant head the rooms sit in.
//
// Dressing adds MeshRenderers only (to the piece's own object, or to new children of it without
// any collider), so physics, navigation and everything game logic reads stay as they were.
#include <cstdint>

#include <glm/glm.hpp>

#include "Engine/Render/MeshRenderer.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Looks {

enum class Piece : int32_t {
  Ground, Wall, BaseWall, RoomWall, Entrance, Road,  // solids: the whole box is drawn
  Slot, CoinPad, CollectAll, MiniZoneLock, SafeLine, Teleport, GearShop, Sell, Speed, LuckyStand,
  SpawnCircle, CoilGift,                             // pads: a thin slab on the floor under the volume
  SlotLock,                                          // a padlock
  Count
};

struct PieceLook {
  Engine::MeshRenderer::Shape shape = Engine::MeshRenderer::Shape::Box;
  glm::vec4 color{1.f};
  bool pad = false;  // drawn as a slab on the floor of its volume
};
PieceLook LookOfPiece(Piece piece);

/// Dresses `g` as `piece` whose volume is a box of `size` (m) centred at `center` in g's local
/// space (a wall's solid, a zone's trigger). Returns the main renderer.
Engine::MeshRenderer* DressPiece(Engine::GameObject* g, Piece piece, const glm::vec3& size,
                                 const glm::vec3& center = glm::vec3(0.f));
/// Dresses a round zone of `radius` (m) around g whose floor lies `floorBelow` m under g's origin.
Engine::MeshRenderer* DressCircle(Engine::GameObject* g, Piece piece, float radius, float floorBelow);
/// The colour of base `index`; the player's base has its own.
glm::vec4 OwnerColor(int index, bool isPlayer);
/// A base's floor of `size` on the base object (the base's walls come through DressPiece).
Engine::MeshRenderer* DressBase(Engine::GameObject* base, const glm::vec3& size, int index, bool isPlayer);
/// A head room's floor of `size` on the room object.
Engine::MeshRenderer* DressRoom(Engine::GameObject* room, const glm::vec3& size);
/// The giant head behind the far (+Z) edge of a ground box of `groundSize` centred at
/// `groundCenter`: face, eyes, nose, ears and hair, purely decorative, under `world`.
Engine::GameObject* BuildHeadBackdrop(Engine::Transform* world, const glm::vec3& groundCenter, const glm::vec3& groundSize);

}  // namespace Looks
