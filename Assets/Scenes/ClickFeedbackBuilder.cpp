/*
 * Walks the tree under the HUD root depth first, the root included, gives the ordinary effect to
 * buttons that need it and sums the additions on the way back up.
 */
#include "Scenes/ClickFeedbackBuilder.h"

#include <string>

#include "Engine/Core/Object.h"
#include "Engine/UI/Button.h"
#include "UI/MOX_ButtonClickEffect.h"
#include "UI/MOX_TriggerClickEffect.h"

namespace SceneBuild {
namespace {

bool ClicksByItself(const std::string& name) { return name == "MusicToggleBtn" || name == "SoundToggleBtn"; }

int Walk(Engine::Transform* t) {
  int added = 0;
  Engine::GameObject* g = t->gameObject();
  // Either effect rules a button out, so a second walk adds nothing.
  if (g->GetComponent<Engine::UI::Button>() && !g->GetComponent<MOX_ButtonClickEffect>() &&
      !g->GetComponent<MOX_TriggerClickEffect>() && !ClicksByItself(g->name())) {
    g->AddComponent<MOX_ButtonClickEffect>();
    ++added;
  }
  for (int i = 0; i < t->childCount(); ++i) added += Walk(t->GetChild(i));
  return added;
}

}  // namespace

int AddClickFeedback(Engine::Transform* hudRoot) { return hudRoot ? Walk(hudRoot) : 0; }

}  // namespace SceneBuild
