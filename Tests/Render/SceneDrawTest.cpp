// The renderer's camera agrees with picking (a point on a screen ray projects back onto that
// screen point), culling keeps what the camera sees, blob shadows sit under their shapes, and
// ribbons and billboards face the camera; mesh instances collapse into instanced batches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SceneDraw.h"
#include "Tests/Core/CoreFixture.h"

namespace {

namespace SD = Engine::Render::SceneDraw;

// One camera setup per test instance. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct CameraCase {
  const char* name;
  glm::vec3 position;
  glm::vec3 lookAt;
  float fov;
  glm::ivec2 pixels;
};
// GoogleTest finds this by its name and prints the case's name in failures, where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }


class CameraAgreesWithPicking : public CoreFixture, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraAgreesWithPicking, PointsOnScreenRaysProjectBackOntoTheirPixel) {
  const CameraCase& c = GetParam();
  auto* g = Engine::GameObject::Create("Main Camera");
  g->SetTag("MainCamera");
  auto* cam = g->AddComponent<Engine::Camera>();
  cam->SetFieldOfView(c.fov);
  // The tested distances of 1, 12 and 300 m lie between these planes, as the depth checks below
  // need.
  cam->SetClipPlanes(0.3f, 500.f);
  cam->SetPixelSize(glm::vec2(c.pixels));
  g->transform()->SetPosition(c.position);
  g->transform()->LookAt(c.lookAt);

