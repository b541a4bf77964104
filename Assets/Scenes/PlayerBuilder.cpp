/*
 * Builds the player, its animation state machine and its camera rigs, then registers them with the
 * game manager. The body object carries the collider and the logic components, while a child pivot
 * carries the figure and all that must turn with it. The components refer to each other, so they
 * are added first and their fields filled afterwards. Animation clips name event functions that
 * drive the slap, and a component on the body holds the objects those events work on. The camera
 * side follows a node on the body and has a third-person and a first-person rig, of which one
 * starts active.
 */
#include "Scenes/PlayerBuilder.h"

#include <fmt/format.h>

#include "CameraFPS/MOX_CameraPlayerController.h"
#include "CameraFPS/MOX_CameraRig.h"
#include "CameraFPS/MOX_ChangeCullingMaskCamera.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/LayerMask.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_AnimEvent.h"
#include "Player/MOX_Attack.h"
#include "Player/MOX_BeSlap.h"
#include "Player/MOX_HandAttack.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "Player/MOX_PlayerController.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/EnemyBuilder.h"
#include "Scenes/Level.h"
#include "Scenes/Looks/EffectLook.h"
#include "Scenes/Looks/FigureLook.h"
#include "Scenes/SceneParts.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/MOX_CanvasManager.h"

