// The player's looks: skins switch the base model and carry the worn items (slapping item, shoes,
// carpet, carry point) onto their own attachment points; shoes and carpet show their models and
// keep their animation layers on through skin changes, deaths and revives.
#include <gtest/gtest.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "GamePlay/MOX_MapController.h"
#include "Player/MOX_Attack.h"
#include "Player/MOX_ChangeSkinPlayer.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "Scenes/PlayerBuilder.h"
#include "Scenes/PlayerSkinsBuilder.h"
#include "Tests/Player/PlayerFixture.h"
#include "Tests/Support/ErrorLines.h"

namespace {
using Engine::GameObject;
constexpr int kCarpet = MOX_PlayerAnimationHandle::kLayerCarpet;
constexpr int kShoes = MOX_PlayerAnimationHandle::kLayerSpringSpeed;

// Two skins by hand, each with its own animator and two attachment points, two worn holders and
// three shoe models.
class ChangeSkinTest : public PlayerFixture {
 protected:
  // Fills by hand the parallel lists the component works on: entry s of listBase, DataItemSkins
  // and playerAnims belongs to skin s, and point j of a skin is the place for holder j. Adding a
  // skin means adding to all three.
  void SetUp() override {
    PlayerFixture::SetUp();
    GameObject* body = GameObject::Create("Body");
    handle = body->AddComponent<MOX_PlayerAnimationHandle>();
    looks = body->AddComponent<MOX_ChangeSkinPlayer>();
    looks->playerAnimationHandle = handle;
    for (int s = 0; s < 2; ++s) {
      GameObject* base = GameObject::Create("Skin" + std::to_string(s), body->transform());
      base->transform()->SetLocalPosition({0.f, 0.f, s * 5.f});
      looks->listBase.push_back(base);
      MOX_DataItemSkin points;
      for (int j = 0; j < 2; ++j) {
        GameObject* p = GameObject::Create("Pos" + std::to_string(j), base->transform());
        // The points differ in world position, so a holder on the wrong one is noticed: point 1 of
        // skin 1 lies at (1, 2, 5), from the base at z = 5 and the local offset (1, 2, 0).
        p->transform()->SetLocalPosition({static_cast<float>(j), 1.f + s, 0.f});
        points.PosSkins.push_back(p->transform());
      }
      looks->DataItemSkins.push_back(points);
      // The animators hang beside the base models, not below them, so hiding a base leaves its
      // animator active.
      auto* animator = GameObject::Create("Anim" + std::to_string(s), body->transform())->AddComponent<Engine::Animator>();
      animator->SetController(SceneBuild::PlayerAnimation());
      handle->playerAnims.push_back(animator);
    }
    // Skin 0's animator is made current without a SetSkin call, so tests that never change skin
    // find the weights on animator 0.
    handle->_playerAnim = handle->playerAnims[0];
    for (int j = 0; j < 2; ++j) {
      GameObject* holder = GameObject::Create("Holder" + std::to_string(j));
      // Away from all the points, so a reparenting that kept the world position would leave a
      // non-zero local position and fail.
      holder->transform()->SetPosition({9.f, 9.f, 9.f});
      looks->listItems.push_back(holder->transform());
    }
    for (int i = 0; i < 3; ++i) {
      GameObject* shoe = GameObject::Create("Shoe" + std::to_string(i), looks->listItems[0]);
      shoe->SetActive(false);
      looks->listItemSpringSpeed.push_back(shoe);
    }
    looks->carpetObj = GameObject::Create("Carpet", looks->listItems[1]);
    looks->carpetObj->SetActive(false);
  }
  // Reads the animator of either skin, worn or not, which lets a test show that the other skin was
  // left alone.
  float Layer(int skin, int layer) const { return handle->playerAnims[skin]->GetLayerWeight(layer); }
  std::vector<bool> ShoesShown() const {
    std::vector<bool> out;
    for (GameObject* g : looks->listItemSpringSpeed) out.push_back(g->activeSelf());
    return out;
  }