  // Applied right to left: the view matrix takes a world point into camera space, then the
  // projection takes it to clip space.
  const glm::mat4 vp = SD::ProjectionMatrix(*cam, c.pixels) * SD::ViewMatrix(*cam);
  const glm::vec2 size(c.pixels);
  // The centre and points close to the edges and corners, where a wrong field of view or aspect
  // ratio shows most.
  const glm::vec2 screens[] = {{0.5f * size.x, 0.5f * size.y}, {10.f, 20.f}, {size.x - 5.f, 7.f},
                               {0.25f * size.x, size.y - 3.f}, {size.x - 1.f, size.y - 1.f}};
  for (const glm::vec2& s : screens)
    for (float distance : {1.f, 12.f, 300.f}) {
      const glm::vec3 world = cam->ScreenPointToRay(s).GetPoint(distance);
      const glm::vec4 clip = vp * glm::vec4(world, 1.f);
      // Asserted before the division by w: a point behind the camera has a negative w and would be
      // mirrored onto a screen position that looks valid.
      ASSERT_GT(clip.w, 0.f) << "in front of the camera";
      const glm::vec3 ndc = glm::vec3(clip) / clip.w;
      // Maps -1..1 to 0..size. At a width of 1280 an x of 0.5 becomes (0.25 + 0.5) * 1280 = 960.
      const glm::vec2 pixel = (glm::vec2(ndc) * 0.5f + 0.5f) * size;  // GL window space, origin bottom-left
      EXPECT_NEAR(pixel.x, s.x, 0.02f) << "screen " << s.x << "," << s.y << " at " << distance << " m";
      EXPECT_NEAR(pixel.y, s.y, 0.02f) << "screen " << s.x << "," << s.y << " at " << distance << " m";
      EXPECT_GT(ndc.z, -1.f);
      EXPECT_LT(ndc.z, 1.f);
      // The same point through WorldToScreenPoint (the labels' and markers' path).
      const glm::vec3 w2s = cam->WorldToScreenPoint(world);
      EXPECT_NEAR(w2s.x, pixel.x, 0.02f);
      EXPECT_NEAR(w2s.y, pixel.y, 0.02f);
    }
  // Depth grows with distance along the view.
  const glm::vec4 nearClip = vp * glm::vec4(cam->ScreenPointToRay(size * 0.5f).GetPoint(2.f), 1.f);
  const glm::vec4 farClip = vp * glm::vec4(cam->ScreenPointToRay(size * 0.5f).GetPoint(40.f), 1.f);
  // Depth after the division is not linear in distance, so only the order is checked, which is
  // what a depth test relies on.
  EXPECT_LT(nearClip.z / nearClip.w, farClip.z / farClip.w);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraAgreesWithPicking,
    ::testing::Values(CameraCase{"AlongZ", {0, 0, 0}, {0, 0, 5}, 60.f, {1280, 720}},
                      CameraCase{"BehindAndAbove", {3, 8, -10}, {0, 1, 2}, 50.f, {1280, 720}},
                      CameraCase{"Portrait", {-4, 2, 6}, {1, 0, -3}, 75.f, {720, 1280}},
                      CameraCase{"LookingBackAlongMinusZ", {0, 3, 20}, {0.5f, 0, 0}, 40.f, {800, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneDrawCamera, PlusXIsOnTheRightOfAnUnturnedCamera) {
  // glm's quaternion constructor takes w first, so this is the identity: a camera at the origin
  // that looks along +Z.
  const glm::mat4 vp = SD::ProjectionMatrix(60.f, 16.f / 9.f, 0.3f, 100.f) * SD::ViewMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
  // In GL's usual view space the camera looks along -Z. Turning that round without care would
  // mirror X, which the point one metre to the right would reveal.
  const glm::vec4 right = vp * glm::vec4(1, 0, 5, 1), up = vp * glm::vec4(0, 1, 5, 1), behind = vp * glm::vec4(0, 0, -5, 1);
  EXPECT_GT(right.x / right.w, 0.f);
  EXPECT_GT(up.y / up.w, 0.f);
  EXPECT_LT(behind.w, 0.f) << "-Z is behind";
}

TEST(SceneDrawCulling, FrustumKeepsWhatTheCameraSees) {
  const glm::mat4 vp = SD::ProjectionMatrix(60.f, 1.f, 0.3f, 100.f) * SD::ViewMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
  // The planes come from the combined matrix, so spheres are tested in world space without being
  // transformed.
  const SD::Frustum f(vp);
  struct Case {
    glm::vec3 centre;
    float radius;
    bool seen;
  } cases[] = {
      {{0, 0, 10}, 0.5f, true},      // straight ahead
      {{0, 0, -10}, 0.5f, false},    // behind
      {{0, 0, 150}, 1.f, false},     // past the far plane
      {{0, 0, 100.5f}, 1.f, true},   // straddles the far plane
      {{30, 0, 10}, 1.f, false},     // far to the right
      {{6.2f, 0, 10}, 1.f, true},    // just over the right edge (tan 30 * 10 = 5.77), but reaches in
      {{0, -20, 10}, 2.f, false},    // below
  };
  // With 60 degrees and a square picture the side planes lie 5.77 m out at z = 10. The sphere at
  // 6.2 is (6.2 - 5.77) * cos 30 = 0.37 m outside, less than its radius of 1, so it is kept. The
  // one at 30 is about 21 m outside and is dropped.
  for (const Case& c : cases)
    EXPECT_EQ(f.Sees(c.centre, c.radius), c.seen) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
}

TEST(SceneDrawBounds, SphereHoldsEveryCornerAndShadowSitsUnderTheShape) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(4.f, 3.f, -2.f));
  m = glm::rotate(m, glm::radians(30.f), glm::vec3(0, 1, 0));
  // The last call acts first: the unit shape is scaled to 2 x 4 x 1, then turned, then moved.
  m = glm::scale(m, glm::vec3(2.f, 4.f, 1.f));
  const glm::vec4 s = SD::BoundingSphere(m);
  EXPECT_EQ(glm::vec3(s), glm::vec3(4.f, 3.f, -2.f));
  // Half the diagonal of the scaled box, about 2.29. The turn does not change it.
  EXPECT_NEAR(s.w, 0.5f * std::sqrt(4.f + 16.f + 1.f), 1e-4f);

  const SD::ShadowDisc d = SD::ShadowOf(m);
  EXPECT_NEAR(d.centre.x, 4.f, 1e-5f);
  EXPECT_NEAR(d.centre.z, -2.f, 1e-5f);
  // The centre's height of 3 less half the scaled height of 4 gives the lowest point at 1.
  EXPECT_NEAR(d.centre.y, 3.f - 2.f + 0.02f, 1e-5f) << "2 cm over the shape's lowest point";
  // Turned 30 degrees, the 2 x 1 footprint reaches cos30 + 0.5 sin30 along X.
  EXPECT_NEAR(d.radius, std::cos(glm::radians(30.f)) + 0.25f, 1e-4f);
}

TEST(SceneDrawStreams, RibbonsFaceTheCameraAndLoopsClose) {
  std::vector<SD::StreamVertex> v;
  const glm::vec3 eye{0.f, 10.f, 0.f};
  const std::vector<glm::vec3> pts{{-1, 0, 0}, {1, 0, 0}, {1, 0, 2}};
  SD::Ribbon(pts, 0.4f, false, glm::vec4(1.f), eye, v);
  // Each segment is a quad of its own with six vertices, since the stream has no index buffer to
  // share corners.
  ASSERT_EQ(v.size(), 12u) << "two segments, two triangles each";
  for (int seg = 0; seg < 2; ++seg) {
    // Each quad's corners (triangles a b c, a c d): a -> b crosses the ribbon at the segment's start.
    const SD::StreamVertex* q = &v[static_cast<size_t>(seg) * 6];
    const glm::vec3 across = q[1].position - q[0].position;
    const glm::vec3 along = pts[static_cast<size_t>(seg) + 1] - pts[static_cast<size_t>(seg)];
    // The view direction is taken at the middle of the segment. A strip whose width is at right
    // angles to both this and the line turns its broad side to the eye.
    const glm::vec3 view = 0.5f * (pts[static_cast<size_t>(seg)] + pts[static_cast<size_t>(seg) + 1]) - eye;
    EXPECT_NEAR(glm::length(across), 0.4f, 1e-5f) << "segment " << seg;
    EXPECT_NEAR(glm::dot(across, along), 0.f, 1e-4f) << "segment " << seg;
    EXPECT_NEAR(glm::dot(across, view), 0.f, 1e-4f) << "segment " << seg << " faces the camera";
    EXPECT_NEAR(glm::distance(0.5f * (q[0].position + q[1].position), pts[static_cast<size_t>(seg)]), 0.f, 1e-5f)
        << "centred on the line";
  }
  // Seen from straight above, the first segment (along X) lies flat, 0.2 m either side in Z.
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(v[static_cast<size_t>(i)].position.y, 0.f, 1e-5f);
    EXPECT_NEAR(std::abs(v[static_cast<size_t>(i)].position.z), 0.2f, 1e-5f);
  }

