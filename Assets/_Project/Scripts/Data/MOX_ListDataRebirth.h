#pragma once
// MOX_ListDataRebirth — the rebirth table; the index is the stage (stored under "Rebirth").
#include <vector>

#include "Data/MOX_DataRebirth.h"

struct MOX_ListDataRebirth {
  std::vector<MOX_DataRebirth> listDataRebirth;
};

HR_JSON_FIELDS(MOX_ListDataRebirth, listDataRebirth)
