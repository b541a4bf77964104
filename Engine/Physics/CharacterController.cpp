#include "Engine/Physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsAccess.h"
#include "Engine/Physics/PhysicsWorld.h"

namespace Engine {

namespace {
constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-5f;
const glm::vec3 kUp{0.f, 1.f, 0.f};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 Horizontal(const glm::vec3& v) { return {v.x, 0.f, v.z}; }
}  // namespace

// One attempt at a move: the capsule centre as it goes, and what it met.
struct CharacterController::Pass {
  const CharacterController* cc;
  glm::vec3 p;
  float radius, height, skin, minWalkableY;
  float edgeLimitY;  // an edge above this is too high to stand on (start of the move + stepOffset)
  CollisionFlags flags = CollisionFlags::None;
  bool grounded = false;
  bool steepBelow = false;  // ended standing on ground steeper than the slope limit

  bool Walkable(const glm::vec3& n) const { return n.y >= minWalkableY; }

  // Sweeps from p by `motion`; moves up to the hit, keeping the skin. Returns the hit.
  PhysicsWorld::SweepHit Advance(const glm::vec3& motion) {
    PhysicsWorld::SweepHit hit = PhysicsWorld::SweepCapsule(cc, radius, height, p, p + motion);
    float length = glm::length(motion);
    if (!hit.hit) {
      p += motion;
      return hit;
    }
    float travel = std::max(0.f, hit.fraction * length - skin);
    p += motion / length * travel;
    return hit;
  }

  // The normal of the ground under a contact: a short ray just past the contact point, away from
  // the capsule's axis, tells a box edge (flat top) from a slope.
  glm::vec3 GroundNormal(const PhysicsWorld::SweepHit& hit) const {
    glm::vec3 out = Horizontal(hit.point - p);
    float len = glm::length(out);
    glm::vec3 probe = hit.point + (len > kTiny ? out / len * 0.01f : glm::vec3(0.f)) + kUp * 0.05f;
    PhysicsWorld::SweepHit ray = PhysicsWorld::RayExcept(cc, probe, probe - kUp * 0.1f);
    return ray.hit && ray.normal.y > hit.normal.y ? ray.normal : hit.normal;
  }

  void Up(float distance, bool report) {
    if (distance <= kTiny) return;
    PhysicsWorld::SweepHit hit = Advance(kUp * distance);
    if (hit.hit && report) flags |= CollisionFlags::Above;
  }

  // Moves sideways, sliding along what it hits; steep surfaces act as vertical walls.
  void Side(glm::vec3 motion) {
    glm::vec3 lastPlane{0.f};
    for (int i = 0; i < kSlideIterations && glm::length(motion) > kTiny; ++i) {
      glm::vec3 start = p;
      PhysicsWorld::SweepHit hit = Advance(motion);
      if (!hit.hit) return;
      glm::vec3 left = motion - (p - start);
      glm::vec3 plane = hit.normal;
      if (!Walkable(hit.normal)) {
        glm::vec3 h = Horizontal(hit.normal);
        float hl = glm::length(h);
        plane = hl > kTiny ? h / hl : hit.normal;
        flags |= hit.normal.y < -0.5f ? CollisionFlags::Above : CollisionFlags::Sides;
      }
      motion = left - plane * glm::dot(left, plane);
      // In a crease of two surfaces, follow their common line instead of bouncing between them.
      if (i > 0 && glm::dot(motion, lastPlane) < 0) {
        glm::vec3 crease = glm::cross(lastPlane, plane);
        float cl = glm::length(crease);
        motion = cl > kTiny ? crease / cl * glm::dot(motion, crease / cl) : glm::vec3(0.f);
      }
      lastPlane = plane;
      if (!Finite(motion)) return;
    }
  }

