/*
 * Turns a finger's drag into per-event movement for the camera, and completes the camera tutorial
 * step on the first touch made while that step is showing.
 */
#include "Input/MOX_RotateInput.h"

#include "UI/Tutorials/MOX_ITutorial.h"
#include "UI/Tutorials/MOX_TutorialManager.h"

namespace {
constexpr int kTutorialCamera = 1;
}

void MOX_RotateInput::OnBeginTouch(glm::vec2 pos) {
  if (!isFirstTut) {
    if (MOX_TutorialManager* tm = MOX_TutorialManager::Instance(); tm && tm->IsShowingTut(kTutorialCamera)) {
      // Set before the tutorial calls, so a touch that arrives during them cannot complete the
      // step twice.
      isFirstTut = true;
      MOX_ITutorial* step = tm->listTuts[kTutorialCamera];
      step->CompleteTutorials();
      step->NextTutorials();
    }
  }
  prePos = ToLocal(pos);
  Publish(glm::vec2(0.f));
}

void MOX_RotateInput::OnDrag(glm::vec2 pos) {
  const glm::vec2 p = ToLocal(pos);
  Publish(p - prePos);
  // Moving the reference point makes each event publish only its own movement: local x of 100,
  // 110, 125 publishes 10, then 15.
  prePos = p;
}

void MOX_RotateInput::OnStationary(glm::vec2 pos) { Publish(glm::vec2(0.f)); }

void MOX_RotateInput::OnEndTouch() { Publish(glm::vec2(0.f)); }
