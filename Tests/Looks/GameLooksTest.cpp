// The looks in the running game: every character is a posed figure, every shown brainrot model
// wears the look of its record's id and variant, and the scene stays within a few thousand meshes.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <filesystem>

#include "Bot/MOX_Boss.h"
#include "Bot/MOX_BossWakeUp.h"
#include "Bot/MOX_BotAIController.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/MeshRenderer.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Data/MOX_BrainrotData.h"
#include "Scenes/GameBoot.h"
#include "Tests/Support/GameRun.h"
#include "Scenes/Looks/BrainrotLook.h"
#include "Scenes/Looks/FigureLook.h"
#include "Tests/Support/Drawn.h"

namespace {

namespace fs = std::filesystem;
using Engine::GameObject;

class GameLooksTest : public ::testing::Test {
 protected:
  DrawnFrames drawn;
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / fmt::format("headroom-looks-{}", ::getpid());
    fs::remove_all(dir);
    ASSERT_NO_FATAL_FAILURE(GameRun::Boot(dir));
  }
  void TearDown() override {
    GameRun::Stop();
    fs::remove_all(dir);
  }
};

TEST_F(GameLooksTest, CharactersAreFiguresAndModelsWearTheirRecordsLook) {
  // Every character: the player, each room boss, each bot with its model.
  GameObject* player = GameObject::Find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player->GetComponentInChildren<Looks::FigurePose>(true), nullptr);
  const auto bosses = Engine::FindObjectsOfType<MOX_Boss>(true);
  EXPECT_FALSE(bosses.empty());
  for (MOX_Boss* b : bosses) {
    auto* figure = b->gameObject()->GetComponentInChildren<Looks::FigurePose>(true);
    ASSERT_NE(figure, nullptr) << b->gameObject()->name();
    EXPECT_EQ(figure->kind, Looks::FigureKind::Boss);
    EXPECT_EQ(figure->animator.Get(), b->anim);
  }
  for (MOX_BossWakeUp* b : Engine::FindObjectsOfType<MOX_BossWakeUp>(true))
    EXPECT_NE(b->gameObject()->GetComponentInChildren<Looks::FigurePose>(true), nullptr) << b->gameObject()->name();
  const auto bots = Engine::FindObjectsOfType<MOX_BotAIController>(true);
  EXPECT_FALSE(bots.empty());
  for (MOX_BotAIController* bot : bots)
    EXPECT_NE(bot->gameObject()->GetComponentInChildren<Looks::FigurePose>(true), nullptr) << bot->gameObject()->name();

  // Every brainrot shown on a unit: the look of its id, its variant on the body, no collider.
  int shown = 0;
  for (MOX_Brainrot* unit : Engine::FindObjectsOfType<MOX_Brainrot>()) {
    if (!unit->modelBrainrot || !unit->brainrotData) continue;
    ++shown;
    auto* look = unit->modelBrainrot->GetComponent<Looks::BrainrotLook>();
    ASSERT_NE(look, nullptr) << unit->modelBrainrot->name();
    const MOX_BrainrotData& r = *unit->brainrotData;
    EXPECT_EQ(look->idBrainrot, r.idBrainrot);
    EXPECT_EQ(look->luckyBlock, r.typeBrainrot == MOX_TypeBrainrot::luckyBlock);
    if (!look->luckyBlock) {
      EXPECT_EQ(look->variant(), r.typeVariant) << r.nameBrainrot;
    }
    EXPECT_TRUE(unit->modelBrainrot->GetComponentsInChildren<Engine::Collider>(true).empty());
  }
  EXPECT_GT(shown, 5) << "the head rooms show brainrots";

  const size_t meshes = Engine::MeshRenderer::Enabled().size();
  EXPECT_GT(meshes, 300u) << "the level, the characters and the brainrots are drawn";
  EXPECT_LT(meshes, 4000u) << "the draw count stays moderate";
}

}  // namespace
