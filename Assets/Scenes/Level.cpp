/*
 * Fills a Level from parsed JSON and counts what was wrong with it. ReadLevel makes one
 * LevelReader, whose Read takes the top-level keys in turn and hands each to a helper that writes
 * straight into the Level through a reference. A helper that refuses a value reports it through
 * Error and leaves the target as it was, or puts a usable value there, so reading goes on to the
 * next field. The shared error count is also compared before and after a group of numbers, to tell
 * whether the whole group was read cleanly.
 */
#include "Scenes/Level.h"

#include <cmath>

#include <fmt/format.h>

#include "Engine/Core/Log.h"

namespace SceneBuild {
namespace {

using Json = Engine::Json::Value;

// its default, so a damaged layout still gives a playable (if smaller) map.
class LevelReader {
 public:
  // The file name is kept only to head the log lines; nothing is opened here.
  explicit LevelReader(std::string file) : file_(std::move(file)) {}
  int errors = 0;

  // Returns nothing, so a void reader can report and leave in one statement: `return Error(...)`.
  void Error(const std::string& where, const std::string& what) {
    ++errors;
    Engine::Log::Errorf("level {}: {}: {}", file_, where, what);
  }

  // All three elements are checked before `out` is touched, so it is either written whole or keeps
  // its old value. The result lets a caller act on failure, as Board and the mini zones do.
  bool Vec3(const Json& j, const std::string& where, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
      Error(where, "expected [x, y, z]");
      return false;
    }
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
  }
  // Looks the key up first, then reads it under a longer path: `where` "base" and key "size"
  // report as "base.size". Failure is only logged and counted here, not returned.
  void Vec3(const Json& obj, const char* key, const std::string& where, glm::vec3& out) {
    if (!obj.is_object() || !obj.contains(key)) return Error(where, fmt::format("missing \"{}\"", key));
    Vec3(obj[key], where + "." + key, out);
  }
  // `required` governs only an absent key. A key that is present but not a number is an error even
  // for an optional field, and `out` keeps its value in both cases.
  template <class T>
  void Number(const Json& obj, const char* key, const std::string& where, T& out, bool required = true) {
    if (!obj.is_object() || !obj.contains(key)) {
      if (required) Error(where, fmt::format("missing \"{}\"", key));
      return;
    }
    if (!obj[key].is_number()) return Error(where + "." + key, "expected a number");
    out = obj[key].get<T>();
  }
  // Center and size are read independently, so one bad vector does not cost the other. The name is
  // optional and a missing one is not reported.
  void Box(const Json& j, const std::string& where, BoxDesc& out) {
    if (!j.is_object()) return Error(where, "expected {\"center\": [...], \"size\": [...]}");
    if (j.contains("name") && j["name"].is_string()) out.name = j["name"].get<std::string>();
    Vec3(j, "center", where, out.center);
    Vec3(j, "size", where, out.size);
    // A negative side is counted as an error but still gives a usable box: {2, -3, 1} becomes {2,
    // 3, 1}. A zero side passes.
    if (glm::any(glm::lessThan(out.size, glm::vec3(0.f)))) {
      Error(where + ".size", "negative size");
      out.size = glm::abs(out.size);
    }
  }
  void Circle(const Json& j, const std::string& where, CircleDesc& out) {
    if (!j.is_object()) return Error(where, "expected {\"center\": [...], \"radius\": r}");
    Vec3(j, "center", where, out.center);
    Number(j, "radius", where, out.radius);
  }
  // The pointer leads into `obj` itself, so it is good only while that JSON lives. Null means the
  // error has been reported already, and the caller just stops.
  const Json* Array(const Json& obj, const char* key) {
    if (!obj.contains(key)) {
      Error(key, "missing list");
      return nullptr;
    }
    if (!obj[key].is_array()) {
      Error(key, "expected a list");
      return nullptr;
    }
    return &obj[key];
  }
  // An element is added even when `readOne` reports errors in it, with defaults for what failed.
  // Positions in `out` therefore match those in the file, and messages such as "walls[2]" point at
  // both. Items are appended, so `out` should start empty.
  template <class T, class F>
  void List(const Json& obj, const char* key, std::vector<T>& out, F&& readOne) {
    const Json* a = Array(obj, key);
    if (!a) return;
    for (size_t i = 0; i < a->size(); ++i) {
      T item{};
      readOne((*a)[i], fmt::format("{}[{}]", key, i), item);
      out.push_back(std::move(item));
    }
  }

