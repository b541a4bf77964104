// World captions and the leaderboard: how a caption turns, hides and scales against the camera,
// that only drawn runs list captions (driven by the loop's render hook), the board's generated
// rows and its updates, and the level's caption and board settings with damaged values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "Engine/Core/Random.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Drawing.h"
#include "Engine/UI/WorldText.h"
#include "GamePlay/MOX_LeaderBoard.h"
#include "GamePlay/MOX_WorldRotationInteractive.h"
#include "Scenes/Level.h"
#include "SupportChange/MOX_ConstName.h"
#include "Tests/Support/Command.h"
#include "Tests/SupportChange/SavePrefFixture.h"

namespace {

using Rotator = MOX_WorldRotationInteractive;

// Checks captions that face the camera, the leaderboard, and the level settings that configure
// both. Caption tests either call Refresh with a camera position, time and frame length, or switch
// drawing on and let the loop's render hook make the call. Board tests fill a board with names and
// cells, set it up around the player's money, then raise the score and look at order, ranks,
// colours and texts. The settings tests feed damaged JSON to ReadLevel and expect error lines with
// defaults in place; the last test does the same through the game's own program in a child
// process.
class Captions : public SavePrefFixture {
 protected:
  void TearDown() override {
    // The drawing switch is not part of the fixture's world, so it is turned off here; left on, it
    // would make later headless tests list captions.
    Engine::Render::SetDrawingForTests(false);
    SavePrefFixture::TearDown();
  }
  Rotator* Make(const glm::vec3& at) {
    auto* g = Engine::GameObject::Create("Caption");
    g->transform()->SetPosition(at);
    return g->AddComponent<Rotator>();
  }
  // Turns the forward vector into degrees about the vertical axis: 0 along +Z, 90 along +X. The
  // result lies between -180 and 180, so a half turn may come out with either sign.
  static float Yaw(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0.f, 0.f, 1.f);
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

// One update against a camera, fields as the scene may set them.
struct RefreshCase {
  const char* name;
  glm::vec3 camera;
  float rotationSmooth;
  float expectYaw;     // degrees of the object's forward after the update
  // The lower bound of the band in which the attachment shows. It is compared with the squared
  // distance: 16 means 4 m.
  float minrangeOff;
  // The upper bound, squared too: 2500 means 50 m.
  float rangeCheck;
  bool shown;          // the attachment after the update
  // The aim runs in a straight line from 1.1 at 1 m to 0.9 at 50 m and is held at those values
  // outside. At 25.5 m it is 1.1 - 0.2 * 24.5 / 49 = 1.0.
  float expectScale;   // the scale aimed at
};

class CaptionRefresh : public Captions, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(CaptionRefresh, TurnsShowsAndScales) {
  const RefreshCase& c = GetParam();
  Rotator* r = Make({0.f, 0.f, 0.f});
  // Starts at 30 degrees, a yaw none of the turning cases ends on, so a caption that failed to
  // turn would be noticed.
  r->transform()->SetEulerAngles({0.f, 30.f, 0.f});
  auto* attached = Engine::GameObject::Create("Attached", r->transform());
  r->rotationSmooth = c.rotationSmooth;
  // No waiting between updates, so the single Refresh below is sure to do its work.
  r->updateInterval = 0.f;
  r->checkDis = true;
  r->minrangeOff = c.minrangeOff;
  r->rangeCheck = c.rangeCheck;
  r->objectCheckDis.push_back(attached);
  r->isScale = true;
  r->scaleSmooth = 1000.f;  // reach the aim in one update
  r->Refresh(c.camera, 1.f, 1.f / 60.f);
  // The remainder brings the difference into -180 to 180, so that 180 and -180 count as the same
  // direction.
  EXPECT_NEAR(std::remainder(Yaw(r->transform()->rotation()) - c.expectYaw, 360.f), 0.f, 0.01f);
  EXPECT_EQ(attached->activeSelf(), c.shown);
  EXPECT_NEAR(r->transform()->localScale().x, c.expectScale, 1e-4f);
  // The distance field holds the square of the distance, with no root taken. The bounds above have
  // to be given in the same measure.
  EXPECT_FLOAT_EQ(r->distance, glm::dot(c.camera, c.camera));
}

// With smoothing at 0 a caption turns at once. In the smooth case the share of the turn is 1/60 *
// 10 / 60 * 60 = 1/6, so from 30 degrees toward 90 it moves 10 degrees and ends at 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionRefresh,
    ::testing::Values(
        // Turned at once toward a camera on +X: forward along +X (yaw 90); 25.5 m away aims at 1.0.
        RefreshCase{"AtOnceTowardTheCamera", {25.5f, 0.f, 0.f}, 0.f, 90.f, 0.f, 2500.f, true, 1.0f},
        // Straight above (horizontal offset under 0.01): the rotation stays; nearer than 1 m: 1.1.
        RefreshCase{"CameraStraightAboveKeepsTheRotation", {0.005f, 0.9f, 0.f}, 0.f, 30.f, 0.f, 2500.f, true, 1.1f},
        // Beyond the band's upper bound the attachment hides; 60 m is past the far size.
        RefreshCase{"FarHidesTheAttachment", {0.f, 0.f, -60.f}, 0.f, 180.f, 0.f, 2500.f, false, 0.9f},
        // Inside the lower bound it hides too.
        RefreshCase{"TooNearHidesTheAttachment", {0.f, 0.f, 3.f}, 0.f, 0.f, 16.f, 2500.f, false, 1.1f - 0.2f * 2.f / 49.f},
        // Smooth turning moves part of the way only.
        RefreshCase{"SmoothTurnsPartOfTheWay", {25.5f, 0.f, 0.f}, 10.f, 30.f + 60.f * (1.f / 60.f * 10.f / 60.f * 60.f), 0.f,
                    2500.f, true, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Captions, UpdatesOnlyOncePerInterval) {
  Rotator* r = Make({0.f, 0.f, 0.f});
  r->rotationSmooth = 0.f;
  r->updateInterval = 0.05f;
  r->lastUpdateTime = 0.f;
  // The second argument is the current time. At 0.06 more than the interval of 0.05 has passed
  // since 0, so this update runs and its time becomes the new starting point.
  r->Refresh({10.f, 0.f, 0.f}, 0.06f, 0.02f);
  EXPECT_NEAR(Yaw(r->transform()->rotation()), 90.f, 0.01f);
  r->Refresh({0.f, 0.f, -10.f}, 0.08f, 0.02f);  // 0.02 s later: too soon
  EXPECT_NEAR(Yaw(r->transform()->rotation()), 90.f, 0.01f);
  // 0.051 s after the last update that ran. The skipped call at 0.08 did not move the starting
  // point, or this one would come too soon as well.
  r->Refresh({0.f, 0.f, -10.f}, 0.111f, 0.02f);
  EXPECT_NEAR(std::abs(Yaw(r->transform()->rotation())), 180.f, 0.01f);
}

// Without drawing, a caption is not listed either on creation or after some frames, so headless
// runs spend no time on turning captions.
TEST_F(Captions, HeadlessRunsListNoCaption) {
  Make({0.f, 0.f, 0.f});
  EXPECT_TRUE(Rotator::Live().empty());
  Frames(3);
  EXPECT_TRUE(Rotator::Live().empty());
}

TEST_F(Captions, DrawnRunsDriveLiveCaptionsFromTheRenderHook) {
  // Drawing must be on before the caption is made, since a caption made in a headless run does not
  // enter the live list.
  Engine::Render::SetDrawingForTests(true);
  auto* cam = Engine::GameObject::Create("Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Engine::Camera>();
  cam->transform()->SetPosition({10.f, 2.f, 0.f});
  Rotator* r = Make({0.f, 0.f, 0.f});
  r->rotationSmooth = 0.f;
  ASSERT_EQ(Rotator::Live().size(), 1u);
  Frames(2);
  EXPECT_NEAR(Yaw(r->transform()->rotation()), 90.f, 0.01f);
  // The test gives the caption no camera; it finds the one tagged MainCamera by itself.
  EXPECT_EQ(r->mainCamera.Get(), cam->GetComponent<Engine::Camera>());
  // Switching the object off takes the caption off the list at once, and switching it on puts it
  // back. After Destroy the list is read only once a frame has passed.
  r->gameObject()->SetActive(false);
  EXPECT_TRUE(Rotator::Live().empty());
  r->gameObject()->SetActive(true);
  EXPECT_EQ(Rotator::Live().size(), 1u);
  Engine::GameObject::Destroy(r->gameObject());
  Frames(1);
  EXPECT_TRUE(Rotator::Live().empty());
}

// Guards against times remembered from an earlier run. Once the clock starts again from the
// beginning, such a time would lie in the future and hold back the camera search or the update.
TEST_F(Captions, ANewRunsCaptionsFindTheCameraAtOnce) {
  Engine::Render::SetDrawingForTests(true);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "the next run, its clock started again");
    Engine::Runtime::Reset();
    auto* cam = Engine::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Engine::Camera>();
    cam->transform()->SetPosition({10.f, 2.f, 0.f});
    Rotator* r = Make({0.f, 0.f, 0.f});
    r->rotationSmooth = 0.f;
    // The first run goes on long enough to move the clock well ahead; the second gets just two
    // frames, so its caption has to find the camera and turn without delay.
    Frames(run == 0 ? 90 : 2);
    EXPECT_NEAR(Yaw(r->transform()->rotation()), 90.f, 0.01f);
  }
}

// ---- the leaderboard -------------------------------------------------------------------------------

class Board : public Captions {
 protected:
  // Builds a board with the given number of opponents. The loop runs to names inclusive because
  // entry 0 is the player, so Make(12) stores 13 names. The cells are made for ten rows whatever
  // the number of names.
  MOX_LeaderBoard* Make(int names) {
    auto* b = Engine::GameObject::Create("Board")->AddComponent<MOX_LeaderBoard>();
    for (int i = 0; i <= names; ++i) {
      b->namesLeaderBoard.push_back(i == 0 ? "You" : "Name" + std::to_string(i));
      b->avatarsLeaderboard.push_back({"disc", glm::vec4(static_cast<float>(i) / 20.f)});
    }
    for (int i = 0; i < 10; ++i) {
      for (auto* list : {&b->ranks, &b->names, &b->scores})
        list->push_back(Engine::GameObject::Create("Cell", b->transform())->AddComponent<Engine::UI::WorldText>());
    }
    return b;
  }
};

TEST_F(Board, SetUpDrawsScoresAboveTheMoneyWithThePlayerLast) {
  // Scores are drawn at random, so several seeds are tried against the ranges. With 1000 in the
  // wallet, the first row must lie between 11000 and 21000 and the ninth between 3000 and 5000.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    Engine::Random::Seed(seed);
    MOX_LeaderBoard* b = Make(12);
    b->SetUpLeaderBoardData(1000);
    ASSERT_EQ(b->data.size(), 10u);
    EXPECT_GE(b->data[0]->score, 11000);
    EXPECT_LE(b->data[0]->score, 21000);
    EXPECT_GE(b->data[8]->score, 3000);
    EXPECT_LE(b->data[8]->score, 5000);
    EXPECT_EQ(b->data[9], b->dataPlayer);
    EXPECT_EQ(b->dataPlayer->playerName, "You");
    EXPECT_EQ(b->dataPlayer->score, 1000);
    EXPECT_EQ(b->rankPlayer, 10);
    std::set<std::string> used;
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(b->data[i]->rank, i + 1);
      EXPECT_TRUE(used.insert(b->data[i]->playerName).second) << "a name used twice: " << b->data[i]->playerName;
    }
    // Nine of the twelve opponents are taken, each once, and the three left over remain in
    // idxChoose.
    EXPECT_EQ(b->idxChoose.size(), 3u);
    EXPECT_EQ(b->ranks[9]->text(), "10.");
    EXPECT_EQ(b->names[9]->color(), MOX_LeaderBoard::kPlayerColor);
    EXPECT_EQ(b->names[0]->color(), MOX_LeaderBoard::kOtherColor);
    EXPECT_EQ(b->scores[9]->text(), MOX_ConstName::NumberToWords(1000));
    EXPECT_EQ(b->scores[0]->color(), MOX_LeaderBoard::kScoreColor);
    // Destroyed and given a frame before the next seed, so that boards do not pile up in the
    // world.
    Engine::GameObject::Destroy(b->gameObject());
    Frames(1);
  }
}