  // Moves down by `distance` (plus a probe that only counts when it finds ground); stops on
  // walkable ground, slides down steeper ground.
  void Down(float distance, float probe) {
    glm::vec3 motion = -kUp * (distance + probe);
    float probeLeft = probe;
    for (int i = 0; i < kSlideIterations && glm::length(motion) > kTiny; ++i) {
      glm::vec3 start = p;
      PhysicsWorld::SweepHit hit = Advance(motion);
      if (!hit.hit) {
        // Nothing below within the probe: give the probe back.
        float overshoot = std::min(probeLeft, start.y - p.y);
        if (overshoot > 0) p.y += overshoot;
        return;
      }
      glm::vec3 n = hit.normal;
      if (!Walkable(n) && n.y > 0 && hit.point.y <= edgeLimitY) n = GroundNormal(hit);
      if (Walkable(n)) {
        grounded = true;
        steepBelow = false;
        flags |= CollisionFlags::Below;
        return;
      }
      if (hit.normal.y > 0) steepBelow = true;
      flags |= CollisionFlags::Sides;
      glm::vec3 left = motion - (p - start);
      probeLeft = std::max(0.f, probeLeft - glm::length(p - start));
      motion = left - hit.normal * glm::dot(left, hit.normal);
      if (!Finite(motion)) return;
    }
  }
};

void CharacterController::SetRadius(float r) {
  if (!(r > 0) || !std::isfinite(r)) {
    Log::Errorf("CharacterController on '{}': radius {} must be more than zero", name(), r);
    return;
  }
  radius_ = r;
  if (height_ < 2.f * r) height_ = 2.f * r;
  ShapeChanged();
}
void CharacterController::SetHeight(float h) {
  if (!(h >= 0) || !std::isfinite(h)) {
    Log::Errorf("CharacterController on '{}': height {} must not be negative", name(), h);
    return;
  }
  height_ = std::max(h, 2.f * radius_);
  ShapeChanged();
}
void CharacterController::SetCenter(const glm::vec3& c) {
  if (!Finite(c)) {
    Log::Errorf("CharacterController on '{}': centre must be finite", name());
    return;
  }
  center_ = c;
  ShapeChanged();
}
void CharacterController::SetSlopeLimit(float degrees) {
  if (!(degrees >= 0 && degrees <= 90)) {
    Log::Errorf("CharacterController on '{}': slope limit {} must be 0..90 degrees", name(), degrees);
    return;
  }
  slopeLimit_ = degrees;
}
void CharacterController::SetStepOffset(float metres) {
  if (!(metres >= 0) || !std::isfinite(metres)) {
    Log::Errorf("CharacterController on '{}': step offset {} must not be negative", name(), metres);
    return;
  }
  stepOffset_ = metres;
}
void CharacterController::SetSkinWidth(float metres) {
  if (!(metres > 0) || !std::isfinite(metres)) {
    Log::Errorf("CharacterController on '{}': skin width {} must be more than zero", name(), metres);
    return;
  }
  skinWidth_ = metres;
}

ColliderShape CharacterController::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  s.direction = 1;
  s.character = true;
  return s;
}

void CharacterController::OnDisable() {
  Collider::OnDisable();
  flags_ = CollisionFlags::None;
  velocity_ = glm::vec3(0.f);
}

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
  if (!isActiveAndEnabled() || !inWorld()) return CollisionFlags::None;
  if (!Finite(motion)) {
    Log::Errorf("CharacterController on '{}': Move needs a finite motion", name());
    return CollisionFlags::None;
  }
  Transform* t = transform();
  const glm::vec3 start = t->position() + center_;
  const float minWalkableY = std::cos(glm::radians(slopeLimit_)) - 1e-4f;

  // Out of anything we were put into (a teleport, a moving body).
  glm::vec3 from = start;
  for (int i = 0; i < 4; ++i) {
    glm::vec3 push = PhysicsWorld::CapsulePenetration(this, radius_, height_, from);
    if (glm::dot(push, push) < kTiny * kTiny) break;
    float len = glm::length(push);
    from += push / len * (len + skinWidth_ * 0.5f);
  }

  const float vertical = motion.y;
  const glm::vec3 side = Horizontal(motion);
  const bool movesSideways = glm::length(side) > kTiny;
  auto attempt = [&](float step) {
    Pass pass{this, from, radius_, height_, skinWidth_, minWalkableY,
              from.y - 0.5f * height_ + stepOffset_ + skinWidth_};
    float lift = std::max(vertical, 0.f) + step;
    float y0 = pass.p.y;
    pass.Up(lift, vertical > 0);
    float stepUsed = std::clamp(pass.p.y - y0 - std::max(vertical, 0.f), 0.f, step);
    pass.Side(side);
    float down = stepUsed + std::max(-vertical, 0.f);
    pass.Down(down, vertical <= 0 ? 2.f * skinWidth_ : 0.f);
    return pass;
  };
  const float step = isGrounded() && movesSideways ? stepOffset_ : 0.f;
  Pass result = attempt(step);
  if (step > 0 && result.steepBelow && result.p.y > from.y + kTiny) result = attempt(0.f);

  t->SetPosition(result.p - center_);
  flags_ = result.flags;
  double dt = Time::DeltaTime();
  velocity_ = dt > 0 ? (result.p - start) / static_cast<float>(dt) : glm::vec3(0.f);
  return flags_;
}

}  // namespace Engine
