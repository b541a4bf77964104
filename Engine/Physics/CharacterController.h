#pragma once
// Engine::CharacterController — an upright capsule moved by displacement with our own
// sweep-and-slide on the physics world's convex sweeps.
//
// Move(motion) runs, in order: push out of anything the capsule overlaps; an up pass (the upward
// part of the motion, plus stepOffset when the controller was grounded and moves sideways); a side
// pass that slides along what it hits (surfaces steeper than slopeLimit act as walls, gentler ones
// are climbed); a down pass (the downward part of the motion, plus the step lift, plus a
// 2·skinWidth ground probe) that stops on walkable ground and slides down steeper ground. A step up
// that would leave the capsule on ground steeper than slopeLimit is undone and the move is redone
// without it. The capsule keeps skinWidth away from what it touches. Triggers never block it; it
// reports them as a body. The capsule ignores the object's rotation and scale.
//
// Disabled (or on an inactive object), the controller is out of the world: nothing collides with
// it, Move does nothing and returns None; setting the Transform places it anywhere (teleport).
#include <cstdint>

#include "Engine/Physics/Collider.h"

namespace Engine {

enum class CollisionFlags : int32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
inline bool HasFlag(CollisionFlags set, CollisionFlags f) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(f)) != 0;
}

class CharacterController : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  /// Total height, caps included (at least 2·radius).
  float height() const { return height_; }
  void SetHeight(float h);
  /// Capsule centre relative to the object's position (world axes).
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c);
  /// Steepest walkable ground, degrees from horizontal (0..90). Default 45.
  float slopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees);
  /// Highest step climbed without a jump, metres. Default 0.3.
  float stepOffset() const { return stepOffset_; }
  void SetStepOffset(float metres);
  /// Gap kept to surfaces, metres (> 0). Default 0.02.
  float skinWidth() const { return skinWidth_; }
  void SetSkinWidth(float metres);

  /// Moves by `motion` (world metres) and returns what was touched on the way.
  CollisionFlags Move(const glm::vec3& motion);
  /// True when the last Move ended on walkable ground (its flags hold Below).
  bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return flags_; }
  /// Distance actually moved by the last Move over the frame's delta time (m/s).
  glm::vec3 velocity() const { return velocity_; }

  ColliderShape Shape() const override;

 protected:
  void OnDisable() override;

 private:
  struct Pass;
  float radius_ = 0.5f;
  float height_ = 2.f;
  glm::vec3 center_{0.f};
  float slopeLimit_ = 45.f;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.02f;
  CollisionFlags flags_ = CollisionFlags::None;
  glm::vec3 velocity_{0.f};
};

}  // namespace Engine
