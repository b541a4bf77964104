/*
 * Reads a text script into timed steps and plays them against the running game. Load hands a
 * file's text to Parse, which fills a Program only when every line is valid. Runner::Tick starts
 * the next step once game time reaches its `at`, then calls Continue on later frames until the
 * step is done, so steps run one at a time. Taps, drags and walks share one set of fingers, which
 * Tick advances last. A hard failure ends the run; a soft one is counted and the run goes on.
 */
#include "Script.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Text.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "GamePlay/MOX_GameManager.h"
#include "Input/MOX_Interactive.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "StateDump.h"
#include "UI/Item/MOX_ItemInventory.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"

namespace Script {
namespace {

// Seconds a tap may spend turning the camera toward its sign.
constexpr double kTurnTimeout = 4.0;

// Splits on runs of whitespace, so tabs and extra blanks do not matter, and the '\r' that a binary
// read leaves at the end of a CRLF line is dropped.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Bounds of the numbers a step takes, checked before a number becomes a float or an int: a
// distance or coordinate in metres, a drag in pixels, a drag's frames and an inventory index.
constexpr double kMaxMetres = 100000;
constexpr double kMaxPixels = 100000;
// At the 1/60 s frame of headless runs this allows a drag of one minute.
constexpr double kMaxFrames = 3600;
constexpr double kMaxIndex = 9999;

// from_chars ignores the locale but accepts "inf" and "nan", hence the finite test; `ptr == end`
// refuses trailing text. `out` counts only when the result is true: "5m" sets it to 5 and is still
// refused.
bool ParseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

// The whole text is written as a number, even one out of any range ("1e999", "nan", "inf").
bool WrittenAsNumber(const std::string& text) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // On an out-of-range value from_chars still moves ptr past the whole number, so "1e999" meets
  // `ptr == end` as well.
  return !text.empty() && ptr == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
}

// A number of the whole text within [lo, hi]; `whole` also wants no fraction.
bool ParseIn(const std::string& text, double lo, double hi, double& out, bool whole = false) {
  // Both bounds are included. With `whole`, "3.0" passes and "2.5" does not, since floor gives 2.
  return ParseNumber(text, out) && out >= lo && out <= hi && (!whole || out == std::floor(out));
}

// Joins the words from `from` up to but not including `to`; an empty range gives an empty string,
// which is what a bare 'expect' hands to Condition::Parse.
std::string Join(const std::vector<std::string>& w, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) s += (i > from ? " " : "") + w[i];
  return s;
}

// The point a tap on an object aims at: the middle of its collider, else its position.
glm::vec3 TapPoint(Engine::GameObject* g) {
  if (auto* c = g->GetComponent<Engine::Collider>()) {
    const auto b = c->bounds();
    return (b.min + b.max) * 0.5f;
  }
  return g->transform()->position();
}

}  // namespace

