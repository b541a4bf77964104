#include "Scenes/GameScene.h"

#include <fmt/format.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "Bot/MOX_Boss.h"
#include "CameraFPS/MOX_ChangeCullingMaskCamera.h"
#include "CameraFPS/MOX_CameraPlayerController.h"
#include "CameraFPS/MOX_CameraRig.h"
#include "Engine/Animation/Animator.h"
#include "Engine/UI/Build.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Input/MOX_RotateInput.h"
#include "Input/MOX_TouchPad.h"
#include "Input/MOX_UserInput.h"
#include "Player/MOX_AnimEvent.h"
#include "Player/MOX_Attack.h"
#include "Player/MOX_HandAttack.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "Player/MOX_PlayerController.h"
#include "Scenes/EnemyBuilder.h"
#include "Scenes/Looks/BrainrotLook.h"
#include "Scenes/Looks/EffectLook.h"
#include "Scenes/Looks/FigureLook.h"
#include "Scenes/Looks/LevelLook.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/Popup/MOX_RevivePopup.h"
#include "Data/MOX_ListDataBrainrot.h"
#include "Data/MOX_ListDataRebirth.h"
#include "Data/MOX_ListRatioRank.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Storage/Json.h"
#include "Engine/UI/SpriteRenderer.h"
#include "Engine/UI/Text.h"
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
#include "Event/MOX_DelayEffectInZone.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "Scenes/ControlsCard.h"
#include "Scenes/GameBoot.h"
#include "Engine/Audio/Synth.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_DoorLock.h"
#include "GamePlay/MOX_FactoryData.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_LogTimeEvent.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "GamePlay/MOX_PoolManager.h"
#include "GamePlay/MOX_TimeController.h"
#include "GamePlay/MOX_UnlockMiniZone.h"
#include "Input/MOX_Interactive.h"
#include "Input/MOX_InteractiveController.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Popup/MOX_GearShopController.h"
#include "UI/Popup/MOX_SellBrainrotController.h"
#include "UI/Popup/MOX_UpSpeedPopup.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

using Engine::GameObject;
using Engine::Transform;
using Json = Engine::Json::Value;

// ---- the level layout (Assets/Data/level.json) --------------------------------------------------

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
  std::vector<SafeLineDesc> safeLines;
  glm::vec3 shopPos{0.f};
  float shopYaw = 0.f;
  std::vector<TeleportDesc> teleports;
  BoxDesc gearShop{"GearShopZone"}, sell{"SellZone"}, speed{"UpSpeedZone"};
  std::vector<BoxDesc> luckyBlocks;
  std::vector<CircleDesc> spawnCircles;
  CircleDesc coilGift;
};

// Reads the level, field by field: a missing or malformed field gives one error line and keeps
// its default, so a damaged layout still gives a playable (if smaller) map.
class LevelReader {
 public:
  explicit LevelReader(std::string file) : file_(std::move(file)) {}
  int errors = 0;

  void Error(const std::string& where, const std::string& what) {
    ++errors;
    Engine::Log::Errorf("level {}: {}: {}", file_, where, what);
  }

  bool Vec3(const Json& j, const std::string& where, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
      Error(where, "expected [x, y, z]");
      return false;
    }
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
  }
  void Vec3(const Json& obj, const char* key, const std::string& where, glm::vec3& out) {
    if (!obj.is_object() || !obj.contains(key)) return Error(where, fmt::format("missing \"{}\"", key));
    Vec3(obj[key], where + "." + key, out);
  }
  template <class T>
  void Number(const Json& obj, const char* key, const std::string& where, T& out, bool required = true) {
    if (!obj.is_object() || !obj.contains(key)) {
      if (required) Error(where, fmt::format("missing \"{}\"", key));
      return;
    }
    if (!obj[key].is_number()) return Error(where + "." + key, "expected a number");
    out = obj[key].get<T>();
  }
  void Box(const Json& j, const std::string& where, BoxDesc& out) {
    if (!j.is_object()) return Error(where, "expected {\"center\": [...], \"size\": [...]}");
    if (j.contains("name") && j["name"].is_string()) out.name = j["name"].get<std::string>();
    Vec3(j, "center", where, out.center);
    Vec3(j, "size", where, out.size);
    if (glm::any(glm::lessThan(out.size, glm::vec3(0.f)))) {
      Error(where + ".size", "negative size");
      out.size = glm::abs(out.size);
    }
  }
  void Circle(const Json& j, const std::string& where, CircleDesc& out) {
    if (!j.is_object()) return Error(where, "expected {\"center\": [...], \"radius\": r}");
    Vec3(j, "center", where, out.center);
    Number(j, "radius", where, out.radius);
  }
  const Json* Array(const Json& obj, const char* key) {
    if (!obj.contains(key)) {
      Error(key, "missing list");
      return nullptr;
    }
    if (!obj[key].is_array()) {
      Error(key, "expected a list");
      return nullptr;
    }
    return &obj[key];
  }
  template <class T, class F>
  void List(const Json& obj, const char* key, std::vector<T>& out, F&& readOne) {
    const Json* a = Array(obj, key);
    if (!a) return;
    for (size_t i = 0; i < a->size(); ++i) {
      T item{};
      readOne((*a)[i], fmt::format("{}[{}]", key, i), item);
      out.push_back(std::move(item));
    }
  }

  void Read(const Json& j, Level& L) {
    if (!j.is_object()) return Error("top level", "expected an object");
    auto box = [this](const Json& v, const std::string& w, BoxDesc& b) { Box(v, w, b); };
    auto vec = [this](const Json& v, const std::string& w, glm::vec3& p) { Vec3(v, w, p); };
    auto str = [this](const Json& v, const std::string& w, std::string& s) {
      if (v.is_string()) s = v.get<std::string>();
      else Error(w, "expected a text");
    };
    if (j.contains("ground")) Box(j["ground"], "ground", L.ground);
    else Error("ground", "missing");
    List(j, "walls", L.walls, box);
    Number(j, "signLayer", "signLayer", L.signLayer, false);
    if (L.signLayer < 0 || L.signLayer > 31) {
      Error("signLayer", "must be 0 to 31");
      L.signLayer = 8;
    }
    if (j.contains("base") && j["base"].is_object()) {
      const Json& b = j["base"];
      Vec3(b, "size", "base", L.baseSize);
      List(b, "slots", L.slots, [this](const Json& v, const std::string& w, SlotDesc& s) {
        Vec3(v, "pos", w, s.pos);
        Vec3(v, "coin", w, s.coin);
      });
      List(b, "walls", L.baseWalls, box);
      if (b.contains("door")) Box(b["door"], "base.door", L.door);
      Vec3(b, "teleportIn", "base", L.teleportIn);
      Number(b, "yaw", "base", L.baseYaw, false);
      if (b.contains("collectAll")) Box(b["collectAll"], "base.collectAll", L.collectAll);
      if (b.contains("namePlate")) Vec3(b["namePlate"], "base.namePlate", L.namePlate);
    } else {
      Error("base", "missing layout");
    }
    List(j, "bases", L.bases, [this](const Json& v, const std::string& w, glm::vec3& c) { Vec3(v, "center", w, c); });
    Number(j, "idFactoryPlayer", "idFactoryPlayer", L.idFactoryPlayer);
    List(j, "botNames", L.botNames, str);
    if (j.contains("road")) Box(j["road"], "road", L.road);
    List(j, "areas", L.areas, str);
    if (j.contains("headRoom") && j["headRoom"].is_object()) {
      const Json& r = j["headRoom"];
      Vec3(r, "size", "headRoom", L.roomSize);
      List(r, "places", L.places, vec);
      Vec3(r, "bossPost", "headRoom", L.bossPost);
      List(r, "walls", L.roomWalls, box);
    } else {
      Error("headRoom", "missing layout");
    }
    List(j, "headRooms", L.rooms, [this](const Json& v, const std::string& w, glm::vec3& c) { Vec3(v, "center", w, c); });
    std::vector<int> dummy;
    List(j, "miniZones", dummy, [this, &L](const Json& v, const std::string& w, int&) {
      BoxDesc e, l;
      Box(v.is_object() && v.contains("entrance") ? v["entrance"] : Json(), w + ".entrance", e);
      Box(v.is_object() && v.contains("lock") ? v["lock"] : Json(), w + ".lock", l);
      L.entrances.push_back(e);
      L.locks.push_back(l);
    });
    List(j, "safeLines", L.safeLines, [this](const Json& v, const std::string& w, SafeLineDesc& s) {
      Box(v, w, s.box);
      if (v.is_object() && v.contains("safeIsPositive") && v["safeIsPositive"].is_boolean())
        s.safeIsPositive = v["safeIsPositive"].get<bool>();
    });
    if (j.contains("posTeleShop")) {
      Vec3(j["posTeleShop"], "pos", "posTeleShop", L.shopPos);
      Number(j["posTeleShop"], "yaw", "posTeleShop", L.shopYaw, false);
    } else {
      Error("posTeleShop", "missing");
    }
    List(j, "teleports", L.teleports, [this](const Json& v, const std::string& w, TeleportDesc& t) {
      Box(v, w, t.box);
      if (!v.is_object() || !v.contains("to")) return Error(w, "missing \"to\"");
      if (v["to"].is_string()) {
        t.to = v["to"].get<std::string>();
        if (t.to != "playerBase" && t.to != "shop") Error(w + ".to", "expected \"playerBase\", \"shop\" or [x, y, z]");
      } else {
        Vec3(v["to"], w + ".to", t.toPos);
      }
      Number(v, "yaw", w, t.yaw, false);
      Number(v, "carrier", w, t.carrier, false);
      if (v.contains("changeRotate") && v["changeRotate"].is_boolean()) t.changeRotate = v["changeRotate"].get<bool>();
    });
    for (auto [key, out] : {std::pair<const char*, BoxDesc*>{"gearShop", &L.gearShop}, {"sell", &L.sell}, {"speed", &L.speed}}) {
      if (j.contains(key)) Box(j[key], key, *out);
      else Error(key, "missing");
    }
    List(j, "luckyBlocks", L.luckyBlocks, box);
    List(j, "spawnCircles", L.spawnCircles, [this](const Json& v, const std::string& w, CircleDesc& c) { Circle(v, w, c); });
    if (j.contains("coilGift")) Circle(j["coilGift"], "coilGift", L.coilGift);
    else Error("coilGift", "missing");
  }

 private:
  std::string file_;
};