  MOX_PlayerAnimationHandle* handle = nullptr;
  MOX_ChangeSkinPlayer* looks = nullptr;
};

TEST_F(ChangeSkinTest, ASkinShowsItsModelAndTakesTheWornItemsOntoItsPoints) {
  // Skin 0's animator is current at the start, so the run goes to the other skin, back, and there
  // again; from the second round on the holders must come off the last skin's points.
  for (int id : {1, 0, 1}) {
    SCOPED_TRACE(id);
    looks->SetSkin(id);
    EXPECT_EQ(looks->idSkin, id);
    EXPECT_EQ(handle->_playerAnim, handle->playerAnims[id]) << "the skin's animator";
    for (int s = 0; s < 2; ++s) EXPECT_EQ(looks->listBase[s]->activeSelf(), s == id);
    for (int j = 0; j < 2; ++j) {
      Engine::Transform* item = looks->listItems[j];
      EXPECT_EQ(item->parent(), looks->DataItemSkins[id].PosSkins[j]);
      EXPECT_EQ(item->localPosition(), glm::vec3(0.f)) << "not where it was in the world";
      EXPECT_EQ(item->position(), looks->DataItemSkins[id].PosSkins[j]->position());
    }
  }
}

TEST_F(ChangeSkinTest, ShoesAndCarpetKeepTheirModelsAndLayersThroughASkinChange) {
  looks->SetUseSpringSpeed(true, 2);
  looks->SetUseCarpet(true);
  EXPECT_EQ(Layer(0, kShoes), 1.f);
  EXPECT_EQ(Layer(0, kCarpet), 1.f);
  // Weights go to the worn skin's animator alone, so the ones found on skin 1 below must come from
  // SetSkin.
  EXPECT_EQ(Layer(1, kShoes), 0.f);

  looks->SetSkin(1);
  EXPECT_EQ(Layer(1, kShoes), 1.f) << "the new skin's animator gets the shoes' layer";
  EXPECT_EQ(Layer(1, kCarpet), 1.f) << "and the carpet's";
  EXPECT_EQ(ShoesShown(), (std::vector<bool>{false, false, true}));
  // activeInHierarchy needs the whole chain to be active, from the carpet through its holder and
  // point up to the new base.
  EXPECT_TRUE(looks->carpetObj->activeInHierarchy()) << "the carpet came along to the new skin";

  // Taking both off turns their layers off on the skin worn now.
  looks->SetUseSpringSpeed(false, 2);
  looks->SetUseCarpet(false);
  EXPECT_EQ(looks->idSpringSpeedUsed, -1);
  EXPECT_EQ(ShoesShown(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(looks->carpetObj->activeSelf());
  EXPECT_EQ(Layer(1, kShoes), 0.f);
  EXPECT_EQ(Layer(1, kCarpet), 0.f);
}

TEST_F(ChangeSkinTest, ShoesShowOnlyTheModelWorn) {
  // One player goes through the steps in order, so each starts from the pair the last one left. Id
  // 7 lies past the three models: no pair shows, yet the id is stored and the layer is on.
  struct Step {
    bool use;
    int32_t id;
    std::vector<bool> shown;
    int32_t used;
    float layer;
  } steps[] = {
      {true, 0, {true, false, false}, 0, 1.f},
      {true, 2, {false, false, true}, 2, 1.f},   // a swap hides the old pair
      {false, 1, {false, false, false}, -1, 0.f},  // removing hides every pair, whatever the id
      {true, 7, {false, false, false}, 7, 1.f},  // an id without a model shows none
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.use << " " << s.id);
    looks->SetUseSpringSpeed(s.use, s.id);
    EXPECT_EQ(ShoesShown(), s.shown);
    EXPECT_EQ(looks->idSpringSpeedUsed, s.used);
    EXPECT_EQ(Layer(0, kShoes), s.layer);
  }
}

TEST_F(ChangeSkinTest, TheCarpetChangesOnlyWhenAskedForTheOtherState) {
  looks->SetUseCarpet(true);
  ASSERT_TRUE(looks->carpetObj->activeSelf());
  looks->carpetObj->SetActive(false);  // someone else hid it: asking again for the same state does nothing
  looks->SetUseCarpet(true);
  EXPECT_FALSE(looks->carpetObj->activeSelf());
  // The request is compared with the remembered state, not with what the model shows, so the way
  // back to a visible carpet leads through off.
  looks->SetUseCarpet(false);
  looks->SetUseCarpet(true);
  EXPECT_TRUE(looks->carpetObj->activeSelf());
  EXPECT_EQ(Layer(0, kCarpet), 1.f);
}

TEST_F(ChangeSkinTest, ASkinWithoutItsPointsOrModelKeepsTheItemsWhereTheyAre) {
  TestSupport::ErrorLines errors;
  // Leaves skin 1 with one point for two holders. The move is all or nothing: holder 0 still has a
  // point to go to, but it stays too.
  looks->DataItemSkins[1].PosSkins.pop_back();
  looks->SetSkin(1);
  EXPECT_TRUE(looks->listBase[1]->activeSelf()) << "the model still changes";
  EXPECT_EQ(looks->listItems[0]->parent(), nullptr) << "no holder moves to a half set of points";
  EXPECT_EQ(looks->listItems[0]->position(), glm::vec3(9.f));
  EXPECT_EQ(errors.lines.size(), 1u);

  // Index 5 is past the two bases: skin 1 stays on, and the call logs one more error, making two
  // with the one above.
  looks->SetSkin(5);
  EXPECT_EQ(looks->idSkin, 1);
  EXPECT_EQ(errors.lines.size(), 2u);
}

// The game's player dressed by the scene builder in three skins.
class PlayerSkinsTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    MapWithBasePointOnly();
    p = BuildGamePlayer(2);
    // Skin 0 keeps PlayerStyle's own scale; the height test below relies on it lying between 0.8
    // and 1.2.
    std::vector<Looks::FigureStyle> styles(3, Looks::PlayerStyle());
    styles[1].scale = 1.2f;
    styles[2].scale = 0.8f;
    looks = SceneBuild::BuildPlayerSkins(p.player, styles);
    ASSERT_NE(looks, nullptr);
    Frames(1);
  }
  // Goes through _playerAnim, so it reads the animator of the skin worn at the moment.
  float Layer(int layer) const { return p.player->animPlayer->_playerAnim->GetLayerWeight(layer); }
  GamePlayer p;
  MOX_ChangeSkinPlayer* looks = nullptr;
};

