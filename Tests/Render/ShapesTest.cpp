// Procedural shapes fill the unit cube with outward, unit normals and outward winding at every
// level of detail, and coarser levels serve only shapes small on screen; caller meshes get face
// normals and lose only their broken triangles; the shape matrix's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Shapes.h"
#include "Tests/Core/CoreFixture.h"

namespace {

using Shape = Engine::MeshRenderer::Shape;

struct ShapeCase {
  const char* name;
  Shape shape;
  glm::vec3 extent;  // the bounds the vertices must reach, each side of the origin
};
// gtest finds this overload by argument-dependent lookup and shows the shape's name in failure
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }


// Each parameter pairs a shape with a level of detail, so a failure names the one combination that
// broke.
class ShapeGeometry : public ::testing::TestWithParam<std::tuple<ShapeCase, int>> {};

TEST_P(ShapeGeometry, FillsTheUnitCubeWithOutwardUnitNormals) {
  const ShapeCase& c = std::get<0>(GetParam());
  const Engine::MeshData m = Engine::Render::Shapes::Build(c.shape, std::get<1>(GetParam()));
  // These checks are fatal because the loops below rely on them: normals are read by position
  // index and indices are taken three at a time, so a mismatch would read past the end of an
  // array.
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.positions.size());

  // The bounds start inside out, so the first vertex replaces both ends. With no vertices they
  // would stay at 1e9 and -1e9 and fail the extent checks.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const glm::vec3 p = m.positions[i], n = m.normals[i];
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
    EXPECT_NEAR(glm::length(n), 1.f, 1e-4f) << "vertex " << i;
    // The solids are convex and surround the origin, so an outward normal has a positive dot
    // product with its own position. The plane passes through the origin, where that product would
    // be 0, so its direction is checked instead.
    if (c.shape == Shape::Plane) EXPECT_GT(n.y, 0.999f) << "a plane faces +Y";
    else EXPECT_GT(glm::dot(n, p), 0.f) << "normal of vertex " << i << " points inwards";
  }
  // Both ends are compared with a tolerance, so a shape that overshoots fails as surely as one
  // that falls short. The plane's y extent of 0 also keeps it flat.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], -c.extent[k], 1e-4f) << "axis " << k;
    EXPECT_NEAR(hi[k], c.extent[k], 1e-4f) << "axis " << k;
  }

  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const uint32_t a = m.indices[t], b = m.indices[t + 1], d = m.indices[t + 2];
    ASSERT_LT(a, m.positions.size());
    ASSERT_LT(b, m.positions.size());
    ASSERT_LT(d, m.positions.size());
    // The cross product of two edges points to the side from which the corners run
    // counter-clockwise, and its length is twice the triangle's area. Near zero it has no usable
    // direction, so such a triangle fails before the winding is judged.
    const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[d] - m.positions[a]);
    ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
    // On a curved surface the three corner normals differ from each other, so their sum stands for
    // the direction in which the whole triangle should face.
    const glm::vec3 n = m.normals[a] + m.normals[b] + m.normals[d];
    EXPECT_GT(glm::dot(face, n), 0.f) << "triangle " << t / 3 << " winds inwards";
  }
}

