#pragma once
// Whole-game tests that are not about the tutorial meet the game as a player who has played it: the
// data folder's store holds the tutorial's last step as passed. A folder whose store already holds
// a pass (a restart, or a test about the tutorial) keeps it.
#include <filesystem>

#include <gtest/gtest.h>

#include "Engine/Storage/PrefStore.h"
#include "Scenes/TutorialBuilder.h"
#include "SupportChange/MOX_ConstName.h"

namespace TestSupport {

inline void PassTutorial(const std::filesystem::path& dataDir) {
  Engine::PrefStore store;
  ASSERT_TRUE(store.Open(dataDir)) << "cannot open a store in " << dataDir;
  if (!store.HasKey(MOX_ConstName::TutorialPass)) store.SetInt(MOX_ConstName::TutorialPass, TutorialBuilder::kStepCount - 1);
  ASSERT_TRUE(store.Save());
  ASSERT_TRUE(store.Close());
}

}  // namespace TestSupport
