#pragma once
// TransformFindExtensions — finding descendants of a UI tree by name (depth first, children in
// order). For set-up and tools: each call walks the subtree.
#include <string>
#include <vector>

namespace Engine {
class Transform;
}

namespace TransformFindExtensions {
/// The first descendant named exactly `aName`, or null.
Engine::Transform* FindDeepChild(Engine::Transform* aParent, const std::string& aName);
/// The same, comparing names in lower case.
Engine::Transform* FindDeepChildLower(Engine::Transform* aParent, const std::string& aName);
/// Every descendant whose name begins with `startName`.
std::vector<Engine::Transform*> FindDeepChildsWithStartName(Engine::Transform* aParent, const std::string& startName);
}  // namespace TransformFindExtensions
