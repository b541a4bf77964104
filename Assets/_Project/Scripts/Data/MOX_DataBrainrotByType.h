#pragma once
// MOX_DataBrainrotByType — brainrot records sorted into one list per rank index: common (0),
// uncommon (1), rare (2), epic (3), lengendary (4), mythic (5), secret (6) and gold (7).
#include <cstdint>
#include <memory>
#include <vector>

#include "Data/MOX_BrainrotData.h"

struct MOX_DataBrainrotByType {
  using List = std::vector<std::shared_ptr<MOX_BrainrotData>>;

  List common;
  List uncommon;
  List rare;
  List epic;
  List lengendary;
  List mythic;
  List secret;
  List gold;

  /// Appends `data` to the list of rank idxRank for 0..6; any other rank goes to `gold`.
  void AddWorkerData(std::shared_ptr<MOX_BrainrotData> data, int32_t idxRank);
  /// The list of rank 1..7; any other value (0, negative, above 7) gives `common`.
  List& GetListRank(int32_t rank);
  const List& GetListRank(int32_t rank) const;
};

HR_JSON_FIELDS(MOX_DataBrainrotByType, common, uncommon, rare, epic, lengendary, mythic, secret, gold)
