/*
 * Builds the enemies of the game as object trees: colliders, agent, animator and behaviour
 * component, with the pointers between them wired here. A bot comes in two parts, a walking body
 * from BotBody and a figure from BotCharacter; base bots have their figures stored in the pool,
 * while a coil wanderer gets its own at once. Bosses carry their figure directly. The animator
 * controllers are made on first use and shared by all characters of their kind. NameLayers holds
 * the collision exception that wanderers depend on through their layer.
 */
#include "Scenes/EnemyBuilder.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "Bot/MOX_Animbot.h"
#include "Bot/MOX_Boss.h"
#include "Bot/MOX_BossWakeUp.h"
#include "Bot/MOX_BotAIController.h"
#include "Bot/MOX_BotAIMovement.h"
#include "Bot/MOX_WakeBossZone.h"
#include "Data/MOX_BotData.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Object.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Physics/LayerMask.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/UI/WorldText.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Player/MOX_BeSlap.h"
#include "Player/MOX_HandAttack.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "Scenes/Looks/FigureLook.h"

namespace EnemyBuilder {
namespace {

using Engine::AnimatorController;
using Engine::AnimatorParameterType;
using Engine::AnimatorTransition;
using Engine::GameObject;
using Engine::Transform;
using Mode = Engine::AnimatorConditionMode;

GameObject* Node(const std::string& name, Transform* parent, const glm::vec3& localPos = glm::vec3(0.f)) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(localPos);
  return g;
}

Engine::AnimatorState Looping(std::string name, float duration) {
  Engine::AnimatorState s;
  s.name = std::move(name);
  s.duration = duration;
  // Every state in these controllers loops, so a pose lasts until a transition leaves it.
  s.loop = true;
  return s;
}

AnimatorTransition When(std::string from, std::string to, Engine::AnimatorCondition cond) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions.push_back(std::move(cond));
  t.duration = 0.1f;
  return t;
}

// A state every trigger or value of `parameter` can jump to from any state.
void AnyTo(AnimatorController& c, int layer, const std::string& state, Engine::AnimatorCondition cond) {
  // The source state is left unset, unlike in When, and that makes the jump possible from any
  // state.
  AnimatorTransition t;
  t.to = state;
  t.conditions.push_back(std::move(cond));
  t.duration = 0.1f;
  c.AddTransition(layer, std::move(t));
}

// The head-room boss: standing, and running while "Chasing".
std::shared_ptr<const AnimatorController> RoomBossAnimation() {
  // The lambda runs on the first call only; later bosses get the same controller, which is const
  // because they share it.
  static std::shared_ptr<const AnimatorController> shared = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter(MOX_Boss::kChasing, AnimatorParameterType::Bool);
    c->AddState(0, Looping("Idle", 1.f));
    c->AddState(0, Looping("Run", 0.6f));
    // The two transitions mirror each other, so the one flag decides the pose: setting it leads to
    // Run, clearing it leads back to Idle.
    c->AddTransition(0, When("Idle", "Run", {MOX_Boss::kChasing, Mode::If}));
    c->AddTransition(0, When("Run", "Idle", {MOX_Boss::kChasing, Mode::IfNot}));
    return c;
  }();
  return shared;
}

// The sleeping boss: one state per trigger ("Stir": it gets up while the player is in range).
std::shared_ptr<const AnimatorController> SleepingBossAnimation() {
  static std::shared_ptr<const AnimatorController> shared = [] {
    auto c = std::make_shared<AnimatorController>();
    const std::pair<const char*, const char*> states[] = {{"Sleep", "bossSleep"},   {"Idle", "bossIdle"},
                                                          {"Chase", "bossChasing"}, {"Attack", "bossAttack"},
                                                          {"Walk", "bossWalkRan"},  {"Stir", "bossStir"}};
    // All parameters and states are added before the first transition, so each jump finds both its
    // trigger and its target. For example, "bossChasing" leads to Chase from whatever state is
    // playing.
    for (auto [state, trigger] : states) {
      c->AddParameter(trigger, AnimatorParameterType::Trigger);
      c->AddState(0, Looping(state, 1.f));
    }
    for (auto [state, trigger] : states) AnyTo(*c, 0, state, {trigger, Mode::If});
    return c;
  }();
  return shared;
}

