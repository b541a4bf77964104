#pragma once
// The game scene (build index 1): the run's controllers (MOX_GameController, MOX_GameManager,
// MOX_TimeController, MOX_PoolManager, MOX_FactoryData, MOX_LogTimeEvent), the HUD's wallet and
// loading overlay, the delay ring and zone dispatcher, the player's body, and the whole map
// assembled from Assets/Data/level.json and the tables: bases with their slots and coin zones,
// head rooms with places and bosses, mini-zone locks, safe lines, teleports, shop, sell and speed
// zones, lucky-block stands, spawn circles, the coil gift, walls and the navigation mesh.
#include <filesystem>
#include <string>

namespace GameScene {
inline constexpr int kBuildIndex = 1;
/// Registers the scene's builder. False with a message when its content cannot be read.
bool Register(const std::filesystem::path& dataFiles, std::string& error);
}  // namespace GameScene