// ---- the content the scene is built from ---------------------------------------------------------

struct GameContent {
  MOX_ListDataBrainrot brainrots;
  MOX_ListRatioRank rankWeights;
  MOX_ListDataRebirth rebirth;
  // The texts the map controller holds when the configuration service has not answered.
  std::string brainrotText, rankWeightsText, rebirthText, luckyBlockText, itemBrainrotText, itemGearText;
  Level level;
};

bool ReadText(const std::filesystem::path& file, std::string& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("game scene: cannot open {}", file.string());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

template <class T>
bool ReadTable(const std::filesystem::path& file, T& out, std::string& text, std::string& error) {
  if (!ReadText(file, text, error)) return false;
  std::string why;
  if (!Engine::Json::Read(text, out, &why)) {
    error = fmt::format("game scene: {}: {}", file.string(), why);
    return false;
  }
  return true;
}

// ---- building blocks -------------------------------------------------------------------------------

template <class T>
T* AddOn(const char* name) {
  return GameObject::Create(name)->AddComponent<T>();
}

GameObject* Node(const std::string& name, Transform* parent, const glm::vec3& localPos = glm::vec3(0.f)) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(localPos);
  return g;
}

Engine::BoxCollider* AddBox(GameObject* g, const glm::vec3& size, bool trigger) {
  auto* c = g->AddComponent<Engine::BoxCollider>();
  c->SetSize(size);
  c->SetIsTrigger(trigger);
  return c;
}

GameObject* Solid(const BoxDesc& b, Transform* parent) {
  GameObject* g = Node(b.name.empty() ? "Wall" : b.name, parent, b.center);
  AddBox(g, b.size, false);
  return g;
}

GameObject* TriggerBox(const std::string& name, const BoxDesc& b, Transform* parent) {
  GameObject* g = Node(name, parent, b.center);
  AddBox(g, b.size, true);
  return g;
}

Engine::UI::WorldText* Label(const std::string& name, Transform* parent, const glm::vec3& at, int size = 24) {
  auto* t = Node(name, parent, at)->AddComponent<Engine::UI::WorldText>();
  t->SetFontSize(size);
  return t;
}

// What a sign shows the player: a bright orb to tap, with the action's word under it.
struct SignLook {
  const char* name;
  const char* word;
  glm::vec4 colour;
};
constexpr SignLook kSignLooks[] = {
    {"Pick", "拿起", {0.30f, 0.85f, 0.40f, 1.f}},     {"PickMini", "拿起", {0.30f, 0.85f, 0.40f, 1.f}},
    {"Upgrade", "升级", {1.00f, 0.80f, 0.20f, 1.f}},  {"Steal", "偷走", {0.95f, 0.30f, 0.30f, 1.f}},
    {"OpenLuckyBlock", "打开", {1.f, 0.55f, 0.15f, 1.f}}, {"Unlock", "解锁", {0.40f, 0.70f, 1.00f, 1.f}},
};

// A world sign: a small trigger sphere on the signs' layer, tagged for the tap ray.
MOX_Interactive* Sign(const std::string& name, Transform* parent, const glm::vec3& at, int layer) {
  GameObject* g = Node(name, parent, at);
  g->SetTag(MOX_InteractiveController::kInteractiveTag);
  g->SetLayer(layer);
  auto* s = g->AddComponent<Engine::SphereCollider>();
  s->SetRadius(0.6f);
  s->SetIsTrigger(true);
  SignLook look{"", "点击", glm::vec4(1.f)};
  for (const SignLook& l : kSignLooks)
    if (name == l.name) look = l;
  auto* orb = g->AddComponent<Engine::MeshRenderer>();
  orb->shape = Engine::MeshRenderer::Shape::Sphere;
  orb->size = glm::vec3(0.45f);
  orb->color = look.colour;
  orb->material()->SetShader("Unlit");
  auto* word = Label(name + "Word", g->transform(), {0.f, -0.45f, 0.f}, 28);
  word->SetText(look.word);
  word->SetColor(look.colour);
  return g->AddComponent<MOX_Interactive>();
}

