// Slapping: the attack button and its cooldown, the hand's hit window driven by animation
// events, who gets knocked back and how, and the worn hand models.
#include <memory>
#include <vector>

#include "Engine/Animation/Animator.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/SphereCollider.h"
#include "Player/MOX_AnimEvent.h"
#include "Player/MOX_Attack.h"
#include "Player/MOX_CharacterController.h"
#include "Player/MOX_HandAttack.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "Tests/Player/PlayerFixture.h"

namespace {
using Engine::GameObject;

// A character that records the knock-backs it receives.
class Dummy : public MOX_CharacterController {
 public:
  void BeSlap(glm::vec3 dir, float pow) override { hits.push_back({dir, pow}); }
  struct Hit {
    glm::vec3 dir;
    float pow;
  };
  std::vector<Hit> hits;
};

// The slapper: an animator whose slap state on layer 5 opens the hand at 0.3 and closes it at
// 0.6 of a one-second swing and drops the layer at 0.9; a hand ball in front of it.
class SlapTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    auto ctl = std::make_shared<Engine::AnimatorController>();
    ctl->AddParameter("attack", Engine::AnimatorParameterType::Trigger);
    ctl->AddState(0, {.name = "Idle", .duration = 1.f, .loop = true});
    for (int layer = 1; layer <= 6; ++layer) {
      const int i = ctl->AddLayer("L" + std::to_string(layer));
      ctl->AddState(i, {.name = "Empty", .duration = 1.f, .loop = true});
    }
    ctl->AddState(5, {.name = "Slap", .duration = 1.f,
                      .events = {{.time = 0.3f, .functionName = "StartAttack"},
                                 {.time = 0.6f, .functionName = "StopAttack"},
                                 {.time = 0.9f, .functionName = "StopLayer"}}});
    ctl->AddTransition(5, {.to = "Slap", .conditions = {{"attack", Engine::AnimatorConditionMode::If}}});
    ctl->AddTransition(5, {.from = "Slap", .to = "Empty", .hasExitTime = true});

    slapper = GameObject::CreateInactive("Slapper");
    slapper->SetTag("Player");
    owner = slapper->AddComponent<Dummy>();
    animator = slapper->AddComponent<Engine::Animator>();
    animator->SetController(ctl);
    handle = slapper->AddComponent<MOX_PlayerAnimationHandle>();
    handle->playerAnims = {animator};
    handle->_playerAnim = animator;
    GameObject* handGo = GameObject::Create("Hand", slapper->transform());
    handGo->transform()->SetLocalPosition({0.f, 0.f, 1.f});
    auto* ball = handGo->AddComponent<Engine::SphereCollider>();
    ball->SetRadius(0.5f);
    ball->SetIsTrigger(true);
    ball->SetEnabled(false);
    hand = handGo->AddComponent<MOX_HandAttack>();
    hand->col = ball;
    attack = slapper->AddComponent<MOX_Attack>();
    attack->anim = handle;
    attack->handAttack = hand;
    attack->itemHandAttack = GameObject::Create("Models", slapper->transform());
    for (int i = 0; i < 3; ++i)
      attack->attackObj.push_back(GameObject::Create("Model" + std::to_string(i), attack->itemHandAttack->transform()));
    auto* events = slapper->AddComponent<MOX_AnimEvent>();
    events->isPlayer = true;
    events->playerAnimationHandle = handle;
    events->handAttack = hand;
    slapper->SetActive(true);
    Frames(1);
  }

  // A body at `at` with a character component (or not) and a tag; it moves as a body so the
  // static hand ball reports it.
  Dummy* Body(const char* tag, glm::vec3 at, bool withCharacter = true) {
    GameObject* g = GameObject::Create(tag);
    g->SetTag(tag);
    g->transform()->SetPosition(at);
    g->AddComponent<Engine::CharacterController>();
    return withCharacter ? g->AddComponent<Dummy>() : nullptr;
  }

  GameObject* slapper = nullptr;
  Dummy* owner = nullptr;
  Engine::Animator* animator = nullptr;
  MOX_PlayerAnimationHandle* handle = nullptr;
  MOX_HandAttack* hand = nullptr;
  MOX_Attack* attack = nullptr;
};

TEST_F(SlapTest, AttackIsRefusedDuringTheCooldown) {
  attack->timeDelayAttack = 2.f;  // longer than the one-second swing
  attack->Attack();
  EXPECT_TRUE(attack->isAttack);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(5), 1.f);
  Frames(1);  // the trigger is consumed by the slap
  ASSERT_EQ(animator->GetCurrentState(5), "Slap");
  Frames(70);  // past the end of the swing, still cooling down
  ASSERT_EQ(animator->GetCurrentState(5), "Empty");
  attack->Attack();
  EXPECT_FALSE(animator->IsTriggerSet("attack"));
  Frames(60);
  EXPECT_FALSE(attack->isAttack);
  attack->Attack();
  EXPECT_TRUE(animator->IsTriggerSet("attack"));
}

