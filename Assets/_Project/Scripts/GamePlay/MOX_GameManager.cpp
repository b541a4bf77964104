#include "GamePlay/MOX_GameManager.h"

#include "Engine/Core/Loop.h"
#include "Engine/Storage/PrefStore.h"
#include "SupportChange/MOX_SavePref.h"

void MOX_GameManager::Start() { Engine::Application::SetTargetFrameRate(60); }

void MOX_GameManager::OnApplicationQuit() {
  Engine::PrefStore::Instance().SetInt("IsPlaying", 0);
  MOX_SavePref::SetTimeQuit();  // stores the quit time and flushes the store
}