// A bot's model: integer "state" on the base layer (1 moving, 4 knocked down), and layers 1 (slap),
// 2 (carrying) and 3 (riding a coil) switched by weight.
std::shared_ptr<const AnimatorController> BotAnimation() {
  static std::shared_ptr<const AnimatorController> shared = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter(MOX_Animbot::kState, AnimatorParameterType::Int);
    c->AddState(0, Looping("Idle", 1.f));
    c->AddState(0, Looping("Move", 0.7f));
    c->AddState(0, Looping("KnockedDown", 1.f));
    // A condition compares against a float, hence the casts of the integer state constants.
    AnyTo(*c, 0, "Move", {MOX_Animbot::kState, Mode::Equals, static_cast<float>(MOX_Animbot::kStateMoving)});
    AnyTo(*c, 0, "KnockedDown", {MOX_Animbot::kState, Mode::Equals, static_cast<float>(MOX_Animbot::kStateKnockedDown)});
    // The order fixes the layer numbers: the base layer is 0, so Slap becomes 1, Carry 2 and Coil
    // 3. Each starts at weight 0 and does not show until its weight is raised.
    const char* layers[] = {"Slap", "Carry", "Coil"};
    for (const char* name : layers) {
      const int l = c->AddLayer(name, 0.f);
      c->AddState(l, Looping(name, 1.f));
    }
    return c;
  }();
  return shared;
}

Engine::Animator* AddAnimator(GameObject* g, std::shared_ptr<const AnimatorController> c) {
  auto* a = g->AddComponent<Engine::Animator>();
  a->SetController(std::move(c));
  return a;
}

Engine::UI::WorldText* NameLabel(Transform* parent) {
  auto* t = Node("Name", parent, {0.f, 2.6f, 0.f})->AddComponent<Engine::UI::WorldText>();
  t->SetFontSize(24);
  return t;
}

// A bot's character model, kept inactive under the pool until a bot takes it.
GameObject* BotCharacter(const std::string& name, Transform* parent) {
  // Created inactive so that the components are wired before the model is first switched on.
  GameObject* root = GameObject::CreateInactive(name, parent);
  Transform* t = root->transform();
  auto* animbot = root->AddComponent<MOX_Animbot>();
  animbot->anim = AddAnimator(root, BotAnimation());
  // The style key includes the parent's name because wanderer models are all called "Character":
  // type 3 gives "CoilWanderer3/Character", which differs from type 4. Without a parent the key
  // starts with the slash.
  Looks::FigureStyle look = Looks::BotStyle((parent ? parent->gameObject()->name() : std::string()) + "/" + name);
  // Must be set before BuildFigure, which receives the style with this layer in it.
  look.layer = kEnemyLayer;
  Looks::BuildFigure(t, look, animbot->anim);
  animbot->posThief = Node("PosThief", t, {0.f, 2.2f, 0.f})->transform();
  GameObject* hand = Node("Hand", t, {0.4f, 1.2f, 0.5f});
  auto* handCol = hand->AddComponent<Engine::SphereCollider>();
  handCol->SetRadius(0.35f);
  handCol->SetIsTrigger(true);
  // The hand is a trigger that starts switched off, so it touches nothing until its collider is
  // enabled; MOX_HandAttack holds the pointer for that.
  handCol->SetEnabled(false);
  auto* handAttack = hand->AddComponent<MOX_HandAttack>();
  handAttack->col = handCol;
  animbot->attacker = handAttack;
  animbot->itemAttack = hand->transform();
  return root;
}

// The walking body every bot shares: capsule, frozen rigid body, agent, controller and movement.
MOX_BotAIController* BotBody(const std::string& name, Transform* parent, const glm::vec3& position) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetPosition(position);
  g->SetTag("Enemy");
  // The default for bots; BuildCoilWanderer replaces it on its own body.
  g->SetLayer(kEnemyLayer);
  auto* capsule = g->AddComponent<Engine::CapsuleCollider>();
  capsule->SetRadius(0.5f);
  capsule->SetHeight(2.f);
  // A height of 2 centred at 1 puts the bottom of the capsule at the object's origin, so a bot's
  // position is the point where its feet stand.
  capsule->SetCenter({0.f, 1.f, 0.f});
  auto* body = g->AddComponent<Engine::Rigidbody>();
  body->SetMass(1.f);
  body->SetConstraints(static_cast<Engine::RigidbodyConstraints>(MOX_BotAIController::kConstraintsWalking));
  body->SetIsKinematic(true);  // the agent walks it; a knock-back hands it to physics for the stun
  auto* agent = g->AddComponent<Engine::NavMeshAgent>();
  // The agent has the same radius and height as the capsule, so paths are planned for the body
  // that physics sees.
  agent->SetRadius(0.5f);
  agent->SetHeight(2.f);
  agent->SetAcceleration(20.f);
  agent->SetAngularSpeed(360.f);
  auto* movement = g->AddComponent<MOX_BotAIMovement>();
  auto* controller = g->AddComponent<MOX_BotAIController>();
  // Controller and movement point at each other, and the slap receiver points back at the
  // controller, so each can reach the bot from its own side. The model fields stay unset here,
  // since a body has no figure yet.
  controller->botMovement = movement;
  controller->rigid = body;
  movement->controller = controller;
  movement->agent = agent;
  movement->name = NameLabel(g->transform());
  auto* beSlap = g->AddComponent<MOX_BeSlap>();
  beSlap->mainCharacter = controller;
  beSlap->isBot = true;
  return controller;
}