// Steps collect in a local Program that is moved to `out` at the very end, so a failed parse
// leaves `out` as it was. Every line read is counted, blank and comment lines too, so the number
// in an error matches the text. Times may repeat but not go back; steps with equal times run in
// script order.
bool Parse(const std::string& text, Program& out, std::string& error) {
  Program p;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  double last = 0;
  while (std::getline(in, line)) {
    ++n;
    if (auto hash = line.find('#'); hash != std::string::npos) {
      // '#' also counts entries in conditions ("inventory.items# == 1"): a comment starts only at
      // a '#' that follows a blank or begins the line.
      size_t cut = std::string::npos;
      // In "at 5 expect inventory.items# == 1 # note" the first '#' follows a letter and is passed
      // over; the second follows a blank, so the line is cut there.
      for (size_t i = hash; i != std::string::npos; i = line.find('#', i + 1))
        if (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t') {
          cut = i;
          break;
        }
      if (cut != std::string::npos) line.erase(cut);
    }
    auto w = Words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = fmt::format("line {}: {}", n, Engine::Text::Printable(why));
      return false;
    };
    if (w[0] != "at") return fail(fmt::format("a step starts with 'at SECONDS', not '{}'", w[0]));
    if (w.size() < 3) return fail("a step needs 'at SECONDS ACTION'");
    Step s;
    s.line = n;
    if (!ParseNumber(w[1], s.at) || s.at < 0) return fail(fmt::format("'{}' is not a game time in seconds", w[1]));
    if (s.at < last) return fail(fmt::format("time {} comes before the previous step's {}", w[1], last));
    last = s.at;
    // A reference into `w`: the resizes below only shrink the vector and keep at least three
    // words, so it stays valid.
    const std::string& a = w[2];
    // Trailing "timeout S" of walk_to and wait_until.
    auto takeTimeout = [&]() -> bool {
      // Five words are the least that can hold one: 'at', the time, the action, 'timeout' and its
      // value. Without it the step keeps its default timeout.
      if (w.size() >= 5 && w[w.size() - 2] == "timeout") {
        double t = 0;
        if (!ParseNumber(w.back(), t) || t <= 0) return false;
        s.timeout = t;
        // Dropping the two words lets the checks that follow count the remaining words as if no
        // timeout had been written.
        w.resize(w.size() - 2);
      }
      return true;
    };
    if (a == "teleport" || a == "tap") {
      if (w.size() != 4) return fail(fmt::format("'{}' needs exactly one object name", a));
      s.action = a == "teleport" ? Action::Teleport : Action::Tap;
      s.target = w[3];
    } else if (a == "wait" || a == "jump") {
      if (w.size() != 3) return fail(fmt::format("'{}' takes no argument", a));
      s.action = a == "wait" ? Action::Wait : Action::Jump;
    } else if (a == "walk_to") {
      s.action = Action::WalkTo;
      // The timeout comes off first, so it must be written last. "at 3 walk_to Shop within 2
      // timeout 10" shrinks from 8 words to 6, then 'within' takes it to 4, which means an object
      // name; 6 words left at that point mean a position.
      if (!takeTimeout()) return fail("'timeout' needs a positive number of seconds");
      if (w.size() >= 6 && w[w.size() - 2] == "within") {
        double r = 0;
        if (!ParseIn(w.back(), 0, kMaxMetres, r) || r <= 0)
          return fail(fmt::format("'within' needs a positive distance in metres, at most {}", kMaxMetres));
        s.within = static_cast<float>(r);
        w.resize(w.size() - 2);
      }
      if (w.size() == 4) {
        s.target = w[3];
      } else if (w.size() == 6) {
        double x, y, z;
        if (!ParseIn(w[3], -kMaxMetres, kMaxMetres, x) || !ParseIn(w[4], -kMaxMetres, kMaxMetres, y) ||
            !ParseIn(w[5], -kMaxMetres, kMaxMetres, z))
          return fail(fmt::format("'walk_to' needs an object name or a position X Y Z (each -{0} to {0} m)", kMaxMetres));
        s.hasPosition = true;
        s.position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
      } else {
        return fail("'walk_to' needs an object name or a position X Y Z [within M] [timeout S]");
      }
    } else if (a == "drag_camera") {
      s.action = Action::DragCamera;
      double dx, dy, frames = 10;
      // The word count is tested first, so the indexes that follow exist. With five words the drag
      // keeps the 10 frames set above.
      if ((w.size() != 5 && w.size() != 6) || !ParseIn(w[3], -kMaxPixels, kMaxPixels, dx) ||
          !ParseIn(w[4], -kMaxPixels, kMaxPixels, dy) || (w.size() == 6 && !ParseIn(w[5], 1, kMaxFrames, frames, true)))
        return fail(fmt::format("'drag_camera' needs DX DY in pixels (each -{0} to {0}) and optionally a whole "
                                "number of frames (1 to {1})",
                                kMaxPixels, kMaxFrames));
      s.drag = {static_cast<float>(dx), static_cast<float>(dy)};
      s.frames = static_cast<int>(frames);
    } else if (a == "press") {
      s.action = Action::Press;
      const std::string needs = fmt::format(
          "'press' needs the index of an inventory entry (0 is the first, {} the last) or a button's name", kMaxIndex);
      double index = 0;
      if (w.size() != 4) return fail(needs);
      // Anything that starts like a number is an index, whole and in range, or refused.
      const unsigned char first = static_cast<unsigned char>(w[3][0]);
      // WrittenAsNumber catches "inf" and "nan", which begin with a letter and would otherwise be
      // taken as button names.
      if (first == '-' || first == '+' || first == '.' || std::isdigit(first) || WrittenAsNumber(w[3])) {
        if (!ParseIn(w[3], 0, kMaxIndex, index, true)) return fail(needs);
        s.index = static_cast<int>(index);
      } else {
        s.target = w[3];
      }
    } else if (a == "wait_until" || a == "expect") {
      s.action = a == "expect" ? Action::Expect : Action::WaitUntil;
      // Only wait_until gives up a trailing timeout; in an expect those words stay in the
      // condition text.
      if (s.action == Action::WaitUntil && !takeTimeout()) return fail("'timeout' needs a positive number of seconds");
      std::string why;
      if (!Condition::Parse(Join(w, 3, w.size()), s.condition, why)) return fail(why);
    } else {
      return fail(fmt::format(
          "unknown action '{}' (teleport, tap, walk_to, drag_camera, press, jump, wait, wait_until or expect)", a));
    }
    p.steps.push_back(std::move(s));
  }
  out = std::move(p);
  return true;
}