  void Read(const Json& j, Level& L) {
    if (!j.is_object()) return Error("top level", "expected an object");
    // These three adapt the member readers to the (value, path, item) call that List makes.
    auto box = [this](const Json& v, const std::string& w, BoxDesc& b) { Box(v, w, b); };
    auto vec = [this](const Json& v, const std::string& w, glm::vec3& p) { Vec3(v, w, p); };
    // An entry that is not a text is reported and leaves an empty string in its place in the list.
    auto str = [this](const Json& v, const std::string& w, std::string& s) {
      if (v.is_string()) s = v.get<std::string>();
      else Error(w, "expected a text");
    };
    if (j.contains("ground")) Box(j["ground"], "ground", L.ground);
    else Error("ground", "missing");
    List(j, "walls", L.walls, box);
    // Optional: without the key the default 8 stays and passes the range check below.
    Number(j, "signLayer", "signLayer", L.signLayer, false);
    if (L.signLayer < 0 || L.signLayer > 31) {
      Error("signLayer", "must be 0 to 31");
      L.signLayer = 8;
    }
    // A missing base gives one error for the whole block instead of one for each field. Inside it,
    // door, collectAll and namePlate may be left out silently; the other fields, except yaw, must
    // be there.
    if (j.contains("base") && j["base"].is_object()) {
      const Json& b = j["base"];
      Vec3(b, "size", "base", L.baseSize);
      List(b, "slots", L.slots, [this](const Json& v, const std::string& w, SlotDesc& s) {
        Vec3(v, "pos", w, s.pos);
        Vec3(v, "coin", w, s.coin);
      });
      List(b, "walls", L.baseWalls, box);
      if (b.contains("door")) Box(b["door"], "base.door", L.door);
      Vec3(b, "teleportIn", "base", L.teleportIn);
      Number(b, "yaw", "base", L.baseYaw, false);
      if (b.contains("collectAll")) Box(b["collectAll"], "base.collectAll", L.collectAll);
      if (b.contains("namePlate")) Vec3(b["namePlate"], "base.namePlate", L.namePlate);
    } else {
      Error("base", "missing layout");
    }
    List(j, "bases", L.bases, [this](const Json& v, const std::string& w, glm::vec3& c) { Vec3(v, "center", w, c); });
    Number(j, "idFactoryPlayer", "idFactoryPlayer", L.idFactoryPlayer);
    List(j, "botNames", L.botNames, str);
    if (j.contains("road")) Box(j["road"], "road", L.road);
    List(j, "areas", L.areas, str);
    if (j.contains("headRoom") && j["headRoom"].is_object()) {
      const Json& r = j["headRoom"];
      Vec3(r, "size", "headRoom", L.roomSize);
      List(r, "places", L.places, vec);
      Vec3(r, "bossPost", "headRoom", L.bossPost);
      List(r, "walls", L.roomWalls, box);
    } else {
      Error("headRoom", "missing layout");
    }
    List(j, "headRooms", L.rooms, [this](const Json& v, const std::string& w, glm::vec3& c) { Vec3(v, "center", w, c); });
    // List needs a vector to fill, but one mini zone feeds three. The ints are thrown away, and
    // the lambda pushes exactly one entrance, one lock and one head teleport per zone, so the same
    // index means the same zone in all three.
    std::vector<int> dummy;
    List(j, "miniZones", dummy, [this, &L](const Json& v, const std::string& w, int&) {
      BoxDesc e, l;
      // A missing entrance is passed on as an empty value, so Box reports it under the right path
      // and `e` keeps its defaults.
      Box(v.is_object() && v.contains("entrance") ? v["entrance"] : Json(), w + ".entrance", e);
      Box(v.is_object() && v.contains("lock") ? v["lock"] : Json(), w + ".lock", l);
      L.entrances.push_back(e);
      L.locks.push_back(l);
      Level::HeadTeleport t;
      if (v.is_object() && v.contains("teleport")) {
        const Json& tv = v["teleport"];
        Box(tv, w + ".teleport", t.box);
        // The pad counts as present only when its destination was read; without one it stays
        // marked absent.
        if (tv.is_object() && tv.contains("to")) t.present = Vec3(tv["to"], w + ".teleport.to", t.to);
        else Error(w + ".teleport", "missing \"to\"");
        Number(tv, "yaw", w + ".teleport", t.yaw, false);
      }
      // Pushed even for a zone without a teleport, which keeps the indexes in step with entrances
      // and locks.
      L.headTeleports.push_back(t);
    });
    List(j, "safeLines", L.safeLines, [this](const Json& v, const std::string& w, SafeLineDesc& s) {
      Box(v, w, s.box);
      if (v.is_object() && v.contains("safeIsPositive") && v["safeIsPositive"].is_boolean())
        s.safeIsPositive = v["safeIsPositive"].get<bool>();
    });
    if (j.contains("posTeleShop")) {
      Vec3(j["posTeleShop"], "pos", "posTeleShop", L.shopPos);
      Number(j["posTeleShop"], "yaw", "posTeleShop", L.shopYaw, false);
    } else {
      Error("posTeleShop", "missing");
    }
    List(j, "teleports", L.teleports, [this](const Json& v, const std::string& w, TeleportDesc& t) {
      Box(v, w, t.box);
      // Leaving here keeps yaw, carrier and changeRotate at their defaults, while the box already
      // read stays.
      if (!v.is_object() || !v.contains("to")) return Error(w, "missing \"to\"");
      // A text destination goes into `to`, a position into `toPos` with `to` left empty, so an
      // empty `to` tells a reader to use the position.
      if (v["to"].is_string()) {
        t.to = v["to"].get<std::string>();
        if (t.to != "playerBase" && t.to != "shop") Error(w + ".to", "expected \"playerBase\", \"shop\" or [x, y, z]");
      } else {
        Vec3(v["to"], w + ".to", t.toPos);
      }
      Number(v, "yaw", w, t.yaw, false);
      Number(v, "carrier", w, t.carrier, false);
      if (v.contains("changeRotate") && v["changeRotate"].is_boolean()) t.changeRotate = v["changeRotate"].get<bool>();
    });
    // Only the first element spells out the pair type. The braced ones after it have no type of
    // their own and are converted to it, so a typed element has to stay in the list.
    for (auto [key, out] : {std::pair<const char*, BoxDesc*>{"gearShop", &L.gearShop}, {"sell", &L.sell}, {"speed", &L.speed}}) {
      if (j.contains(key)) Box(j[key], key, *out);
      else Error(key, "missing");
    }
    List(j, "luckyBlocks", L.luckyBlocks, box);
    List(j, "spawnCircles", L.spawnCircles, [this](const Json& v, const std::string& w, CircleDesc& c) { Circle(v, w, c); });
    if (j.contains("coilGift")) Circle(j["coilGift"], "coilGift", L.coilGift);
    else Error("coilGift", "missing");
    // The captions, board, sleeping bosses, wanderers and their names are optional. List reports
    // an absent key as an error, so the two lists are guarded by `contains` first.
    if (j.contains("captions")) Captions(j["captions"], L);
    if (j.contains("leaderBoard")) Board(j["leaderBoard"], L.leaderBoard);
    if (j.contains("sleepingBosses")) SleepingBosses(j["sleepingBosses"], L.sleepingBosses);
    if (j.contains("coilWanderers"))
      List(j, "coilWanderers", L.coilWanderers, [this](const Json& v, const std::string& w, CoilWandererPlace& c) {
        Vec3(v, "position", w, c.position);
        Number(v, "coil", w, c.coil);
        // The message is built before the reset, so it shows the number from the file: a coil of 9
        // is reported as 9 and then becomes 0.
        if (c.coil < 0 || c.coil > 8) {
          Error(w + ".coil", fmt::format("{} is not a coil kind (0 to 8); 0 kept", c.coil));
          c.coil = 0;
        }
      });
    if (j.contains("wandererNames")) List(j, "wandererNames", L.wandererNames, str);
  }

