// Death in a dead zone: the carry ends, the body disappears, and 2 s later the player stands at
// the own base again; further contacts are ignored meanwhile.
#include <memory>

#include "Data/MOX_BrainrotData.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Tests/Player/PlayerFixture.h"

namespace {
using Engine::GameObject;

class PlayerDeathTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    MOX_MapController* map = MapWithBasePointOnly();
    map->posTeleBase->SetPosition({30.f, 0.1f, 30.f});
    map->baseRotateY = 45.f;

    const GamePlayer p = BuildGamePlayer(2);
    gm = p.gm;
    body = p.body;
    cc = p.cc;
    pivot = p.pivot;
    move = p.move;
    player = p.player;
  }

  // A dead zone (a trigger box) that the body walks into.
  void DeadZone(const char* name, glm::vec3 at) {
    GameObject* g = GameObject::Create(name);
    g->SetTag(MOX_PlayerProcessing::kDeadzoneTag);
    g->transform()->SetPosition(at);
    auto* box = g->AddComponent<Engine::BoxCollider>();
    box->SetSize({2.f, 2.f, 2.f});
    box->SetIsTrigger(true);
  }

  MOX_GameManager* gm = nullptr;
  GameObject* body = nullptr;
  Engine::CharacterController* cc = nullptr;
  Engine::Transform* pivot = nullptr;
  MOX_PlayerMoveController* move = nullptr;
  MOX_PlayerProcessing* player = nullptr;
};

TEST_F(PlayerDeathTest, ADeadZoneKillsAndThePlayerComesBackAtTheBase) {
  auto data = std::make_shared<MOX_BrainrotData>();
  data->idBrainrot = 1;
  player->SetGetBrainrot(data, nullptr, false);
  move->speedBrainrotDelay = 0.4f;
  DeadZone("Lava", body->transform()->position() + glm::vec3(0.f, 1.f, 0.f));
  Frames(2);
  ASSERT_TRUE(player->isDelayDead);
  EXPECT_FALSE(player->IsAlive());
  EXPECT_FALSE(gm->playerAbleToMove());
  EXPECT_FALSE(cc->enabled());
  EXPECT_FALSE(pivot->gameObject()->activeSelf());
  EXPECT_TRUE(player->effectDeath->activeSelf());
  // The carry ended at once: nothing in hand, no slowdown.
  EXPECT_FALSE(player->isGet);
  EXPECT_FALSE(player->IsHaveBrainrotHand());
  EXPECT_FLOAT_EQ(move->speedBrainrotDelay, 0.f);

  Frames(60);  // 1 s: still dead, where it died
  EXPECT_TRUE(player->isDelayDead);
  EXPECT_NEAR(body->transform()->position().x, 0.f, 0.01f);
  Frames(65);
  EXPECT_FALSE(player->isDelayDead);
  EXPECT_TRUE(player->IsAlive());
  EXPECT_TRUE(gm->playerAbleToMove());
  EXPECT_TRUE(pivot->gameObject()->activeSelf());
  EXPECT_FALSE(player->effectDeath->activeSelf());
  EXPECT_NEAR(body->transform()->position().x, 30.f, 0.01f);
  EXPECT_NEAR(body->transform()->position().z, 30.f, 0.01f);
  EXPECT_NEAR(pivot->localEulerAngles().y, 45.f, 0.01f);
  Frames(10);
  EXPECT_TRUE(cc->enabled());
}

TEST_F(PlayerDeathTest, ADeathIsNotRestartedByFurtherContacts) {
  player->Die();
  Frames(60);
  player->Die();  // a second catch during the sequence
  Frames(65);
  EXPECT_FALSE(player->isDelayDead);  // the first sequence's 2 s, not a fresh one
  EXPECT_TRUE(player->IsAlive());
}

TEST_F(PlayerDeathTest, ZonesNotTaggedDeadzoneDoNothing) {
  GameObject* g = GameObject::Create("Water");
  g->transform()->SetPosition(body->transform()->position() + glm::vec3(0.f, 1.f, 0.f));
  auto* box = g->AddComponent<Engine::BoxCollider>();
  box->SetSize({2.f, 2.f, 2.f});
  box->SetIsTrigger(true);
  Frames(3);
  EXPECT_TRUE(player->IsAlive());
  EXPECT_TRUE(gm->playerAbleToMove());
}

}  // namespace
