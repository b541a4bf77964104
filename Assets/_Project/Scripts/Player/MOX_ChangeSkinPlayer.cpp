#include "Player/MOX_ChangeSkinPlayer.h"

#include "Engine/Core/Log.h"

void MOX_ChangeSkinPlayer::SetSkin(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= listBase.size() || !listBase[id]) {
    Engine::Log::Errorf("MOX_ChangeSkinPlayer: no model for skin {} ({} skins); the look stays", id, listBase.size());
    return;
  }
  idSkin = id;
  for (size_t i = 0; i < listBase.size(); ++i)
    if (listBase[i]) listBase[i]->SetActive(static_cast<int32_t>(i) == id);
}
