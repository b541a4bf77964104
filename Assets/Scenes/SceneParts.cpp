/*
 * Assembles scene objects from colliders, labels and tappable signs, each helper resting on the
 * smaller ones: Node makes and places an object, and the boxes, labels, captions and signs start
 * from it. A caption is two levels deep, an outer object that turns and scales and an inner face
 * that holds the text; a sign carries such a caption as its word. The two navigation helpers make
 * no object and only append to the geometry the caller passes in.
 */
#include "Scenes/SceneParts.h"

#include "Engine/Navigation/NavMesh.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/WorldText.h"
#include "GamePlay/MOX_WorldRotationInteractive.h"
#include "Input/MOX_Interactive.h"
#include "Input/MOX_InteractiveController.h"
#include "Scenes/Level.h"

namespace SceneBuild {

GameObject* Node(const std::string& name, Transform* parent, const glm::vec3& localPos) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(localPos);
  return g;
}

Engine::BoxCollider* AddBox(GameObject* g, const glm::vec3& size, bool trigger) {
  auto* c = g->AddComponent<Engine::BoxCollider>();
  c->SetSize(size);
  c->SetIsTrigger(trigger);
  return c;
}

GameObject* Solid(const BoxDesc& b, Transform* parent) {
  GameObject* g = Node(b.name.empty() ? "Wall" : b.name, parent, b.center);
  AddBox(g, b.size, false);
  return g;
}

GameObject* TriggerBox(const std::string& name, const BoxDesc& b, Transform* parent) {
  GameObject* g = Node(name, parent, b.center);
  AddBox(g, b.size, true);
  return g;
}

Engine::UI::WorldText* Label(const std::string& name, Transform* parent, const glm::vec3& at, int size) {
  auto* t = Node(name, parent, at)->AddComponent<Engine::UI::WorldText>();
  t->SetFontSize(size);
  return t;
}

Transform* MakeCaption(GameObject* g, const CaptionDesc& look) {
  auto* turn = g->AddComponent<MOX_WorldRotationInteractive>();
  turn->isScale = true;
  turn->minDistance = look.nearAt;
  turn->maxDistance = look.farAt;
  turn->scaleAtNear = look.nearScale;
  turn->scaleAtFar = look.farScale;
  g->transform()->SetLocalScale(glm::vec3(look.nearScale));
  GameObject* face = Node("Face", g->transform());
  face->transform()->SetLocalEulerAngles({0.f, 180.f, 0.f});
  // With both limits at zero no distance check is set up and the face is not registered for one.
  // Either limit alone is enough to switch it on.
  if (look.showWithin > 0.f || look.hideWithin > 0.f) {
    turn->checkDis = true;
    // Both limits are stored squared: a showWithin of 8 becomes 64, a hideWithin of 2 becomes 4. A
    // caption with only a near limit gets 1e30 here, a far limit no distance in the scene reaches.
    turn->rangeCheck = look.showWithin > 0.f ? look.showWithin * look.showWithin : 1e30f;
    turn->minrangeOff = look.hideWithin * look.hideWithin;
    turn->objectCheckDis.push_back(face);
  }
  return face->transform();
}

Engine::UI::WorldText* FaceLabel(const std::string& name, Transform* face, const glm::vec3& at, int size) {
  Engine::UI::WorldText* t = Label(name, face, at, size);
  t->SetFacing(Engine::UI::WorldText::Facing::None);
  return t;
}

Engine::UI::WorldText* CaptionLabel(const std::string& name, Transform* parent, const glm::vec3& at,
                                    const CaptionDesc& look, int size) {
  // For the name "PickWord" this gives the object PickWordCaption, its child Face, and the label
  // PickWord at the face's origin.
  return FaceLabel(name, MakeCaption(Node(name + "Caption", parent, at), look), glm::vec3(0.f), size);
}

// What a sign shows the player: a bright orb to tap, with the action's word under it.
struct SignLook {
  const char* name;
  const char* word;
  glm::vec4 colour;
};
constexpr SignLook kSignLooks[] = {
    {"Pick", "拿起", {0.30f, 0.85f, 0.40f, 1.f}},     {"PickMini", "拿起", {0.30f, 0.85f, 0.40f, 1.f}},
    {"Upgrade", "升级", {1.00f, 0.80f, 0.20f, 1.f}},  {"Steal", "偷走", {0.95f, 0.30f, 0.30f, 1.f}},
    {"OpenLuckyBlock", "打开", {1.f, 0.55f, 0.15f, 1.f}}, {"Unlock", "解锁", {0.40f, 0.70f, 1.00f, 1.f}},
    {"UnlockMoney", "付钱解锁", {1.00f, 0.80f, 0.20f, 1.f}}, {"UnlockAd", "看广告", {0.40f, 0.70f, 1.00f, 1.f}},
    {"OpenStand", "打开", {1.f, 0.55f, 0.15f, 1.f}},     {"GetGift", "领取", {0.95f, 0.45f, 0.85f, 1.f}},
    {"GetCoil", "领取", {0.55f, 0.85f, 1.00f, 1.f}},
};

MOX_Interactive* Sign(const std::string& name, Transform* parent, const glm::vec3& at, int layer,
                      const CaptionDesc& wordLook) {
  GameObject* g = Node(name, parent, at);
  g->SetTag(MOX_InteractiveController::kInteractiveTag);
  g->SetLayer(layer);
  auto* s = g->AddComponent<Engine::SphereCollider>();
  s->SetRadius(kSignRadius);
  s->SetIsTrigger(true);
  // The look for a name that has no row in kSignLooks: white, with a general word. The match is on
  // the whole name, so "PickMini" needs its own row beside "Pick".
  SignLook look{"", "点击", glm::vec4(1.f)};
  for (const SignLook& l : kSignLooks)
    if (name == l.name) look = l;
  auto* orb = g->AddComponent<Engine::MeshRenderer>();
  orb->shape = Engine::MeshRenderer::Shape::Sphere;
  orb->size = glm::vec3(0.45f);
  orb->color = look.colour;
  orb->material()->SetShader("Unlit");
  auto* word = CaptionLabel(name + "Word", g->transform(), {0.f, -0.45f, 0.f}, wordLook, 28);
  word->SetText(look.word);
  word->SetColor(look.colour);
  return g->AddComponent<MOX_Interactive>();
}

void AddWalkable(Engine::NavMeshGeometry& nav, const glm::vec3& center, const glm::vec3& size) {
  const glm::vec3 h = size * 0.5f;
  // Only the top face is walkable: a box centred at y = 1 with height 2 gives a rectangle at y =
  // 2.
  const float y = center.y + h.y;
  Engine::NavMeshSource s;
  s.vertices = {{center.x - h.x, y, center.z - h.z},
                {center.x + h.x, y, center.z - h.z},
                {center.x + h.x, y, center.z + h.z},
                {center.x - h.x, y, center.z + h.z}};
  // Two triangles over the four corners, wound so that the cross product of each one's edges
  // points up (+y). Swapping two indices of a triangle would turn it face down.
  s.indices = {0, 2, 1, 0, 3, 2};
  nav.walkable.push_back(std::move(s));
}

void AddObstacle(Engine::NavMeshGeometry& nav, const glm::vec3& worldCenter, const glm::vec3& size) {
  nav.obstacles.push_back({worldCenter, size, 0.f});
}

}  // namespace SceneBuild
