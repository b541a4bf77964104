#pragma once
// MOX_ListDataBrainrot — a list of shared brainrot records: the JSON wrapper of the brainrot
// catalogue ({"listBrainrot":[...]}) and of the save store's record lists.
#include <memory>
#include <vector>

#include "Data/MOX_BrainrotData.h"

struct MOX_ListDataBrainrot {
  std::vector<std::shared_ptr<MOX_BrainrotData>> listBrainrot;
};

HR_JSON_FIELDS(MOX_ListDataBrainrot, listBrainrot)
