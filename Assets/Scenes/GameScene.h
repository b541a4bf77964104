#pragma once
// The game scene (build index 1): the run's controllers (MOX_GameController, MOX_GameManager,
// MOX_TimeController, MOX_PoolManager, MOX_FactoryData, MOX_LogTimeEvent).
#include <filesystem>
#include <string>

namespace GameScene {
inline constexpr int kBuildIndex = 1;
/// Registers the scene's builder. False with a message when its content cannot be read.
bool Register(const std::filesystem::path& dataFiles, std::string& error);
}  // namespace GameScene
