#pragma once
// MOX_SurfaceBounds — the world box of a surface object the opponents wander over (the bots' road,
// a sleeping boss's area). A surface is either an object with a BoxCollider (its box, trigger or
// not, in or out of the physics world) or a unit box scaled by the object's transform.
#include "Engine/Physics/Collider.h"

namespace Engine {
class GameObject;
}

/// World-space bounds of `surface`; false (and `out` untouched) for nullptr.
bool MOX_SurfaceBounds(const Engine::GameObject* surface, Engine::Bounds& out);
