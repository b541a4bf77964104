/*
 * Counts intervals of play time in an endless coroutine and reports the count to analytics,
 * starting once the interval has been settled.
 */
#include "GamePlay/MOX_LogTimeEvent.h"

#include <cmath>
#include <string>

#include "Engine/Core/Log.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"

void MOX_LogTimeEvent::Start() {
  float capping = 0;
  if (RemoteConfigManager::TryGetFloat(kCappingEntry, capping)) {
    // A non-positive interval would send the event every frame.
    if (capping > 0)
      cappingTimeLogTimeplay = capping;
    else
      Engine::Log::Errorf("MOX_LogTimeEvent: play-time interval {} s is not positive; keeping {} s", capping,
                          cappingTimeLogTimeplay);
  }
  StartLogTimeplay();
}

void MOX_LogTimeEvent::StartLogTimeplay() { StartCoroutine(Ie_LogTimeplay()); }

Engine::Routine MOX_LogTimeEvent::Ie_LogTimeplay() {
  for (;;) {
    SendTimeplay();
    // The field is read again on each turn, so a new interval applies from the next wait; a
    // non-positive one waits 60 seconds.
    co_await Engine::WaitForSecondsRealtime{cappingTimeLogTimeplay > 0 ? cappingTimeLogTimeplay : 60.0};
    ++timePlay;
  }
}

void MOX_LogTimeEvent::SendTimeplay() {
  // Without a log manager the event is dropped, but timePlay still advances.
  if (LogEventManager* log = LogEventManager::Ins)
    log->LogAnalyticsEvent("Timeplay", Engine::Analytics::Param{"time", std::to_string(timePlay)});
}
