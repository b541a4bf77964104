#pragma once
// MOX_DataUpSpeedItemValue — the spring-speed values by item id (configuration entry 25).
#include <vector>

#include "Engine/Storage/Json.h"

struct MOX_DataUpSpeedItemValue {
  std::vector<float> _listData{0.45f, 0.65f, 0.9f, 1.1f, 1.45f, 1.85f, 2.3f, 2.7f, 3.1f};
};

HR_JSON_FIELDS(MOX_DataUpSpeedItemValue, _listData)
