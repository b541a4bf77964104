/*
 * Combines stored tutorial progress with the live manager's state; the stored unlock-head flag
 * counts even while the manager's own flag is still false.
 */
#include "TutorialDump.h"

#include "SupportChange/MOX_SavePref.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace StateDump {

Engine::Json::Value Tutorial() {
  Engine::Json::Value t = Engine::Json::Value::object();
  const MOX_TutorialManager* tm = MOX_TutorialManager::Existing();
  t["pass"] = MOX_SavePref::GetTutorialPass();
  t["showing"] = tm ? tm->ShowingIndex() : -1;
  // Stays false without a manager, whatever the store holds.
  t["complete"] = tm ? tm->completeShowTut : false;
  t["unlockHeadShown"] = tm ? tm->isShowTutUnlockHead || MOX_SavePref::GetShowTutUnlockHead()
                            : MOX_SavePref::GetShowTutUnlockHead();
  return t;
}

}  // namespace StateDump