void AddWalkable(Engine::NavMeshGeometry& nav, const glm::vec3& center, const glm::vec3& size) {
  const glm::vec3 h = size * 0.5f;
  const float y = center.y + h.y;
  Engine::NavMeshSource s;
  s.vertices = {{center.x - h.x, y, center.z - h.z},
                {center.x + h.x, y, center.z - h.z},
                {center.x + h.x, y, center.z + h.z},
                {center.x - h.x, y, center.z + h.z}};
  s.indices = {0, 2, 1, 0, 3, 2};
  nav.walkable.push_back(std::move(s));
}

void AddObstacle(Engine::NavMeshGeometry& nav, const glm::vec3& worldCenter, const glm::vec3& size) {
  nav.obstacles.push_back({worldCenter, size, 0.f});
}

// ---- pooled templates ------------------------------------------------------------------------------

// The brainrot unit: labels, the five signs and their groups, the model and effect anchors, and the
// unit's own trigger volume (the steal zone and the head-room pick-up prompt).
Engine::Prefab UnitTemplate(int signLayer) {
  return {"Brainrot", [signLayer](Transform* parent) {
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
            Transform* it = info->transform();
            unit->timeText = Label("Time", it, {0.f, 1.2f, 0.f});
            unit->variantText = Label("Variant", it, {0.f, 0.9f, 0.f});
            unit->nameText = Label("Name", it, {0.f, 0.6f, 0.f});
            unit->rankText = Label("Rank", it, {0.f, 0.3f, 0.f});
            unit->productivityText = Label("Productivity", it, {0.f, 0.f, 0.f});
            unit->levelText = Label("Level", it, {0.f, -0.3f, 0.f});
            GameObject* mini = Node("InteractMiniZone", t, {0.f, 1.f, -0.8f});
            unit->interactMiniZoneGroup = mini;
            unit->pickMiniInteract = Sign("PickMini", mini->transform(), {0.f, 0.f, 0.f}, signLayer);
            GameObject* inBase = Node("InteractInBase", t, {0.f, 1.f, -0.8f});
            unit->interactInBaseGroup = inBase;
            Transform* bt = inBase->transform();
            unit->pickInteractive = Sign("Pick", bt, {-0.7f, 0.f, 0.f}, signLayer);
            unit->upgradeInteractive = Sign("Upgrade", bt, {0.7f, 0.f, 0.f}, signLayer);
            unit->upgradePriceText = Label("Price", unit->upgradeInteractive->transform(), {0.f, 0.3f, 0.f});
            unit->upgradeAdObj = Node("AdIcon", unit->upgradeInteractive->transform(), {0.f, -0.3f, 0.f});
            unit->stealInteractive = Sign("Steal", bt, {0.f, 0.f, 0.f}, signLayer);
            unit->stealAdText = Label("StealAds", unit->stealInteractive->transform(), {0.f, 0.3f, 0.f});
            unit->stealFreeText = Node("StealFree", unit->stealInteractive->transform(), {0.f, 0.3f, 0.f});
            unit->openLuckyBlockInteractive = Sign("OpenLuckyBlock", bt, {0.f, 0.5f, 0.f}, signLayer);
            unit->iconTutPickRoom = Node("TutPickRoom", t, {0.f, 3.f, 0.f});
            unit->iconTutPickRoom->SetActive(false);
            unit->iconTutUpgrade = Node("TutUpgrade", t, {0.f, 3.f, 0.f});
            unit->iconTutUpgrade->SetActive(false);
            return root;
          }};
}

void SetUpPools(MOX_PoolManager* pool, const GameContent& c) {
  pool->brainrotTemplate = UnitTemplate(c.level.signLayer);
  int32_t maxId = -1;
  for (const auto& r : c.brainrots.listBrainrot)
    if (r) maxId = std::max(maxId, r->idBrainrot);
  for (int32_t id = 0; id <= maxId; ++id) pool->modelBrainrots.push_back(Looks::ModelPrefab(c.brainrots, id));
  for (int i = 0; i < 6; ++i) pool->effects.push_back(Looks::EffectPrefab(fmt::format("EffectVariant_{}", i), Looks::Effect::VariantSparkle, i));
  for (int i = 0; i < 6; ++i) pool->effectsLuckyBlock.push_back(Looks::EffectPrefab(fmt::format("EffectLuckyBlock_{}", i), Looks::Effect::LuckyBlock, i));
  pool->effectCollect = Looks::EffectPrefab("EffectCollect", Looks::Effect::Collect);
  pool->effectLevelUp = Looks::EffectPrefab("EffectLevelUp", Looks::Effect::LevelUp);
  pool->effectSlap = Looks::EffectPrefab("EffectSlap", Looks::Effect::Slap);
}

// ---- the map -----------------------------------------------------------------------------------

MOX_BaseManager* BuildBase(const Level& L, int index, Transform* world, Engine::NavMeshGeometry& nav) {
  const glm::vec3 center = L.bases[index];
  GameObject* root = Node(fmt::format("Base{}", index), world, center);
  root->transform()->SetLocalEulerAngles({0.f, L.baseYaw, 0.f});
  Transform* t = root->transform();
  auto* base = root->AddComponent<MOX_BaseManager>();
  Looks::DressBase(root, L.baseSize, index, index == L.idFactoryPlayer);
  for (const BoxDesc& w : L.baseWalls) {
    Looks::DressPiece(Solid(w, t), Looks::Piece::BaseWall, w.size);
    AddObstacle(nav, t->TransformPoint(w.center), w.size);
  }
  base->posTeleToBase = Node("TeleportIn", t, L.teleportIn)->transform();
  base->baseRotatePlayer = {0.f, L.baseYaw, 0.f};
  base->factoryNameText = Label("OwnerName", t, L.namePlate, 40);
  GameObject* door = TriggerBox("Door", L.door, t);
  door->AddComponent<MOX_DoorLock>()->factory = base;
  for (size_t i = 0; i < L.slots.size(); ++i) {
    GameObject* s = Node(fmt::format("Slot{}", i), t, L.slots[i].pos);
    AddBox(s, {3.f, 2.f, 3.f}, true)->SetCenter({0.f, 1.f, 0.f});
    Looks::DressPiece(s, Looks::Piece::Slot, {2.6f, 2.f, 2.6f}, {0.f, 1.f, 0.f});
    auto* slot = s->AddComponent<MOX_BasePutBrainrot>();
    Transform* st = s->transform();
    slot->posSpawnBrainrot = Node("Spawn", st)->transform();
    slot->modelLock = Node("Lock", st);
    Looks::DressPiece(slot->modelLock, Looks::Piece::SlotLock, glm::vec3(1.f));
    slot->iconAd = Node("AdIcon", slot->modelLock->transform(), {0.f, 2.f, 0.f});
    slot->RotateObj = Node("Rotate", slot->modelLock->transform(), {0.f, 1.f, 0.f});
    slot->unlockInteractive = Sign("Unlock", slot->modelLock->transform(), {0.f, 1.5f, 0.f}, L.signLayer);
    GameObject* coin = Node(fmt::format("CoinZone{}", i), t, L.slots[i].coin);
    AddBox(coin, {1.6f, 2.f, 1.6f}, true)->SetCenter({0.f, 1.f, 0.f});
    Looks::DressPiece(coin, Looks::Piece::CoinPad, {1.4f, 2.f, 1.4f}, {0.f, 1.f, 0.f});
    auto* coinZone = coin->AddComponent<MOX_CollectCoinZone>();
    coinZone->basePutBrainrot = slot;
    coinZone->profitText = Label("Profit", coin->transform(), {0.f, 1.5f, 0.f});
    slot->collectCoinZone = coinZone;
    slot->idxInBaseManager = static_cast<int32_t>(i);
    slot->baseManager = base;
    base->listBasePutBrainrotLock.push_back(slot);
  }
  GameObject* all = TriggerBox("CollectAll", L.collectAll, t);
  Looks::DressPiece(all, Looks::Piece::CollectAll, L.collectAll.size);
  auto* allZone = all->AddComponent<MOX_CollectAllCoinZone>();
  allZone->text = Label("Sign", all->transform(), {0.f, 1.5f, 0.f});
  base->objectsTurnOffIsBot.push_back(all);
  return base;
}

