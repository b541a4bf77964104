#pragma once
// The loading scene (build index 0): the persistent service components (AdManager,
// RemoteConfigManager, LogEventManager) and the loading screen with its bar.
#include <filesystem>
#include <string>

namespace LoadingScene {
inline constexpr int kBuildIndex = 0;
/// Reads the scene's settings from the content folder and registers its builder. False with a
/// message when a settings file is missing or malformed.
bool Register(const std::filesystem::path& dataFiles, std::string& error);
}  // namespace LoadingScene
