/*
 * Reads the game scene's tables, texts and level layout from the content folder once, at
 * registration, and assembles the scene from them when it is loaded. Register fills one
 * GameContent and hands it to the scene's builder through a shared pointer, so the content
 * outlives the call and is not read again. Build then creates the controllers, HUD, player, shops,
 * windows, map and tutorial in a fixed order, because later steps take the objects that earlier
 * ones returned or stored on the canvas and game managers.
 */
#include "Scenes/GameScene.h"

#include <fmt/format.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "Data/MOX_ListDataBrainrot.h"
#include "Data/MOX_ListDataRebirth.h"
#include "Data/MOX_ListRatioRank.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/Synth.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Camera.h"
#include "Engine/Storage/Json.h"
#include "Scenes/Looks/IconLook.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_FactoryData.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_LogTimeEvent.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "GamePlay/MOX_TimeController.h"
#include "Input/MOX_InteractiveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/ClickFeedbackBuilder.h"
#include "Scenes/EconomyBuilder.h"
#include "Scenes/EnemyBuilder.h"
#include "Scenes/GearShopBuilder.h"
#include "Scenes/HudBuilder.h"
#include "Scenes/HudEffectsBuilder.h"
#include "Scenes/Level.h"
#include "Scenes/MapBuilder.h"
#include "Scenes/PlayerBuilder.h"
#include "Scenes/PopupBuilder.h"
#include "Scenes/SceneParts.h"
#include "Scenes/ShopBuilder.h"
#include "Scenes/TutorialBuilder.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {

using namespace SceneBuild;

// ---- the content the scene is built from ---------------------------------------------------------

struct GameContent {
  // The parsed tables serve the scene builder itself, for pools and icons. The raw texts of the
  // same files are kept beside them because the map controller is given text, not structures.
  MOX_ListDataBrainrot brainrots;
  MOX_ListRatioRank rankWeights;
  MOX_ListDataRebirth rebirth;
  // The texts the map controller holds when the configuration service has not answered.
  std::string brainrotText, rankWeightsText, rebirthText, luckyBlockText, itemBrainrotText, itemGearText;
  // Stays empty when gear.json cannot be opened; the shop is then set up with an empty table text.
  std::string gearTableText;  // the gear shop's built-in table
  Level level;
  std::string storeUrl;  // the game's store page, for the rating request
};

// Reads the whole file in binary mode, so the bytes arrive without newline translation. On failure
// `out` is left as it was and `error` names the file. An empty file is not a failure: it gives an
// empty string and true.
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

// Fills both the parsed table and its source text from a single read. When parsing fails, `text`
// already holds the file's contents, so callers must go by the return value and not by whether the
// text is empty.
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