MOX_MiniHeadRoom* BuildRoom(const Level& L, int index, Transform* world, Engine::NavMeshGeometry& nav) {
  GameObject* root = Node(fmt::format("Room{}", index), world, L.rooms[index]);
  Transform* t = root->transform();
  Looks::DressRoom(root, L.roomSize);
  for (const BoxDesc& w : L.roomWalls) {
    Looks::DressPiece(Solid(w, t), Looks::Piece::RoomWall, w.size);
    AddObstacle(nav, t->TransformPoint(w.center), w.size);
  }
  auto* room = root->AddComponent<MOX_MiniHeadRoom>();
  for (size_t p = 0; p < L.places.size(); ++p)
    room->posSpawnBrainrot.push_back(Node(fmt::format("Place{}", p), t, L.places[p])->transform());
  EnemyBuilder::BossDesc boss;
  boss.post = L.bossPost;
  room->bossRoom = EnemyBuilder::BuildRoomBoss(t, boss);
  return room;
}

// ---- the player -----------------------------------------------------------------------------------

// The player's animation: locomotion on the base layer, and the overlay layers the game switches
// by weight (3 carpet, 4 holding a brainrot, 5 slapping, 6 spring speed). The slap's events open
// the hand's hit window from 0.3 to 0.6 of the swing and drop the slap layer at its end.
std::shared_ptr<Engine::AnimatorController> PlayerAnimation() {
  using P = Engine::AnimatorParameterType;
  using C = Engine::AnimatorConditionMode;
  auto ctl = std::make_shared<Engine::AnimatorController>();
  ctl->AddParameter(MOX_ConstName::Velocity, P::Float);
  ctl->AddParameter(MOX_ConstName::IsGrounded, P::Bool, 1.f);
  ctl->AddParameter(MOX_ConstName::ClimbUp, P::Bool);
  for (const std::string& t : {MOX_ConstName::Jump, MOX_ConstName::isJumpDown, MOX_ConstName::attack,
                               MOX_ConstName::Death, MOX_ConstName::Idle})
    ctl->AddParameter(t, P::Trigger);
  ctl->AddState(0, {.name = "Idle", .duration = 1.f, .loop = true});
  ctl->AddState(0, {.name = "Run", .duration = 0.6f, .loop = true,
                    .events = {{.time = 0.25f, .functionName = "RunAudioStepFeet"},
                               {.time = 0.75f, .functionName = "RunAudioStepFeet"}}});
  ctl->AddState(0, {.name = "Jump", .duration = 0.4f});
  ctl->AddState(0, {.name = "Fall", .duration = 0.5f, .loop = true});
  ctl->AddState(0, {.name = "Climb", .duration = 0.8f, .loop = true});
  ctl->AddState(0, {.name = "Lie", .duration = 3.f});
  auto cond = [](const std::string& p, C mode, float v = 0.f) { return Engine::AnimatorCondition{p, mode, v}; };
  ctl->AddTransition(0, {.from = "Idle", .to = "Run", .conditions = {cond(MOX_ConstName::Velocity, C::Greater, 0.01f)}, .duration = 0.1f});
  ctl->AddTransition(0, {.from = "Run", .to = "Idle", .conditions = {cond(MOX_ConstName::Velocity, C::Less, 0.01f)}, .duration = 0.1f});
  ctl->AddTransition(0, {.to = "Jump", .conditions = {cond(MOX_ConstName::Jump, C::If)}, .duration = 0.05f});
  ctl->AddTransition(0, {.to = "Fall", .conditions = {cond(MOX_ConstName::isJumpDown, C::If)}, .duration = 0.1f});
  ctl->AddTransition(0, {.to = "Lie", .conditions = {cond(MOX_ConstName::Death, C::If)}});
  ctl->AddTransition(0, {.to = "Idle", .conditions = {cond(MOX_ConstName::Idle, C::If)}, .duration = 0.2f});
  ctl->AddTransition(0, {.to = "Climb", .conditions = {cond(MOX_ConstName::ClimbUp, C::If)}, .duration = 0.1f});
  ctl->AddTransition(0, {.from = "Climb", .to = "Idle", .conditions = {cond(MOX_ConstName::ClimbUp, C::IfNot)}, .duration = 0.1f});
  ctl->AddTransition(0, {.from = "Jump", .to = "Fall", .hasExitTime = true, .exitTime = 1.f, .duration = 0.1f});
  ctl->AddTransition(0, {.from = "Fall", .to = "Idle", .conditions = {cond(MOX_ConstName::IsGrounded, C::If)}, .duration = 0.1f});
  for (int layer = 1; layer <= MOX_PlayerAnimationHandle::kLayerSpringSpeed; ++layer) {
    const int index = ctl->AddLayer(fmt::format("Layer{}", layer), 0.f);
    ctl->AddState(index, {.name = "Empty", .duration = 1.f, .loop = true});
  }
  const int carry = MOX_PlayerAnimationHandle::kLayerCarry, slap = MOX_PlayerAnimationHandle::kLayerAttack;
  ctl->AddState(carry, {.name = "Hold", .duration = 1.f, .loop = true});
  ctl->SetDefaultState(carry, "Hold");
  ctl->AddState(slap, {.name = "Slap", .duration = 0.6f,
                       .events = {{.time = 0.1f, .functionName = "AudioAttack"},
                                  {.time = 0.3f, .functionName = "StartAttack"},
                                  {.time = 0.6f, .functionName = "StopAttack"},
                                  {.time = 0.95f, .functionName = "StopLayer"}}});
  ctl->AddTransition(slap, {.to = "Slap", .conditions = {cond(MOX_ConstName::attack, C::If)}, .canTransitionToSelf = true});
  ctl->AddTransition(slap, {.from = "Slap", .to = "Empty", .hasExitTime = true, .exitTime = 1.f});
  return ctl;
}

struct PlayerHud {
  MOX_TouchPad* pad = nullptr;
  MOX_RotateInput* drag = nullptr;
};