  // The sleeping bosses: tuning numbers must be finite and positive, each boss needs its place and
  // its wandering area.
  void SleepingBosses(const Json& j, SleepingBossesDesc& out) {
    if (!j.is_object()) return Error("sleepingBosses", "expected {\"tuning\": {...}, \"bosses\": [...]}");
    if (j.contains("tuning")) {
      const Json& t = j["tuning"];
      // Works on a copy, so the four numbers are taken together or not at all and a half-read
      // tuning never reaches `out`.
      MOX_DataBossWakeup d = out.tuning;
      const int before = errors;
      Number(t, "speedChasing", "sleepingBosses.tuning", d.speedChasing);
      Number(t, "speedWalkRan", "sleepingBosses.tuning", d.speedWalkRan);
      Number(t, "timeDelaySleep", "sleepingBosses.tuning", d.timeDelaySleep);
      Number(t, "detectRange", "sleepingBosses.tuning", d.detectRange);
      bool good = errors == before;
      for (float v : {d.speedChasing, d.speedWalkRan, d.timeDelaySleep, d.detectRange})
        if (!std::isfinite(v) || v <= 0.f) good = false;
      // A missing or non-numeric value was already reported by Number, so the second message is
      // only for numbers that were read but are out of range. A detectRange of 0 gives one error
      // here; a text gives one from Number and none here.
      if (good) out.tuning = d;
      else if (errors == before) Error("sleepingBosses.tuning", "every value must be finite and above 0; defaults kept");
    }
    // Unlike the tuning, 0 is allowed here.
    Number(j, "wakeGrace", "sleepingBosses", out.wakeGrace, false);
    if (!std::isfinite(out.wakeGrace) || out.wakeGrace < 0.f) {
      Error("sleepingBosses.wakeGrace", "must be finite and not negative");
      out.wakeGrace = SleepingBossesDesc{}.wakeGrace;
    }
    Number(j, "notBelowZ", "sleepingBosses", out.notBelowZ, false);
    List(j, "bosses", out.bosses, [this](const Json& v, const std::string& w, SleepingBossPlace& b) {
      if (v.is_object() && v.contains("name") && v["name"].is_string()) b.name = v["name"].get<std::string>();
      Vec3(v, "position", w, b.position);
      Box(v.is_object() && v.contains("area") ? v["area"] : Json(), w + ".area", b.area);
    });
  }

