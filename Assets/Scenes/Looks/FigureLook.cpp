/*
 * Builds a jointed figure from simple shapes and poses it from an animator's states. BuildFigure
 * makes a scaled root, a rig under it, then legs and body on the rig, with arms and head on the
 * body, and stores those joints in a FigurePose. In each drawn LateUpdate, Apply reads state
 * names, loop time and layer weights from the animator, ComputePose turns them into target
 * rotations, and Apply eases the joints towards them. The style functions supply colours, scale
 * and the figure kind, which picks the headwear and affects how a state name is read.
 */
#include "Scenes/Looks/FigureLook.h"

#include <algorithm>
#include <cmath>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Drawing.h"
#include "Engine/Render/MeshRenderer.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "Scenes/Looks/Parts.h"

namespace Looks {
namespace {

using Engine::GameObject;
using Engine::Transform;

constexpr float kPi = 3.14159265f;
constexpr float kCarpetSeat = -0.64f;  // the rig's drop that puts the seat (hip less a leg's thickness) on the rug

glm::quat Euler(float x, float y, float z) { return glm::quat(glm::radians(glm::vec3(x, y, z))); }
// The face is on +Z, so a negative angle swings a hanging limb forward, while a positive one leans
// the upright body forward.
glm::quat RotX(float degrees) { return Euler(degrees, 0.f, 0.f); }

// A joint object with the limb hanging from it (the renderer's offset puts the shape below).
Engine::MeshRenderer* Limb(const char* name, Transform* parent, glm::vec3 joint, Shape shape, glm::vec3 size,
                           glm::vec3 offset, glm::vec4 color, int layer) {
  // Turning this object swings the shape about its joint instead of its middle. For a leg the
  // joint is at 0.85 and the shape's centre 0.43 lower, at 0.42.
  GameObject* g = GameObject::Create(name, parent);
  g->SetLayer(layer);
  g->transform()->SetLocalPosition(joint);
  Engine::MeshRenderer* r = Skin(g, shape, size, color, offset);
  r->castShadow = true;
  return r;
}

// For trim that no pose turns by itself: it just rides on the joint it is parented to. The layer
// is set on each piece, as on the limbs.
Engine::MeshRenderer* Deco(const char* name, Transform* parent, Shape shape, glm::vec3 size, glm::vec3 pos,
                           glm::vec4 color, int layer, glm::vec3 euler = glm::vec3(0.f)) {
  Engine::MeshRenderer* r = Part(name, parent, Desc(shape, size, pos, color, euler));
  r->gameObject()->SetLayer(layer);
  return r;
}

// Positions are measured from the head joint at the neck; the skull's centre lies 0.24 above it.
void Headwear(const FigureStyle& s, Transform* head) {
  const int L = s.layer;
  switch (s.kind) {
    case FigureKind::Player:
      Deco("Cap", head, Shape::Sphere, {0.52f, 0.3f, 0.52f}, {0.f, 0.4f, 0.f}, s.accent, L);
      Deco("CapPeak", head, Shape::Box, {0.36f, 0.05f, 0.28f}, {0.f, 0.35f, 0.3f}, s.accent, L);
      break;
    case FigureKind::Boss:
      // The angle's sign flips with the side, so each horn leans outwards: the right one gets -25,
      // which tips its top towards +X.
      for (int side = -1; side <= 1; side += 2)
        Deco(side < 0 ? "HornL" : "HornR", head, Shape::Cone, {0.14f, 0.36f, 0.14f},
             {side * 0.2f, 0.52f, 0.f}, s.accent, L, {0.f, 0.f, -side * 25.f});
      break;
    case FigureKind::SleepingBoss: {
      Engine::MeshRenderer* cap = Deco("Nightcap", head, Shape::Cone, {0.5f, 0.55f, 0.5f}, {0.f, 0.55f, -0.05f},
                                       s.accent, L, {-25.f, 0.f, 0.f});
      Deco("Pompom", cap->transform(), Shape::Sphere, glm::vec3(0.14f), {0.f, 0.3f, 0.f}, glm::vec4(1.f), L);
      break;
    }
    case FigureKind::Bot:
      Deco("HairBand", head, Shape::Cylinder, {0.5f, 0.08f, 0.5f}, {0.f, 0.36f, 0.f}, s.accent, L);
      break;
  }
}

}  // namespace

// ---- styles -------------------------------------------------------------------------------------

FigureStyle PlayerStyle() {
  FigureStyle s;
  s.kind = FigureKind::Player;
  s.shirt = Rgb(40, 170, 255);
  s.trousers = Rgb(40, 60, 140);
  s.skin = Rgb(255, 214, 170);
  s.accent = Rgb(255, 70, 60);
  s.scale = 0.92f;
  return s;
}

FigureStyle BossStyle() {
  FigureStyle s;
  s.kind = FigureKind::Boss;
  s.shirt = Rgb(140, 20, 24);
  s.trousers = Rgb(60, 12, 14);
  s.skin = Rgb(170, 50, 45);
  s.accent = Rgb(250, 235, 200);
  s.scale = 1.45f;
  return s;
}

FigureStyle SleepingBossStyle() {
  FigureStyle s;
  s.kind = FigureKind::SleepingBoss;
  s.shirt = Rgb(120, 60, 190);
  s.trousers = Rgb(70, 36, 120);
  s.skin = Rgb(200, 170, 230);
  s.accent = Rgb(80, 90, 220);
  s.scale = 1.35f;
  return s;
}

FigureStyle BotStyle(std::string_view name) {
  // The animator's stable text hash (FNV-1a): the same name, the same colours on every run.
  const uint32_t h = static_cast<uint32_t>(Engine::Animator::StringToHash(name));
  FigureStyle s;
  s.kind = FigureKind::Bot;
  // The remainder gives a hue from 0 up to just under 1: a hash of 400 leaves 40, a hue of about
  // 0.11.
  const float hue = static_cast<float>(h % 360u) / 360.f;
  s.shirt = Hsv(hue, 0.7f, 0.95f);
  // The sum can reach nearly 1.5, so this and the accent count on Hsv accepting hues above 1.
  s.trousers = Hsv(hue + 0.5f, 0.5f, 0.45f);
  static constexpr glm::vec4 kSkins[] = {Rgb(255, 220, 180), Rgb(225, 180, 140), Rgb(170, 120, 85), Rgb(120, 80, 55)};
  // Bits 9 and 10 of the hash pick the skin, so bots that share a hue can still differ here.
  s.skin = kSkins[(h >> 9) % 4u];
  s.accent = Hsv(hue + 0.33f, 0.8f, 0.9f);
  s.scale = 0.95f;
  return s;
}

// ---- poses --------------------------------------------------------------------------------------

const char* PoseName(Pose p) {
  // Indexed by the enum's value, so the order here must match Pose; a value outside the range
  // gives "?".
  static const char* names[] = {"Idle", "Walk", "Run", "Chase", "Jump", "Fall", "Climb", "Attack", "Sleep", "Death"};
  const int i = static_cast<int>(p);
  return i >= 0 && i < static_cast<int>(Pose::Count) ? names[i] : "?";
}

Pose PoseOfState(FigureKind kind, std::string_view s) {
  // The boss has no plain run: its "Run" state takes the wider chase pose. Names are compared
  // exactly, and an unknown or empty one falls through to Idle.
  if (s == "Run") return kind == FigureKind::Boss ? Pose::Chase : Pose::Run;
  if (s == "Move" || s == "Walk") return Pose::Walk;
  if (s == "Chase") return Pose::Chase;
  if (s == "Jump") return Pose::Jump;
  if (s == "Fall") return Pose::Fall;
  if (s == "Climb") return Pose::Climb;
  if (s == "Attack") return Pose::Attack;
  if (s == "Sleep") return Pose::Sleep;
  if (s == "Lie" || s == "KnockedDown" || s == "Death") return Pose::Death;
  return Pose::Idle;
}

// Sets the state's own pose first, then lays carpet, carry and slap over it in that order, so a
// later one wins where they share a joint. Joints that nothing sets keep the PoseTargets defaults.
// A negative `slap` means no slap is playing.
PoseTargets ComputePose(Pose p, float cycle, float slap, bool carrying, bool onCarpet) {
  PoseTargets t;
  // Keeps only the fraction of the loop, since normalized time goes on counting: 2.75 gives 0.75,
  // where w is -1.
  const float phase = cycle - std::floor(cycle);
  const float w = std::sin(phase * 2.f * kPi);
  auto swing = [&](float legs, float arms) {
    // Each arm moves against the leg on its own side. Walking with w at 1, the left leg is 30
    // degrees back and the left arm 28 forward.
    t.legL = RotX(legs * w);
    t.legR = RotX(-legs * w);
    t.armL = RotX(-arms * w);
    t.armR = RotX(arms * w);
  };
  switch (p) {
    case Pose::Idle:
      t.armL = Euler(0.f, 0.f, -4.f - 2.f * w);
      t.armR = Euler(0.f, 0.f, 4.f + 2.f * w);
      t.head = RotX(2.f * w);
      break;
    case Pose::Walk: swing(30.f, 28.f); break;
    case Pose::Run:
      swing(45.f, 50.f);
      t.body = RotX(8.f);
      break;
    case Pose::Chase: {
      // Leaning into the chase, two strides per loop of the state: faster and wider than a run.
      const float w2 = std::sin(phase * 4.f * kPi);
      t.legL = RotX(55.f * w2);
      t.legR = RotX(-55.f * w2);
      t.armL = RotX(-60.f * w2);
      t.armR = RotX(60.f * w2);
      t.body = RotX(22.f);
      t.head = RotX(-12.f);
      break;
    }
    case Pose::Jump:
      t.legL = RotX(-65.f);
      t.legR = RotX(-45.f);
      t.armL = Euler(-150.f, 0.f, -10.f);
      t.armR = Euler(-150.f, 0.f, 10.f);
      break;
    case Pose::Fall:
      t.legL = RotX(-20.f);
      t.legR = RotX(15.f);
      t.armL = Euler(0.f, 0.f, -110.f);
      t.armR = Euler(0.f, 0.f, 110.f);
      break;
    case Pose::Climb:
      // The arms take turns between -180, straight up, and -140. The leg on the side of the higher
      // arm lifts while the other hangs straight.
      t.armL = RotX(-160.f - 20.f * w);
      t.armR = RotX(-160.f + 20.f * w);
      t.legL = RotX(-35.f * std::max(0.f, w));
      t.legR = RotX(-35.f * std::max(0.f, -w));
      break;
    case Pose::Attack:
      // The sleeping boss's strike: both arms raised and brought down in front once a loop.
      t.armL = RotX(-170.f + 110.f * phase);
      t.armR = RotX(-170.f + 110.f * phase);
      t.body = RotX(10.f + 15.f * phase);
      break;
    case Pose::Sleep:
      // On its back: the figure's up turns to -Z, its face to the sky.
      t.rig = RotX(-90.f);
      // The rig turns about its origin at the feet, so without this lift half the torso's depth
      // would lie below it. The torso is 0.4 deep, so its underside ends at 0.1.
      t.rigHeight = 0.3f;
      t.armL = Euler(0.f, 0.f, -15.f);
      t.armR = Euler(0.f, 0.f, 15.f);
      t.head = RotX(-5.f + 3.f * w);
      break;
    case Pose::Death:
      // Fallen on its face, arms flung forward.
      t.rig = RotX(90.f);
      t.rigHeight = 0.25f;
      t.armL = Euler(-170.f, 0.f, -20.f);
      t.armR = Euler(-170.f, 0.f, 20.f);
      t.legL = Euler(0.f, 0.f, -8.f);
      t.legR = Euler(0.f, 0.f, 8.f);
      break;
    case Pose::Count: break;
  }
  // Lying poses use the whole body, so the three overlays below leave them alone.
  const bool lying = p == Pose::Sleep || p == Pose::Death;
  if (onCarpet && !lying) {
    // Seated on the rug: legs straight out in front, the seat on the rug at the feet.
    t.legL = Euler(-90.f, 0.f, -6.f);
    t.legR = Euler(-90.f, 0.f, 6.f);
    t.rig = glm::quat(1.f, 0.f, 0.f, 0.f);
    t.rigHeight = kCarpetSeat;
  }
  if (carrying && !lying) {
    t.armL = RotX(-80.f);
    t.armR = RotX(-80.f);
  }
  // Comes after the carry so that the right arm can strike while the left still holds its place.
  if (slap >= 0.f && !lying) {
    // Wind up over the head, then strike down across the front, then drop back.
    float a;
    // The pieces meet at -150 and -50, so the arm never jumps: a slap of 0.175 gives -75, 0.5
    // gives -90, 0.8 gives -25 and 1 gives 0.
    if (slap < 0.35f) a = -150.f * (slap / 0.35f);
    else if (slap < 0.6f) a = -150.f + 100.f * ((slap - 0.35f) / 0.25f);
    else a = -50.f * (1.f - std::min(1.f, (slap - 0.6f) / 0.4f));
    t.armR = Euler(a, 0.f, 15.f);
    // Multiplied onto the body's rotation to keep the lean the state gave it. The twist brings the
    // right shoulder forward, peaks at 15 degrees halfway and is back to zero at the end.
    t.body = t.body * Euler(0.f, -15.f * std::sin(std::min(1.f, slap) * kPi), 0.f);
  }
  return t;
}

// ---- the pose component -------------------------------------------------------------------------

Pose FigurePose::CurrentPose() const {
  const Engine::Animator* a = animator.Get();
  // A figure without an animator or controller simply idles.
  if (!a || !a->controller()) return Pose::Idle;
  // Mid cross-fade the figure already takes the pose of the state it fades into.
  const Engine::AnimatorStateInfo next = a->GetNextAnimatorStateInfo(0);
  // An empty next name means that no fade is running, so the current state decides.
  return PoseOfState(kind, next.name.empty() ? a->GetCurrentAnimatorStateInfo(0).name : next.name);
}

// Moves each joint the fraction `blend` of the way from where it is now to its target; 1 snaps.
// The joints themselves hold the progress between calls.
void FigurePose::Apply(float blend) {
  const Engine::Animator* a = animator.Get();
  float cycle = 0.f, slap = -1.f;
  bool carrying = false, onCarpet = false;
  if (a && a->controller()) {
    cycle = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // An index of 0 or less counts as no such layer, and the upper check guards against a
    // controller with fewer layers.
    if (slapLayer > 0 && slapLayer < a->layerCount() && a->GetLayerWeight(slapLayer) > 0.f) {
      const Engine::AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(slapLayer);
      // A looping slap keeps its fraction, so 1.3 gives 0.3. One that plays once stops at 1, where
      // ComputePose has the arm back down.
      if (s.name == "Slap") slap = s.loop ? s.normalizedTime - std::floor(s.normalizedTime) : std::min(1.f, s.normalizedTime);
    }
    if (carryLayer > 0 && carryLayer < a->layerCount()) carrying = a->GetLayerWeight(carryLayer) > 0.f;
    if (carpetLayer > 0 && carpetLayer < a->layerCount()) onCarpet = a->GetLayerWeight(carpetLayer) > 0.f;
  }
  const PoseTargets t = ComputePose(CurrentPose(), cycle, slap, carrying, onCarpet);
  blend = std::clamp(blend, 0.f, 1.f);
  auto turn = [blend](Transform* x, const glm::quat& q) {
    if (x) x->SetLocalRotation(glm::slerp(x->localRotation(), q, blend));
  };
  turn(rig, t.rig);
  if (rig) {
    glm::vec3 p = rig->localPosition();
    // Only the height is eased; x and z keep their values. From 0 towards 0.3, a blend of 0.5
    // gives 0.15.
    p.y += (t.rigHeight - p.y) * blend;
    rig->SetLocalPosition(p);
  }
  turn(body, t.body);
  turn(head, t.head);
  turn(armL, t.armL);
  turn(armR, t.armR);
  turn(legL, t.legL);
  turn(legR, t.legR);
}

void FigurePose::LateUpdate() {
  if (!Engine::Render::Drawing()) return;  // nothing reads the parts but the picture
  const float dt = static_cast<float>(Engine::Time::DeltaTime());
  // The exponential makes the easing independent of the frame rate: two half-length frames leave
  // the same gap as one full one. A rate of 10 over 0.1 s closes about 63% of it. A rate of zero
  // or less snaps.
  Apply(followRate <= 0.f ? 1.f : 1.f - std::exp(-followRate * dt));
}

// ---- building -----------------------------------------------------------------------------------

FigurePose* BuildFigure(Transform* parent, const FigureStyle& s, Engine::Animator* animator) {
  const int L = s.layer;
  GameObject* root = GameObject::Create("Figure", parent);
  root->SetLayer(L);
  // The scale sits on the root, above the rig, so pose heights are in unscaled units: a lift of
  // 0.3 on a figure scaled 1.35 comes out as about 0.4.
  root->transform()->SetLocalScale(glm::vec3(s.scale));
  GameObject* rigGo = GameObject::Create("Rig", root->transform());
  rigGo->SetLayer(L);
  Transform* rig = rigGo->transform();

  auto* pose = root->AddComponent<FigurePose>();
  pose->kind = s.kind;
  pose->animator = animator;
  pose->rig = rig;
  const float hip = 0.85f;
  // The legs hang from the rig and not from the body, so leaning or twisting the body leaves them
  // in place.
  pose->legL = Limb("LegL", rig, {-0.17f, hip, 0.f}, Shape::Capsule, {0.26f, 0.88f, 0.26f}, {0.f, -0.43f, 0.f}, s.trousers, L)
                   ->transform();
  pose->legR = Limb("LegR", rig, {0.17f, hip, 0.f}, Shape::Capsule, {0.26f, 0.88f, 0.26f}, {0.f, -0.43f, 0.f}, s.trousers, L)
                   ->transform();
  Engine::MeshRenderer* torso =
      Limb("Body", rig, {0.f, hip, 0.f}, Shape::Box, {0.68f, 0.72f, 0.4f}, {0.f, 0.38f, 0.f}, s.shirt, L);
  // Must be set before the arms and head are made, as they are parented to it and follow its lean
  // and twist.
  pose->body = torso->transform();
  Deco("Belt", pose->body, Shape::Box, {0.7f, 0.08f, 0.42f}, {0.f, 0.04f, 0.f}, s.trousers, L);
  pose->armL = Limb("ArmL", pose->body, {-0.45f, 0.68f, 0.f}, Shape::Capsule, {0.2f, 0.72f, 0.2f}, {0.f, -0.3f, 0.f}, s.shirt, L)
                   ->transform();
  pose->armR = Limb("ArmR", pose->body, {0.45f, 0.68f, 0.f}, Shape::Capsule, {0.2f, 0.72f, 0.2f}, {0.f, -0.3f, 0.f}, s.shirt, L)
                   ->transform();
  for (Transform* arm : {pose->armL, pose->armR})
    Deco("Hand", arm, Shape::Sphere, glm::vec3(0.2f), {0.f, -0.66f, 0.f}, s.skin, L);
  Engine::MeshRenderer* head =
      Limb("Head", pose->body, {0.f, 0.76f, 0.f}, Shape::Sphere, glm::vec3(0.52f), {0.f, 0.24f, 0.f}, s.skin, L);
  pose->head = head->transform();
  for (int side = -1; side <= 1; side += 2) {
    Engine::MeshRenderer* eye = Deco(side < 0 ? "EyeL" : "EyeR", pose->head, Shape::Sphere, glm::vec3(0.13f),
                                     {side * 0.11f, 0.3f, 0.21f}, glm::vec4(1.f), L);
    Deco("Pupil", eye->transform(), Shape::Sphere, glm::vec3(0.07f), {0.f, 0.f, 0.045f}, Rgb(20, 20, 28), L);
  }
  Deco("Mouth", pose->head, Shape::Box, {0.16f, 0.04f, 0.04f}, {0.f, 0.13f, 0.24f},
       s.kind == FigureKind::Boss ? Rgb(250, 240, 220) : Rgb(110, 30, 30), L);
  Headwear(s, pose->head);

  if (animator) {
    // The player's layers come from fixed constants, the others' are looked up by name. Only the
    // player gets a carpet layer here.
    if (s.kind == FigureKind::Player) {
      pose->slapLayer = MOX_PlayerAnimationHandle::kLayerAttack;
      pose->carryLayer = MOX_PlayerAnimationHandle::kLayerCarry;
      pose->carpetLayer = MOX_PlayerAnimationHandle::kLayerCarpet;
    } else {
      pose->slapLayer = animator->GetLayerIndex("Slap");
      pose->carryLayer = animator->GetLayerIndex("Carry");
    }
  }
  // Takes the full pose at once, so the figure does not ease in from its unposed joints. It has to
  // follow the joint assignments, because Apply skips null joints.
  pose->Apply(1.f);
  return pose;
}

}  // namespace Looks
