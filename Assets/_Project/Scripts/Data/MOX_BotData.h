#pragma once
// Bot names handed to the bots' bases by the map controller.
#include <string>
#include <vector>

#include "Engine/Storage/Json.h"

struct MOX_BotData {
  std::string BotName;
};
HR_JSON_FIELDS(MOX_BotData, BotName)

struct MOX_BotDatabase {
  std::vector<MOX_BotData> Data;
};
HR_JSON_FIELDS(MOX_BotDatabase, Data)
