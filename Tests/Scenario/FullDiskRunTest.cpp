// The game on a disk that fills: a small tmpfs of its own (in a private mount namespace, so the
// test needs no privileges beyond unshare; skipped where that is not allowed). A disk that fills
// during play costs nothing while the store's reserve lasts; a run whose saves fail for good ends
// with exit code 3 and keeps everything saved before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "../Support/Command.h"

namespace fs = std::filesystem;

namespace {

using TestSupport::ReadText;

// "name=value" lines the script prints.
std::map<std::string, std::string> Results(const std::string& out) {
  std::map<std::string, std::string> r;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (auto eq = line.find('='); eq != std::string::npos) r[line.substr(0, eq)] = line.substr(eq + 1);
  return r;
}

TEST(FullDiskRun, TheReserveCarriesThePlayAndAFinalFailureExitsThree) {
  const fs::path dir = fs::temp_directory_path() / ("headroom-fulldisk-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "mnt");
  // Fills the disk but for `free` bytes ("another program wrote a big file").
  const std::string script = R"SH(
set -u
D=")SH" + dir.string() + R"SH("; H=")SH" HEADROOM_BINARY R"SH("; mnt="$D/mnt"; data="$mnt/data"
mount -t tmpfs -o size=16m tmpfs "$mnt" || exit 77
leave() { avail=$(df --output=avail -B1 "$mnt" | tail -1); fallocate -l $((avail - $1)) "$mnt/fill$2"; }
run() { "$H" --headless --autoplay --seconds 90 --seed 7 --clock 2026-01-02T08:00:00Z --data-dir "$data" "$@" >/dev/null; }
"$H" --headless --seconds 5 --data-dir "$data" >/dev/null 2>"$D/err1.txt"; echo "first=$?"
[ -f "$data/prefs.sqlite.reserve" ] && echo "reserve=$(stat -c %s "$data/prefs.sqlite.reserve")"
leave 100000 1
run --dump-state "$D/dump2.json" 2>"$D/err2.txt"; echo "filled=$?"
"$H" --print-prefs --data-dir "$data" >"$D/prefs2.json" 2>/dev/null; echo "print2=$?"
rm -f "$data/prefs.sqlite.reserve"
leave 32768 2
run 2>"$D/err3.txt"; echo "full=$?"
"$H" --print-prefs --data-dir "$data" >"$D/prefs3.json" 2>/dev/null; echo "print3=$?"
)SH";
  std::ofstream(dir / "run.sh") << script;
  const auto run = TestSupport::RunCommand("unshare -rm sh " + (dir / "run.sh").string() + " 2>&1");
  if (run.exitCode == 77 || run.output.find("unshare:") != std::string::npos) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no private tmpfs here: " << run.output;
  }
  const auto r = Results(run.output);
  ASSERT_EQ(r.count("first"), 1u) << run.output;
  EXPECT_EQ(r.at("first"), "0") << ReadText(dir / "err1.txt");
  EXPECT_EQ(r.count("reserve") ? r.at("reserve") : "", "4194304") << "the reserve is made at the first start";

  // The disk filled during play: the store freed its reserve, the player was told, nothing was lost.
  const std::string err2 = ReadText(dir / "err2.txt");
  EXPECT_EQ(r.at("filled"), "0") << err2;
  EXPECT_NE(err2.find("the disk is full"), std::string::npos) << err2;
  EXPECT_NE(err2.find("freed the 4 MB reserve"), std::string::npos) << err2;
  EXPECT_EQ(err2.find("unsaved changes lost"), std::string::npos) << err2;
  const auto dump = TestSupport::ReadJsonFile(dir / "dump2.json");
  const auto prefs2 = TestSupport::ReadJsonFile(dir / "prefs2.json");
  ASSERT_TRUE(dump.is_object() && prefs2.is_object());
  EXPECT_EQ(prefs2["Money"]["value"], std::to_string(dump["money"].get<int64_t>()))
      << "the money at the end of the run is the money on the disk";

  // No reserve and no room: the first save that needs room fails, and the run ends at once with 3.
  const std::string err3 = ReadText(dir / "err3.txt");
  EXPECT_EQ(r.at("full"), "3") << err3;
  EXPECT_NE(err3.find("cannot keep a 4 MB reserve"), std::string::npos) << err3;
  EXPECT_NE(err3.find("progress can no longer be saved"), std::string::npos) << err3;
  EXPECT_NE(err3.find("headroom: progress could not be saved"), std::string::npos) << err3;
  const auto prefs3 = TestSupport::ReadJsonFile(dir / "prefs3.json");
  ASSERT_TRUE(prefs3.is_object());
  for (const auto& [key, value] : prefs2.items())
    if (key != "Money" && key.rfind("RemoteConfig", 0) != 0 && prefs3.contains(key) == false)
      ADD_FAILURE() << key << " was on the disk before the failed run and is gone";
  fs::remove_all(dir);
}

}  // namespace
