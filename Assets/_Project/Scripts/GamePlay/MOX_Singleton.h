#pragma once
// MOX_Singleton<T> — the scene singleton many managers derive from (class MOX_Foo : public
// MOX_Singleton<MOX_Foo>). Instance() finds the one T in the loaded scenes, or creates an object named
// after T with a T component on first use. The instance is held through a weak handle, so a destroyed
// manager is never handed out; the next Instance() looks again.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "Engine/Core/Object.h"

namespace MOX_SingletonDetail {
/// The plain (unqualified, demangled) name of a type: "MOX_GameManager".
inline std::string PlainTypeName(const std::type_info& info) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : info.name();
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}
}  // namespace MOX_SingletonDetail

template <class T>
class MOX_Singleton : public Engine::Component {
 public:
  /// The one instance of T: the one already known if it still exists, else the first T found in the
  /// loaded scenes (inactive ones included), else a new object named after T carrying a new T.
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    T* found = _instance.Get();
    if (!found) {
      found = Engine::FindObjectOfType<T>(/*includeInactive=*/true);
      if (!found) {
        Engine::GameObject* go = Engine::GameObject::Create(MOX_SingletonDetail::PlainTypeName(typeid(T)));
        found = go->template AddComponent<T>();
      }
      _instance = found;
    }
    return found;
  }

 protected:
  MOX_Singleton() = default;

 private:
  static inline Engine::Weak<T> _instance;
  // Guards against re-entry only; every caller is on the frame thread.
  static inline std::recursive_mutex _lock;
};