TEST_F(SlapTest, AnimationEventsOpenAndCloseTheHitWindowAndDropTheLayer) {
  Dummy* enemy = Body("Enemy", {0.f, 0.f, 1.2f});
  attack->Attack();
  Frames(10);  // 0.17 s into the swing
  EXPECT_FALSE(hand->canAttack);
  EXPECT_TRUE(enemy->hits.empty());
  Frames(10);  // 0.33 s: the window is open
  EXPECT_TRUE(hand->canAttack);
  EXPECT_TRUE(hand->col->enabled());
  Frames(2);
  ASSERT_EQ(enemy->hits.size(), 1u);
  Frames(20);  // 0.7 s: closed
  EXPECT_FALSE(hand->canAttack);
  EXPECT_FALSE(hand->col->enabled());
  Frames(15);  // 0.95 s: the layer is off
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(5), 0.f);
  EXPECT_EQ(enemy->hits.size(), 1u);  // one entry, one knock-back
}

TEST_F(SlapTest, OnlyOtherCharactersTaggedEnemyOrPlayerAreKnockedBack) {
  // The slapper looks 40 degrees up (towards +X): the knock-back still rises by exactly 0.7.
  slapper->transform()->SetEulerAngles({-40.f, 90.f, 0.f});
  hand->SetUpData(owner);
  struct Case {
    const char* tag;
    bool character;
    bool hit;
  };
  const Case cases[] = {{"Enemy", true, true}, {"Player", true, true}, {"Untagged", true, false}, {"Enemy", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << (c.character ? " with" : " without") << " a character");
    Dummy* target = Body(c.tag, hand->transform()->position() + glm::vec3(0.f, 0.f, 3.f), c.character);
    GameObject* go = GameObject::Find(c.tag);
    hand->SetAttack(true);
    Frames(1);
    go->transform()->SetPosition(hand->transform()->position());
    Frames(2);
    if (target) {
      ASSERT_EQ(target->hits.size(), c.hit ? 1u : 0u);
      if (c.hit) {
        EXPECT_FLOAT_EQ(target->hits[0].dir.y, MOX_HandAttack::kLift);
        // The slapper's own forward across, whatever its pitch did to it.
        EXPECT_NEAR(target->hits[0].dir.x, slapper->transform()->forward().x, 1e-4f);
        EXPECT_NEAR(target->hits[0].dir.z, 0.f, 1e-4f);
        EXPECT_FLOAT_EQ(target->hits[0].pow, hand->pow);
      }
    }
    hand->SetAttack(false);
    GameObject::Destroy(go);
    Frames(1);
  }
  EXPECT_TRUE(owner->hits.empty());
}

TEST_F(SlapTest, TheHandNeverHitsItsOwner) {
  GameObject* selfBody = GameObject::Create("OwnBody", slapper->transform());
  selfBody->SetTag("Player");
  selfBody->AddComponent<Engine::CharacterController>();
  hand->mainCharactor = selfBody->AddComponent<Dummy>();
  auto* own = static_cast<Dummy*>(hand->mainCharactor);
  hand->SetAttack(true);
  selfBody->transform()->SetPosition(hand->transform()->position());
  Frames(3);
  EXPECT_TRUE(own->hits.empty());
}

TEST_F(SlapTest, WornModelsFollowTheItemAndMinusOneHidesThemAll) {
  attack->ChangeModelAttack(1);
  EXPECT_TRUE(attack->itemHandAttack->activeSelf());
  EXPECT_FALSE(attack->attackObj[0]->activeSelf());
  EXPECT_TRUE(attack->attackObj[1]->activeSelf());
  EXPECT_FALSE(attack->attackObj[2]->activeSelf());
  attack->ChangeModelAttack(-1);
  EXPECT_FALSE(attack->itemHandAttack->activeInHierarchy());
  for (GameObject* m : attack->attackObj) EXPECT_FALSE(m->activeInHierarchy());
}

// The game's own player, as the game scene builds it: its slap swing (0.6 s) opens the hand from
// 0.3 to 0.6 of it, knocks back an enemy in front once, and drops the layer at the end.
class GamePlayerSlapTest : public PlayerFixture {};

TEST_F(GamePlayerSlapTest, TheBuiltPlayersSlapHitsAnEnemyInFrontOnce) {
  const GamePlayer p = BuildGamePlayer();
  MOX_Attack* attack = p.player->playerAttack;
  ASSERT_NE(attack, nullptr);
  MOX_HandAttack* hand = attack->handAttack;
  ASSERT_NE(hand, nullptr);
  GameObject* g = GameObject::Create("Enemy");
  g->SetTag("Enemy");
  g->AddComponent<Engine::CharacterController>();
  auto* enemy = g->AddComponent<Dummy>();
  g->transform()->SetPosition(hand->transform()->position());
  Frames(1);
  attack->Attack();
  Frames(9);  // 0.15 s into the swing: not yet
  EXPECT_FALSE(hand->col->enabled());
  EXPECT_TRUE(enemy->hits.empty());
  Frames(12);  // 0.35 s: the window is open and the enemy is hit
  EXPECT_TRUE(hand->col->enabled());
  ASSERT_EQ(enemy->hits.size(), 1u);
  Frames(24);  // 0.75 s: closed, the layer dropped, still one knock-back
  EXPECT_FALSE(hand->col->enabled());
  EXPECT_FLOAT_EQ(p.player->animPlayer->_playerAnim->GetLayerWeight(MOX_PlayerAnimationHandle::kLayerAttack), 0.f);
  EXPECT_EQ(enemy->hits.size(), 1u);
  EXPECT_TRUE(enemy->hits[0].dir.y > 0.f);
}

}  // namespace
