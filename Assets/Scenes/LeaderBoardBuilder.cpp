#include "Scenes/LeaderBoardBuilder.h"

#include <cmath>

#include <fmt/format.h>

#include "Engine/Navigation/NavMesh.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/SpriteRenderer.h"
#include "Engine/UI/WorldText.h"
#include "GamePlay/MOX_LeaderBoard.h"
#include "GamePlay/MOX_WorldRotationInteractive.h"
#include "Scenes/Level.h"
#include "Scenes/SceneParts.h"

namespace SceneBuild {
namespace {

// Board geometry on its face (x to the reader's right, y up, metres).
constexpr float kWidth = 5.2f;
constexpr float kTitleY = 6.4f;
constexpr float kFirstRowY = 5.6f;
constexpr float kRowStep = 0.5f;
constexpr float kLine = 0.36f;  // height of a row's line

// Avatar tints around the colour wheel, the player's (index 0) gold.
glm::vec4 AvatarTint(size_t i) {
  if (i == 0) return {1.f, 0.82f, 0.2f, 1.f};
  const float h = std::fmod(static_cast<float>(i) * 0.13f, 1.f) * 6.f;
  const float x = 1.f - std::abs(std::fmod(h, 2.f) - 1.f);
  glm::vec3 c = h < 1 ? glm::vec3(1, x, 0) : h < 2 ? glm::vec3(x, 1, 0) : h < 3 ? glm::vec3(0, 1, x)
              : h < 4 ? glm::vec3(0, x, 1) : h < 5 ? glm::vec3(x, 0, 1) : glm::vec3(1, 0, x);
  c = glm::mix(glm::vec3(1.f), c, 0.75f);
  return {c, 1.f};
}

Engine::UI::WorldText* Cell(const std::string& name, Transform* face, glm::vec2 at, float height) {
  Engine::UI::WorldText* t = FaceLabel(name, face, {at.x, at.y, 0.f});
  t->SetWorldHeight(height);
  t->SetSupportRichText(false);  // names come from the level file: shown as written
  return t;
}

void Box(GameObject* g, const glm::vec3& size, const glm::vec3& offset, const glm::vec4& colour) {
  auto* m = g->AddComponent<Engine::MeshRenderer>();
  m->shape = Engine::MeshRenderer::Shape::Box;
  m->size = size;
  m->offset = offset;
  m->color = colour;
}

}  // namespace

MOX_LeaderBoard* BuildLeaderBoard(const LeaderBoardDesc& desc, Transform* parent, Engine::NavMeshGeometry& nav) {
  GameObject* root = Node("LeaderBoard", parent, desc.center);
  root->transform()->SetLocalEulerAngles({0.f, desc.yaw, 0.f});
  const float rowsHeight = kRowStep * static_cast<float>(desc.topCount);
  const float top = kTitleY + 0.6f;
  const float bottom = kFirstRowY - rowsHeight;
  // The standing panel, its frame and two posts (the panel's front faces the root's +Z).
  Box(root, {kWidth + 0.6f, top - bottom + 0.6f, 0.2f}, {0.f, (top + bottom) * 0.5f, -0.15f}, {0.10f, 0.12f, 0.25f, 1.f});
  Box(root, {kWidth + 0.9f, 0.25f, 0.3f}, {0.f, top + 0.35f, -0.15f}, {0.95f, 0.75f, 0.2f, 1.f});
  // Solid where it stands, from the ground to the panel's top.
  const glm::vec3 footprint{kWidth + 0.9f, top + 0.6f, 0.6f};
  AddBox(root, footprint, false)->SetCenter({0.f, footprint.y * 0.5f, -0.2f});
  nav.obstacles.push_back({root->transform()->TransformPoint({0.f, footprint.y * 0.5f, -0.2f}), footprint, desc.yaw});
  for (float x : {-kWidth * 0.5f, kWidth * 0.5f})
    Box(Node(x < 0 ? "PostLeft" : "PostRight", root->transform(), {x, 0.f, -0.3f}), {0.25f, bottom + 0.2f, 0.25f},
        {0.f, (bottom + 0.2f) * 0.5f, 0.f}, {0.35f, 0.25f, 0.15f, 1.f});

  auto* board = root->AddComponent<MOX_LeaderBoard>();
  board->topCount = desc.topCount;
  board->namesLeaderBoard.push_back(MOX_LeaderBoard::kPlayerName);
  for (const std::string& n : desc.names) board->namesLeaderBoard.push_back(n);
  for (size_t i = 0; i < board->namesLeaderBoard.size(); ++i) board->avatarsLeaderboard.push_back({"disc", AvatarTint(i)});

  // The face: turned half round so its labels read from the panel's front.
  GameObject* face = Node("Face", root->transform());
  face->transform()->SetLocalEulerAngles({0.f, 180.f, 0.f});
  Engine::UI::WorldText* title = Cell("Title", face->transform(), {0.f, kTitleY}, 0.7f);
  title->SetText("排行榜");
  title->SetColor({1.f, 0.85f, 0.2f, 1.f});
  GameObject* rows = Node("Rows", face->transform());
  for (int32_t i = 0; i < desc.topCount; ++i) {
    Transform* row = Node(fmt::format("Row{}", i), rows->transform(), {0.f, kFirstRowY - kRowStep * static_cast<float>(i), 0.f})->transform();
    board->ranks.push_back(Cell("Rank", row, {-kWidth * 0.5f + 0.35f, 0.f}, kLine));
    GameObject* avatar = Node("Avatar", row, {-kWidth * 0.5f + 0.95f, 0.f, 0.02f});
    avatar->transform()->SetLocalEulerAngles({-90.f, 0.f, 0.f});  // stood up, facing the reader
    auto* picture = avatar->AddComponent<Engine::UI::SpriteRenderer>();
    picture->SetSize({0.38f, 0.38f});
    board->avatars.push_back(picture);
    board->names.push_back(Cell("Name", row, {-0.1f, 0.f}, kLine));
    board->scores.push_back(Cell("Score", row, {kWidth * 0.5f - 0.75f, 0.f}, kLine));
  }

  // From far away the rows are clutter: shown only within the board's distance.
  if (desc.showWithin > 0.f) {
    auto* near = root->AddComponent<MOX_WorldRotationInteractive>();
    near->faceCamera = false;
    near->checkDis = true;
    near->rangeCheck = desc.showWithin * desc.showWithin;
    near->objectCheckDis.push_back(face);
  }
  return board;
}

}  // namespace SceneBuild
