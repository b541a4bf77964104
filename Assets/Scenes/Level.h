#pragma once
// The level layout (Assets/Data/level.json): the ground and walls, the layout every base and head
// room shares, where the bases, rooms, mini zones, safe lines, teleports, shop zones, lucky-block
// stands, spawn circles and the coil gift stand. Plain data; ReadLevel fills it.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Bot/MOX_DataBossWakeup.h"
#include "Engine/Storage/Json.h"

namespace SceneBuild {

struct BoxDesc {
  std::string name;
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};
};

struct CircleDesc {
  glm::vec3 center{0.f};
  float radius = 1.f;
};

struct SlotDesc {
  glm::vec3 pos{0.f};
  glm::vec3 coin{0.f};
};

struct TeleportDesc {
  BoxDesc box;
  std::string to;          // "playerBase", "shop", or empty with `toPos`
  glm::vec3 toPos{0.f};
  float yaw = 0.f;
  bool changeRotate = true;
  int32_t carrier = -1;
};

struct SafeLineDesc {
  BoxDesc box;
  bool safeIsPositive = true;
};

/// How one kind of world caption faces the camera, hides and scales with the camera's distance
/// (metres): shown only nearer than showWithin and farther than hideWithin (0 and 0: always
/// shown), at nearScale from nearAt inwards, at farScale from farAt outwards.
struct CaptionDesc {
  float showWithin = 0.f, hideWithin = 0.f;
  float nearAt = 1.f, farAt = 50.f;
  float nearScale = 1.1f, farScale = 0.9f;
};

/// The world leaderboard: where it stands, which way its face looks (degrees about up; 0 faces
/// +Z), the opponents' names it draws from, and how many rows it lists (the player's included).
struct LeaderBoardDesc {
  bool present = false;  // the level has a board
  glm::vec3 center{0.f};
  float yaw = 0.f;
  std::vector<std::string> names;
  int32_t topCount = 10;
  float showWithin = 45.f;  // its rows are drawn only nearer than this (0: always)
};

/// A sleeping boss of the level: where it lies asleep and the area it wanders when awake.
struct SleepingBossPlace {
  std::string name;
  glm::vec3 position{0.f};
  BoxDesc area;
};

/// The sleeping bosses: their shared tuning, the seconds the player stays in range before one
/// wakes, the lowest z they may stand at (the safe side lies below), and where each one lies.
struct SleepingBossesDesc {
  MOX_DataBossWakeup tuning;
  float wakeGrace = 1.f;
  float notBelowZ = 1.f;
  std::vector<SleepingBossPlace> bosses;
};

/// A coil wanderer of the road: where it starts and the kind of coil (0 to 8) it carries.
struct CoilWandererPlace {
  glm::vec3 position{0.f};
  int32_t coil = 0;
};

struct Level {
  BoxDesc ground{"Ground", {0.f, -0.5f, 0.f}, {100.f, 1.f, 100.f}};
  std::vector<BoxDesc> walls;
  int signLayer = 8;
  // The layout every base shares, in the base's local space.
  glm::vec3 baseSize{30.f, 0.2f, 24.f};
  std::vector<SlotDesc> slots;
  std::vector<BoxDesc> baseWalls;
  BoxDesc door{"Door", {0.f, 1.5f, 12.f}, {8.f, 3.f, 0.5f}};
  glm::vec3 teleportIn{0.f};
  float baseYaw = 0.f;
  BoxDesc collectAll{"CollectAll", {0.f, 1.f, 9.f}, {3.f, 2.f, 2.f}};
  glm::vec3 namePlate{0.f, 4.f, 12.f};
  std::vector<glm::vec3> bases;
  int32_t idFactoryPlayer = 3;
  std::vector<std::string> botNames;
  BoxDesc road{"Road", {0.f, 0.01f, 0.f}, {10.f, 0.02f, 2.f}};
  std::vector<std::string> areas;
  // The layout every head room shares, in the room's local space.
  glm::vec3 roomSize{12.f, 0.2f, 12.f};
  std::vector<glm::vec3> places;
  glm::vec3 bossPost{0.f};
  std::vector<BoxDesc> roomWalls;
  std::vector<glm::vec3> rooms;
  std::vector<BoxDesc> entrances;  // one per mini zone
  std::vector<BoxDesc> locks;      // one per mini zone
  // One per mini zone: the teleport pad into the head that opening its lock shows (box.size 0 and
  // no name: that head has none).
  struct HeadTeleport {
    bool present = false;
    BoxDesc box;
    glm::vec3 to{0.f};
    float yaw = 0.f;
  };
  std::vector<HeadTeleport> headTeleports;
  std::vector<SafeLineDesc> safeLines;
  glm::vec3 shopPos{0.f};
  float shopYaw = 0.f;
  std::vector<TeleportDesc> teleports;
  BoxDesc gearShop{"GearShopZone"}, sell{"SellZone"}, speed{"UpSpeedZone"};
  std::vector<BoxDesc> luckyBlocks;
  std::vector<CircleDesc> spawnCircles;
  CircleDesc coilGift;
  // World captions by kind: the lines over units, the owner names over bases, the coin pads' and
  // collect-all amounts, the words under the signs.
  CaptionDesc unitCaptions{24.f, 0.f, 4.f, 24.f, 1.05f, 0.9f};
  CaptionDesc baseCaptions{0.f, 14.f, 10.f, 60.f, 1.2f, 2.4f};
  CaptionDesc zoneCaptions{25.f, 0.f, 2.f, 25.f, 1.1f, 0.9f};
  CaptionDesc signCaptions{14.f, 0.f, 2.f, 14.f, 1.1f, 0.9f};
  LeaderBoardDesc leaderBoard;
  SleepingBossesDesc sleepingBosses;
  std::vector<CoilWandererPlace> coilWanderers;
  std::vector<std::string> wandererNames;  // the names the coil wanderers draw from
};

// Reads the level, field by field: a missing or malformed field gives one error line and keeps

/// Reads `j` into `L` field by field: a missing or malformed field gives one error line (naming
/// `file`) and keeps its default, so a damaged layout still gives a playable (if smaller) map.
/// Returns the number of errors.
int ReadLevel(const Engine::Json::Value& j, const std::string& file, Level& L);

}  // namespace SceneBuild
