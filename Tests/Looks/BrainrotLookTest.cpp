// Brainrot models: one recognisable look per catalogue id, size by rank, the variant's body
// material, lucky blocks by rank colour, and the model templates the pool copies.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>

#include "Data/MOX_ListDataBrainrot.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Storage/Json.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "Scenes/Looks/BrainrotLook.h"
#include "Tests/Core/CoreFixture.h"
#include "Tests/Support/Drawn.h"

namespace {

using Engine::GameObject;
using Engine::MeshRenderer;

// Every renderer under the model: shape, colour and size, in a stable order.
std::string BuiltLook(GameObject* model) {
  std::vector<std::string> parts;
  for (MeshRenderer* m : model->GetComponentsInChildren<MeshRenderer>(true))
    parts.push_back(fmt::format("{} {:.3f},{:.3f},{:.3f} {:.3f},{:.3f},{:.3f}", static_cast<int>(m->shape), m->color.r,
                                m->color.g, m->color.b, m->size.x, m->size.y, m->size.z));
  // Sorting makes the text independent of child order, so equal sets of parts give equal text.
  // Positions, rotations and object names are left out: two models that differ only in where a
  // part sits compare as the same look.
  std::sort(parts.begin(), parts.end());
  std::string out;
  for (const auto& p : parts) out += p + "\n";
  return out;
}

// Highest world point of any shape's bounding cube.
float TopOf(GameObject* model) {
  float top = -1e9f;
  for (MeshRenderer* m : model->GetComponentsInChildren<MeshRenderer>(true)) {
    const glm::mat4 s = m->ShapeMatrix();
    // Each of the three low bits of c picks the sign on one axis: c = 5 (binary 101) is the corner
    // (0.5, -0.5, 0.5). All eight are tried because a rotated part can have its highest point at
    // any of them.
    for (int c = 0; c < 8; ++c) {
      const glm::vec4 p = s * glm::vec4((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f, 1.f);
      top = std::max(top, p.y);
    }
  }
  return top;
}

// Reads the real table from the source tree. A failed read is reported with EXPECT, since ASSERT
// cannot be used in a function that returns a value; the list is then returned as it stands and
// the test carries on.
MOX_ListDataBrainrot Catalogue() {
  MOX_ListDataBrainrot list;
  std::ifstream in(std::string(HEADROOM_SOURCE_DIR) + "/Assets/Data/Tables/brainrots.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  EXPECT_TRUE(Engine::Json::Read(text.str(), list, &why)) << why;
  return list;
}

size_t Colliders(GameObject* g) { return g->GetComponentsInChildren<Engine::Collider>(true).size(); }

class BrainrotLookTest : public CoreFixture {};

// Keys a map by the built look, so a text that an earlier id already produced means the two cannot
// be told apart. The rank is held at 2 so that size is not what separates them.
TEST_F(BrainrotLookTest, EachIdHasItsOwnLookAndTheSameIdAlwaysTheSame) {
  const int32_t ids[] = {0, 1, 2, 5, 6, 7, 11, 12, 35, 60, 71, 76};
  std::map<std::string, int32_t> seen;
  for (int32_t id : ids) {
    GameObject* a = GameObject::CreateInactive("A");
    GameObject* b = GameObject::CreateInactive("B");
    Looks::BuildBrainrot(a, id, 2);
    Looks::BuildBrainrot(b, id, 2);
    const std::string look = BuiltLook(a);
    EXPECT_EQ(look, BuiltLook(b)) << "id " << id << " built twice differs";
    EXPECT_EQ(Looks::RecipeFor(id, 2).Signature(), Looks::RecipeFor(id, 2).Signature());
    // Eyes: at least two white spheres, each with a dark pupil in front of it (+Z).
    int eyes = 0;
    for (MeshRenderer* m : a->GetComponentsInChildren<MeshRenderer>(true))
      if (m->gameObject()->name() == "Pupil") {
        ++eyes;
        EXPECT_GT(m->transform()->position().z, m->transform()->parent()->position().z) << "id " << id;
      }
    EXPECT_EQ(eyes, 2) << "id " << id;
    auto [it, fresh] = seen.emplace(look, id);
    EXPECT_TRUE(fresh) << "ids " << it->second << " and " << id << " look the same";
  }
}

// Compares recipes instead of built objects, then checks coverage the other way round: a body kind
// or palette colour that no brainrot picks makes this fail, just as a new id with a repeated
// signature does.
TEST_F(BrainrotLookTest, EveryCatalogueBrainrotHasADistinctRecipeAndThePaletteIsUsed) {
  const MOX_ListDataBrainrot list = Catalogue();
  ASSERT_FALSE(list.listBrainrot.empty());
  std::set<std::string> signatures;
  std::set<int> bodies, colours;
  size_t brainrots = 0;
  for (const auto& r : list.listBrainrot) {
    if (r->typeBrainrot == MOX_TypeBrainrot::luckyBlock) continue;
    ++brainrots;
    // The same rank for all: the id alone must tell them apart.
    const Looks::BrainrotRecipe recipe = Looks::RecipeFor(r->idBrainrot, 0);
    EXPECT_TRUE(signatures.insert(recipe.Signature()).second) << "id " << r->idBrainrot << ": " << recipe.Signature();
    bodies.insert(static_cast<int>(recipe.body));
    colours.insert(recipe.primaryIndex);
    EXPECT_NE(recipe.primaryIndex, recipe.secondaryIndex) << "id " << r->idBrainrot;
  }
  EXPECT_EQ(signatures.size(), brainrots);
  // Count serves as the number of body kinds, so the enum must run from 0 without gaps and keep
  // Count last. For colours just primaryIndex is collected; use as a secondary colour does not
  // count.
  EXPECT_EQ(bodies.size(), static_cast<size_t>(Looks::BodyKind::Count));
  EXPECT_EQ(colours.size(), static_cast<size_t>(Looks::PaletteSize()));
}

TEST_F(BrainrotLookTest, SizeGrowsWithRank) {
  for (int32_t id : {0, 3, 9, 40}) {
    float last = 0.f;
    for (int32_t rank = 0; rank <= 6; ++rank) {
      GameObject* m = GameObject::CreateInactive("M");
      Looks::BuildBrainrot(m, id, rank);
      const float top = TopOf(m);
      EXPECT_GT(top, last + 0.05f) << "id " << id << " rank " << rank;
      last = top;
    }
  }
  // Ranks outside 0 to 6 are clamped to the nearest end: -3 scales as 0 and 12 as 6.
  EXPECT_FLOAT_EQ(Looks::ScaleOfRank(-3), Looks::ScaleOfRank(0));
  EXPECT_FLOAT_EQ(Looks::ScaleOfRank(12), Looks::ScaleOfRank(6));
}

TEST_F(BrainrotLookTest, RankOfARecordFollowsTheDefaultThresholdsOrTheLuckyBlocksRank) {
  struct Case {
    MOX_TypeBrainrot type;
    int64_t productivity;
    int32_t typeVariant;
    int32_t rank;
  };
  // A productivity of 19 is still rank 0 while 20 is rank 1, so a threshold belongs to the higher
  // rank. A basic brainrot's typeVariant has no say (6 with productivity 1 is rank 0). For a lucky
  // block it decides alone: 800000 with typeVariant 2 is rank 2, and it is clamped, 9 to 6 and -1
  // to 0.
  const Case cases[] = {
      {MOX_TypeBrainrot::basicBrainrot, 1, 6, 0},       {MOX_TypeBrainrot::basicBrainrot, 19, 0, 0},
      {MOX_TypeBrainrot::basicBrainrot, 20, 0, 1},      {MOX_TypeBrainrot::basicBrainrot, 599, 0, 2},
      {MOX_TypeBrainrot::basicBrainrot, 3600, 0, 4},    {MOX_TypeBrainrot::basicBrainrot, 10000, 0, 5},
      {MOX_TypeBrainrot::basicBrainrot, 7500000, 0, 6}, {MOX_TypeBrainrot::luckyBlock, 800000, 2, 2},
      {MOX_TypeBrainrot::luckyBlock, 5, 9, 6},          {MOX_TypeBrainrot::luckyBlock, 5, -1, 0},
  };
  for (const Case& c : cases) {
    MOX_BrainrotData r;
    r.typeBrainrot = c.type;
    r.baseProductivity = c.productivity;
    r.typeVariant = c.typeVariant;
    EXPECT_EQ(Looks::RankOfRecord(r), c.rank) << c.productivity << " / " << c.typeVariant;
  }
}

// A unit holding `record`, with a model of id 4 under its model anchor.
struct UnitWithModel {
  GameObject* unit;
  GameObject* model;
  Looks::BrainrotLook* look;
};
// The record sits on the unit and the look on the model two levels below, so FollowRecord has to
// find it through the anchor. A later test looks the anchor up by its name, Model.
UnitWithModel MakeUnit(std::shared_ptr<MOX_BrainrotData> record) {
  UnitWithModel u;
  u.unit = GameObject::CreateInactive("Unit");
  u.unit->AddComponent<MOX_Brainrot>()->brainrotData = std::move(record);
  GameObject* anchor = GameObject::Create("Model", u.unit->transform());
  u.model = GameObject::CreateInactive("Model_4", anchor->transform());
  u.look = Looks::BuildBrainrot(u.model, 4, 1);
  return u;
}

TEST_F(BrainrotLookTest, TheVariantOfTheShownRecordSetsTheBodysTintAndShader) {
  struct Case {
    int32_t variant;
    const char* shader;
    bool tinted;
  };
  // Variants 1 to 4 tint the body under the ordinary Lit shader, 5 and 6 bring a shader of their
  // own, and 0 or a value outside the range (9, -1) leaves the body as built.
  const Case cases[] = {{0, "Lit", false},      {1, "Lit", true},       {2, "Lit", true},  {3, "Lit", true},
                        {4, "Lit", true},       {5, "Rainbow", true},   {6, "Celestial", true},
                        {9, "Lit", false},      {-1, "Lit", false}};
  for (const Case& c : cases) {
    auto record = std::make_shared<MOX_BrainrotData>();
    record->idBrainrot = 4;
    record->typeVariant = c.variant;
    UnitWithModel u = MakeUnit(record);
    ASSERT_FALSE(u.look->body.empty());
    const std::string eyesBefore = BuiltLook(u.model->transform()->Find("Look")->Find("EyeL")->gameObject());
    u.look->FollowRecord();
    for (size_t i = 0; i < u.look->body.size(); ++i) {
      EXPECT_EQ(u.look->body[i]->shaderName(), c.shader) << "variant " << c.variant;
      // body and baseColors run in parallel by index. A distance above 0.05 counts as a change, so
      // a tint too faint to see does not pass as one.
      const bool changed = glm::distance(u.look->body[i]->color, u.look->baseColors[i]) > 0.05f;
      EXPECT_EQ(changed, c.tinted) << "variant " << c.variant << " part " << u.look->body[i]->gameObject()->name();
    }
    EXPECT_EQ(BuiltLook(u.model->transform()->Find("Look")->Find("EyeL")->gameObject()), eyesBefore)
        << "the eyes keep their colours";
  }
  // The four tints differ from each other.
  std::set<std::string> tints;
  for (int v = 1; v <= 4; ++v) {
    const auto l = Looks::LookOfVariant(v);
    tints.insert(fmt::format("{:.2f} {:.2f} {:.2f}", l.tint.r, l.tint.g, l.tint.b));
  }
  EXPECT_EQ(tints.size(), 4u);
}

TEST_F(BrainrotLookTest, AReusedModelTakesTheNewRecordsVariantAndALuckyUnitShowsNone) {
  auto record = std::make_shared<MOX_BrainrotData>();
  record->typeVariant = 3;
  UnitWithModel u = MakeUnit(record);
  u.look->FollowRecord();
  EXPECT_EQ(u.look->variant(), 3);
  // The same record changes in place, then the model goes to another unit.
  record->typeVariant = 5;
  // The record pointer is the same as at the last call and just its typeVariant went from 3 to 5,
  // so a look that compared pointers alone would miss the change.
  u.look->FollowRecord();
  EXPECT_EQ(u.look->body[0]->shaderName(), "Rainbow");
  auto lucky = std::make_shared<MOX_BrainrotData>();
  lucky->typeBrainrot = MOX_TypeBrainrot::luckyBlock;
  lucky->typeVariant = 3;  // a lucky block's rank, not a variant
  UnitWithModel other = MakeUnit(lucky);
  u.model->transform()->SetParent(other.unit->transform()->Find("Model"), false);
  u.look->FollowRecord();
  // The lucky record's 3 would be a tint if read as a variant. Going from Rainbow to 0 must also
  // undo the earlier look: back to the Lit shader and exactly the base colour.
  EXPECT_EQ(u.look->variant(), 0);
  EXPECT_EQ(u.look->body[0]->shaderName(), "Lit");
  EXPECT_EQ(u.look->body[0]->color, u.look->baseColors[0]);
  // Loose in the pool it keeps its last look.
  record->typeVariant = 6;
  u.model->transform()->SetParent(nullptr, false);
  // Without a parent there is no record to follow, so the 0 taken from the lucky unit stays,
  // whatever the first unit's record now says.
  u.look->FollowRecord();
  EXPECT_EQ(u.look->variant(), 0);
}

// A shown unit: an active object whose unit component (switched off, so it does nothing on its
// own) holds `variant`, with a model anchor under it.
struct ShownUnit {
  GameObject* unit;
  GameObject* anchor;
  std::shared_ptr<MOX_BrainrotData> record;
};
ShownUnit MakeShownUnit(int32_t variant) {
  ShownUnit u;
  u.unit = GameObject::CreateInactive("Unit");
  auto* c = u.unit->AddComponent<MOX_Brainrot>();
  // Disabled before SetActive(true) below, so activating the unit does not set the component
  // running; it just holds the record.
  c->SetEnabled(false);
  u.record = std::make_shared<MOX_BrainrotData>();
  u.record->idBrainrot = 4;
  u.record->typeVariant = variant;
  c->brainrotData = u.record;
  u.anchor = GameObject::Create("Model", u.unit->transform());
  u.unit->SetActive(true);
  return u;
}

TEST_F(BrainrotLookTest, DrawnFramesFollowTheHolderThroughAnyParentChangeHeadlessOnesLeaveTheLook) {
  DrawnFrames restore;
  struct World {
    ShownUnit a, b;
    GameObject* shelf;
    GameObject* model;
  };
  struct Step {
    const char* what;
    std::function<void(World&)> act;
    int32_t variant;  // shown after the next drawn frame
  };
  // The steps build on each other, so their order matters. A starts with 3 and B with 2; A turns
  // to 5, the model goes to B (2), then B's anchor goes to A (5). The fourth and the last step
  // move the model's parent, not the model, so watching the model's own parent is not enough.
  const Step steps[] = {
      {"shown on unit A", [](World&) {}, 3},
      {"A's record changes in place", [](World& w) { w.a.record->typeVariant = 5; }, 5},
      {"moved to unit B's anchor", [](World& w) { w.model->transform()->SetParent(w.b.anchor->transform(), false); }, 2},
      {"B's anchor, model and all, moved onto unit A",
       [](World& w) { w.b.anchor->transform()->SetParent(w.a.unit->transform(), false); }, 5},
      {"taken off: loose, it keeps its look",
       [](World& w) {
         // Detached first, then A's record becomes 1: a look that still followed its old holder
         // would show 1 instead of 5.
         w.model->transform()->SetParent(nullptr, false);
         w.a.record->typeVariant = 1;
       },
       5},
      {"put on a shelf that holds no record", [](World& w) { w.model->transform()->SetParent(w.shelf->transform(), false); }, 5},
      {"the shelf put under unit B", [](World& w) { w.shelf->transform()->SetParent(w.b.unit->transform(), false); }, 2},
  };
  for (bool drawing : {true, false}) {
    Engine::Render::SetDrawingForTests(drawing);
    World w{MakeShownUnit(3), MakeShownUnit(2), GameObject::Create("Shelf"), nullptr};
    w.model = GameObject::CreateInactive("Model_4", w.a.anchor->transform());
    Looks::BrainrotLook* look = Looks::BuildBrainrot(w.model, 4, 1);
    w.model->SetActive(true);
    for (const Step& s : steps) {
      s.act(w);
      Frames(1);
      // With drawing off the look stays at 0, as built, through all the steps; with it on, one
      // frame is enough to catch up.
      EXPECT_EQ(look->variant(), drawing ? s.variant : 0) << s.what << (drawing ? "" : " (nothing drawn)");
      if (!drawing) {
        EXPECT_EQ(look->body[0]->color, look->baseColors[0]) << s.what;
      }
    }
  }
}

TEST_F(BrainrotLookTest, LuckyBlocksWearTheirRankColourAndIgnoreVariants) {
  std::set<std::string> colours;
  for (int32_t rank = 0; rank <= 6; ++rank) {
    GameObject* m = GameObject::CreateInactive("Lucky");
    Looks::BrainrotLook* look = Looks::BuildLuckyBlock(m, 77 + rank, rank);
    ASSERT_EQ(look->body.size(), 1u);
    const glm::vec4 c = look->body[0]->color;
    colours.insert(fmt::format("{:.2f} {:.2f} {:.2f}", c.r, c.g, c.b));
    // 5 gives a brainrot the Rainbow shader; on a lucky block the call must change neither shader
    // nor colour.
    look->ApplyVariant(5);
    EXPECT_EQ(look->body[0]->shaderName(), "Lit");
    EXPECT_EQ(look->body[0]->color, c);
    // The "?" marks on all four sides.
    int marks = 0;
    for (MeshRenderer* r : m->GetComponentsInChildren<MeshRenderer>(true)) marks += r->gameObject()->name() == "QDot";
    EXPECT_EQ(marks, 4);
  }
  EXPECT_EQ(colours.size(), 7u);
}

TEST_F(BrainrotLookTest, ModelTemplatesFollowTheCatalogueAndCarryNoCollider) {
  const MOX_ListDataBrainrot list = Catalogue();
  struct Case {
    int32_t id;
    bool lucky;
  };
  // Each id goes the whole way: prefab from the catalogue, copy by Instantiate, look component
  // read from the copy. So luckyBlock and rank have to be right on the copy, not just on the
  // template.
  for (const Case& c : {Case{0, false}, Case{42, false}, Case{76, false}, Case{80, true}, Case{500, false}}) {
    const Engine::Prefab prefab = Looks::ModelPrefab(list, c.id);
    EXPECT_EQ(prefab.name, fmt::format("Model_{}", c.id));
    GameObject* model = Engine::Instantiate(prefab);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->activeSelf());
    auto* look = model->GetComponent<Looks::BrainrotLook>();
    ASSERT_NE(look, nullptr) << c.id;
    EXPECT_EQ(look->luckyBlock, c.lucky) << c.id;
    // Stays 0 for an id without a record, which is the rank the model is then expected to have.
    int32_t rank = 0;
    for (const auto& r : list.listBrainrot)
      if (r->idBrainrot == c.id) rank = Looks::RankOfRecord(*r);
    EXPECT_EQ(look->rank, rank) << c.id;
    EXPECT_GT(model->GetComponentsInChildren<MeshRenderer>(true).size(), 5u);
    EXPECT_EQ(Colliders(model), 0u);
  }
}

}  // namespace
