// World-space UI data (labels, sprites with named shader parameters), the camera ray and the
// primary pointer's per-frame press.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Time.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/SpriteRenderer.h"
#include "Engine/UI/WorldText.h"
#include "Tests/SupportChange/SavePrefFixture.h"

using Engine::UI::Material;
using Engine::UI::SpriteRenderer;
using Engine::UI::WorldText;

// Checks UI data placed in the world, the camera's screen rays and the pointer's press and
// release, without comparing any drawn output. Each test builds its own objects, sets values
// through the public setters and reads them back. Refused input is checked twice: the old or
// clamped value must remain, and the fixture's error list must grow by one per bad call. The
// pointer is reached through static calls, so it is reset around each test to keep a held press
// from leaking into the next.
class WorldDataTest : public SavePrefFixture {
 protected:
  void SetUp() override {
    SavePrefFixture::SetUp();
    Engine::Pointer::Control::Reset();
  }
  void TearDown() override {
    Engine::Pointer::Control::Reset();
    SavePrefFixture::TearDown();
  }
};

TEST_F(WorldDataTest, WorldTextRunsFollowTheMarkupAndTheBaseStyle) {
  auto* label = Engine::GameObject::Create("Label")->AddComponent<WorldText>();
  label->SetFontSize(20);
  label->SetColor({1.f, 1.f, 0.f, 1.f});
  label->SetText("Level <color=#FF0000>3</color>");
  // The tag splits the text in two: "Level " keeps the base yellow, and "3" takes #FF0000, which
  // reads as (1, 0, 0) with full alpha.
  auto runs = label->Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Level ");
  EXPECT_EQ(runs[0].size, 20);
  EXPECT_EQ(runs[0].color, glm::vec4(1.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(runs[1].color, glm::vec4(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(label->PlainText(), "Level 3");

  // The label keeps its raw text, so with markup off the same string comes back as one run with
  // the tags as literal characters.
  label->SetSupportRichText(false);
  ASSERT_EQ(label->Runs().size(), 1u);
  EXPECT_EQ(label->PlainText(), "Level <color=#FF0000>3</color>");

  label->gameObject()->SetActive(false);
  EXPECT_FALSE(label->visible());
}

TEST_F(WorldDataTest, WorldTextRefusesBadSizes) {
  auto* label = Engine::GameObject::Create("Label")->AddComponent<WorldText>();
  label->SetFontSize(0);
  EXPECT_EQ(label->fontSize(), 1);
  label->SetWorldHeight(0.8f);
  label->SetWorldHeight(-1.f);
  label->SetWorldHeight(std::nanf(""));
  EXPECT_FLOAT_EQ(label->worldHeight(), 0.8f);
  // One error for the size of 0, which is raised to 1, and one each for the negative and NaN
  // heights, which leave 0.8 in place.
  EXPECT_EQ(errors.size(), 3u);
}

TEST_F(WorldDataTest, UprightLabelTurnsAboutUpTowardTheCamera) {
  auto* label = Engine::GameObject::Create("Label")->AddComponent<WorldText>();
  label->transform()->SetPosition({10.f, 2.f, 0.f});
  // Camera to label is (10, -3, 0); the upright mode drops the height difference, which leaves +X
  // as the facing direction.
  const glm::quat r = label->FacingRotation({0.f, 5.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
  const glm::vec3 front = r * glm::vec3(0.f, 0.f, 1.f);
  EXPECT_NEAR(front.x, 1.f, 1e-5f);  // looking along camera -> label, on the ground plane
  EXPECT_NEAR(front.y, 0.f, 1e-5f);
  label->SetFacing(WorldText::Facing::Full);
  const glm::quat cam = glm::angleAxis(0.3f, glm::vec3(1.f, 0.f, 0.f));
  // Full facing takes the camera's rotation unchanged, so exact equality holds and the camera
  // position plays no part.
  EXPECT_EQ(label->FacingRotation({0.f, 5.f, 0.f}, cam), cam);
}

TEST_F(WorldDataTest, MaterialFloatsAreSetByNameAndBadValuesRefused) {
  Material m;
  EXPECT_FALSE(m.HasFloat("_Angle"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Angle", 7.f), 7.f);
  m.SetFloat("_Angle", 360.f);
  m.SetFloat("_Arc1", 0.f);
  m.SetFloat("_Arc2", 90.f);
  m.SetFloat("_Arc2", std::nanf(""));  // refused, keeps 90
  m.SetFloat("", 1.f);                 // refused
  EXPECT_FLOAT_EQ(m.GetFloat("_Angle"), 360.f);
  // A stored 0 counts as set, so the fallback of 5 must not be returned.
  EXPECT_FLOAT_EQ(m.GetFloat("_Arc1", 5.f), 0.f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Arc2"), 90.f);
  // The three entries are _Angle, _Arc1 and _Arc2; the empty name must add none.
  EXPECT_EQ(m.floats().size(), 3u);
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(WorldDataTest, RendererMaterialIsItsOwnCopyOfTheSharedOne) {
  auto shared = std::make_shared<Material>("Unlit/Ring");
  shared->SetFloat("_Angle", 10.f);
  auto* a = Engine::GameObject::Create("A")->AddComponent<SpriteRenderer>();
  auto* b = Engine::GameObject::Create("B")->AddComponent<SpriteRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  Material* own = a->material();
  EXPECT_EQ(a->material(), own);  // the same copy every time
  own->SetFloat("_Angle", 200.f);
  // Writing to the renderer's copy must reach neither the shared material nor the other renderer
  // that uses it.
  EXPECT_FLOAT_EQ(shared->GetFloat("_Angle"), 10.f);
  EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_Angle"), 10.f);
  EXPECT_EQ(own->shader(), "Unlit/Ring");
  EXPECT_NE(b->material(), own);

  auto* c = Engine::GameObject::Create("C")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(c->sharedMaterial(), nullptr);
  ASSERT_NE(c->material(), nullptr);  // a default material on first use
}

TEST_F(WorldDataTest, CameraRayThroughScreenPointsAndBack) {
  auto* go = Engine::GameObject::Create("Cam");
  go->SetTag("MainCamera");
  auto* cam = go->AddComponent<Engine::Camera>();
  go->transform()->SetPosition({0.f, 3.f, -10.f});
  cam->SetPixelSize({800.f, 600.f});
  cam->SetFieldOfView(90.f);
  EXPECT_EQ(Engine::Camera::main(), cam);

  Engine::Ray centre = cam->ScreenPointToRay({400.f, 300.f});
  EXPECT_NEAR(glm::length(centre.direction - glm::vec3(0.f, 0.f, 1.f)), 0.f, 1e-5f);
  EXPECT_EQ(centre.origin, glm::vec3(0.f, 3.f, -10.f));
  // Top edge at 90 degrees: 45 degrees up.
  Engine::Ray top = cam->ScreenPointToRay({400.f, 600.f});
  // The direction is (0, 1, 1) scaled to unit length, so y is about 0.707. This fixes the field of
  // view as vertical and screen y as growing upward.
  EXPECT_NEAR(top.direction.y, std::sqrt(0.5f), 1e-5f);

  // Points on both sides of the centre catch a flipped or swapped axis; a point 12 units along
  // each ray must project back to its starting pixel.
  for (glm::vec2 p : {glm::vec2(100.f, 50.f), glm::vec2(700.f, 550.f)}) {
    Engine::Ray r = cam->ScreenPointToRay(p);
    glm::vec3 s = cam->WorldToScreenPoint(r.GetPoint(12.f));
    EXPECT_NEAR(s.x, p.x, 1e-2f);
    EXPECT_NEAR(s.y, p.y, 1e-2f);
    EXPECT_GT(s.z, 0.f);
  }
  cam->SetFieldOfView(0.f);
  cam->SetClipPlanes(5.f, 1.f);
  cam->SetPixelSize({0.f, 10.f});
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 90.f);
  // One error each for the zero field of view, the near plane beyond the far one and the zero
  // width.
  EXPECT_EQ(errors.size(), 3u);
}

TEST_F(WorldDataTest, PointerPressCountsForTheNextFrameOnly) {
  Frames(1);
  Engine::Pointer::Control::Press({10.f, 20.f});
  // A press is held at once, but its down edge shows only after the next frame begins, and for
  // that frame alone.
  EXPECT_FALSE(Engine::Pointer::DownThisFrame());
  EXPECT_TRUE(Engine::Pointer::Held());
  Frames(1);
  EXPECT_TRUE(Engine::Pointer::DownThisFrame());
  EXPECT_EQ(Engine::Pointer::Position(), glm::vec2(10.f, 20.f));
  Frames(1);
  EXPECT_FALSE(Engine::Pointer::DownThisFrame());
  EXPECT_TRUE(Engine::Pointer::Held());
  Engine::Pointer::Control::Release();
  Frames(1);
  EXPECT_TRUE(Engine::Pointer::UpThisFrame());
  EXPECT_FALSE(Engine::Pointer::Held());
}