MOX_PlayerProcessing* BuildPlayer(const Level& L, MOX_GameManager* gm, MOX_CanvasManager* hud) {
  GameObject* body = GameObject::Create("Player");
  body->SetTag(MOX_PlayerProcessing::kPlayerTag);
  body->SetLayer(EnemyBuilder::kPlayerLayer);
  const glm::vec3 start = L.bases.empty() ? glm::vec3(0.f) : L.bases.front() + L.teleportIn;
  body->transform()->SetPosition(start);
  auto* cc = body->AddComponent<Engine::CharacterController>();
  cc->SetRadius(0.5f);
  cc->SetHeight(2.f);
  cc->SetCenter({0.f, 1.f, 0.f});
  GameObject* pivot = Node("Rotation", body->transform());

  auto* animator = body->AddComponent<Engine::Animator>();
  animator->SetController(PlayerAnimation());
  Looks::FigureStyle figure = Looks::PlayerStyle();
  figure.layer = EnemyBuilder::kPlayerLayer;
  Looks::BuildFigure(pivot->transform(), figure, animator);
  auto* animHandle = body->AddComponent<MOX_PlayerAnimationHandle>();
  animHandle->playerAnims = {animator};
  animHandle->_playerAnim = animator;

  auto* move = body->AddComponent<MOX_PlayerMoveController>();
  auto* controller = body->AddComponent<MOX_PlayerController>();
  auto* attack = body->AddComponent<MOX_Attack>();
  auto* player = body->AddComponent<MOX_PlayerProcessing>();

  GameObject* follow = Node("CamFollowTarget", body->transform(), {0.f, 1.6f, 0.f});
  controller->modelParent = pivot->transform();
  controller->moveController = move;
  controller->camFollowTarget = follow->transform();
  controller->posCheckClimb = Node("ClimbCheck", pivot->transform(), {0.f, 1.f, 0.3f})->transform();
  controller->climbCheckMask = 0;  // the level has no climbable walls
  // On the ground the mover normalises (wish, gravity -5, wish): a long wish keeps most of the speed.
  controller->moveSpeed = 20.f;
  controller->rotateSpeed = 720.f;

  move->playerAnimationHandle = animHandle;
  move->playerAttack = attack;
  move->characterController = cc;
  move->rotatePlayer = pivot->transform();
  move->playerController = controller;
  move->playerProcessing = player;
  move->groundLayer = ~((1 << EnemyBuilder::kPlayerLayer) | (1 << L.signLayer));
  move->jumpForce = 1.2f;
  move->gravityScale = 0.06f;
  move->listClipsWalk = {"Step1", "Step2", "Step3"};
  move->listClipsClamb = {"Climb1", "Climb2"};

  // The slapping hand: a trigger ball in front of the model, on only during the hit window.
  GameObject* hand = Node("HandAttack", pivot->transform(), {0.4f, 1.2f, 0.8f});
  auto* handBall = hand->AddComponent<Engine::SphereCollider>();
  handBall->SetRadius(0.6f);
  handBall->SetIsTrigger(true);
  handBall->SetEnabled(false);
  auto* handAttack = hand->AddComponent<MOX_HandAttack>();
  handAttack->col = handBall;
  handAttack->isPlayer = true;
  attack->anim = animHandle;
  attack->handAttack = handAttack;
  attack->itemHandAttack = Node("ItemHandAttack", hand->transform());
  for (int i = 0; i < 8; ++i) attack->attackObj.push_back(Node(fmt::format("HandModel{}", i), attack->itemHandAttack->transform()));
  attack->itemHandAttack->SetActive(false);
  GameObject* swing = Node("SwingEffect", hand->transform());
  swing->SetActive(false);
  auto* events = body->AddComponent<MOX_AnimEvent>();
  events->playerAnimationHandle = animHandle;
  events->isPlayer = true;
  events->handAttack = handAttack;
  events->effect = swing;
  events->moveController = move;

  player->playerRotation = pivot->transform();
  player->animPlayer = animHandle;
  player->playerAttack = attack;
  player->playerMove = move;
  player->posHand = Node("Hand", pivot->transform(), {0.f, 1.2f, 0.6f})->transform();
  player->playerTrans = body->transform();
  player->effectDeath = Node("EffectDeath", body->transform(), {0.f, 1.f, 0.f});
  Looks::AddEffect(player->effectDeath, Looks::Effect::Death);
  player->effectDeath->SetActive(false);
  player->arrowTut = Node("GuideLine", nullptr);
  player->arrowTut->SetActive(false);

  // The camera: two rigs copying the follow target, the third-person one active.
  GameObject* camGo = Node("Main Camera", nullptr, start + glm::vec3(0.f, 8.f, -10.f));
  camGo->SetTag("MainCamera");
  auto* camera = camGo->AddComponent<Engine::Camera>();
  camGo->transform()->LookAt(start);
  GameObject* rigs = GameObject::Create("CameraRigs");
  GameObject* tps = Node("ThirdPersonRig", rigs->transform());
  auto* tpsRig = tps->AddComponent<MOX_CameraRig>();
  tpsRig->followTarget = follow->transform();
  tpsRig->mainCamera = camera;
  tpsRig->offset = {0.f, 1.5f, 0.f};
  tpsRig->cameraDistance = 7.f;
  GameObject* fps = Node("FirstPersonRig", rigs->transform());
  auto* fpsRig = fps->AddComponent<MOX_CameraRig>();
  fpsRig->followTarget = follow->transform();
  fpsRig->mainCamera = camera;
  fpsRig->cameraDistance = 0.f;
  // Seen from inside, the player's own figure would fill the view: the first-person rig hides
  // the player's layer, the third-person rig shows every layer.
  auto* tpsMask = tps->AddComponent<MOX_ChangeCullingMaskCamera>();
  tpsMask->mainCamera = camera;
  auto* fpsMask = fps->AddComponent<MOX_ChangeCullingMaskCamera>();
  fpsMask->mainCamera = camera;
  fpsMask->layerCulling = ~(int32_t{1} << EnemyBuilder::kPlayerLayer);
  fps->SetActive(false);
  auto* camController = rigs->AddComponent<MOX_CameraPlayerController>();
  camController->camFollowTarget = follow->transform();
  camController->playerRotation = pivot->transform();
  camController->cams = {tps, fps};
  camController->rotateSpeed = 0.2f;
  player->camPlayer = camController;

  gm->playerBehaviour = player;
  gm->characterController = cc;
  gm->playerThirdPersonController = move;
  gm->playerController = controller;
  gm->playerThidPersonCamController = camController;
  gm->playerCamAbleToTrack = true;
  (void)hud;
  return player;
}

// ---- the HUD -----------------------------------------------------------------------------------

Engine::UI::RectTransform* UiNode(const std::string& name, Transform* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                  glm::vec2 pos, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
  return Engine::UI::AddRect(Node(name, parent), anchorMin, anchorMax, pos, size, pivot);
}

Engine::UI::Image* UiImage(Engine::UI::RectTransform* rt, const std::string& sprite, bool raycastTarget) {
  return Engine::UI::AddImage(rt->gameObject(), sprite, raycastTarget);
}

// A text filling `parent`'s rectangle (inset by `inset` canvas units); never a touch target, so
// presses reach the button or the world below as before.
Engine::UI::Text* UiLabel(const std::string& name, Transform* parent, const std::string& text, int size,
                          glm::vec4 colour = {1.f, 1.f, 1.f, 1.f},
                          Engine::UI::TextAnchor align = Engine::UI::TextAnchor::MiddleCenter, float inset = 0.f) {
  GameObject* g = Node(name, parent);
  Engine::UI::AddStretchedRect(g, inset);
  return Engine::UI::AddLabel(g, text, size, colour, align);
}

// What each HUD button says; its sprite (named after the button) gives the colour and shape.
struct HudLabel {
  const char* button;
  const char* text;
  int size;
};
constexpr HudLabel kHudLabels[] = {
    {"JumpBtn", "跳", 64},
    {"AttackBtn", "拍", 64},
    {"DropBtn", "放下", 44},
    {"TeleBaseBtn", "回家", 44},
    {"TeleShopBtn", "商店", 44},
    {"TeleBaseAdBtn", "回家\n<size=26>看广告</size>", 40},
    {"CarpetUpBtn", "上升", 40},
    {"CarpetDownBtn", "下降", 40},
    {"ReviveYesBtn", "复活 <size=30>(看广告)</size>", 46},
    {"ReviveNoThanksBtn", "不用了", 42},
};