// Range leaves out its end, so the levels run from 0 to kDetailLevels - 1. Shape::Mesh can't join
// the list: Build gives it no indices, and the first check would fail.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeGeometry,
                         ::testing::Combine(::testing::Values(ShapeCase{"Box", Shape::Box, {0.5f, 0.5f, 0.5f}},
                                                              ShapeCase{"Sphere", Shape::Sphere, {0.5f, 0.5f, 0.5f}},
                                                              ShapeCase{"Capsule", Shape::Capsule, {0.5f, 0.5f, 0.5f}},
                                                              ShapeCase{"Cylinder", Shape::Cylinder, {0.5f, 0.5f, 0.5f}},
                                                              ShapeCase{"Cone", Shape::Cone, {0.5f, 0.5f, 0.5f}},
                                                              ShapeCase{"Plane", Shape::Plane, {0.5f, 0.f, 0.5f}}),
                                            ::testing::Range(0, Engine::Render::Shapes::kDetailLevels)),
                         [](const auto& info) {
                           // gtest needs a unique name for each instance, made of letters, digits
                           // and underscores: the sphere at level 3 becomes Sphere_Detail3.
                           return std::string(std::get<0>(info.param).name) + "_Detail" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(ShapeDetail, CoarserLevelsOnlyForRoundShapesSmallOnScreen) {
  namespace Sh = Engine::Render::Shapes;
  struct Case {
    const char* label;
    Shape shape;
    float pixelRadius;
    // Level 0 is the whole shape and higher numbers are coarser, so the round rows walk from 0 at
    // 300 px to 6 at 1 px.
    int detail;
  } cases[] = {
      {"a large sphere is whole", Shape::Sphere, 300.f, 0},
      {"just over the first cut is whole", Shape::Sphere, 58.5f, 0},
      {"a big sphere", Shape::Sphere, 50.f, 1},
      {"a sphere a third the height", Shape::Sphere, 30.f, 2},
      {"a mid-sized capsule", Shape::Capsule, 20.f, 3},
      {"a small cylinder", Shape::Cylinder, 10.f, 4},
      {"a small cone", Shape::Cone, 5.f, 5},
      {"a speck of a cone", Shape::Cone, 1.f, 6},
      {"nothing on screen is the coarsest", Shape::Sphere, 0.f, 6},
      {"boxes have one level", Shape::Box, 2.f, 0},
      {"planes have one level", Shape::Plane, 2.f, 0},
      {"caller meshes have one level", Shape::Mesh, 2.f, 0},
      {"NaN is whole", Shape::Sphere, std::nanf(""), 0},
  };
  // NaN compares false with every number, so its row pins the level chosen when no comparison can
  // hold: the whole shape, whereas a radius of 0 gives the coarsest.
  for (const Case& c : cases) EXPECT_EQ(Sh::DetailFor(c.shape, c.pixelRadius), c.detail) << c.label;

  for (Shape s : {Shape::Sphere, Shape::Capsule, Shape::Cylinder, Shape::Cone}) {
    // Finer on screen never gets coarser triangles, and each level has fewer than the one before.
    int last = Sh::kDetailLevels;
    // As the radius grows the level may only stay or fall. last starts one past the coarsest
    // level, so the first comparison can't fail for a valid level. Steps of a quarter sample small
    // radii as densely, in proportion, as large ones.
    for (float r = 0.5f; r < 200.f; r *= 1.25f) {
      const int d = Sh::DetailFor(s, r);
      EXPECT_LE(d, last) << r << " px";
      last = d;
    }
    // Comparing neighbours is enough to order the whole chain, and the strict comparison rejects a
    // level that saves no triangles.
    for (int d = 1; d < Sh::kDetailLevels; ++d)
      EXPECT_LT(Sh::Build(s, d).indices.size(), Sh::Build(s, d - 1).indices.size()) << "level " << d;
  }
  EXPECT_EQ(Sh::Build(Shape::Sphere, 99).indices.size(), Sh::Build(Shape::Sphere).indices.size())
      << "an unknown level is the whole shape";
}

TEST(ShapeDetail, TheChosenLevelKeepsTheOutlineWithinHalfAPixel) {
  namespace Sh = Engine::Render::Shapes;
  // The segments of a level: the corners of the cylinder's top rim (the seam's twin left out).
  auto segments = [](int detail) {
    const Engine::MeshData m = Sh::Build(Shape::Cylinder, detail);
    std::vector<glm::vec2> rim;
    for (size_t i = 0; i < m.positions.size(); ++i) {
      const glm::vec3 p = m.positions[i];
      // Three filters leave the rim of the top cap: the height drops everything below it, the
      // upward normal drops side-wall vertices at the same places, and the distance from the axis
      // drops a vertex at the cap's centre.
      if (std::abs(p.y - 0.5f) > 1e-5f || m.normals[i].y < 0.5f || std::hypot(p.x, p.z) < 0.4f) continue;
      bool seen = false;
      // With 28 segments neighbouring corners lie about 0.11 apart, far more than the 1e-4 within
      // which two vertices count as one corner.
      for (const glm::vec2& q : rim) seen = seen || glm::length(q - glm::vec2(p.x, p.z)) < 1e-4f;
      if (!seen) rim.emplace_back(p.x, p.z);
    }
    return static_cast<int>(rim.size());
  };
  EXPECT_EQ(segments(0), 28);
  int coarsest = 1000;
  for (float r = 0.25f; r < 400.f; r *= 1.1f) {
    // The level is chosen for a sphere but counted on a cylinder, whose flat rim is easy to count.
    // The result speaks for the sphere only while both shapes have the same number of segments at
    // each level.
    const int n = segments(Sh::DetailFor(Shape::Sphere, r));
    coarsest = std::min(coarsest, n);
    // A chord of a circle of radius r cut into n segments lies r (1 - cos(pi / n)) inside it.
    if (r < 80.f) {
      // With the 28 segments of level 0 the gap is about 0.0063 r: 0.48 px at 76 px, the largest
      // radius checked here. Past about 79.5 px it exceeds half a pixel and there is no finer
      // level to pick, hence the limit of 80.
      EXPECT_LE(r * (1.f - std::cos(glm::pi<float>() / n)), 0.5f) << r << " px, " << n << " segments";
    }
  }
  // Four segments keep the gap within half a pixel up to a radius of about 1.7 px, so the smallest
  // radii in the loop can use them.
  EXPECT_EQ(coarsest, 4) << "specks get the coarsest level";
}

TEST(ShapeDetail, TheRadiusOfARoundShapesCurves) {
  namespace Sh = Engine::Render::Shapes;
  auto sized = [](glm::vec3 size, float turn = 0.f) {
    // The point is scaled first and turned afterwards, so the matrix's columns keep the lengths
    // given in size whatever the turn. The cone turned by 1.2 radians still has columns of length
    // 2, 1 and 2, and half of 2 is its radius.
    return glm::scale(glm::rotate(glm::mat4(1.f), turn, glm::vec3(0, 0, 1)), size);
  };
  struct Case {
    const char* label;
    Shape shape;
    glm::mat4 m;
    // A sphere takes half its largest size, a cylinder or cone half the larger of x and z. A
    // capsule also weighs a quarter of its height: size (1, 6, 1) gives the larger of 0.5 and 6 /
    // 4, which is 1.5.
    float radius;
  } cases[] = {
      {"a unit sphere", Shape::Sphere, sized({1, 1, 1}), 0.5f},
      {"a sphere stretched across", Shape::Sphere, sized({3, 1, 1}), 1.5f},
      {"a sphere stretched up", Shape::Sphere, sized({1, 4, 2}), 2.f},
      {"a standing capsule: its ends are as round as its body", Shape::Capsule, sized({1, 2, 1}), 0.5f},
      {"a tall capsule's ends curve over a quarter of its height", Shape::Capsule, sized({1, 6, 1}), 1.5f},
      {"a cylinder: the circle round its axis, whatever its height", Shape::Cylinder, sized({2, 10, 1}), 1.f},
      {"a cone turned on its side keeps its base", Shape::Cone, sized({2, 1, 2}, 1.2f), 1.f},
      {"a box has no curve", Shape::Box, sized({5, 5, 5}), 0.f},
      {"a plane has no curve", Shape::Plane, sized({5, 5, 5}), 0.f},
      {"a caller's mesh has no curve", Shape::Mesh, sized({5, 5, 5}), 0.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Sh::RoundRadius(c.shape, c.m), c.radius, 1e-5f) << c.label;
}

TEST(ShapeProfiles, CapsuleEndsAreRoundAndItsMiddleStraight) {
  // Size (1, 2, 1) must give the usual capsule: radius 0.5, ends that are half-spheres.
  const Engine::MeshData m = Engine::Render::Shapes::Build(Shape::Capsule);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    // The unit capsule's ends are squashed, 0.25 high against a radius of 0.5. Doubling y makes
    // them round and puts the straight middle between -0.5 and 0.5.
    const glm::vec3 p = m.positions[i] * glm::vec3(1.f, 2.f, 1.f);
    const float r = std::hypot(p.x, p.z);
    // A vertex on the joint at y = 0.5 meets both rules, since it is 0.5 from the axis and from
    // the end's centre, so rounding to either side of the limit does no harm.
    if (std::abs(p.y) <= 0.5f) {
      EXPECT_NEAR(r, 0.5f, 1e-4f) << "the middle is a cylinder";
    } else {
      const glm::vec3 centre{0.f, p.y > 0 ? 0.5f : -0.5f, 0.f};
      EXPECT_NEAR(glm::length(p - centre), 0.5f, 1e-4f) << "an end is a half-sphere";
    }
  }
}

TEST(ShapeProfiles, SphereVerticesLieOnItsSurfaceAndMeshKindHasNone) {
  // Vertices on the surface put the flat triangles slightly inside it, which is the gap that the
  // half-pixel test measures.
  for (const glm::vec3& p : Engine::Render::Shapes::Build(Shape::Sphere).positions)
    EXPECT_NEAR(glm::length(p), 0.5f, 1e-4f);
  EXPECT_TRUE(Engine::Render::Shapes::Build(Shape::Mesh).indices.empty());
}

TEST(CallerMeshes, GetFaceNormalsAndLoseOnlyBrokenTriangles) {
  Engine::MeshData in;
  in.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  // The edges from the first corner are (0,0,1) and (1,0,0), and their cross product is (0,1,0).
  // For the wall they are (0,0,1) and (0,1,0), which gives (-1,0,0).
  in.indices = {0, 1, 2,   // floor, counter-clockwise seen from above: +Y
                0, 1, 3,   // wall facing -X
                0, 1, 9};  // index past the positions
  const Engine::MeshData out = Engine::Render::Shapes::WithNormals(in);
  ASSERT_EQ(out.indices.size(), 6u);
  ASSERT_EQ(out.normals.size(), out.positions.size());
  // Normals are looked up through the output's own indices because the vertices may be renumbered:
  // positions 0 and 1 belong to both triangles, yet need a different normal in each.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(out.normals[out.indices[k]], glm::vec3(0, 1, 0));
  for (int k = 3; k < 6; ++k) EXPECT_EQ(out.normals[out.indices[k]], glm::vec3(-1, 0, 0));

  // A mesh with its own normals keeps them (made unit length) and shares its vertices.
  in.normals = {{0, 2, 0}, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}};
  // The second triangle's own face normal would be (0,0,1), so the +Y expected below shows that
  // the supplied normals were used and not computed anew.
  in.indices = {0, 1, 2, 0, 2, 3};
  const Engine::MeshData own = Engine::Render::Shapes::WithNormals(in);
  EXPECT_EQ(own.positions.size(), 4u);
  EXPECT_EQ(own.indices, in.indices);
  for (const glm::vec3& n : own.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
}

class ShapeMatrixTest : public CoreFixture {};

TEST_F(ShapeMatrixTest, AppliesSizeThenRotationThenOffsetInsideTheObjectTransform) {
  auto* g = Engine::GameObject::Create("Thing");
  g->transform()->SetPosition({10.f, 0.f, 0.f});
  g->transform()->SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  g->transform()->SetLocalScale({2.f, 2.f, 2.f});
  auto* r = g->AddComponent<Engine::MeshRenderer>();
  // Unequal sizes and a quarter turn make the order visible. Point (0, 0.5, 0) becomes (0, 1.5,
  // 0), then (0, 0, 1.5), then (0, 1, 2.5) with the offset, and ends at (15, 2, 0) in the world.
  // Turning before sizing would give a z of 2 instead of 1.5.
  r->size = {1.f, 3.f, 4.f};
  r->offset = {0.f, 1.f, 1.f};
  r->rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0));
  const glm::mat4 m = r->ShapeMatrix();

  // Expected by hand: local point -> size -> shape rotation -> offset -> object (scale 2, yaw 90, move).
  auto expect = [&](const glm::vec3& p) {
    glm::vec3 q = p * r->size;
    q = r->rotation * q + r->offset;
    q = g->transform()->rotation() * (q * 2.f) + glm::vec3(10.f, 0.f, 0.f);
    return q;
  };
  // The origin and one point on each axis fix an affine transform completely, so agreement on
  // these four covers all other points.
  for (const glm::vec3& p : {glm::vec3(0.f), glm::vec3(0.5f, 0.f, 0.f), glm::vec3(0.f, 0.5f, 0.f), glm::vec3(0.f, 0.f, 0.5f)}) {
    const glm::vec3 got(m * glm::vec4(p, 1.f));
    const glm::vec3 want = expect(p);
    EXPECT_NEAR(glm::distance(got, want), 0.f, 1e-4f) << p.x << "," << p.y << "," << p.z;
  }
  // The origin lands on the offset, turned and scaled with the object: (0,1,1)*2 turned 90 about Y.
  EXPECT_NEAR(glm::distance(glm::vec3(m[3]), glm::vec3(12.f, 2.f, 0.f)), 0.f, 1e-4f);
}