bool Load(const std::filesystem::path& file, Program& out, std::string& error) {
  const std::string shown = Engine::Text::Printable(file.string());
  std::error_code ec;
  // A folder opens like a file here and reads as nothing: it would pass for an empty script.
  if (std::filesystem::is_directory(file, ec)) {
    error = fmt::format("{} is a folder, not a script file", shown);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("cannot open {}", shown);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // An empty file sets failbit on `text`, not badbit on `in`, so it passes here and parses to a
  // program without steps.
  if (in.bad()) {
    error = fmt::format("cannot read {}", shown);
    return false;
  }
  std::string why;
  if (!Parse(text.str(), out, why)) {
    error = fmt::format("{}: {}", shown, why);
    return false;
  }
  return true;
}

Runner::Runner(Program program, std::function<Engine::Json::Value()> capture)
    : program_(std::move(program)), capture_(std::move(capture)) {
  // An empty function falls back to the full state dump; a caller that passes its own decides
  // which JSON the conditions are checked against.
  if (!capture_) capture_ = [] { return StateDump::Capture(); };
}

// Without a slash, the first live object of that name is returned. With one, "Shop/Door/Sign"
// splits at the first slash into the root "Shop" and the path "Door/Sign", looked up below the
// root. If several objects are named "Shop", the search goes on until one of them has that path.
// An empty name or no match gives null.
Engine::GameObject* Runner::FindObject(const std::string& name) {
  if (name.empty()) return nullptr;
  const auto slash = name.find('/');
  const std::string root = name.substr(0, slash);
  for (Engine::GameObject* g : Engine::AllObjects()) {
    if (g->IsDestroyed()) continue;
    if (slash == std::string::npos) {
      if (g->name() == name) return g;
      continue;
    }
    if (g->name() != root) continue;
    if (Engine::Transform* t = g->transform()->Find(name.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

// Ends the run: Tick starts no further step once failed_ is set. The fingers are lifted so that a
// walk or drag cut short does not leave one held down.
void Runner::Fail(const Step& s, const std::string& why) {
  failed_ = true;
  failure_ = fmt::format("script line {}: {}", s.line, why);
  fingers_.LiftAll();
}

// Runs steps until one is still in progress or not yet due, so several can finish in a single
// frame. A step whose time passed while another was running starts as soon as that one ends: after
// a walk that ends at 8 s, a step marked 5 starts at 8 s. The returned count includes a step that
// failed.
int Runner::Tick() {
  int finished = 0;
  while (!failed_ && next_ < program_.steps.size()) {
    const Step& s = program_.steps[next_];
    Progress p;
    if (running_) {
      p = Continue(s);
    } else {
      if (s.at > Engine::Time::GameTime()) break;
      running_ = true;
      // Set before Start, because Start may call Continue at once and that measures elapsed time
      // from here. Timeouts therefore run from the real start, not from the step's `at`.
      startedAt_ = Engine::Time::GameTime();
      p = Start(s);
    }
    if (p == Progress::Running) break;
    running_ = false;
    ++next_;
    ++finished;
  }
  // Comes after the steps so that touches they have just asked for are pushed for the next frame;
  // it also runs once the script has failed or ended.
  fingers_.Tick();
  return finished;
}

// Does a step's first frame. Problems reported through `soft` are logged and counted but return
// Done, so the script moves on; Fail is kept for expect, wait_until and walk_to, whose outcome
// later steps may rely on.
Runner::Progress Runner::Start(const Step& s) {
  auto soft = [&](const std::string& why) {
    Engine::Log::Errorf("script line {}: {}", s.line, why);
    ++failures_;
    return Progress::Done;
  };
  switch (s.action) {
    case Action::Wait:
      return Progress::Done;
    case Action::Expect: {
      std::string why;
      if (Condition::Holds(s.condition, capture_(), &why)) return Progress::Done;
      Fail(s, "expect " + why);
      return Progress::Failed;
    }
    case Action::WaitUntil:
      // Checked right away, so a condition that already holds costs no frame.
      return Continue(s);
    case Action::DragCamera:
      fingers_.DragCamera(s.drag, s.frames);
      return Progress::Running;
    case Action::Jump: {
      auto* hud = MOX_CanvasManager::Existing();
      Engine::GameObject* btn = hud ? hud->jumpBtn : nullptr;
      auto* rt = btn ? btn->GetComponent<Engine::UI::RectTransform>() : nullptr;
      // `rt` is null whenever `btn` is, so the first test guards the call on `btn`.
      if (!rt || !btn->activeInHierarchy()) return soft("the jump button is not shown");
      fingers_.Tap(Engine::UI::Canvas::ScreenRectOf(rt).center());
      return Progress::Running;
    }
    case Action::Press: {
      if (!s.target.empty()) {
        Engine::GameObject* g = FindObject(s.target);
        auto* rt = g ? g->GetComponent<Engine::UI::RectTransform>() : nullptr;
        if (!rt || !g->activeInHierarchy()) return soft(fmt::format("'{}' is not a shown HUD element", s.target));
        fingers_.Tap(Engine::UI::Canvas::ScreenRectOf(rt).center());
        return Progress::Running;
      }
      auto* inventory = MOX_InventoryItemController::Existing();
      // Parse has already refused negative indexes, so only the upper end is tested.
      if (!inventory || s.index >= static_cast<int>(inventory->listItemInventory.size()))
        return soft(fmt::format("the inventory has no entry {}", s.index));
      MOX_ItemInventory* entry = inventory->listItemInventory[static_cast<size_t>(s.index)];
      auto* rt = entry ? entry->gameObject()->GetComponent<Engine::UI::RectTransform>() : nullptr;
      if (!rt) return soft(fmt::format("inventory entry {} has no button", s.index));
      // The bar shows a few entries at a time: bring this one onto it, as a swipe along the bar would.
      inventory->ScrollIntoView(static_cast<size_t>(s.index));
      // Tested after the scroll, which can change both whether the entry is shown and where its
      // rectangle lies.
      if (!entry->gameObject()->activeInHierarchy()) return soft(fmt::format("inventory entry {} is not shown", s.index));
      fingers_.Tap(Engine::UI::Canvas::ScreenRectOf(rt).center());
      return Progress::Running;
    }
    case Action::WalkTo: {
      glm::vec3 to = s.position;
      if (!s.hasPosition) {
        Engine::GameObject* target = FindObject(s.target);
        if (!target) {
          Fail(s, fmt::format("walk_to: no world object '{}'", s.target));
          return Progress::Failed;
        }
        // Read once, when the step starts: a target that moves later is not followed.
        to = target->transform()->position();
      }
      std::string why;
      if (!walker_.Start(to, s.within, why)) {
        Fail(s, "walk_to: " + why);
        return Progress::Failed;
      }
      return Continue(s);
    }
    // Both need an object found by name, so they leave the switch and share the lookup below it.
    case Action::Teleport:
    case Action::Tap:
      break;
  }
  Engine::GameObject* target = FindObject(s.target);
  if (!target) return soft(fmt::format("no world object '{}'", s.target));
  if (s.action == Action::Teleport) {
    auto* gm = MOX_GameManager::Existing();
    MOX_PlayerProcessing* player = gm ? gm->playerBehaviour : nullptr;
    if (!player) return soft("no player to teleport");
    player->TeleportPlayer(target->transform(), target->transform()->eulerAngles().y, false);
    return Progress::Done;
  }
  auto* sign = target->GetComponent<MOX_Interactive>();
  if (!sign || !target->activeInHierarchy()) return soft(fmt::format("'{}' is not a shown world sign", s.target));
  // A sign off the screen is brought into view with the camera drag first.
  tapPoint_ = TapPoint(target);
  // A tap has two stages, turning and touching. If this stayed true from an earlier tap, Continue
  // would skip both and report the step done without a touch.
  tapIssued_ = false;
  return Continue(s);
}

// Carries on a step that Start left running, and also serves as the first frame of tap, walk_to
// and wait_until. Actions that finish within Start fall to the default.
Runner::Progress Runner::Continue(const Step& s) {
  const double elapsed = Engine::Time::GameTime() - startedAt_;
  switch (s.action) {
    case Action::Tap:
      if (!tapIssued_) {
        // The turn is tried before the clock is read, so a sign that comes into view just as the
        // time runs out is still tapped.
        if (!fingers_.TurnToward(tapPoint_)) {
          if (elapsed < kTurnTimeout) return Progress::Running;
          // TurnToward holds the drag finger between frames; without this the next step would
          // begin with it still down.
          fingers_.LiftAll();
          Engine::Log::Errorf("script line {}: '{}' did not come into view", s.line, s.target);
          ++failures_;
          return Progress::Done;
        }
        tapIssued_ = true;
        if (!fingers_.TapWorld(tapPoint_)) {
          // TapWorld has written its own error line, so the failure is only counted here.
          ++failures_;
          return Progress::Done;
        }
      }
      return fingers_.Tapping() ? Progress::Running : Progress::Done;
    case Action::Press:
    case Action::Jump:
      return fingers_.Tapping() ? Progress::Running : Progress::Done;
    case Action::DragCamera:
      return fingers_.Dragging() ? Progress::Running : Progress::Done;
    case Action::WaitUntil: {
      std::string why;
      // The condition is tested before the timeout, so one that becomes true in the last frame
      // still passes. Otherwise `why` goes into the message.
      if (Condition::Holds(s.condition, capture_(), &why)) return Progress::Done;
      if (elapsed >= s.timeout) {
        Fail(s, fmt::format("wait_until gave up after {} s: {}", s.timeout, why));
        return Progress::Failed;
      }
      return Progress::Running;
    }
    case Action::WalkTo: {
      std::string why;
      // The walker steers with the same fingers the other steps use, and its verdict comes before
      // the timeout: arriving in the frame the time runs out counts as arrived.
      switch (walker_.Tick(fingers_, why)) {
        case Tools::Walker::Progress::Arrived:
          return Progress::Done;
        case Tools::Walker::Progress::Failed:
          Fail(s, "walk_to: " + why);
          return Progress::Failed;
        case Tools::Walker::Progress::Walking:
          break;
      }
      if (elapsed >= s.timeout) {
        glm::vec3 at{0.f};
        Tools::Walker::PlayerPosition(at);
        Fail(s, fmt::format("walk_to gave up after {} s, {:.1f} m short", s.timeout,
                            Tools::Walker::Flat(at, walker_.destination())));
        return Progress::Failed;
      }
      return Progress::Running;
    }
    default:
      return Progress::Done;
  }
}

}  // namespace Script
