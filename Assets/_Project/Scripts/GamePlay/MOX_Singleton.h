#pragma once
// MOX_Singleton<T> — the scene singleton many managers derive from (class MOX_Foo : public
// MOX_Singleton<MOX_Foo>). Instance() finds the one T in the loaded scenes (each T is listed in
// Engine::Registry<T> from the moment it is added to an object, so nothing walks the scene), or
// creates an object named after T with a T component on first use; Existing() finds without
// creating. The instance is held through a weak handle, so a destroyed manager is never handed
// out; the next Instance() looks again.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "Engine/Core/Object.h"
#include "Engine/Core/Registry.h"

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
  /// The one instance of T: the one already known if it still exists, else the first T in the
  /// loaded scenes (inactive ones included), else a new object named after T carrying a new T.
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    T* found = Existing();
    if (!found) {
      Engine::GameObject* go = Engine::GameObject::Create(MOX_SingletonDetail::PlainTypeName(typeid(T)));
      found = go->template AddComponent<T>();
      _instance = found;
    }
    return found;
  }

  /// The instance when there is one (as Instance() finds it), else nullptr; never creates one.
  static T* Existing() {
    if (T* known = _instance.Get()) return known;
    // Every T on an object of the loaded scenes, active or not, is listed from being added.
    T* found = Engine::Registry<T>::First();
    _instance = found;
    return found;
  }

 protected:
  MOX_Singleton() = default;

 private:
  static inline Engine::Weak<T> _instance;
  // Guards against re-entry only; every caller is on the frame thread.
  static inline std::recursive_mutex _lock;
  typename Engine::Registry<T>::Entry listed_{this, Engine::Listing::Attached};
};
