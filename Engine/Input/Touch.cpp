#include "Engine/Input/Touch.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/InputInternal.h"

namespace Engine::Input {
namespace {

enum class Kind { Down, Move, Up, Cancel };

struct Queued {
  int64_t frame;  // first frame that sees it
  Kind kind;
  int fingerId;
  glm::vec2 position;
};

struct Finger {
  int id;
  glm::vec2 position;
  glm::vec2 start;
  TouchPhase phase;
};

struct State {
  std::vector<Queued> queue;
  std::vector<Finger> fingers;  // in the order they went down
  std::vector<Touch> touches;
  std::vector<int> down;        // fingers down as seen by the producers (queue included)
  int primary = -1;             // finger that drives Engine::Pointer
  int64_t builtFrame = -1;
};
State& S() {
  static State s;
  return s;
}

bool IsDownNow(int id) {
  auto& d = S().down;
  return std::find(d.begin(), d.end(), id) != d.end();
}
void Build();
void Push(Kind k, int id, const glm::vec2& p) {
  Build();  // the current frame is settled before anything is queued for the next one
  S().queue.push_back({Time::FrameCount() + 1, k, id, p});
}

Finger* FindFinger(int id) {
  for (auto& f : S().fingers)
    if (f.id == id) return &f;
  return nullptr;
}

void Build() {
  State& s = S();
  const int64_t frame = Time::FrameCount();
  if (s.builtFrame == frame) return;
  s.builtFrame = frame;

  // Touches that ended last frame are gone; the rest start as stationary.
  std::erase_if(s.fingers, [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; });
  std::vector<glm::vec2> before;
  for (auto& f : s.fingers) {
    before.push_back(f.position);
    f.phase = TouchPhase::Stationary;
  }
  std::vector<Finger> began;  // fingers that went down this frame, appended at the end
  std::vector<int> closed;    // fingers whose further events wait for the next frame

  std::vector<Queued> later;
  for (const Queued& q : s.queue) {
    const bool waits = q.frame > frame || std::find(closed.begin(), closed.end(), q.fingerId) != closed.end();
    if (waits) {
      later.push_back(q);
      continue;
    }
    Finger* f = FindFinger(q.fingerId);
    if (!f)
      for (auto& b : began)
        if (b.id == q.fingerId) f = &b;
    if (f && f->phase == TouchPhase::Began && q.kind != Kind::Up && q.kind != Kind::Cancel) {
      // A finger shows Began where it went down; a move pushed with the press shows on the next
      // frame as Moved, so whoever starts at the Began point sees the whole lean.
      closed.push_back(q.fingerId);
      later.push_back(q);
      continue;
    }
    switch (q.kind) {
      case Kind::Down:
        if (f) {
          f->position = q.position;
          if (f->phase == TouchPhase::Stationary) f->phase = TouchPhase::Moved;
        } else {
          began.push_back({q.fingerId, q.position, q.position, TouchPhase::Began});
        }
        break;
      case Kind::Move:
        if (!f) break;
        f->position = q.position;
        if (f->phase == TouchPhase::Stationary) f->phase = TouchPhase::Moved;
        break;
      case Kind::Up:
      case Kind::Cancel:
        if (!f) break;
        if (f->phase == TouchPhase::Began) {
          // Seen down this frame: the lift shows on the next one.
          closed.push_back(q.fingerId);
          later.push_back(q);
          break;
        }
        f->phase = q.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        closed.push_back(q.fingerId);
        break;
    }
  }
  s.queue = std::move(later);

  s.touches.clear();
  for (size_t i = 0; i < s.fingers.size(); ++i) {
    const Finger& f = s.fingers[i];
    s.touches.push_back({f.id, f.position, f.position - before[i], f.start, f.phase});
  }
  for (auto& b : began) {
    s.fingers.push_back(b);
    s.touches.push_back({b.id, b.position, glm::vec2(0.f), b.start, TouchPhase::Began});
  }
}

void DownImpl(int id, const glm::vec2& p, bool feedPointer) {
  if (IsDownNow(id)) {
    Push(Kind::Move, id, p);
    if (feedPointer && S().primary == id) Pointer::detail::Move(p);
    return;
  }
  S().down.push_back(id);
  Push(Kind::Down, id, p);
  if (S().primary < 0) {
    S().primary = id;
    if (feedPointer) Pointer::detail::Press(p);
  }
}
void MoveImpl(int id, const glm::vec2& p, bool feedPointer) {
  Push(Kind::Move, id, p);
  if (feedPointer && S().primary == id) Pointer::detail::Move(p);
}
void LiftImpl(int id, Kind k, bool feedPointer) {
  std::erase(S().down, id);
  Push(k, id, {});
  if (S().primary == id) {
    S().primary = -1;
    if (feedPointer) Pointer::detail::Release();
  }
}

}  // namespace

int touchCount() {
  Build();
  return static_cast<int>(S().touches.size());
}
Touch GetTouch(int index) {
  Build();
  if (index < 0 || index >= static_cast<int>(S().touches.size())) {
    Log::Errorf("input: touch index {} out of range (touch count {})", index, S().touches.size());
    return Touch{};
  }
  return S().touches[index];
}
const std::vector<Touch>& touches() {
  Build();
  return S().touches;
}
const Touch* FindTouch(int fingerId) {
  Build();
  for (auto& t : S().touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

const char* PhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

namespace Control {
void Down(int fingerId, const glm::vec2& screen) {
  if (fingerId < 0) {
    Log::Errorf("input: finger id {} refused (ids are 0 or more)", fingerId);
    return;
  }
  DownImpl(fingerId, screen, true);
}
void Move(int fingerId, const glm::vec2& screen) {
  if (!IsDownNow(fingerId)) {
    Log::Errorf("input: move of finger {} that is not down ignored", fingerId);
    return;
  }
  MoveImpl(fingerId, screen, true);
}
void Up(int fingerId) {
  if (!IsDownNow(fingerId)) {
    Log::Errorf("input: lift of finger {} that is not down ignored", fingerId);
    return;
  }
  LiftImpl(fingerId, Kind::Up, true);
}
void Cancel(int fingerId) {
  if (!IsDownNow(fingerId)) {
    Log::Errorf("input: cancel of finger {} that is not down ignored", fingerId);
    return;
  }
  LiftImpl(fingerId, Kind::Cancel, true);
}
void CancelAll() {
  auto down = S().down;
  for (int id : down) LiftImpl(id, Kind::Cancel, true);
}
bool IsDown(int fingerId) { return IsDownNow(fingerId); }
void Reset() {
  S() = State{};
  Pointer::detail::ResetState();
}
}  // namespace Control

namespace detail {
// The primary pointer is finger 0 (the mouse's left button or the first finger).
void PointerDown(const glm::vec2& screen) { DownImpl(0, screen, false); }
void PointerMove(const glm::vec2& screen) {
  if (IsDownNow(0)) MoveImpl(0, screen, false);
}
void PointerUp() {
  if (IsDownNow(0)) LiftImpl(0, Kind::Up, false);
}
}  // namespace detail

}  // namespace Engine::Input