  // One kind of caption, all of its numbers or none: a bad one keeps the kind's defaults.
  void Caption(const Json& j, const std::string& where, CaptionDesc& out) {
    if (!j.is_object()) return Error(where, "expected {\"showWithin\": m, \"nearAt\": m, ...}");
    // Starts from the kind's defaults, so the checks below see the merged result. With units'
    // default showWithin of 24, a file that gives only a hideWithin of 24 is refused.
    CaptionDesc c = out;
    const int before = errors;
    Number(j, "showWithin", where, c.showWithin, false);
    Number(j, "hideWithin", where, c.hideWithin, false);
    Number(j, "nearAt", where, c.nearAt, false);
    Number(j, "farAt", where, c.farAt, false);
    Number(j, "nearScale", where, c.nearScale, false);
    Number(j, "farScale", where, c.farScale, false);
    if (errors != before) return;
    const float all[] = {c.showWithin, c.hideWithin, c.nearAt, c.farAt, c.nearScale, c.farScale};
    for (float v : all)
      if (!std::isfinite(v) || v < 0.f) return Error(where, "distances and scales must be finite and not negative");
    if (!(c.nearScale > 0.f && c.farScale > 0.f && c.nearScale <= 10.f && c.farScale <= 10.f))
      return Error(where, "scales must lie in (0, 10]");
    // A showWithin of 0 means no outer limit, so the pair is compared only when one is set. With
    // 24 and 30 no distance would satisfy both, and the caption would never show.
    if (c.showWithin > 0.f && c.hideWithin >= c.showWithin) return Error(where, "hideWithin must be below showWithin");
    out = c;
  }
  void Captions(const Json& j, Level& L) {
    if (!j.is_object()) return Error("captions", "expected an object of caption kinds");
    // A kind the file leaves out keeps the defaults given in Level.
    for (auto [key, out] : {std::pair<const char*, CaptionDesc*>{"units", &L.unitCaptions}, {"bases", &L.baseCaptions},
                            {"zones", &L.zoneCaptions}, {"signs", &L.signCaptions}})
      if (j.contains(key)) Caption(j[key], std::string("captions.") + key, *out);
  }

