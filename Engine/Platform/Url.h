#pragma once
// Engine::Platform URL opening — how the game hands a web address (the store page) to the system.
// Only https:// addresses with a host and no blanks or control characters are ever handed on;
// anything else is refused with an error line. On the desktop the address goes to the system's
// opener (xdg-open) as its one argument of a program started directly, never through a shell;
// headless and screenshot runs (and tests) only log a record of it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Platform {

/// Starts a program: argv[0] is looked up on the search path, every element is one argument as it
/// stands. False with the reason when it could not be started.
using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& why)>;

/// An address the game may hand to the system (see the header comment).
bool IsOpenableUrl(std::string_view url);

/// Opens `url` with the opener in use. False (with an error line) when it is refused or the opener
/// failed; a headless run's record counts as opened.
bool OpenUrl(const std::string& url);

/// The desktop's opener: `xdg-open <url>` through `launch` (empty: SpawnProgram).
void UseSystemUrlOpener(Launcher launch = {});
/// The headless opener: one log line per address ("open url: <url> (not opened: no desktop)").
void UseLoggedUrlOpener();

/// Starts argv as a detached child with posix_spawnp (no shell); the child is reaped when it ends.
bool SpawnProgram(const std::vector<std::string>& argv, std::string& why);

}  // namespace Engine::Platform
