#pragma once
// MOX_DataUpSpeed — the speed upgrade's price curve (configuration entry 26): the price of the
// level bought at level s is basePrice × (multi × s + 1)^pow.
#include "Engine/Storage/Json.h"

struct MOX_DataUpSpeed {
  float basePrice = 150.f;
  float multi = 0.5f;
  float pow = 1.05f;
};

HR_JSON_FIELDS(MOX_DataUpSpeed, basePrice, multi, pow)
