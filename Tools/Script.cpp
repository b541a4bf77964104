#include "Script.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "GamePlay/MOX_GameManager.h"
#include "Input/MOX_Interactive.h"
#include "Player/MOX_PlayerProcessing.h"

namespace Script {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool ParseTime(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

bool Parse(const std::string& text, Program& out, std::string& error) {
  Program p;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  double last = 0;
  while (std::getline(in, line)) {
    ++n;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const auto w = Words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = fmt::format("line {}: {}", n, why);
      return false;
    };
    if (w[0] != "at") return fail(fmt::format("a step starts with 'at SECONDS', not '{}'", w[0]));
    if (w.size() < 3) return fail("a step needs 'at SECONDS ACTION'");
    Step s;
    s.line = n;
    if (!ParseTime(w[1], s.at) || s.at < 0) return fail(fmt::format("'{}' is not a game time in seconds", w[1]));
    if (s.at < last) return fail(fmt::format("time {} comes before the previous step's {}", w[1], last));
    last = s.at;
    if (w[2] == "teleport" || w[2] == "tap") {
      if (w.size() != 4) return fail(fmt::format("'{}' needs exactly one object name", w[2]));
      s.action = w[2] == "teleport" ? Action::Teleport : Action::Tap;
      s.target = w[3];
    } else if (w[2] == "wait") {
      if (w.size() != 3) return fail("'wait' takes no argument");
      s.action = Action::Wait;
    } else {
      return fail(fmt::format("unknown action '{}' (teleport, tap or wait)", w[2]));
    }
    p.steps.push_back(std::move(s));
  }
  out = std::move(p);
  return true;
}

bool Load(const std::filesystem::path& file, Program& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("cannot open {}", file.string());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  if (!Parse(text.str(), out, why)) {
    error = fmt::format("{}: {}", file.string(), why);
    return false;
  }
  return true;
}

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

int Runner::Tick() {
  int ran = 0;
  while (next_ < program_.steps.size() && program_.steps[next_].at <= Engine::Time::GameTime()) {
    if (!Run(program_.steps[next_])) ++failures_;
    ++next_;
    ++ran;
  }
  return ran;
}

bool Runner::Run(const Step& s) {
  if (s.action == Action::Wait) return true;
  Engine::GameObject* target = FindObject(s.target);
  if (!target) {
    Engine::Log::Errorf("script line {}: no world object '{}'", s.line, s.target);
    return false;
  }
  if (s.action == Action::Teleport) {
    MOX_PlayerProcessing* player = MOX_GameManager::Instance()->playerBehaviour;
    if (!player) {
      Engine::Log::Errorf("script line {}: no player to teleport", s.line);
      return false;
    }
    player->TeleportPlayer(target->transform(), target->transform()->eulerAngles().y, false);
    return true;
  }
  auto* sign = target->GetComponent<MOX_Interactive>();
  if (!sign || !target->activeInHierarchy()) {
    Engine::Log::Errorf("script line {}: '{}' is not a shown world sign", s.line, s.target);
    return false;
  }
  sign->OnClickUI();
  return true;
}

}  // namespace Script
