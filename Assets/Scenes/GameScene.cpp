#include "Scenes/GameScene.h"

#include <fmt/format.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "Data/MOX_ListDataBrainrot.h"
#include "Data/MOX_ListDataRebirth.h"
#include "Data/MOX_ListRatioRank.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Storage/Json.h"
#include "GamePlay/MOX_FactoryData.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_LogTimeEvent.h"
#include "GamePlay/MOX_PoolManager.h"
#include "GamePlay/MOX_TimeController.h"

namespace {

// The tables the map is assembled from, read once at registration.
struct GameContent {
  MOX_ListDataBrainrot brainrots;
  MOX_ListRatioRank rankWeights;
  MOX_ListDataRebirth rebirth;
};

template <class T>
bool ReadTable(const std::filesystem::path& file, T& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("game scene: cannot open {}", file.string());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  if (!Engine::Json::Read(text.str(), out, &why)) {
    error = fmt::format("game scene: {}: {}", file.string(), why);
    return false;
  }
  return true;
}

template <class T>
T* AddOn(const char* name) {
  return Engine::GameObject::Create(name)->AddComponent<T>();
}

void Build(const GameContent&) {
  AddOn<MOX_GameController>("GameController");
  AddOn<MOX_GameManager>("MOX_GameManager");
  AddOn<MOX_TimeController>("TimeController");
  AddOn<MOX_PoolManager>("PoolManager");
  AddOn<MOX_FactoryData>("FactoryData");
  AddOn<MOX_LogTimeEvent>("LogTimeEvent");
}

}  // namespace

namespace GameScene {

bool Register(const std::filesystem::path& dataFiles, std::string& error) {
  auto content = std::make_shared<GameContent>();
  const auto tables = dataFiles / "Tables";
  if (!ReadTable(tables / "brainrots.json", content->brainrots, error)) return false;
  if (!ReadTable(tables / "rank_weights.json", content->rankWeights, error)) return false;
  if (!ReadTable(tables / "rebirth.json", content->rebirth, error)) return false;
  if (content->brainrots.listBrainrot.empty()) {
    error = fmt::format("game scene: {} lists no brainrot", (tables / "brainrots.json").string());
    return false;
  }
  Engine::SceneManager::Register(kBuildIndex, {"game", {}, [content](Engine::Scene&) { Build(*content); }});
  return true;
}

}  // namespace GameScene