// The coil a wanderer carries before it at the height of its hands: a spring of rings in the colour
// of its kind (the hues of the coil-gift circle), a cap on top.
void CoilModel(Transform* bot, int32_t typeCoil) {
  GameObject* coil = Node("Coil", bot, {0.f, 0.75f, 0.6f});
  // Types are clamped to 0..8 and divided by 9, not 8, so the last hue stays short of 1, where the
  // circle would return to the first colour. Type 3 gives 0.33; type 12 counts as 8 and gives
  // 0.89.
  const float hue = static_cast<float>(std::clamp(typeCoil, 0, 8)) / 9.f;
  const glm::vec4 colour = glm::mix(MOX_ChangeColorSprite::HueColor(hue), glm::vec4(1.f), 0.2f);
  for (int i = 0; i < 5; ++i) {
    auto* ring = Node(fmt::format("Ring{}", i), coil->transform(), {0.f, 0.12f * static_cast<float>(i), 0.f})
                     ->AddComponent<Engine::MeshRenderer>();
    ring->shape = Engine::MeshRenderer::Shape::Cylinder;
    ring->size = {0.45f, 0.07f, 0.45f};
    // Odd rings are darkened by 30 percent so that the turns of the spring stand apart.
    ring->color = i % 2 ? glm::mix(colour, glm::vec4(0.f, 0.f, 0.f, 1.f), 0.3f) : colour;
  }
  auto* cap = Node("Top", coil->transform(), {0.f, 0.62f, 0.f})->AddComponent<Engine::MeshRenderer>();
  cap->shape = Engine::MeshRenderer::Shape::Sphere;
  cap->size = glm::vec3(0.25f);
  cap->color = {1.f, 1.f, 1.f, 1.f};
}

}  // namespace

void NameLayers() {
  Engine::LayerMask::SetLayerName(kPlayerLayer, "Player");
  Engine::LayerMask::SetLayerName(kEnemyLayer, "Enemy");
  Engine::LayerMask::SetLayerName(kWandererLayer, "Wanderer");
  // Wanderers and the player pass through each other. The rule goes by layer, so it holds for a
  // wanderer only because its body is moved to kWandererLayer.
  Engine::Physics::IgnoreLayerCollision(kPlayerLayer, kWandererLayer);
}

MOX_Boss* BuildRoomBoss(Transform* room, const BossDesc& d) {
  // The post, exit and map point are all local to the room, so the whole set moves and turns with
  // it.
  GameObject* g = Node("Boss", room, d.post);
  g->transform()->SetLocalEulerAngles({0.f, d.postYaw, 0.f});
  // The catching body: the player's dead-zone contact ("Deadzone", a name with a leading "B").
  g->SetTag("Deadzone");
  auto* body = g->AddComponent<Engine::SphereCollider>();
  body->SetRadius(d.bodyRadius);
  body->SetCenter({0.f, 1.f, 0.f});
  body->SetIsTrigger(true);
  // Off at first, so the boss catches nobody until this collider, handed over as col, is enabled.
  body->SetEnabled(false);
  auto* agent = g->AddComponent<Engine::NavMeshAgent>();
  agent->SetSpeed(d.speed);
  agent->SetAcceleration(30.f);
  agent->SetAngularSpeed(540.f);
  agent->SetRadius(0.5f);
  auto* boss = g->AddComponent<MOX_Boss>();
  boss->agent = agent;
  boss->anim = AddAnimator(g, RoomBossAnimation());
  Looks::BuildFigure(g->transform(), Looks::BossStyle(), boss->anim);
  boss->col = body;
  // The marks are children of the room rather than of the boss, so they stay in place while it
  // runs.
  boss->posStart = Node("BossPost", room, d.post)->transform();
  boss->posTeleMinizone = Node("BossExit", room, d.exit)->transform();
  boss->posTeleMap = Node("BossMapPoint", room, d.mapPoint)->transform();
  // The same yaw as set on the transform above, kept so that the starting direction is still known
  // after the boss has turned.
  boss->localRotationStart = {0.f, d.postYaw, 0.f};
  return boss;
}

void ShapeSurface(GameObject* surface, const glm::vec3& size) {
  // The size is stored as the object's scale, so whoever reads the surface gets its extent from
  // the transform. A null surface is ignored.
  if (surface) surface->transform()->SetLocalScale(size);
}

