// The colour components of models and images: the rainbow cycle of a model's materials, the
// scrolling texture of an image, a character's shared material with its thief colour and outline,
// and the rarity material swap.
#include <gtest/gtest.h>

#include "Bot/MOX_MeshRendererCharactor.h"
#include "Engine/Render/Drawing.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/SpriteRenderer.h"
#include "RainbowChange/MOX_ChangeColorMaterial.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "RainbowChange/MOX_ChangeOffSetMaterial.h"
#include "Script/Nuvex_StyleVisual.h"
#include "Tests/Core/CoreFixture.h"
#include "Tests/Support/ErrorLines.h"

namespace {
using Engine::GameObject;
using Engine::MeshRenderer;
using Engine::UI::Material;

class MaterialLooksTest : public CoreFixture {
 protected:
  void TearDown() override {
    // The drawing switch is global, so it goes back to off after each test here; otherwise a test
    // that turned it on, even one that stopped at a failed ASSERT, would let the headless test
    // below see colours written.
    Engine::Render::SetDrawingForTests(false);
    CoreFixture::TearDown();
  }
  static MeshRenderer* Renderer(const char* name, Engine::Transform* parent = nullptr) {
    return GameObject::Create(name, parent)->AddComponent<MeshRenderer>();
  }
};

// Compares channel by channel with a tolerance of 0.02, because a hue reached over many frames
// need not land on the exact float.
void ExpectColor(const glm::vec4& got, const glm::vec4& want) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 0.02f) << "channel " << i;
}

TEST_F(MaterialLooksTest, RainbowModelsCycleTheHueOfTheirOwnMaterialWhileDrawn) {
  Engine::Render::SetDrawingForTests(true);
  auto shared = std::make_shared<Material>("Lit");
  MeshRenderer* mesh = Renderer("Mesh");
  MeshRenderer* character = Renderer("Character");
  MeshRenderer* other = Renderer("Other");
  for (MeshRenderer* r : {mesh, character, other}) r->SetSharedMaterial(shared);
  // The holder stays inactive until its fields are filled in, so activation finds both renderers,
  // the property name and the duration, and the material list can be checked before a frame has
  // run.
  GameObject* holder = GameObject::CreateInactive("Rainbow");
  auto* rainbow = holder->AddComponent<MOX_ChangeColorMaterial>();
  rainbow->_mesh = mesh;
  rainbow->_skinnedMeshRenderer = character;
  rainbow->variantColor = "_Tint";
  rainbow->duration = 2.f;
  holder->SetActive(true);
  ASSERT_EQ(rainbow->materials.size(), 1u);
  EXPECT_EQ(rainbow->materials[0], character->sharedMaterial()) << "the character's renderer wins";
  EXPECT_NE(character->sharedMaterial(), shared) << "its own copy: the other models keep their colour";
  ExpectColor(character->sharedMaterial()->GetColor("_Tint", glm::vec4(0.f)), glm::vec4(1.f));

  // 30 frames of 1/60 s make 0.5 s, and 0.5 s of a 2 s cycle is hue 0.25.
  Frames(30);  // a quarter of the cycle
  ExpectColor(character->sharedMaterial()->GetColor("_Tint"), MOX_ChangeColorSprite::HueColor(0.25f));
  EXPECT_FALSE(shared->HasFloat("_Tint"));
  EXPECT_EQ(shared->GetColor("_Tint", glm::vec4(0.f)), glm::vec4(0.f)) << "the shared material is untouched";

  holder->SetActive(false);  // stopped where it was
  // Kept as a reference and compared exactly, without the tolerance: a stopped cycle must not
  // write even a slightly different colour.
  const glm::vec4 stopped = character->sharedMaterial()->GetColor("_Tint");
  Frames(30);
  EXPECT_EQ(character->sharedMaterial()->GetColor("_Tint"), stopped);
  holder->SetActive(true);  // starts again from white, at hue 0
  ExpectColor(character->sharedMaterial()->GetColor("_Tint"), glm::vec4(1.f));
  // One frame of 1/60 s in a 2 s cycle is hue 1/120; carrying on from the stopped quarter would
  // give about 0.258 instead.
  Frames(1);
  ExpectColor(character->sharedMaterial()->GetColor("_Tint"), MOX_ChangeColorSprite::HueColor(1.f / 120.f));
}

