/*
 * Files shared records into per-rank lists and hands those lists out by rank; the writing and
 * reading sides each hold their own rank-to-list mapping, which must agree.
 */
#include "Data/MOX_DataBrainrotByType.h"

#include <utility>

void MOX_DataBrainrotByType::AddWorkerData(std::shared_ptr<MOX_BrainrotData> data, int32_t idxRank) {
  List* lists[] = {&common, &uncommon, &rare, &epic, &lengendary, &mythic, &secret};
  if (idxRank >= 0 && idxRank <= 6) {
    lists[idxRank]->push_back(std::move(data));
  } else {
    gold.push_back(std::move(data));
  }
}

// Unknown ranks differ from AddWorkerData: a record added with rank -1 lands in gold, yet asking
// for rank -1 returns common.
const MOX_DataBrainrotByType::List& MOX_DataBrainrotByType::GetListRank(int32_t rank) const {
  switch (rank) {
    case 1: return uncommon;
    case 2: return rare;
    case 3: return epic;
    case 4: return lengendary;
    case 5: return mythic;
    case 6: return secret;
    case 7: return gold;
    default: return common;
  }
}

MOX_DataBrainrotByType::List& MOX_DataBrainrotByType::GetListRank(int32_t rank) {
  // Casting const away is valid because this overload runs only on a non-const object.
  return const_cast<List&>(std::as_const(*this).GetListRank(rank));
}