namespace SceneBuild {

// Layer 0 holds the whole-body movement; the layers above it start at weight 0 and add carrying,
// slapping and the rest. Transitions without a `from` state can start from any state, so jump,
// fall, death, idle and climb cut into whatever is playing.
std::shared_ptr<Engine::AnimatorController> PlayerAnimation() {
  using P = Engine::AnimatorParameterType;
  using C = Engine::AnimatorConditionMode;
  auto ctl = std::make_shared<Engine::AnimatorController>();
  ctl->AddParameter(MOX_ConstName::Velocity, P::Float);
  // Starts as true, so a player that has not moved yet counts as standing on the ground.
  ctl->AddParameter(MOX_ConstName::IsGrounded, P::Bool, 1.f);
  ctl->AddParameter(MOX_ConstName::ClimbUp, P::Bool);
  // These are triggers, one-shot signals, unlike the bools above, which keep their value until
  // they are set again.
  for (const std::string& t : {MOX_ConstName::Jump, MOX_ConstName::isJumpDown, MOX_ConstName::attack,
                               MOX_ConstName::Death, MOX_ConstName::Idle})
    ctl->AddParameter(t, P::Trigger);
  ctl->AddState(0, {.name = "Idle", .duration = 1.f, .loop = true});
  // The second step is at 0.75 although the clip lasts 0.6, so event times are fractions of the
  // clip and not seconds: the feet sound at 0.15 s and 0.45 s of each loop.
  ctl->AddState(0, {.name = "Run", .duration = 0.6f, .loop = true,
                    .events = {{.time = 0.25f, .functionName = "RunAudioStepFeet"},
                               {.time = 0.75f, .functionName = "RunAudioStepFeet"}}});
  ctl->AddState(0, {.name = "Jump", .duration = 0.4f});
  ctl->AddState(0, {.name = "Fall", .duration = 0.5f, .loop = true});
  ctl->AddState(0, {.name = "Climb", .duration = 0.8f, .loop = true});
  // Does not loop and has no exit of its own. The player stays down until a trigger or the climb
  // flag leads out, normally `Idle`.
  ctl->AddState(0, {.name = "Lie", .duration = 3.f});
  auto cond = [](const std::string& p, C mode, float v = 0.f) { return Engine::AnimatorCondition{p, mode, v}; };
  // The pair shares the threshold 0.01: above it the figure runs, below it stands, and at exactly
  // 0.01 neither condition holds, so the current state stays.
  ctl->AddTransition(0, {.from = "Idle", .to = "Run", .conditions = {cond(MOX_ConstName::Velocity, C::Greater, 0.01f)}, .duration = 0.1f});
  ctl->AddTransition(0, {.from = "Run", .to = "Idle", .conditions = {cond(MOX_ConstName::Velocity, C::Less, 0.01f)}, .duration = 0.1f});
  ctl->AddTransition(0, {.to = "Jump", .conditions = {cond(MOX_ConstName::Jump, C::If)}, .duration = 0.05f});
  ctl->AddTransition(0, {.to = "Fall", .conditions = {cond(MOX_ConstName::isJumpDown, C::If)}, .duration = 0.1f});
  ctl->AddTransition(0, {.to = "Lie", .conditions = {cond(MOX_ConstName::Death, C::If)}});
  ctl->AddTransition(0, {.to = "Idle", .conditions = {cond(MOX_ConstName::Idle, C::If)}, .duration = 0.2f});
  // Entered and left by the same bool: climbing lasts while `ClimbUp` is true, and the next
  // transition returns to Idle once it is false.
  ctl->AddTransition(0, {.to = "Climb", .conditions = {cond(MOX_ConstName::ClimbUp, C::If)}, .duration = 0.1f});
  ctl->AddTransition(0, {.from = "Climb", .to = "Idle", .conditions = {cond(MOX_ConstName::ClimbUp, C::IfNot)}, .duration = 0.1f});
  // Needs no condition: when the 0.4 s jump clip has played out, the figure goes over to Fall, and
  // from there `IsGrounded` brings it back to Idle.
  ctl->AddTransition(0, {.from = "Jump", .to = "Fall", .hasExitTime = true, .exitTime = 1.f, .duration = 0.1f});
  ctl->AddTransition(0, {.from = "Fall", .to = "Idle", .conditions = {cond(MOX_ConstName::IsGrounded, C::If)}, .duration = 0.1f});
  // The `kLayer` constants are used as layer indexes, so the layers must be added in this order,
  // after the base layer and without gaps. The carry and attack layers have to lie within this
  // range, because states are added to them below.
  for (int layer = 1; layer <= MOX_PlayerAnimationHandle::kLayerSpringSpeed; ++layer) {
    const int index = ctl->AddLayer(fmt::format("Layer{}", layer), 0.f);
    ctl->AddState(index, {.name = "Empty", .duration = 1.f, .loop = true});
  }
  const int carry = MOX_PlayerAnimationHandle::kLayerCarry, slap = MOX_PlayerAnimationHandle::kLayerAttack;
  ctl->AddState(carry, {.name = "Hold", .duration = 1.f, .loop = true});
  // The carry layer rests in Hold and not in Empty, so it has no transitions: raising the layer's
  // weight is enough to show the pose.
  ctl->SetDefaultState(carry, "Hold");
  // As fractions of 0.6 s, the hit window runs from 0.18 s to 0.36 s. `StopLayer` comes at 0.95,
  // just before the exit at 1, so that it still falls inside the clip. The function names are
  // plain strings and must match what the event receiver knows.
  ctl->AddState(slap, {.name = "Slap", .duration = 0.6f,
                       .events = {{.time = 0.1f, .functionName = "AudioAttack"},
                                  {.time = 0.3f, .functionName = "StartAttack"},
                                  {.time = 0.6f, .functionName = "StopAttack"},
                                  {.time = 0.95f, .functionName = "StopLayer"}}});
  // Allowed to enter itself, so a new attack during a slap starts the clip again instead of
  // waiting for its end.
  ctl->AddTransition(slap, {.to = "Slap", .conditions = {cond(MOX_ConstName::attack, C::If)}, .canTransitionToSelf = true});
  ctl->AddTransition(slap, {.from = "Slap", .to = "Empty", .hasExitTime = true, .exitTime = 1.f});
  return ctl;
}

// Expects a valid `gm`, which gets the finished parts at the end. The returned component lives on
// the body object, so it is valid only as long as that object is.
MOX_PlayerProcessing* BuildPlayer(const Level& L, MOX_GameManager* gm, MOX_CanvasManager* hud) {
  GameObject* body = GameObject::Create("Player");
  body->SetTag(MOX_PlayerProcessing::kPlayerTag);
  body->SetLayer(EnemyBuilder::kPlayerLayer);
  // The arrival point of the first base, or the origin when the level has no bases. A base at (10,
  // 0, 0) with an offset of (0, 0, 3) gives (10, 0, 3).
  const glm::vec3 start = L.bases.empty() ? glm::vec3(0.f) : L.bases.front() + L.teleportIn;
  body->transform()->SetPosition(start);
  auto* cc = body->AddComponent<Engine::CharacterController>();
  cc->SetRadius(0.5f);
  cc->SetHeight(2.f);
  // Half the height, so the capsule reaches from 0 to 2 and the body's origin lies at the feet. A
  // change of height needs the same change here.
  cc->SetCenter({0.f, 1.f, 0.f});
  // Facing is turned on this pivot and not on the body. The figure, the climb check and the hands
  // hang under it and turn along; the camera target hangs on the body and does not.
  GameObject* pivot = Node("Rotation", body->transform());

  auto* animator = body->AddComponent<Engine::Animator>();
  animator->SetController(PlayerAnimation());
  Looks::FigureStyle figure = Looks::PlayerStyle();
  // The figure must be on the player's layer too, since the first-person camera hides the figure
  // by layer.
  figure.layer = EnemyBuilder::kPlayerLayer;
  Looks::BuildFigure(pivot->transform(), figure, animator);
  auto* animHandle = body->AddComponent<MOX_PlayerAnimationHandle>();
  animHandle->playerAnims = {animator};
  animHandle->_playerAnim = animator;

  // From here on the components are created before they are wired: the mover needs the attack, the
  // controller and the player, and the controller needs the mover.
  auto* move = body->AddComponent<MOX_PlayerMoveController>();
  // What a sleeping boss's strike lands on: the body knocks the player down.
  body->AddComponent<MOX_BeSlap>()->mainCharacter = move;
  auto* controller = body->AddComponent<MOX_PlayerController>();
  auto* attack = body->AddComponent<MOX_Attack>();
  auto* player = body->AddComponent<MOX_PlayerProcessing>();

  GameObject* follow = Node("CamFollowTarget", body->transform(), {0.f, 1.6f, 0.f});
  controller->modelParent = pivot->transform();
  controller->moveController = move;
  controller->camFollowTarget = follow->transform();
  controller->posCheckClimb = Node("ClimbCheck", pivot->transform(), {0.f, 1.f, 0.3f})->transform();
  controller->climbCheckMask = 0;  // the level has no climbable walls
  // On the ground the mover normalises (wish, gravity -5, wish): a long wish keeps most of the speed.
  controller->moveSpeed = 20.f;
  controller->rotateSpeed = 720.f;

  move->playerAnimationHandle = animHandle;
  move->playerAttack = attack;
  move->characterController = cc;
  move->rotatePlayer = pivot->transform();
  move->playerController = controller;
  move->playerProcessing = player;
  // Every layer except the player's own and the signs'. Without the first, the player's own body
  // could count as ground; without the second, a sign could. With layers 3 and 5, for example,
  // bits 8 and 32 are cleared.
  move->groundLayer = ~((1 << EnemyBuilder::kPlayerLayer) | (1 << L.signLayer));
  move->jumpForce = 1.2f;
  move->gravityScale = 0.06f;
  move->listClipsWalk = {"Step1", "Step2", "Step3"};
  move->listClipsClamb = {"Climb1", "Climb2"};

  // The slapping hand: a trigger ball in front of the model, on only during the hit window.
  GameObject* hand = Node("HandAttack", pivot->transform(), {0.4f, 1.2f, 0.8f});
  auto* handBall = hand->AddComponent<Engine::SphereCollider>();
  handBall->SetRadius(0.6f);
  handBall->SetIsTrigger(true);
  handBall->SetEnabled(false);
  auto* handAttack = hand->AddComponent<MOX_HandAttack>();
  handAttack->col = handBall;
  handAttack->isPlayer = true;
  attack->anim = animHandle;
  attack->handAttack = handAttack;
  // Holds the eight hand models as children, so switching this one node off hides them all at
  // once. The position in `attackObj` is the number in the model's name.
  attack->itemHandAttack = Node("ItemHandAttack", hand->transform());
  for (int i = 0; i < 8; ++i) attack->attackObj.push_back(Node(fmt::format("HandModel{}", i), attack->itemHandAttack->transform()));
  attack->itemHandAttack->SetActive(false);
  GameObject* swing = Node("SwingEffect", hand->transform());
  swing->SetActive(false);
  // Sits on the same object as the Animator whose clips carry the event names, and gets the hand,
  // the swing effect, the mover and the animation handle to work on.
  auto* events = body->AddComponent<MOX_AnimEvent>();
  events->playerAnimationHandle = animHandle;
  events->isPlayer = true;
  events->handAttack = handAttack;
  events->effect = swing;
  events->moveController = move;

  player->playerRotation = pivot->transform();
  player->animPlayer = animHandle;
  player->playerAttack = attack;
  player->playerMove = move;
  player->posHand = Node("Hand", pivot->transform(), {0.f, 1.2f, 0.6f})->transform();
  player->playerTrans = body->transform();
  player->effectDeath = Node("EffectDeath", body->transform(), {0.f, 1.f, 0.f});
  // The effect is attached while the node is still active; the node is switched off only
  // afterwards and waits for a death.
  Looks::AddEffect(player->effectDeath, Looks::Effect::Death);
  player->effectDeath->SetActive(false);
  // Has no parent, so the line does not move or turn with the body, and it is not destroyed along
  // with it either.
  player->arrowTut = Node("GuideLine", nullptr);
  // Drawn in the world: a bright ribbon from the player's feet to the place the tutorial means.
  auto* guide = player->arrowTut->AddComponent<Engine::LineRenderer>();
  guide->width = 0.45f;
  guide->color = {1.f, 0.86f, 0.2f, 1.f};
  player->arrowTut->SetActive(false);

  // The camera: two rigs copying the follow target, the third-person one active.
  GameObject* camGo = Node("Main Camera", nullptr, start + glm::vec3(0.f, 8.f, -10.f));
  camGo->SetTag("MainCamera");
  auto* camera = camGo->AddComponent<Engine::Camera>();
  // From 8 up and 10 back the first view looks down at the start point by about 39 degrees, before
  // a rig takes over.
  camGo->transform()->LookAt(start);
  GameObject* rigs = GameObject::Create("CameraRigs");
  GameObject* tps = Node("ThirdPersonRig", rigs->transform());
  auto* tpsRig = tps->AddComponent<MOX_CameraRig>();
  tpsRig->followTarget = follow->transform();
  tpsRig->mainCamera = camera;
  tpsRig->offset = {0.f, 1.5f, 0.f};
  tpsRig->cameraDistance = 7.f;
  // The level's solid pieces (ground, walls, the bases' and rooms' walls) are on the default layer.
  tpsRig->avoidObstacles = true;
  tpsRig->obstacleMask = Engine::LayerMask::Of(0);
  GameObject* fps = Node("FirstPersonRig", rigs->transform());
  auto* fpsRig = fps->AddComponent<MOX_CameraRig>();
  fpsRig->followTarget = follow->transform();
  fpsRig->mainCamera = camera;
  // With no distance the camera sits at the follow target itself, 1.6 above the feet, so there is
  // no gap in which an obstacle could stand.
  fpsRig->cameraDistance = 0.f;
  // Seen from inside, the player's own figure would fill the view: the first-person rig hides
  // the player's layer, the third-person rig shows every layer.
  auto* tpsMask = tps->AddComponent<MOX_ChangeCullingMaskCamera>();
  tpsMask->mainCamera = camera;
  auto* fpsMask = fps->AddComponent<MOX_ChangeCullingMaskCamera>();
  fpsMask->mainCamera = camera;
  // All bits set except the player's layer. The third-person mask is left at its component's own
  // value.
  fpsMask->layerCulling = ~(int32_t{1} << EnemyBuilder::kPlayerLayer);
  // Only one rig may be active at a time, as both are given the same camera to move.
  fps->SetActive(false);
  auto* camController = rigs->AddComponent<MOX_CameraPlayerController>();
  camController->camFollowTarget = follow->transform();
  camController->playerRotation = pivot->transform();
  // The order counts: index 0 is the third-person rig, which is active at the start, and index 1
  // the first-person one.
  camController->cams = {tps, fps};
  camController->rotateSpeed = 0.2f;
  player->camPlayer = camController;

  // The manager gets its references last, when all the components are wired, so it never holds a
  // half-built player.
  gm->playerBehaviour = player;
  gm->characterController = cc;
  gm->playerThirdPersonController = move;
  gm->playerController = controller;
  gm->playerThidPersonCamController = camController;
  gm->playerCamAbleToTrack = true;
  (void)hud;
  return player;
}

}  // namespace SceneBuild