TEST_F(MaterialLooksTest, HeadlessTheRainbowKeepsItsTimeButWritesNothing) {
  MeshRenderer* mesh = Renderer("Mesh");
  auto* rainbow = mesh->gameObject()->AddComponent<MOX_ChangeColorMaterial>();
  rainbow->_mesh = mesh;  // given after the component was added, as a builder does
  Frames(30);
  ASSERT_EQ(rainbow->materials.size(), 1u);
  EXPECT_EQ(mesh->sharedMaterial()->GetColor("_Color", glm::vec4(0.f)), glm::vec4(1.f));
  // 30 frames are 0.5 s, so passing hue 0.4 needs a default cycle shorter than 1.25 s; a longer
  // default duration would fail here although the clock runs.
  EXPECT_GT(rainbow->Hue(), 0.4f) << "the cycle runs on game time";
}

TEST_F(MaterialLooksTest, ScrollingTextureStaysWithinOneWidthBelowZero) {
  GameObject* g = GameObject::CreateInactive("Stripes");
  auto* image = g->AddComponent<Engine::UI::Image>();
  auto material = std::make_shared<Material>("UI/Default");
  // A non-zero starting offset makes the reset visible: with zero, the check after activation
  // would pass even if nothing had been written.
  material->SetMainTextureOffset({0.3f, 0.7f});
  image->SetMaterial(material);
  auto* scroll = g->AddComponent<MOX_ChangeOffSetMaterial>();
  scroll->speed = 0.5f;
  g->SetActive(true);
  // The scroller holds the very material given to the image, not a copy as the rainbow does, so
  // the test can read the movement through its own pointer.
  EXPECT_EQ(scroll->matChangeOffset, material);
  EXPECT_EQ(material->mainTextureOffset(), glm::vec2(0.f)) << "starts unshifted";
  // The steps run on one scroller and add up, so their order matters. From -0.5, four frames of
  // 0.125 reach -1 and wrap to 0; then 7.3 x 0.25 = 1.825 leaves -0.825; then 0.5 s at speed 0.5
  // gives -1.075, which wraps to -0.075.
  struct Step {
    float speed;
    int frames;
    double dt;
    float y;
  } steps[] = {
      {0.5f, 1, 0.25, -0.125f},
      {0.5f, 3, 0.25, -0.5f},
      {0.5f, 4, 0.25, 0.f},         // reaching -1 wraps to 0
      {7.3f, 1, 0.25, -0.825f},     // more than a width in one frame still lands within one
      {0.5f, 30, 1.0 / 60.0, -0.075f},
  };
  for (const Step& s : steps) {
    scroll->speed = s.speed;
    Frames(s.frames, s.dt);
    const float y = material->mainTextureOffset().y;
    EXPECT_GT(y, -1.f);
    EXPECT_LE(y, 0.f);
    EXPECT_NEAR(y, s.y, 1e-3f) << "after " << s.frames << " x " << s.dt << " s at " << s.speed;
    EXPECT_EQ(material->mainTextureOffset().x, 0.f);
  }
  g->SetActive(false);
  Frames(10);
  EXPECT_NEAR(material->mainTextureOffset().y, -0.075f, 1e-3f) << "stopped while disabled";

  // An image without a material scrolls nothing.
  GameObject* plain = GameObject::Create("Plain");
  plain->AddComponent<Engine::UI::Image>();
  auto* none = plain->AddComponent<MOX_ChangeOffSetMaterial>();
  Frames(5);
  EXPECT_EQ(none->offset, glm::vec2(0.f));
  EXPECT_EQ(none->matChangeOffset, nullptr);
}