  v.clear();
  // Three points make two segments, and closing the loop adds the one from the last point to the
  // first: 3 * 6 = 18 vertices.
  SD::Ribbon({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 0.2f, true, glm::vec4(1.f), eye, v);
  EXPECT_EQ(v.size(), 18u) << "a loop adds the closing segment";
  v.clear();
  // Ribbon appends to the vector, so it was emptied first and both calls have to leave it empty.
  SD::Ribbon({{0, 0, 0}}, 0.2f, false, glm::vec4(1.f), eye, v);
  SD::Ribbon({{0, 0, 0}, {1, 0, 0}}, 0.f, false, glm::vec4(1.f), eye, v);
  EXPECT_TRUE(v.empty()) << "one point or no width draws nothing";

  SD::Billboard({5, 5, 5}, 2.f, {1, 0, 0}, {0, 1, 0}, glm::vec4(1.f), v);
  // Billboard appends too, and the count of six relies on the vector still being empty here.
  ASSERT_EQ(v.size(), 6u);
  for (const SD::StreamVertex& p : v) {
    EXPECT_NEAR(p.position.z, 5.f, 1e-5f) << "in the camera's plane";
    // The size of 2 is the full width, so each corner lies 1 from the centre along the given right
    // and up directions.
    EXPECT_NEAR(std::abs(p.position.x - 5.f), 1.f, 1e-5f);
    EXPECT_NEAR(std::abs(p.position.y - 5.f), 1.f, 1e-5f);
  }
}

}  // namespace

// Mesh renderers collapse into one instanced batch per face culling, program and mesh.
class SceneDrawBatching : public CoreFixture {
 protected:
  using Shape = Engine::MeshRenderer::Shape;
  // A renderer `z` metres along Z from a camera at the origin, drawn with `shader`.
  Engine::MeshRenderer* Make(Shape shape, const char* shader, float z, glm::vec3 scale = glm::vec3(1.f)) {
    // The counter keeps the names unique. The batching test also reads it to spread the distances.
    auto* g = Engine::GameObject::Create("r" + std::to_string(made_++));
    g->transform()->SetPosition({0.f, 0.f, z});
    g->transform()->SetLocalScale(scale);
    auto* r = g->AddComponent<Engine::MeshRenderer>();
    r->shape = shape;
    r->material()->SetShader(shader);
    return r;
  }
  // Builds the list a renderer would hand to MakeBatches, in the order of renderers_, for a camera
  // at the origin.
  std::vector<SD::Instance> Instances() const {
    std::vector<SD::Instance> out;
    uint32_t i = 0;
    for (const Engine::MeshRenderer* r : renderers_) {
      const glm::mat4 m = r->ShapeMatrix();
      // The last column of the matrix is the shape's position.
      const glm::vec3 c(m[3]);
      // Depth is the squared distance, which sorts the same as the distance and needs no root. The
      // number from 1000 up identifies a caller's mesh, and `index` leads back to the renderer
      // once the list has been sorted.
      out.push_back({SD::KeyOf(*r, m, 0, 1000 + static_cast<int>(i)), glm::dot(c, c), i});
      ++i;
    }
    return out;
  }
  std::vector<Engine::MeshRenderer*> renderers_;
  int made_ = 0;
};

