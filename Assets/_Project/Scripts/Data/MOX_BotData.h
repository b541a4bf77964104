#pragma once
// Bot names handed to the bots' bases by the map controller.
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "Engine/Storage/Json.h"

struct MOX_BotData {
  std::string BotName;
};
HR_JSON_FIELDS(MOX_BotData, BotName)

struct MOX_BotDatabase {
  std::vector<MOX_BotData> Data;
  /// The name of a uniformly drawn entry; empty when the list is empty.
  std::string GetNameRandom() const {
    if (Data.empty()) return {};
    return Data[Engine::Random::Index(static_cast<int32_t>(Data.size()))].BotName;
  }
};
HR_JSON_FIELDS(MOX_BotDatabase, Data)