TEST_F(MaterialLooksTest, ACharacterSharesOneMaterialWithAThiefColourAndAnOutline) {
  GameObject* model = GameObject::Create("Model");
  MeshRenderer* body = Renderer("Body", model->transform());
  MeshRenderer* head = Renderer("Head", model->transform());
  MeshRenderer* hat = Renderer("Hat", model->transform());
  // The alpha of 0.3 differs from both expected results: basicColor takes this colour with alpha 1
  // and transparentColor with 0.5, so the material's own alpha is dropped.
  body->material()->SetColor("_Color", {0.2f, 0.4f, 0.6f, 0.3f});
  auto* look = model->AddComponent<MOX_MeshRendererCharactor>();
  look->listSkin = {body, head};
  look->listSkin2 = {hat};
  look->ChangeColor(true);  // asked before the set-up: waits for it
  look->TurnOutline(true);
  // The set-up runs within this frame: it reads the body's colour, puts one material on both skin
  // renderers and applies the two calls that were waiting.
  Frames(1);
  ASSERT_TRUE(look->isGetMat);
  ASSERT_EQ(look->listMat.size(), 1u);
  const std::shared_ptr<Material> m = look->listMat[0];
  EXPECT_EQ(body->sharedMaterial(), m);
  EXPECT_EQ(head->sharedMaterial(), m) << "every model renderer wears the first one's material";
  EXPECT_NE(hat->sharedMaterial(), m) << "plain renderers keep theirs";
  EXPECT_EQ(m->GetColor("_OutlineColor", glm::vec4(0.f)), glm::vec4(1.f));
  EXPECT_EQ(look->basicColor, glm::vec4(0.2f, 0.4f, 0.6f, 1.f));
  EXPECT_EQ(look->transparentColor, glm::vec4(0.2f, 0.4f, 0.6f, 0.5f));
  EXPECT_EQ(m->GetColor("_Color"), look->transparentColor) << "the early thief colour, after the set-up";
  EXPECT_FLOAT_EQ(m->GetFloat("_OutlineWidth", -1.f), MOX_MeshRendererCharactor::kOutlineWidth);

  look->ChangeColor(false);
  EXPECT_EQ(m->GetColor("_Color"), look->basicColor);
  // The thief colour goes back on first, so that Init has both a colour and an outline width to
  // undo.
  look->ChangeColor(true);
  look->Init();
  EXPECT_EQ(m->GetColor("_Color"), look->basicColor);
  EXPECT_FLOAT_EQ(m->GetFloat("_OutlineWidth", -1.f), 0.f);
}

TEST_F(MaterialLooksTest, AnInactiveCharacterIgnoresColourCallsUntilItIsSetUp) {
  GameObject* model = GameObject::CreateInactive("Model");
  MeshRenderer* body = Renderer("Body", model->transform());
  auto* look = model->AddComponent<MOX_MeshRendererCharactor>();
  look->listSkin = {body};
  // On an inactive model the call is dropped, not kept for later as in the test above, so the
  // material never gets an outline width at all.
  look->TurnOutline(true);
  model->SetActive(true);
  Frames(2);
  ASSERT_TRUE(look->isGetMat);
  EXPECT_FALSE(look->listMat[0]->HasFloat("_OutlineWidth"));
  EXPECT_EQ(look->basicColor, glm::vec4(1.f)) << "a material without a colour reads as white";
}

TEST_F(MaterialLooksTest, RarityMaterialIsACopyAndClearingGivesTheOwnMaterialBack) {
  MeshRenderer* r = Renderer("Model");
  auto own = std::make_shared<Material>("Lit");
  r->SetSharedMaterial(own);
  auto* style = r->gameObject()->AddComponent<Nuvex_StyleVisual>();
  EXPECT_EQ(style->meshRenderer, r) << "the renderer on the same object";
  auto gold = std::make_shared<Material>("Celestial");
  gold->SetColor("_Color", {1.f, 0.8f, 0.2f, 1.f});
  int built = 0;
  Engine::Prefab sparkle{"Sparkle", [&built](Engine::Transform* parent) {
                           ++built;
                           return GameObject::Create("Sparkle", parent);
                         }};
  style->SetSkinRarerity(gold, &sparkle);
  ASSERT_NE(r->sharedMaterial(), nullptr);
  EXPECT_NE(r->sharedMaterial(), gold) << "a copy, so changing it leaves the rarity material alone";
  EXPECT_EQ(r->sharedMaterial()->shader(), "Celestial");
  EXPECT_EQ(r->sharedMaterial()->GetColor("_Color"), glm::vec4(1.f, 0.8f, 0.2f, 1.f));
  GameObject* first = style->spawnedVfx.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform()->parent(), r->transform());

  // Clearing needs the component to remember the renderer's own material from before the swap, as
  // the renderer itself holds just the copy by now.
  style->SetSkinRarerity(nullptr);  // no material: the own one again, the effect gone
  Frames(1);
  EXPECT_EQ(r->sharedMaterial(), own);
  EXPECT_EQ(style->spawnedVfx.Get(), nullptr);
  EXPECT_EQ(built, 1);

  // A second swap after a clear must again lead back to the own material and not to the earlier
  // copy; ClearRarityVisual also lets go of the copy it had applied.
  style->SetSkinRarerity(gold);
  style->ClearRarityVisual();
  EXPECT_EQ(r->sharedMaterial(), own);
  EXPECT_EQ(style->appliedMaterialInstance, nullptr);

  // Without a renderer the call must log exactly one error and return, not crash on the null
  // pointer.
  TestSupport::ErrorLines errors;
  auto* lonely = GameObject::Create("NoRenderer")->AddComponent<Nuvex_StyleVisual>();
  lonely->SetSkinRarerity(gold);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("meshRenderer not assigned"), std::string::npos);
}

}  // namespace