TEST_F(SceneDrawBatching, RenderersCollapseIntoOneBatchPerShapeAndProgram) {
  const Shape shapes[] = {Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Cylinder, Shape::Cone};
  const char* shaders[] = {"Lit", "Rainbow", ""};  // "" draws as Lit
  // 5 shapes x 3 shader names, four of each at shuffled distances: 60 renderers, the unnamed
  // ones joining the Lit ones, in 10 batches.
  for (int k = 0; k < 4; ++k)
    for (const char* shader : shaders)
      for (Shape s : shapes) renderers_.push_back(Make(s, shader, static_cast<float>((k * 7 + made_ * 3) % 50) + 2.f));
  // A mirrored box winds the other way and a plane is seen from both sides: their own batches.
  renderers_.push_back(Make(Shape::Box, "Lit", 5.f, {-1.f, 1.f, 1.f}));
  renderers_.push_back(Make(Shape::Plane, "Lit", 6.f));
  renderers_.push_back(Make(Shape::Plane, "Lit", 3.f));

  // Not const, because MakeBatches sorts this list in place. The batches then refer to ranges of
  // the sorted list.
  std::vector<SD::Instance> instances = Instances();
  const std::vector<SD::Batch> batches = SD::MakeBatches(instances, false);
  // 5 shapes with 2 programs make 10 batches, the mirrored box adds one and the two planes share
  // another.
  ASSERT_EQ(batches.size(), 12u);
  uint32_t next = 0;
  for (size_t b = 0; b < batches.size(); ++b) {
    const SD::Batch& batch = batches[b];
    // Each batch has to start where the one before ended, without gaps or overlaps, or instances
    // would be skipped or drawn twice.
    EXPECT_EQ(batch.first, next) << "batches cover the instances in order";
    next += batch.count;
    for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
      EXPECT_EQ(instances[i].key, batch.key);
      if (i > batch.first) {
        EXPECT_LE(instances[i - 1].depth, instances[i].depth) << "nearest first in a batch";
      }
    }
    if (b > 0) {
      // Each state once: faces change at most twice, a program once per faces, a mesh once per program.
      const SD::BatchKey& prev = batches[b - 1].key;
      // Keys must rise strictly by faces, then program, then mesh. Equal neighbours would mean
      // that one batch had been split in two.
      EXPECT_TRUE(prev.faces < batch.key.faces || (prev.faces == batch.key.faces && prev.program < batch.key.program) ||
                  (prev.faces == batch.key.faces && prev.program == batch.key.program && prev.mesh < batch.key.mesh));
    }
  }
  EXPECT_EQ(next, instances.size());
  // Both sorts before Clockwise and Clockwise before CounterClockwise, so the planes come first
  // and the mirrored box last.
  EXPECT_EQ(batches.front().key.faces, SD::Faces::Both) << "the planes";
  EXPECT_EQ(batches.front().count, 2u);
  EXPECT_EQ(batches.back().key.faces, SD::Faces::CounterClockwise) << "the mirrored box";
  int lit = 0, rainbow = 0;
  for (const SD::Batch& b : batches)
    if (b.key.faces == SD::Faces::Clockwise) {
      (b.key.program == static_cast<int>(SD::MeshProgram::Lit) ? lit : rainbow) += 1;
      // Four renderers named Lit and four without a name make 8 for each shape, while Rainbow has
      // only its own 4.
      EXPECT_EQ(b.count, b.key.program == static_cast<int>(SD::MeshProgram::Lit) ? 8u : 4u)
          << "the unnamed shader's renderers join the Lit ones";
    }
  EXPECT_EQ(lit, 5);
  EXPECT_EQ(rainbow, 5);
}

TEST_F(SceneDrawBatching, DetailLevelsAndCallerMeshesAreMeshesOfTheirOwn) {
  auto* sphere = Make(Shape::Sphere, "Lit", 10.f);
  auto* mesh = Make(Shape::Mesh, "Lit", 10.f);
  const glm::mat4 m = sphere->ShapeMatrix();
  EXPECT_EQ(SD::KeyOf(*sphere, m, 0), SD::KeyOf(*sphere, m, 0));
  // The third argument is the level of detail. Each level has its own geometry, so instances of
  // different levels cannot share a draw call.
  EXPECT_NE(SD::KeyOf(*sphere, m, 0).mesh, SD::KeyOf(*sphere, m, 2).mesh);
  // For a caller's own mesh the number passed in becomes the mesh part of the key.
  EXPECT_EQ(SD::KeyOf(*mesh, m, 0, 1001).mesh, 1001);
  // Nothing is known about the winding of a caller's mesh, so both of its sides are drawn.
  EXPECT_EQ(SD::KeyOf(*mesh, m, 0, 1001).faces, SD::Faces::Both);
  bool known = true;
  EXPECT_EQ(SD::ProgramOf("Celestial", known), SD::MeshProgram::Celestial);
  EXPECT_TRUE(known);
  // An unknown name still draws, as Lit, and the flag lets the caller notice it.
  EXPECT_EQ(SD::ProgramOf("NoSuchShader", known), SD::MeshProgram::Lit);
  EXPECT_FALSE(known);
}