TEST_F(ShapeMatrixTest, EnabledListFollowsEnableDisableAndDestroy) {
  auto* a = Engine::GameObject::Create("A")->AddComponent<Engine::MeshRenderer>();
  auto* b = Engine::GameObject::Create("B")->AddComponent<Engine::MeshRenderer>();
  auto has = [](const Engine::MeshRenderer* r) {
    const auto& v = Engine::MeshRenderer::Enabled();
    return std::find(v.begin(), v.end(), r) != v.end();
  };
  EXPECT_TRUE(has(a));
  EXPECT_TRUE(has(b));
  a->SetEnabled(false);
  EXPECT_FALSE(has(a));
  EXPECT_TRUE(has(b)) << "removing one keeps the other";
  // Only the object is switched off here, not the component, and the renderer must still leave the
  // list.
  b->gameObject()->SetActive(false);
  EXPECT_FALSE(has(b));
  a->SetEnabled(true);
  EXPECT_TRUE(has(a));
  Engine::GameObject::Destroy(a->gameObject());
  Frames(1);
  // b still exists on its inactive object, so an empty list shows both that a is gone and that b
  // has not come back. The list is shared by all renderers, so one left over from elsewhere would
  // fail this too.
  EXPECT_TRUE(Engine::MeshRenderer::Enabled().empty());
}

}  // namespace
