#pragma once
// The state dump: a JSON snapshot of what a player could see or what is stored. Its fields are
// listed in README.md; keep them stable, scenario tests and benchmarks read them.
#include <filesystem>
#include <string>

#include "Engine/Storage/Json.h"

namespace StateDump {
/// The snapshot of the running game (taken after quit handling, before the scenes are torn down).
Engine::Json::Value Capture();
/// Writes `dump` to `file` (through a temporary file, so a failed write leaves no half file).
bool Write(const Engine::Json::Value& dump, const std::filesystem::path& file, std::string& error);
/// Every stored key with its type and value: {"key": {"type": "int"|"float"|"string", "value": ...}}.
Engine::Json::Value Prefs();
}  // namespace StateDump