// Puts the button's label on it (buttons with no entry stay plain).
void LabelButton(const std::string& name, Transform* button) {
  for (const HudLabel& l : kHudLabels)
    if (name == l.button) UiLabel(name + "Label", button, l.text, l.size);
}

// A HUD button at `pos` from the anchor corner; its press raises `hook`.
GameObject* HudButton(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, Engine::Event<>* hook,
                      std::function<void()> action = nullptr) {
  auto* rt = UiNode(name, parent, anchor, anchor, pos, {150.f, 150.f});
  UiImage(rt, name, true);
  LabelButton(name, rt->gameObject()->transform());
  auto* button = rt->gameObject()->AddComponent<Engine::UI::Button>();
  if (hook) button->onClick.Add([hook] { hook->Invoke(); });
  if (action) button->onClick.Add(std::move(action));
  return rt->gameObject();
}

PlayerHud BuildPlayerHud(MOX_CanvasManager* canvas, Transform* hudRoot, MOX_PlayerProcessing* player) {
  PlayerHud out;
  // The two touch areas: the left half steers, the right half turns the camera. Neither is a UI
  // ray target, so the router (not the UI) gets their touches.
  auto* left = UiNode("JoystickArea", hudRoot, {0.f, 0.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  out.pad = left->gameObject()->AddComponent<MOX_TouchPad>();
  out.pad->rect = left;
  out.pad->pad = UiNode("Pad", left->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 300.f});
  UiImage(out.pad->pad, "joystick_pad", false);
  out.pad->dPad = UiNode("DPad", left->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {300.f, 300.f});
  UiImage(out.pad->dPad, "joystick_dpad", false);
  out.pad->dPad->gameObject()->SetActive(false);
  out.pad->thumb = UiNode("Thumb", left->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 120.f});
  UiImage(out.pad->thumb, "joystick_thumb", false);
  out.pad->zeroRadius = 10.f;
  auto* right = UiNode("CameraArea", hudRoot, {0.5f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  out.drag = right->gameObject()->AddComponent<MOX_RotateInput>();
  out.drag->rect = right;
  auto* router = AddOn<MOX_UserInput>("UserInput");
  router->leftScreenInput = out.pad;
  router->rightScreenInput = out.drag;

  MOX_PlayerMoveController* move = player->playerMove;
  canvas->jumpBtn = HudButton("JumpBtn", hudRoot, {1.f, 0.f}, {-150.f, 150.f}, nullptr, [move] { move->Jump(); });
  canvas->attackBtn = HudButton("AttackBtn", hudRoot, {1.f, 0.f}, {-340.f, 150.f}, &canvas->clickAttackBtn);
  canvas->attackBtn->SetActive(false);  // shown while a hand-attack item is worn
  auto* fill = UiNode("AttackFill", canvas->attackBtn->transform(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  canvas->attackReduceFill = UiImage(fill, "attack_fill", false);
  canvas->attackReduceFill->SetType(Engine::UI::Image::Type::Filled);
  fill->gameObject()->SetActive(false);
  canvas->dropBtn = HudButton("DropBtn", hudRoot, {1.f, 0.f}, {-150.f, 340.f}, &canvas->clickDropBtn);
  canvas->dropBtn->SetActive(false);
  canvas->teleBaseBtn = HudButton("TeleBaseBtn", hudRoot, {0.f, 1.f}, {110.f, -300.f}, &canvas->clickTeleportBaseBtn);
  canvas->teleShopBtn = HudButton("TeleShopBtn", hudRoot, {0.f, 1.f}, {110.f, -470.f}, &canvas->clickTeleportShopBtn);
  canvas->teleBaseAdBtn = HudButton("TeleBaseAdBtn", hudRoot, {0.f, 1.f}, {110.f, -300.f}, &canvas->clickTeleportBaseAdBtn);
  canvas->teleBaseAdBtn->SetActive(false);
  auto* carpet = UiNode("MoveCarpetGroup", hudRoot, {1.f, 0.f}, {1.f, 0.f}, {-150.f, 300.f}, {150.f, 320.f});
  canvas->moveCarpetGroup = carpet->gameObject();
  HudButton("CarpetUpBtn", carpet->transform(), {0.5f, 1.f}, {0.f, -75.f}, nullptr, [move] { move->SetFlyUp(true); });
  HudButton("CarpetDownBtn", carpet->transform(), {0.5f, 0.f}, {0.f, 75.f}, nullptr, [move] { move->SetFlyDown(true); });
  canvas->moveCarpetGroup->SetActive(false);

  // The revive offer, closed until a catch opens it.
  GameObject* revive = GameObject::CreateInactive("RevivePopup", hudRoot);
  auto* reviveRect = revive->AddComponent<Engine::UI::RectTransform>();
  reviveRect->anchorMin = {0.f, 0.f};
  reviveRect->anchorMax = {1.f, 1.f};
  reviveRect->sizeDelta = {0.f, 0.f};
  UiImage(reviveRect, "popup_cover", true);
  auto* revivePanel = UiNode("RevivePanel", revive->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 30.f}, {760.f, 600.f});
  UiImage(revivePanel, "panel", false);
  UiLabel("ReviveTitle", UiNode("ReviveTitleBox", revivePanel->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -90.f},
                                {700.f, 100.f})->transform(),
          "<color=#FF6B5B>被 Boss 抓住了！</color>", 60);
  UiLabel("ReviveText", UiNode("ReviveTextBox", revivePanel->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -180.f},
                               {700.f, 70.f})->transform(),
          "看一段广告就能带着脑腐复活", 36, {0.86f, 0.88f, 0.98f, 1.f});
  auto* popup = revive->AddComponent<MOX_RevivePopup>();
  auto button = [&](const char* name, glm::vec2 pos) {
    auto* rt = UiNode(name, revive->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {300.f, 120.f});
    UiImage(rt, name, true);
    LabelButton(name, rt->gameObject()->transform());
    return rt->gameObject()->AddComponent<Engine::UI::Button>();
  };
  popup->yesBtn = button("ReviveYesBtn", {0.f, 0.f});
  popup->noThanksBtn = button("ReviveNoThanksBtn", {0.f, -180.f});
  canvas->revivePopup = popup;
  return out;
}

void BuildHud(MOX_CanvasManager* canvas) {
  GameObject* hud = GameObject::Create("Canvas");
  auto* screen = hud->AddComponent<Engine::UI::Canvas>();
  screen->SetReferenceResolution({1920.f, 1080.f});
  hud->AddComponent<Engine::UI::EventSystem>();
  Transform* t = hud->transform();
  // The wallet, top centre: a panel with a coin, the money, and the per-hour earnings under it.
  // None of it takes touches, so the world behind it stays tappable.
  auto* moneyRect = UiNode("Money", t, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -80.f}, {560.f, 120.f});
  GameObject* money = moneyRect->gameObject();
  UiImage(moneyRect, "panel", false);
  auto* coin = UiNode("Coin", money->transform(), {0.f, 0.5f}, {0.f, 0.5f}, {70.f, 0.f}, {84.f, 84.f});
  UiImage(coin, "circle", false)->SetColor({1.f, 0.80f, 0.18f, 1.f});
  UiLabel("CoinMark", coin->transform(), "$", 52, {0.55f, 0.36f, 0.02f, 1.f});
  auto* moneyUI = money->AddComponent<MOX_MoneyUI>();
  auto* moneyText = UiNode("MoneyText", money->transform(), {0.f, 0.f}, {1.f, 1.f}, {60.f, 0.f}, {-150.f, 0.f});
  moneyUI->moneyTMP = Engine::UI::AddLabel(moneyText->gameObject(), "", 64, {1.f, 0.92f, 0.45f, 1.f});
  auto* perHour = UiNode("PerHourText", money->transform(), {0.5f, 0.f}, {0.5f, 0.f}, {0.f, -40.f}, {700.f, 60.f});
  moneyUI->productOneHourText = Engine::UI::AddLabel(perHour->gameObject(), "", 36);
  canvas->moneyUI = moneyUI;

  // The game scene's own loading cover, until the map has been laid out.
  auto* loading = UiNode("Loading", t, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  UiImage(loading, "", false)->SetColor({0.11f, 0.09f, 0.20f, 1.f});
  auto* ring = UiNode("LoadingRing", loading->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 60.f}, {140.f, 140.f});
  UiImage(ring, "ring", false)->SetColor({1.f, 0.82f, 0.22f, 1.f});
  UiLabel("LoadingLabel", UiNode("LoadingLabelBox", loading->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -80.f},
                                 {1200.f, 80.f})->transform(),
          "正在进入 Headroom…", 48);
  canvas->Loading = loading->gameObject();

  // The notice that a rewarded ad could not be shown (the canvas manager pops it in and out).
  auto* failed = UiNode("RewardFailed", t, {0.5f, 0.7f}, {0.5f, 0.7f}, {0.f, 0.f}, {900.f, 140.f});
  UiImage(failed, "panel", false);
  UiLabel("RewardFailedText", failed->transform(), "广告暂时无法播放，请稍后再试", 44, {1.f, 0.75f, 0.70f, 1.f});
  canvas->showRWFailGO = failed->gameObject();
  canvas->showRWFailGO->SetActive(false);

  // A person at the window gets the controls on their first launch.
  if (GameBoot::PlayerAtWindow()) ControlsCard::ShowOnFirstLaunch();
}