TEST(SceneDrawSeeThrough, FarthestFirstWithNeighboursMerged) {
  const SD::BatchKey a{SD::Faces::Clockwise, 0, 1}, b{SD::Faces::Clockwise, 0, 2}, c{SD::Faces::Both, 1, 1};
  // Blended surfaces need the farthest first, so a run may only join neighbours in that order. In
  // the second case the distances 9, 7, 5, 1 put a0 and a2 before b1 and a3 after it. Drawing a3
  // with the other two would save a batch but put it behind b1.
  struct Case {
    const char* label;
    std::vector<SD::Instance> in;
    std::vector<uint32_t> order;             // caller indices, in drawing order
    std::vector<std::pair<int, int>> runs;  // (which key: 0 a, 1 b, 2 c; count)
  } cases[] = {
      {"one key merges whatever the distances", {{a, 4.f, 0}, {a, 9.f, 1}, {a, 1.f, 2}}, {1, 0, 2}, {{0, 3}}},
      {"a nearer other key splits the runs",
       {{a, 9.f, 0}, {b, 5.f, 1}, {a, 7.f, 2}, {a, 1.f, 3}},
       {0, 2, 1, 3},
       {{0, 2}, {1, 1}, {0, 1}}},
      {"equal distances keep their order", {{c, 2.f, 0}, {a, 2.f, 1}, {c, 2.f, 2}}, {0, 1, 2}, {{2, 1}, {0, 1}, {2, 1}}},
      {"nothing to draw", {}, {}, {}},
  };
  const SD::BatchKey keys[] = {a, b, c};
  // Taken by non-const reference because MakeBatches reorders t.in, and the order is read from it
  // afterwards.
  for (Case& t : cases) {
    SCOPED_TRACE(t.label);
    const std::vector<SD::Batch> batches = SD::MakeBatches(t.in, true);
    std::vector<uint32_t> order;
    for (const SD::Instance& i : t.in) order.push_back(i.index);
    EXPECT_EQ(order, t.order);
    // Asserted, since the loop below indexes both lists with the same counter.
    ASSERT_EQ(batches.size(), t.runs.size());
    uint32_t first = 0;
    for (size_t i = 0; i < batches.size(); ++i) {
      EXPECT_EQ(batches[i].key, keys[t.runs[i].first]) << "run " << i;
      EXPECT_EQ(batches[i].count, static_cast<uint32_t>(t.runs[i].second)) << "run " << i;
      // `first` adds up the counts so far, so the runs must cover the sorted list without a gap.
      EXPECT_EQ(batches[i].first, first) << "run " << i;
      first += batches[i].count;
    }
  }
}

TEST(SceneDrawFaces, MirroringMatricesWindTheOtherWay) {
  EXPECT_EQ(SD::FacesOf(false, glm::mat4(1.f)), SD::Faces::Clockwise);
  // One negative scale makes the determinant negative, here -2, which reverses the winding of the
  // triangles on screen. Culling with the usual setting would then remove the front and leave the
  // back.
  EXPECT_EQ(SD::FacesOf(false, glm::scale(glm::mat4(1.f), glm::vec3(1.f, -2.f, 1.f))), SD::Faces::CounterClockwise);
  // (-1) * (-1) * 1 = 1, so the winding is the usual one. Counting a negative scale on any axis as
  // a mirror would get this wrong.
  EXPECT_EQ(SD::FacesOf(false, glm::scale(glm::mat4(1.f), glm::vec3(-1.f, -1.f, 1.f))), SD::Faces::Clockwise)
      << "two mirrors turn it back";
  // A shape seen from both sides has no face to cull, so mirroring makes no difference to it.
  EXPECT_EQ(SD::FacesOf(true, glm::scale(glm::mat4(1.f), glm::vec3(-1.f, 1.f, 1.f))), SD::Faces::Both);
}
