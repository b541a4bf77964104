#pragma once
// MOX_MiniHeadRoom — one room of the giant head: a row of brainrot places and one boss. The room
// fills every place with a unit showing a brainrot drawn by its own rank weights (sometimes a
// lucky block, once the tutorial is complete), keeps the row sorted from the commonest to the
// rarest, and puts a new draw on a unit when its countdown ends or its brainrot was carried home.
//
// Draws use Engine::Random: a float from [0, 1] (both ends) for chances and ranks, a uniform index
// for a list. When the drawn rank has no candidates in either table the room draws from the
// nearest lower rank that has some (then the nearest higher); with no record at all it logs an
// error and leaves the unit as it was.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "Data/MOX_DataBrainrotByType.h"
#include "Data/MOX_ListDataBrainrot.h"
#include "Data/MOX_RatioRank.h"
#include "Engine/Core/Object.h"

class MOX_Brainrot;
class MOX_Boss;

class MOX_MiniHeadRoom : public Engine::Component {
 public:
  /// Scene: the room's places, in display order.
  std::vector<Engine::Transform*> posSpawnBrainrot;
  /// The room's units in display order (rebuilt by every sort).
  std::vector<MOX_Brainrot*> listBrainrot;
  std::vector<MOX_Brainrot*> normalBrainrots;
  std::vector<MOX_Brainrot*> luckyBrainrots;
  MOX_RatioRank ratio;
  MOX_DataBrainrotByType dataBrainrotByType;
  MOX_DataBrainrotByType dataBrainrotCelestialByType;
  MOX_ListDataBrainrot dataLuckyBlockCanUse;
  /// Scene: the room's boss.
  MOX_Boss* bossRoom = nullptr;
  float ratioSpawnLuckyBlock = 0.1f;
  float ratioSpawnBrainrotCelestial = 0.1f;
  bool isUseCelestialData = false;

  /// Fills the room (the map controller calls it once per room).
  void SetUpBrainrot(const MOX_RatioRank& ratio, const MOX_DataBrainrotByType& dataByType,
                     const MOX_ListDataBrainrot& dataLuckyBlockCanUse);
  /// Puts a new draw on `brainrot`, one of this room's units.
  void SetAnotherBrainrot(MOX_Brainrot* brainrot);
  /// Stores both tables and switches celestial replacements on.
  void UpdateDataBrainrotByType(const MOX_DataBrainrotByType& dataRegular, const MOX_DataBrainrotByType& dataCelestial);
  /// The boss's idBoss = id.
  void SetIdBossInRoom(int32_t id);
  /// World position of the first unit of listBrainrot; zero when the room is empty.
  glm::vec3 GetPosBrainrotFirstInRoom() const;
  const std::vector<MOX_Brainrot*>& GetListBrainrotTut() const { return listBrainrot; }

  // ---- helpers ---------------------------------------------------------------------------------
  void SpawnLuckyBlock(int32_t idx);
  void SpawnRandomBrainrot(int32_t idx);
  /// Lucky block of the rank drawn with `ratio`; nullptr when the list lacks that rank.
  std::shared_ptr<MOX_BrainrotData> GetRandomLuckyBlockData(const MOX_RatioRank& ratio,
                                                            const MOX_ListDataBrainrot& list) const;
  /// Ordinary record of the rank drawn with `ratio` from `table` (the room's own table when
  /// `table` lacks that rank); nullptr when no table has any record.
  std::shared_ptr<MOX_BrainrotData> GetRandomBrainrotData(const MOX_RatioRank& ratio,
                                                          const MOX_DataBrainrotByType& table) const;
  void UpdateBrainrotInLists(MOX_Brainrot* brainrot);
  void SortBrainrot();

 protected:
  void Start() override;

 private:
  bool LuckyBlockChosen() const;
  void Place(MOX_Brainrot* unit, int32_t idx);
  // Takes a unit from the pool, shows `record` on it at place `idx` and files it in `into`.
  void PutUnit(const std::shared_ptr<MOX_BrainrotData>& record, int32_t idx, std::vector<MOX_Brainrot*>& into);
};