TEST_F(PlayerSkinsTest, EverySkinHasItsOwnPointsAndTheItemsFollowTheSkinWorn) {
  EXPECT_EQ(p.player->skinPlayer, looks);
  ASSERT_EQ(looks->listBase.size(), 3u);
  ASSERT_EQ(looks->listItems.size(), 4u);
  EXPECT_EQ(looks->listItems[0], p.player->playerAttack->itemHandAttack->transform()) << "the slapping item's holder";
  EXPECT_EQ(looks->listItems[3], looks->PosThief());
  EXPECT_EQ(looks->listItemSpringSpeed.size(), 9u) << "a model for every pair of shoes";
  float lastHeight = 0.f;
  // From the smallest scale to the largest, so every carry height must exceed the one before;
  // another order would break the comparison.
  for (int id : {2, 0, 1}) {
    SCOPED_TRACE(id);
    looks->SetSkin(id);
    for (size_t j = 0; j < looks->listItems.size(); ++j) {
      ASSERT_NE(looks->listItems[j], nullptr);
      EXPECT_TRUE(looks->listItems[j]->IsChildOf(looks->listBase[id]->transform())) << "item " << j;
    }
    const float height = looks->PosThief()->position().y;
    EXPECT_GT(height, lastHeight) << "a bigger skin holds a brainrot higher";
    lastHeight = height;
  }
  EXPECT_EQ(p.player->animPlayer->playerAnims.size(), 3u) << "an animator for every skin";
}

TEST_F(PlayerSkinsTest, DeathAndReviveTurnTheWornItemsLayersBackOn) {
  p.player->SetChangeSpringSpeed(true, 1);
  Frames(1);
  EXPECT_EQ(looks->idSpringSpeedUsed, 1) << "equipping shoes puts them on";
  EXPECT_TRUE(looks->listItemSpringSpeed[1]->activeSelf());
  p.player->SetCarpet(true);
  EXPECT_TRUE(looks->isUseCarpet) << "the carpet booster puts the carpet out";
  ASSERT_EQ(Layer(kShoes), 1.f);
  ASSERT_EQ(Layer(kCarpet), 1.f);

  p.player->Die();
  Frames(2);
  // Whatever dropped the layers while the body was gone, it comes back with them.
  for (int layer : {kShoes, kCarpet}) p.player->animPlayer->_playerAnim->SetLayerWeight(layer, 0.f);
  // 130 frames are about 2.2 s, long enough for the player to be alive again without the test
  // calling Revive; a longer respawn delay would need more frames.
  Frames(130);
  ASSERT_TRUE(p.player->IsAlive());
  EXPECT_EQ(Layer(kShoes), 1.f);
  EXPECT_EQ(Layer(kCarpet), 1.f);

  p.player->isReviveOffer = true;  // lying under the revive offer
  // No frame runs between zeroing the weights and the checks, so Revive has to restore the layers
  // within the call.
  for (int layer : {kShoes, kCarpet}) p.player->animPlayer->_playerAnim->SetLayerWeight(layer, 0.f);
  p.player->Revive();
  EXPECT_EQ(Layer(kShoes), 1.f);
  EXPECT_EQ(Layer(kCarpet), 1.f);

  // A layer put back by a revive must still go off with its item.
  p.player->SetCarpet(false);
  EXPECT_FALSE(looks->carpetObj->activeSelf());
  EXPECT_EQ(Layer(kCarpet), 0.f);
}

}  // namespace
