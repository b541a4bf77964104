/*
 * Searches a transform tree with one recursive walk that hands descendants to a callback, each
 * parent before its children, until the callback returns true. The two single-result searches stop
 * at their first match, while the prefix search always answers false and so gathers matches from
 * the whole tree. The root itself is not tested, and a null root gives null or an empty list.
 */
#include "UI/Scripts/TransformFindExtensions.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "Engine/Core/Object.h"

namespace TransformFindExtensions {
namespace {

std::string Lower(std::string s) {
  // tolower needs a value in the range of unsigned char, so a negative char has to be converted
  // first.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Depth first; `visit` answers true to stop.
bool Walk(Engine::Transform* t, const std::function<bool(Engine::Transform*)>& visit) {
  if (!t) return false;
  for (int i = 0; i < t->childCount(); ++i) {
    Engine::Transform* c = t->GetChild(i);
    if (visit(c) || Walk(c, visit)) return true;
  }
  return false;
}

}  // namespace

Engine::Transform* FindDeepChild(Engine::Transform* aParent, const std::string& aName) {
  Engine::Transform* found = nullptr;
  Walk(aParent, [&](Engine::Transform* c) { return c->gameObject()->name() == aName ? (found = c, true) : false; });
  return found;
}

Engine::Transform* FindDeepChildLower(Engine::Transform* aParent, const std::string& aName) {
  const std::string want = Lower(aName);
  Engine::Transform* found = nullptr;
  Walk(aParent, [&](Engine::Transform* c) { return Lower(c->gameObject()->name()) == want ? (found = c, true) : false; });
  return found;
}

std::vector<Engine::Transform*> FindDeepChildsWithStartName(Engine::Transform* aParent, const std::string& startName) {
  std::vector<Engine::Transform*> out;
  Walk(aParent, [&](Engine::Transform* c) {
    // With position 0, rfind can match only at the start of the name; an empty startName matches
    // every descendant.
    if (c->gameObject()->name().rfind(startName, 0) == 0) out.push_back(c);
    return false;
  });
  return out;
}

}  // namespace TransformFindExtensions