  void Board(const Json& j, LeaderBoardDesc& b) {
    if (!j.is_object()) return Error("leaderBoard", "expected {\"center\": [...], \"names\": [...]}; no board");
    // A board needs a place to stand. Vec3 reports a malformed center itself, so only an absent
    // one is reported inside.
    if (!j.contains("center") || !Vec3(j["center"], "leaderBoard.center", b.center)) {
      if (!j.contains("center")) Error("leaderBoard", "missing \"center\"; no board");
      return;
    }
    // Set once the center is good; errors further down fall back to defaults but no longer take
    // the board away.
    b.present = true;
    Number(j, "yaw", "leaderBoard", b.yaw, false);
    Number(j, "showWithin", "leaderBoard", b.showWithin, false);
    if (!std::isfinite(b.showWithin) || b.showWithin < 0.f) {
      Error("leaderBoard.showWithin", "must be finite and not negative");
      b.showWithin = LeaderBoardDesc{}.showWithin;
    }
    if (j.contains("names") && j["names"].is_array()) {
      for (size_t i = 0; i < j["names"].size(); ++i) {
        const Json& n = j["names"][i];
        // Refused entries are skipped, not kept as blanks, so `names` can be shorter than the
        // file's list and the row check below counts usable names only.
        if (n.is_string() && !n.get<std::string>().empty()) b.names.push_back(n.get<std::string>());
        else Error(fmt::format("leaderBoard.names[{}]", i), "expected a name");
      }
    } else {
      Error("leaderBoard.names", "expected a list of names");
    }
    double asked = b.topCount;  // read wide: a huge or fractional count is refused, not cast
    Number(j, "topCount", "leaderBoard", asked, false);
    // Begins with the default count, which stands when `asked` is refused: 12.5, 0 and 21 all
    // leave 10.
    size_t rows = static_cast<size_t>(b.topCount);
    if (asked >= 1 && asked <= 20 && asked == std::floor(asked)) rows = static_cast<size_t>(asked);
    else Error("leaderBoard.topCount", fmt::format("{} rows refused (a whole number from 1 to 20); {} kept", asked, b.topCount));
    // Every row but the player's needs an opponent of its own.
    if (rows > b.names.size() + 1) {
      Error("leaderBoard.names", fmt::format("{} names for {} rows; the board lists {}", b.names.size(), rows,
                                             b.names.size() + 1));
      // Six names for ten rows give seven: six opponents and the player. With no names at all one
      // row is left, the player's.
      rows = b.names.size() + 1;
    }
    b.topCount = static_cast<int32_t>(rows);
  }

 private:
  std::string file_;
};

}  // namespace

// `L` should be freshly made: its present values serve as the defaults and its lists are appended
// to.
int ReadLevel(const Json& j, const std::string& file, Level& L) {
  LevelReader reader(file);
  reader.Read(j, L);
  return reader.errors;
}

}  // namespace SceneBuild