MOX_DelayEffectInZone* BuildDelayRing() {
  GameObject* root = GameObject::Create("DelayEffectInZone");
  auto* ring = root->AddComponent<MOX_DelayEffectInZone>();
  auto material = std::make_shared<Engine::UI::Material>("Headroom/LoadingRing");
  for (int i = 0; i < 2; ++i) {
    GameObject* r = Node(i == 0 ? "RingThirdPerson" : "RingFirstPerson", root->transform(), {0.f, 2.5f, 0.f});
    auto* sprite = r->AddComponent<Engine::UI::SpriteRenderer>();
    sprite->SetSprite("ring");
    sprite->SetSharedMaterial(material);
    r->SetActive(false);
    ring->loadings[i] = r;
    ring->loadingSprites[i] = sprite;
  }
  ring->loadingUI = ring->loadings[0];
  ring->loadingSprite = ring->loadingSprites[0];
  return ring;
}

// The rings go with the player: the third-person one flat round the feet, the first-person one
// upright a little below the middle of the view.
void AttachDelayRing(MOX_DelayEffectInZone* ring, Transform* playerBody, Transform* camera) {
  Transform* third = ring->loadings[0]->transform();
  third->SetParent(playerBody, false);
  third->SetLocalPosition({0.f, 0.05f, 0.f});
  ring->loadingSprites[0]->SetSize({2.4f, 2.4f});
  if (!camera) return;
  Transform* first = ring->loadings[1]->transform();
  first->SetParent(camera, false);
  first->SetLocalPosition({0.f, -0.35f, 1.5f});
  first->SetLocalRotation(glm::angleAxis(glm::radians(-90.f), glm::vec3(1.f, 0.f, 0.f)));
  ring->loadingSprites[1]->SetSize({0.45f, 0.45f});
}

void BuildMap(const GameContent& c, MOX_MapController* map, MOX_PlayerProcessing* player, MOX_PoolManager* pool) {
  const Level& L = c.level;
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

  for (size_t i = 0; i < L.bases.size(); ++i) map->listBases.push_back(BuildBase(L, static_cast<int>(i), wt, nav));
  map->idFactoryPlayer = L.idFactoryPlayer;
  for (const std::string& n : L.botNames) map->nameBot.Data.push_back({n});
  map->listArea = L.areas;
  GameObject* road = Node(L.road.name.empty() ? "Road" : L.road.name, wt, L.road.center);
  EnemyBuilder::ShapeSurface(road, L.road.size);
  Looks::DressPiece(road, Looks::Piece::Road, glm::vec3(1.f));  // the road's scale is its size
  map->renderRoad = road;
  // One bot per base but the player's.
  if (!L.bases.empty()) EnemyBuilder::BuildBaseBots(map, pool, static_cast<int>(L.bases.size()) - 1);

  for (size_t i = 0; i < L.rooms.size(); ++i) map->headRooms.push_back(BuildRoom(L, static_cast<int>(i), wt, nav));
  for (size_t k = 0; k < L.entrances.size(); ++k) {
    GameObject* entrance = Solid({fmt::format("HeadEntrance{}", k), L.entrances[k].center, L.entrances[k].size}, wt);
    map->enterHeads.push_back(entrance);
    Looks::DressPiece(entrance, Looks::Piece::Entrance, L.entrances[k].size);
    GameObject* lock = TriggerBox(fmt::format("MiniZoneLock{}", k), L.locks[k], wt);
    Looks::DressPiece(lock, Looks::Piece::MiniZoneLock, L.locks[k].size);
    auto* unlock = lock->AddComponent<MOX_UnlockMiniZone>();
    unlock->lockObject = entrance;
    map->unlockMiniZones.push_back(unlock);
  }

  for (size_t i = 0; i < L.safeLines.size(); ++i) {
    const SafeLineDesc& s = L.safeLines[i];
    GameObject* line = TriggerBox(s.box.name.empty() ? fmt::format("SafeLine{}", i) : s.box.name, s.box, wt);
    Looks::DressPiece(line, Looks::Piece::SafeLine, s.box.size);
    auto* safe = line->AddComponent<MOX_LineSafeZone>();
    safe->safeIsPositive = s.safeIsPositive;
    safe->player = player;
  }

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
    if (d.to == "shop") {
      zone->posTeleTo = map->posTeleShop;
      zone->rotatePlayerY = L.shopYaw;
    } else if (d.to == "playerBase") {
      const bool known = L.idFactoryPlayer >= 0 && static_cast<size_t>(L.idFactoryPlayer) < map->listBases.size();
      if (known) zone->posTeleTo = map->listBases[L.idFactoryPlayer]->posTeleToBase;
      zone->rotatePlayerY = L.baseYaw;
    } else {
      zone->posTeleTo = Node(g->name() + "Target", wt, d.toPos)->transform();
    }
  }

  auto* gear = TriggerBox(L.gearShop.name, L.gearShop, wt)->AddComponent<MOX_GearShopZone>();
  gear->gearPopup = AddOn<MOX_GearShopController>("GearShopPopup");
  Looks::DressPiece(gear->gameObject(), Looks::Piece::GearShop, L.gearShop.size);
  auto* sell = TriggerBox(L.sell.name, L.sell, wt)->AddComponent<MOX_SellBrainrotZone>();
  sell->sellPopup = AddOn<MOX_SellBrainrotController>("SellPopup");
  Looks::DressPiece(sell->gameObject(), Looks::Piece::Sell, L.sell.size);
  auto* speed = TriggerBox(L.speed.name, L.speed, wt)->AddComponent<MOX_UpSpeedZOne>();
  speed->upSpeedPopup = AddOn<MOX_UpSpeedPopup>("UpSpeedPopup");
  Looks::DressPiece(speed->gameObject(), Looks::Piece::Speed, L.speed.size);

  for (size_t i = 0; i < L.luckyBlocks.size(); ++i) {
    GameObject* g = TriggerBox(fmt::format("LuckyBlockStand{}", i), L.luckyBlocks[i], wt);
    Looks::DressPiece(g, Looks::Piece::LuckyStand, L.luckyBlocks[i].size);
    map->luckyBlockZones.push_back(g->AddComponent<MOX_LuckyBlockZone>());
  }
  for (size_t i = 0; i < L.spawnCircles.size(); ++i) {
    GameObject* g = Node(fmt::format("SpawnCircle{}", i), wt, L.spawnCircles[i].center);
    auto* s = g->AddComponent<Engine::SphereCollider>();
    s->SetRadius(L.spawnCircles[i].radius);
    Looks::DressCircle(g, Looks::Piece::SpawnCircle, L.spawnCircles[i].radius, L.spawnCircles[i].center.y);
    s->SetIsTrigger(true);
    map->randomBrainrotZones.push_back(g->AddComponent<MOX_RandomBrainrotZone>());
  }
  GameObject* coil = Node("CoilGift", wt, L.coilGift.center);
  auto* coilVolume = coil->AddComponent<Engine::SphereCollider>();
  coilVolume->SetRadius(L.coilGift.radius);
  Looks::DressCircle(coil, Looks::Piece::CoilGift, L.coilGift.radius, L.coilGift.center.y);
  coilVolume->SetIsTrigger(true);
  coil->AddComponent<MOX_RandomCoilZone>();

  Engine::NavMeshBuildSettings settings;
  settings.cellSize = 0.5f;
  settings.cellHeight = 0.2f;
  if (!Engine::NavMesh::Build(nav, settings)) Engine::Log::Error("game scene: the level's navigation mesh could not be built");
}