std::vector<MOX_BotAIController*> BuildBaseBots(MOX_MapController* map, MOX_PoolManager* pool, int count,
                                                Transform* parent) {
  std::vector<MOX_BotAIController*> bots;
  for (int j = 0; j < count; ++j) {
    // Bodies start at the world origin and are listed for the map. Each pass also adds one
    // character to the pool, so there are as many figures as bodies. A null map or pool skips just
    // its own list, and a count of 0 returns an empty vector.
    MOX_BotAIController* bot = BotBody(fmt::format("Bot{}", j), parent, glm::vec3(0.f));
    bots.push_back(bot);
    if (map) map->listBotSpawn.push_back(bot);
    if (pool) pool->listCharactorBot.push_back(BotCharacter(fmt::format("BotCharacter{}", j), pool->transform()));
  }
  return bots;
}

MOX_BotAIController* BuildCoilWanderer(const CoilWandererDesc& d, GameObject* road, const MOX_BotDatabase* names,
                                       Transform* parent) {
  MOX_BotAIController* bot = BotBody(fmt::format("CoilWanderer{}", d.typeCoil), parent, d.position);
  // Has to follow BotBody, which put the body on the enemy layer.
  bot->gameObject()->SetLayer(kWandererLayer);
  bot->isBotOnlyWander = true;
  bot->intTypeCoil = d.typeCoil;
  bot->data = names;
  MOX_BotAIMovement* m = bot->botMovement;
  // A coil is quick off the mark and quick to turn: at its speed a bot with a walker's acceleration
  // would swing wide of the road at every wandering point.
  m->agent->SetAcceleration(5.f * MOX_BotAIController::CoilSpeed(d.typeCoil));
  m->roadMain = road;
  GameObject* model = BotCharacter("Character", bot->transform());
  // This model bypasses the pool, so nobody else would switch it on.
  model->SetActive(true);
  m->model = model->transform();
  m->anim = model->GetComponent<MOX_Animbot>();
  m->posThief = m->anim->posThief;
  // BotCharacter builds the hand without knowing its bot; this call passes the owner on.
  m->anim->SetUpAttack(bot);
  CoilModel(bot->transform(), d.typeCoil);
  return bot;
}

MOX_BossWakeUp* BuildSleepingBoss(const SleepingBossDesc& d, const MOX_DataBossWakeup* data, Transform* parent) {
  GameObject* g = GameObject::Create(d.name, parent);
  g->transform()->SetPosition(d.position);
  auto* strike = g->AddComponent<Engine::SphereCollider>();
  strike->SetRadius(1.2f);
  strike->SetCenter({0.f, 1.f, 0.f});
  // Unlike the room boss's catching body, this trigger is left enabled.
  strike->SetIsTrigger(true);
  auto* agent = g->AddComponent<Engine::NavMeshAgent>();
  agent->SetRadius(0.6f);
  agent->SetAcceleration(20.f);
  agent->SetAngularSpeed(360.f);
  auto* boss = g->AddComponent<MOX_BossWakeUp>();
  boss->dataBoss = data;
  boss->agent = agent;
  boss->anim = AddAnimator(g, SleepingBossAnimation());
  Looks::BuildFigure(g->transform(), Looks::SleepingBossStyle(), boss->anim);
  // Of turns the layer number into a mask, while the obstacle layers arrive from the description
  // as a mask already.
  boss->targerLayer = Engine::LayerMask::Of(kPlayerLayer);
  boss->obstacleLayer = d.obstacleLayers;
  boss->xLimitSaveZone = d.xLimitSaveZone;
  // The wandering area is a sibling of the boss, not a child, so it does not travel with the boss
  // that picks points in it.
  GameObject* area = GameObject::Create(d.name + "Area", parent);
  area->transform()->SetPosition(d.areaCenter);
  area->transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));  // square to the world, however the parent turns
  ShapeSurface(area, d.areaSize);
  boss->randomArea = area;
  boss->aus = Node("SleepSound", g->transform());
  // A radius of 0 or less builds a boss without a wake zone, and wakeGrace then goes unused. The
  // zone is a child of the boss and so moves with it.
  if (d.wakeRadius > 0.f) {
    GameObject* zone = Node("WakeZone", g->transform());
    auto* volume = zone->AddComponent<Engine::SphereCollider>();
    volume->SetRadius(d.wakeRadius);
    volume->SetIsTrigger(true);
    auto* wake = zone->AddComponent<MOX_WakeBossZone>();
    wake->boss = boss;
    wake->wakeGrace = d.wakeGrace;
  }
  return boss;
}

}  // namespace EnemyBuilder
