// scripts/test compiles the tests in unity batches (several test files merged into one unit), and
// which files share a unit shifts whenever a file is added. So every test file, merged with all the
// others at once, must still compile: a helper or fixture in one file's unnamed namespace that is
// declared differently in another (two `struct Case`, two `ReadText`) breaks that build. Checked by
// the compiler's syntax pass over one file that includes them all, with the test program's flags.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../Support/Command.h"

namespace fs = std::filesystem;

namespace {

// The test program's compile command from the build's compile_commands.json, with the source and
// the output taken out; empty when the build has none.
std::string TestCompileFlags() {
  const auto db = TestSupport::ReadJsonFile(fs::path(HEADROOM_BUILD_DIR) / "compile_commands.json");
  if (!db.is_array()) return {};
  for (const auto& entry : db) {
    const std::string command = entry.value("command", std::string());
    if (command.find("headroom_tests.dir") == std::string::npos) continue;
    std::istringstream words(command);
    std::string word, flags;
    while (words >> word) {
      if (word == "-o" || word == "-c") {
        words >> word;  // the object file or the source
        continue;
      }
      flags += (flags.empty() ? "" : " ") + word;
    }
    return flags;
  }
  return {};
}

std::vector<std::string> TestFilesForOneUnit() {
  std::vector<std::string> skipped;
  std::istringstream list(HEADROOM_UNITY_SKIP);
  for (std::string f; std::getline(list, f, ':');) skipped.push_back(f);
  std::vector<std::string> files;
  const fs::path root(HEADROOM_SOURCE_DIR);
  for (const auto& e : fs::recursive_directory_iterator(root / "Tests")) {
    if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
    const std::string relative = fs::relative(e.path(), root).string();
    if (std::find(skipped.begin(), skipped.end(), relative) == skipped.end()) files.push_back(relative);
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(TestSources, EveryTestFileCompilesMergedWithAllTheOthers) {
  const std::string flags = TestCompileFlags();
  ASSERT_FALSE(flags.empty()) << "no compile command of the test program in " << HEADROOM_BUILD_DIR
                              << "/compile_commands.json (CMAKE_EXPORT_COMPILE_COMMANDS is on at top level)";
  const std::vector<std::string> files = TestFilesForOneUnit();
  ASSERT_GT(files.size(), 1u);

  const fs::path dir = fs::temp_directory_path() / ("headroom-unity-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path unit = dir / "all_tests.cpp";
  {
    std::ofstream out(unit);
    for (const auto& f : files) out << "#include \"" << (fs::path(HEADROOM_SOURCE_DIR) / f).string() << "\"\n";
  }
  const auto run = TestSupport::RunCommand("cd " + TestSupport::Quote(HEADROOM_BUILD_DIR) + " && " + flags +
                                           " -Wno-subobject-linkage -fsyntax-only -fmax-errors=20 -c " +
                                           TestSupport::Quote(unit.string()) + " 2>&1");
  fs::remove_all(dir);
  std::string errors;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);)
    if (line.find("error") != std::string::npos || line.find("previous") != std::string::npos) errors += line + "\n";
  EXPECT_EQ(run.exitCode, 0) << "names collide between test files merged into one unit (give the helpers "
                                "distinct names, or share one in Tests/Support):\n"
                             << errors;
}

}  // namespace
