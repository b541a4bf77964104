#include "Bot/MOX_Boss.h"

#include "Engine/Physics/Collider.h"
#include "Player/MOX_PlayerProcessing.h"

void MOX_Boss::Start() {
  if (col) col->SetEnabled(currentState == State::Chase);
  if (!postKnown_) {
    postPosition_ = posStart ? posStart->position() : transform()->position();
    postKnown_ = true;
  }
}

void MOX_Boss::SetTarget(Engine::Transform* newTarget) {
  target = newTarget;
  if (!newTarget) {
    player = nullptr;
    SetIdle();
    return;
  }
  player = newTarget->gameObject()->GetComponent<MOX_PlayerProcessing>();
  if (player) player->SetBoss(this);
  SetChase();
}

void MOX_Boss::SetIdle() {
  currentState = State::Idle;
  if (!postKnown_) {
    postPosition_ = posStart ? posStart->position() : transform()->position();
    postKnown_ = true;
  }
  transform()->SetPosition(postPosition_);
  transform()->SetLocalEulerAngles(localRotationStart);
  if (col) col->SetEnabled(false);
}

void MOX_Boss::SetChase() {
  if (!postKnown_) {
    postPosition_ = posStart ? posStart->position() : transform()->position();
    postKnown_ = true;
  }
  currentState = State::Chase;
  if (col) col->SetEnabled(true);
}