// Runs when the scene is loaded and only reads the content. The order of the steps matters: the
// canvas manager comes before the HUD that fills its fields, the player before anything attached
// to its body, and the gear shop's table before any coil gift is built, as that counts its
// displays from the table text held by the shop.
void Build(const GameContent& c) {
  AddOn<MOX_GameController>("GameController");
  auto* gm = AddOn<MOX_GameManager>("MOX_GameManager");
  AddOn<MOX_TimeController>("TimeController");
  EnemyBuilder::NameLayers();
  auto* pool = AddOn<MOX_PoolManager>("PoolManager");
  SetUpPools(pool, c.brainrots, c.level);
  AddOn<MOX_FactoryData>("FactoryData");
  AddOn<MOX_LogTimeEvent>("LogTimeEvent");
  AddOn<MOX_ZoneListenerManager>("ZoneListenerManager");
  AddOn<MOX_TutorialManager>("TutorialManager");
  auto* canvas = AddOn<MOX_CanvasManager>("CanvasManager");
  BuildHud(canvas);
  // The ring is built before there is a player, so it starts under a root of its own;
  // AttachDelayRing moves it onto the body and the camera further down.
  canvas->delayEffectInZone = BuildDelayRing();
  auto* inventory = AddOn<MOX_InventoryItemController>("InventoryItemController");
  inventory->dataItemBrainrotStr = c.itemBrainrotText;
  inventory->dataItemGearStr = c.itemGearText;
  // Icons: each brainrot's own look, one per gear item, a background per rank.
  inventory->brainrotSprites = Looks::DefineBrainrotIcons(c.brainrots);
  MOX_ListItemPriorities gear;
  // With an empty or unreadable gear text only the icons are skipped; the inventory has already
  // been given the text itself.
  if (!c.itemGearText.empty() && Engine::Json::Read(c.itemGearText, gear)) inventory->gearSprites = Looks::DefineGearIcons(gear);
  inventory->bgSprites = Looks::DefineRankBackgrounds();
  auto* input = AddOn<MOX_InteractiveController>("InteractiveController");
  // A layer mask, not a layer number: a signLayer of 5 gives 1 << 5 = 32. The layer must lie in 0
  // to 31 for the shift to be valid.
  input->layerItem = 1u << c.level.signLayer;

  MOX_PlayerProcessing* player = BuildPlayer(c.level, gm, canvas);
  AttachDelayRing(canvas->delayEffectInZone, player->transform(),
                  Engine::Camera::main() ? Engine::Camera::main()->transform() : nullptr);
  // Sound: every synthesised clip, two one-shot sources on the effects group, the looping music.
  auto* audio = AddOn<MOX_AudioManagerGame>("AudioManagerGame");
  for (const std::string& name : Engine::Synth::Names()) audio->commonAudio.push_back(Engine::Synth::Clip(name));
  const auto effectsGroup = Engine::Audio::GameMixer()->FindGroup("SFX");
  // Both sources sit on the same object. This one is only routed to the effects group, while the
  // second is the one the audio manager keeps in its AudioSource field.
  audio->gameObject()->AddComponent<Engine::AudioSource>()->outputAudioMixerGroup = effectsGroup;
  audio->AudioSource = audio->gameObject()->AddComponent<Engine::AudioSource>();
  audio->AudioSource->outputAudioMixerGroup = effectsGroup;
  audio->_playerMoveController = gm->playerThirdPersonController;
  gm->backgroundMusic = AddOn<Engine::AudioSource>("BackgroundMusic");
  gm->backgroundMusic->loop = true;
  gm->backgroundMusic->outputAudioMixerGroup = Engine::Audio::GameMixer()->FindGroup("Music");
  // Relies on BuildHud having named its root "Canvas"; renaming it there breaks this lookup and
  // every HUD step below that hangs on hudRoot.
  Transform* hudRoot = GameObject::Find("Canvas")->transform();
  BuildPlayerHud(canvas, hudRoot, player);
  BuildHudButtons(canvas, hudRoot);
  BuildBoosters(canvas, hudRoot, gm);
  BuildSidePanel(hudRoot);
  // The shops' buttons join the HUD before any window, so every window's blocker covers them.
  BuildShops(canvas, hudRoot, player, c.storeUrl);
  BuildPopups(canvas, hudRoot);
  // Has to follow the window building, since it looks for the popup's panel and returns without
  // doing anything when the shop or its frame is null.
  SetUpGearShop(canvas->gearShopPopup, pool, c.gearTableText);
  BuildFlyToTarget(hudRoot);
  // Added under the HUD root after the buttons and windows, so the ripples come later among the
  // siblings than what they are drawn over.
  BuildTouchRipples(hudRoot);
  auto* map = AddOn<MOX_MapController>("MapController");
  map->dataBrainrot = c.brainrotText;
  map->dataRatioRanks = c.rankWeightsText;
  map->dataRebirth = c.rebirthText;
  map->dataRatioLuckyBlockStr = c.luckyBlockText;
  map->dataNumAdLuckyBlock = {1, 1, 2, 2, 3, 4, 5};
  BuildMap(c.level, map, player, pool);
  AddClickFeedback(hudRoot);
  TutorialBuilder::Build(c.level, canvas, player, map);
}


}  // namespace

namespace GameScene {

// Content falls into two classes. The three tables parsed first are required: a failure there, or
// an empty brainrot list, returns false with `error` set and registers nothing. Everything after
// them is optional: a failure is logged, the field keeps its default and the scene is still
// registered.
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
  // The loop's element type is deduced from the first pair, which is why only that one spells its
  // type out. Despite its name, `ignored` is logged; it is merely not passed back to the caller,
  // since none of these four files stops the registration.
  for (auto [file, text] : {std::pair<const char*, std::string*>{"lucky_blocks.json", &content->luckyBlockText},
                            {"inventory_brainrot_items.json", &content->itemBrainrotText},
                            {"inventory_gear_items.json", &content->itemGearText},
                            {"gear.json", &content->gearTableText}})
    if (!ReadText(tables / file, *text, ignored)) Engine::Log::Error(ignored);
  const auto appFile = dataFiles / "app_settings.json";
  if (std::string appText; ReadText(appFile, appText, ignored)) content->storeUrl = ReadStoreUrl(appText, appFile.string());
  else Engine::Log::Errorf("{}; the rating has no store page", ignored);
  const auto levelFile = dataFiles / "level.json";
  std::string levelText, why;
  Engine::Json::Value levelJson;
  // An unreadable file and malformed JSON end the same way: content->level keeps its default state
  // and only the log line differs. ReadLevel runs solely on text that parsed.
  if (!ReadText(levelFile, levelText, why)) {
    Engine::Log::Errorf("{}; the map is built without a layout", why);
  } else if (!Engine::Json::Parse(levelText, levelJson, &why)) {
    Engine::Log::Errorf("game scene: {}: {}; the map is built without a layout", levelFile.string(), why);
  } else {
    ReadLevel(levelJson, levelFile.string(), content->level);
  }
  // Rooms and rank-weight rows are expected to match in number. A difference, say 6 rooms against
  // 7 rows, is reported but does not stop the registration, so whoever edits one file should edit
  // the other.
  if (content->level.rooms.size() != content->rankWeights.ratioRanks.size())
    Engine::Log::Errorf("game scene: {} head rooms laid out but {} rank-weight rows", content->level.rooms.size(),
                        content->rankWeights.ratioRanks.size());
  // The lambda captures the shared pointer by value, which keeps the content alive for as long as
  // the registration holds the builder.
  Engine::SceneManager::Register(kBuildIndex, {"game", {}, [content](Engine::Scene&) { Build(*content); }});
  return true;
}

}  // namespace GameScene