TEST_F(Board, UpdateGrowsThePlayerSortsAndRenumbers) {
  MOX_LeaderBoard* b = Make(9);
  b->SetUpLeaderBoardData(1000);
  const int64_t leader = std::max(b->data[0]->score, b->data[1]->score);
  // UpdateLeaderBoard takes a gain and not a new total. The player ends on 1000 plus the leader's
  // score, which must be first place.
  b->UpdateLeaderBoard(leader);  // the player's 1000 + leader passes everyone
  EXPECT_EQ(b->data[0], b->dataPlayer);
  EXPECT_EQ(b->rankPlayer, 1);
  // Ranks are numbered again from 1 after sorting, and scores may not rise from one row to the
  // next; equal scores are allowed.
  for (size_t i = 0; i < b->data.size(); ++i) {
    EXPECT_EQ(b->data[i]->rank, static_cast<int32_t>(i) + 1);
    if (i) {
      EXPECT_GE(b->data[i - 1]->score, b->data[i]->score);
    }
  }
  EXPECT_EQ(b->names[0]->text(), "You");
  EXPECT_EQ(b->names[0]->color(), MOX_LeaderBoard::kPlayerColor);
  // Colours follow the player and not the row: the last row, where the player stood at set-up, is
  // back in the ordinary colour.
  EXPECT_EQ(b->names[9]->color(), MOX_LeaderBoard::kOtherColor);
  // Held at the 64-bit edge instead of wrapping round.
  b->UpdateLeaderBoard(std::numeric_limits<int64_t>::max());
  EXPECT_EQ(b->dataPlayer->score, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(b->rankPlayer, 1);
}

TEST_F(Board, TooFewOpponentsGiveFewerRowsAndAnErrorLine) {
  MOX_LeaderBoard* b = Make(4);
  b->SetUpLeaderBoardData(500);
  EXPECT_TRUE(ErrorMentions("leaderboard: 4 opponents for 10 rows")) << (errors.empty() ? "" : errors.back());
  // Four opponents and the player make five rows, and the player is last with rank 5. The text
  // cells still number ten, so cell 5 is the first one without data.
  ASSERT_EQ(b->data.size(), 5u);
  EXPECT_EQ(b->rankPlayer, 5);
  EXPECT_EQ(b->names[5]->text(), "");  // rows past the data stay blank
}

TEST_F(Board, MoneyGainsOnTheWalletEventGrowThePlayer) {
  MOX_LeaderBoard* b = Make(9);
  Frames(1);  // Start: set up with the stored money, listening
  ASSERT_TRUE(b->dataPlayer);
  const int64_t before = b->dataPlayer->score;
  // The board hears the same event that changes the wallet, but it adds gains only: +250 counts
  // and -100 does not, so the score can differ from the money.
  MOX_UIEvent::AddMoney(250, false);
  MOX_UIEvent::AddMoney(-100, false);  // spending leaves the score
  EXPECT_EQ(b->dataPlayer->score, before + 250);
}

// ---- the level's settings --------------------------------------------------------------------------

TEST_F(Captions, LevelSettingsWithDamageKeepTheDefaults) {
  using SceneBuild::Level;
  // One fault for each group: a text in place of a number, a negative scale, and a hiding distance
  // above the showing distance. The units group is sound and must be taken as written, which shows
  // that a fault in one group does not spoil another.
  auto j = Engine::Json::Value::parse(R"({
    "captions": {"units": {"showWithin": 30, "nearScale": 1.2},
                 "bases": {"showWithin": "far"},
                 "zones": {"nearScale": -1},
                 "signs": {"showWithin": 5, "hideWithin": 9}},
    "leaderBoard": {"center": [1, 0, 2], "yaw": 90, "names": ["A", 3, "B"], "topCount": 1e30}})");
  Level L;
  SceneBuild::ReadLevel(j, "test.json", L);
  // Compared with a freshly made Level and not with fixed numbers, so the test still holds when a
  // default changes.
  const Level defaults;
  EXPECT_FLOAT_EQ(L.unitCaptions.showWithin, 30.f);
  EXPECT_FLOAT_EQ(L.unitCaptions.nearScale, 1.2f);
  EXPECT_TRUE(ErrorMentions("captions.bases.showWithin: expected a number"));
  EXPECT_FLOAT_EQ(L.baseCaptions.showWithin, defaults.baseCaptions.showWithin);
  EXPECT_TRUE(ErrorMentions("captions.zones: distances and scales must be finite and not negative"));
  EXPECT_FLOAT_EQ(L.zoneCaptions.nearScale, defaults.zoneCaptions.nearScale);
  EXPECT_TRUE(ErrorMentions("captions.signs: hideWithin must be below showWithin"));
  EXPECT_FLOAT_EQ(L.signCaptions.hideWithin, defaults.signCaptions.hideWithin);
  ASSERT_TRUE(L.leaderBoard.present);
  EXPECT_EQ(L.leaderBoard.center, glm::vec3(1.f, 0.f, 2.f));
  // The entry that is not a string is dropped with an error line, and the names on either side of
  // it keep their order.
  EXPECT_EQ(L.leaderBoard.names, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(ErrorMentions("leaderBoard.names[1]: expected a name"));
  EXPECT_TRUE(ErrorMentions("leaderBoard.topCount"));
  EXPECT_TRUE(ErrorMentions("2 names for 10 rows; the board lists 3"));
  // The count of 1e30 is refused, leaving 10 rows. Two names and the player can fill only three,
  // so the count is lowered to 3.
  EXPECT_EQ(L.leaderBoard.topCount, 3);
}

// A board cannot do without its centre, so here there is no default to fall back on: two numbers
// instead of three leave the whole board out.
TEST_F(Captions, LevelBoardWithoutAPlaceIsLeftOut) {
  auto j = Engine::Json::Value::parse(R"({"leaderBoard": {"center": [1, 2], "names": ["A"]}})");
  SceneBuild::Level L;
  SceneBuild::ReadLevel(j, "test.json", L);
  EXPECT_FALSE(L.leaderBoard.present);
  EXPECT_TRUE(ErrorMentions("leaderBoard.center: expected [x, y, z]"));
}

// The whole game headless with damaged caption and board settings in its level file: error lines
// name them, and the scene still plays with its board and full head rooms.
TEST(CaptionSettingsRun, DamagedSettingsGiveErrorLinesAndAWorkingScene) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("headroom-captions-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Works on a copy of the data, so the damage below does not touch the source tree.
  fs::copy(fs::path(HEADROOM_SOURCE_DIR) / "Assets" / "Data", dir / "Data", fs::copy_options::recursive);
  Engine::Json::Value level;
  {
    std::ifstream in(dir / "Data" / "level.json");
    level = Engine::Json::Value::parse(in);
  }
  level["captions"]["units"]["nearScale"] = "big";
  level["leaderBoard"]["topCount"] = -3;
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the program starts.
  std::ofstream(dir / "Data" / "level.json") << level.dump();
  const fs::path dump = dir / "s.json";
  // The environment variable points the program at the damaged copy, and saves go to the same
  // temporary directory. Error output is joined to normal output, because the checks below look
  // for the error lines in run.output.
  const auto run = TestSupport::RunCommand("HEADROOM_DATA_FILES='" + (dir / "Data").string() + "' " + HEADROOM_BINARY +
                                           " --headless --seconds 12 --data-dir '" + (dir / "save").string() +
                                           "' --dump-state '" + dump.string() + "' 2>&1");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("captions.units.nearScale: expected a number"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("leaderBoard.topCount"), std::string::npos) << run.output;
  std::ifstream in(dump);
  // Parsing without exceptions gives a value that is not an object when the dump is missing or
  // broken, so the assertion below reports it in place of a throw.
  const auto s = Engine::Json::Value::parse(in, nullptr, false);
  ASSERT_TRUE(s.is_object());
  ASSERT_TRUE(s["leaderBoard"].is_object());
  // The count of -3 was refused, so the board is back at ten rows.
  EXPECT_EQ(s["leaderBoard"]["rows"].size(), 10u);
  ASSERT_EQ(s["headRooms"].size(), 10u);
  for (const auto& room : s["headRooms"]) EXPECT_FALSE(room["brainrots"].empty());
  EXPECT_TRUE(s["labels"].empty());  // headless: nothing drawn
  fs::remove_all(dir);
}

}  // namespace
