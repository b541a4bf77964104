#pragma once
// MOX_DataBossWakeup — tuning shared by every sleeping boss (MOX_BossWakeUp): speeds while chasing
// and while wandering (m/s), the seconds of wandering before it falls asleep again, and how far it
// looks for targets (m).
#include "Engine/Storage/Json.h"

struct MOX_DataBossWakeup {
  float speedChasing = 10.f;
  float speedWalkRan = 7.f;
  float timeDelaySleep = 10.f;
  float detectRange = 10.f;
};
HR_JSON_FIELDS(MOX_DataBossWakeup, speedChasing, speedWalkRan, timeDelaySleep, detectRange)