void Build(const GameContent& c) {
  AddOn<MOX_GameController>("GameController");
  auto* gm = AddOn<MOX_GameManager>("MOX_GameManager");
  AddOn<MOX_TimeController>("TimeController");
  EnemyBuilder::NameLayers();
  auto* pool = AddOn<MOX_PoolManager>("PoolManager");
  SetUpPools(pool, c);
  AddOn<MOX_FactoryData>("FactoryData");
  AddOn<MOX_LogTimeEvent>("LogTimeEvent");
  AddOn<MOX_ZoneListenerManager>("ZoneListenerManager");
  AddOn<MOX_TutorialManager>("TutorialManager");
  auto* canvas = AddOn<MOX_CanvasManager>("CanvasManager");
  BuildHud(canvas);
  canvas->delayEffectInZone = BuildDelayRing();
  auto* inventory = AddOn<MOX_InventoryItemController>("InventoryItemController");
  inventory->dataItemBrainrotStr = c.itemBrainrotText;
  inventory->dataItemGearStr = c.itemGearText;
  auto* input = AddOn<MOX_InteractiveController>("InteractiveController");
  input->layerItem = 1u << c.level.signLayer;

  MOX_PlayerProcessing* player = BuildPlayer(c.level, gm, canvas);
  AttachDelayRing(canvas->delayEffectInZone, player->transform(),
                  Engine::Camera::main() ? Engine::Camera::main()->transform() : nullptr);
  // Sound: every synthesised clip, two one-shot sources on the effects group, the looping music.
  auto* audio = AddOn<MOX_AudioManagerGame>("AudioManagerGame");
  for (const std::string& name : Engine::Synth::Names()) audio->commonAudio.push_back(Engine::Synth::Clip(name));
  const auto effectsGroup = Engine::Audio::GameMixer()->FindGroup("SFX");
  audio->gameObject()->AddComponent<Engine::AudioSource>()->outputAudioMixerGroup = effectsGroup;
  audio->AudioSource = audio->gameObject()->AddComponent<Engine::AudioSource>();
  audio->AudioSource->outputAudioMixerGroup = effectsGroup;
  audio->_playerMoveController = gm->playerThirdPersonController;
  gm->backgroundMusic = AddOn<Engine::AudioSource>("BackgroundMusic");
  gm->backgroundMusic->loop = true;
  gm->backgroundMusic->outputAudioMixerGroup = Engine::Audio::GameMixer()->FindGroup("Music");
  BuildPlayerHud(canvas, GameObject::Find("Canvas")->transform(), player);
  auto* map = AddOn<MOX_MapController>("MapController");
  map->dataBrainrot = c.brainrotText;
  map->dataRatioRanks = c.rankWeightsText;
  map->dataRebirth = c.rebirthText;
  map->dataRatioLuckyBlockStr = c.luckyBlockText;
  map->dataNumAdLuckyBlock = {1, 1, 2, 2, 3, 4, 5};
  BuildMap(c, map, player, pool);
}

}  // namespace

namespace GameScene {

bool Register(const std::filesystem::path& dataFiles, std::string& error) {
  auto content = std::make_shared<GameContent>();
  const auto tables = dataFiles / "Tables";
  if (!ReadTable(tables / "brainrots.json", content->brainrots, content->brainrotText, error)) return false;
  if (!ReadTable(tables / "rank_weights.json", content->rankWeights, content->rankWeightsText, error)) return false;
  if (!ReadTable(tables / "rebirth.json", content->rebirth, content->rebirthText, error)) return false;
  if (content->brainrots.listBrainrot.empty()) {
    error = fmt::format("game scene: {} lists no brainrot", (tables / "brainrots.json").string());
    return false;
  }
  std::string ignored;
  for (auto [file, text] : {std::pair<const char*, std::string*>{"lucky_blocks.json", &content->luckyBlockText},
                            {"inventory_brainrot_items.json", &content->itemBrainrotText},
                            {"inventory_gear_items.json", &content->itemGearText}})
    if (!ReadText(tables / file, *text, ignored)) Engine::Log::Error(ignored);
  const auto levelFile = dataFiles / "level.json";
  std::string levelText, why;
  Engine::Json::Value levelJson;
  if (!ReadText(levelFile, levelText, why)) {
    Engine::Log::Errorf("{}; the map is built without a layout", why);
  } else if (!Engine::Json::Parse(levelText, levelJson, &why)) {
    Engine::Log::Errorf("game scene: {}: {}; the map is built without a layout", levelFile.string(), why);
  } else {
    LevelReader(levelFile.string()).Read(levelJson, content->level);
  }
  if (content->level.rooms.size() != content->rankWeights.ratioRanks.size())
    Engine::Log::Errorf("game scene: {} head rooms laid out but {} rank-weight rows", content->level.rooms.size(),
                        content->rankWeights.ratioRanks.size());
  Engine::SceneManager::Register(kBuildIndex, {"game", {}, [content](Engine::Scene&) { Build(*content); }});
  return true;
}

}  // namespace GameScene
