#pragma once
// MOX_MapController — owns the world's data tables and assembles the map when the game scene
// opens: parses the brainrot list, head-room rank weights, rebirth table and lucky-block weights
// (remote configuration entries 1, 2, 3, 20, or the texts the scene builder put here), sorts the
// usable brainrots by rank, gives every base its owner, fills the bots' bases and the head rooms,
// sets up the mini-zone locks and lucky-block zones, places the player at the own base and hides
// the loading screen 1.5 s later. Reached through `Ins` (set at creation, cleared at destroy).
//
// Timeline: first frame → tables parsed (`isGetData`); 0.2 s later → map assembled
// (`isLoadDataByType`, `basePlayer` set); 1.5 s after that → loading screen hidden.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Data/MOX_BrainrotData.h"
#include "Data/MOX_DataBrainrotByType.h"
#include "Data/MOX_DataRatioLuckyBlock.h"
#include "Data/MOX_DataRebirth.h"
#include "Data/MOX_ListDataBrainrot.h"
#include "Data/MOX_ListDataRebirth.h"
#include "Data/MOX_ListRatioRank.h"
#include "Data/MOX_BotData.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

class MOX_LuckyBlockZone;
class MOX_MiniHeadRoom;
class MOX_BaseManager;
class MOX_BotAIController;
class MOX_UnlockMiniZone;
class MOX_RandomBrainrotZone;

class MOX_MapController : public Engine::Component {
 public:
  static MOX_MapController* Ins;

  std::string dataBrainrot;  // JSON of the brainrot list (scene default; entry 1)
  MOX_ListDataBrainrot listDataBrainrot;
  MOX_DataBrainrotByType dataBrainrotByType;
  MOX_DataBrainrotByType dataBrainrotCelestialByType;
  MOX_ListDataBrainrot listDataBrainrotCanUse;
  MOX_ListDataBrainrot listDataLuckyBlockBrainrotCanUse;
  bool useCelestialBrainrot = false;
  std::string dataRatioRanks;  // JSON of the head-room rank weights (entry 2)
  MOX_ListRatioRank listRatioRank;
  std::string dataRebirth;  // JSON of the rebirth table (entry 3)
  MOX_ListDataRebirth listDataRebirth;
  std::string dataRatioLuckyBlockStr;  // JSON of the lucky-block weights (entry 20)
  MOX_DataRatioLuckyBlock dataRatioLuckyBlock;
  std::vector<int32_t> dataNumAdLuckyBlock;      // ads per lucky-block zone (entry 21)
  std::vector<MOX_LuckyBlockZone*> luckyBlockZones;  // scene
  std::vector<MOX_MiniHeadRoom*> headRooms;          // scene
  std::vector<MOX_BaseManager*> listBases;           // scene
  std::vector<MOX_BotAIController*> listBotSpawn;    // scene: one bot per bot base (may be missing)
  MOX_BotDatabase nameBot;                           // scene: bot names
  Engine::GameObject* renderRoad = nullptr;          // scene: the bots' road surface
  std::vector<std::string> listArea;                 // scene: one area text per bot
  MOX_BaseManager* basePlayer = nullptr;
  int32_t rebirthCur = 0;
  float baseRotateY = 90.f;
  Engine::Transform* posTeleBase = nullptr;
  Engine::Transform* posTeleShop = nullptr;  // scene
  bool isGetData = false;
  int32_t idFactoryPlayer = 3;  // scene
  std::vector<MOX_UnlockMiniZone*> unlockMiniZones;  // scene
  std::vector<int32_t> dataUnlockMiniZone;
  /// The mini zones' built-in prices and advertisement counts (also where a configured one is negative).
  static inline const std::vector<int64_t> kBuiltInMiniZonePrices{0, 10000, 400000, 1500000, 4000000};
  static inline const std::vector<int32_t> kBuiltInMiniZoneAds{0, 1, 2, 3, 4};
  std::vector<int64_t> moneyRequiredUnlockMiniZone = kBuiltInMiniZonePrices;
  std::vector<int32_t> adRequiredUnlockMiniZone = kBuiltInMiniZoneAds;
  std::vector<Engine::GameObject*> enterHeads;  // scene: one entrance per mini zone
  std::vector<MOX_RandomBrainrotZone*> randomBrainrotZones;  // scene
  bool isLoadDataByType = false;
  bool isSetUseNewCelestialBrainrot = false;

  /// Price padding for mini zones the configuration does not price.
  static constexpr int64_t kUnpricedMiniZone = 1000000000;

  const MOX_ListDataBrainrot& ListDataBrainrot() const { return listDataBrainrot; }
  const MOX_ListDataRebirth& ListDataRebirth() const { return listDataRebirth; }
  const std::vector<MOX_BotAIController*>& ListBotSpawn() const { return listBotSpawn; }
  int32_t RebirthCur() const { return rebirthCur; }

  /// Takes the table texts from the remote configuration when it has answered, then parses them.
  void SetDataJson();
  /// Parses the four texts. A configuration text that does not parse gives an error line and the
  /// scene's own text is used instead; when that fails too, the table is kept as it was.
  void SetData();
  /// Authoring aid: writes the parsed tables back to their texts and logs each.
  void GetData();
  /// Fills every head room with row i of the rank weights (a missing row: error line, room left empty).
  void SpawnBrainrotMiniHeadRoom();
  void SetUseNewCelestialBrainrot(bool use = true);
  void UpdateCelestialBrainrotGiftInMap();
  /// The rebirth row at the stored level (an empty table answers a default row, with an error line).
  MOX_DataRebirth GetDataBuild();
  void SetDataRebirth();
  /// The record at `index` of the brainrot list; nullptr (error line) outside it.
  std::shared_ptr<MOX_BrainrotData> GetBrainrotDataAtIndex(int index) const;
  /// Authoring aid: carry-delay bands by base productivity.
  void SetRandomBrainrotData();
  void SetUnlockMiniZone(int idZone);
  bool IsUnlockFirstHead() const;
  int64_t GetMoneyRequiredUnlockMiniZone(int idZone) const;

  // Steps of the start routine, public for tests.
  void LoadDataBrainrotByType();
  void SpawnBot(int32_t idPlayer);
  void SetDataUnlockMiniZone();
  void SetDataLuckyBlock();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine Ie_DelayStart();
  Engine::Routine Ie_SetUseNewCelestialBrainrot(bool use);
  Engine::Routine Ie_UpdateCelestialBrainrotGiftInMap();
  void PlacePlayerAtBase();
  void CheckMaxRebirth();
  // The four table texts as the scene laid them out, the fallback for entries that do not parse.
  std::array<std::string, 4> sceneTexts_;
};
