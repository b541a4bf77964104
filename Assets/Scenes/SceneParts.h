#pragma once
// The small pieces every part of the game scene is assembled from: named nodes, solid and trigger
// boxes, world labels, tappable world signs, and the walkable ground and obstacles handed to the
// navigation mesh. Set-up only; nothing here runs per frame.
#include <string>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"

class MOX_Interactive;
namespace Engine {
class BoxCollider;
struct NavMeshGeometry;
namespace UI {
class WorldText;
}
}  // namespace Engine

namespace SceneBuild {

using Engine::GameObject;
using Engine::Transform;
struct BoxDesc;
struct CaptionDesc;

/// A new root object named `name` carrying a new T.
template <class T>
T* AddOn(const char* name) {
  return GameObject::Create(name)->AddComponent<T>();
}

/// A child of `parent` (a root when null) at `localPos`.
GameObject* Node(const std::string& name, Transform* parent, const glm::vec3& localPos = glm::vec3(0.f));
/// A box collider of `size` on `g`, solid or a trigger.
Engine::BoxCollider* AddBox(GameObject* g, const glm::vec3& size, bool trigger);
/// A solid box from the layout (named "Wall" when the layout gives no name).
GameObject* Solid(const BoxDesc& b, Transform* parent);
/// A trigger box from the layout, named `name`.
GameObject* TriggerBox(const std::string& name, const BoxDesc& b, Transform* parent);
/// A world label at `at` under `parent`.
Engine::UI::WorldText* Label(const std::string& name, Transform* parent, const glm::vec3& at, int size = 24);
/// Radius of a sign's tap sphere: a little wider than its orb, so a tap near the edge still counts.
inline constexpr float kSignRadius = 0.42f;
/// Height between two signs stacked on one unit: their spheres stay apart.
inline constexpr float kSignStep = 1.f;
static_assert(kSignStep > 2.f * kSignRadius);
/// Makes `g` a caption that turns to the camera, hides beyond `look`'s distance and scales with it
/// (MOX_WorldRotationInteractive); returns its face, a child turned half round so the labels put
/// on it (FaceLabel) read from the camera's side. Distance shows and hides the face, never `g`.
Transform* MakeCaption(GameObject* g, const CaptionDesc& look);
/// A label on a caption's face at `at`: it keeps the face's rotation instead of turning itself.
Engine::UI::WorldText* FaceLabel(const std::string& name, Transform* face, const glm::vec3& at, int size = 24);
/// A label standing alone as a caption: `name`Caption at `at` holding the label `name`.
Engine::UI::WorldText* CaptionLabel(const std::string& name, Transform* parent, const glm::vec3& at,
                                    const CaptionDesc& look, int size = 24);
/// A world sign: a small trigger sphere on the signs' layer, tagged for the tap ray, with a bright
/// orb and the action's word.
MOX_Interactive* Sign(const std::string& name, Transform* parent, const glm::vec3& at, int layer,
                      const CaptionDesc& word);
/// A flat walkable rectangle on top of the box at `center` with `size`.
void AddWalkable(Engine::NavMeshGeometry& nav, const glm::vec3& center, const glm::vec3& size);
/// A box the navigation mesh carves out.
void AddObstacle(Engine::NavMeshGeometry& nav, const glm::vec3& worldCenter, const glm::vec3& size);

}  // namespace SceneBuild
