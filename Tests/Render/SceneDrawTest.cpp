// The renderer's camera agrees with picking (a point on a screen ray projects back onto that
// screen point), culling keeps what the camera sees, blob shadows sit under their shapes, and
// ribbons and billboards face the camera.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Render/Camera.h"
#include "Engine/Render/SceneDraw.h"
#include "Tests/Core/CoreFixture.h"

namespace {

namespace SD = Engine::Render::SceneDraw;

struct CameraCase {
  const char* name;
  glm::vec3 position;
  glm::vec3 lookAt;
  float fov;
  glm::ivec2 pixels;
};
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }


class CameraAgreesWithPicking : public CoreFixture, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraAgreesWithPicking, PointsOnScreenRaysProjectBackOntoTheirPixel) {
  const CameraCase& c = GetParam();
  auto* g = Engine::GameObject::Create("Main Camera");
  g->SetTag("MainCamera");
  auto* cam = g->AddComponent<Engine::Camera>();
  cam->SetFieldOfView(c.fov);
  cam->SetClipPlanes(0.3f, 500.f);
  cam->SetPixelSize(glm::vec2(c.pixels));
  g->transform()->SetPosition(c.position);
  g->transform()->LookAt(c.lookAt);

  const glm::mat4 vp = SD::ProjectionMatrix(*cam, c.pixels) * SD::ViewMatrix(*cam);
  const glm::vec2 size(c.pixels);
  const glm::vec2 screens[] = {{0.5f * size.x, 0.5f * size.y}, {10.f, 20.f}, {size.x - 5.f, 7.f},
                               {0.25f * size.x, size.y - 3.f}, {size.x - 1.f, size.y - 1.f}};
  for (const glm::vec2& s : screens)
    for (float distance : {1.f, 12.f, 300.f}) {
      const glm::vec3 world = cam->ScreenPointToRay(s).GetPoint(distance);
      const glm::vec4 clip = vp * glm::vec4(world, 1.f);
      ASSERT_GT(clip.w, 0.f) << "in front of the camera";
      const glm::vec3 ndc = glm::vec3(clip) / clip.w;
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
  const glm::mat4 vp = SD::ProjectionMatrix(60.f, 16.f / 9.f, 0.3f, 100.f) * SD::ViewMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
  const glm::vec4 right = vp * glm::vec4(1, 0, 5, 1), up = vp * glm::vec4(0, 1, 5, 1), behind = vp * glm::vec4(0, 0, -5, 1);
  EXPECT_GT(right.x / right.w, 0.f);
  EXPECT_GT(up.y / up.w, 0.f);
  EXPECT_LT(behind.w, 0.f) << "-Z is behind";
}

TEST(SceneDrawCulling, FrustumKeepsWhatTheCameraSees) {
  const glm::mat4 vp = SD::ProjectionMatrix(60.f, 1.f, 0.3f, 100.f) * SD::ViewMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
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
  for (const Case& c : cases)
    EXPECT_EQ(f.Sees(c.centre, c.radius), c.seen) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
}

TEST(SceneDrawBounds, SphereHoldsEveryCornerAndShadowSitsUnderTheShape) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(4.f, 3.f, -2.f));
  m = glm::rotate(m, glm::radians(30.f), glm::vec3(0, 1, 0));
  m = glm::scale(m, glm::vec3(2.f, 4.f, 1.f));
  const glm::vec4 s = SD::BoundingSphere(m);
  EXPECT_EQ(glm::vec3(s), glm::vec3(4.f, 3.f, -2.f));
  EXPECT_NEAR(s.w, 0.5f * std::sqrt(4.f + 16.f + 1.f), 1e-4f);

  const SD::ShadowDisc d = SD::ShadowOf(m);
  EXPECT_NEAR(d.centre.x, 4.f, 1e-5f);
  EXPECT_NEAR(d.centre.z, -2.f, 1e-5f);
  EXPECT_NEAR(d.centre.y, 3.f - 2.f + 0.02f, 1e-5f) << "2 cm over the shape's lowest point";
  // Turned 30 degrees, the 2 x 1 footprint reaches cos30 + 0.5 sin30 along X.
  EXPECT_NEAR(d.radius, std::cos(glm::radians(30.f)) + 0.25f, 1e-4f);
}

TEST(SceneDrawStreams, RibbonsFaceTheCameraAndLoopsClose) {
  std::vector<SD::StreamVertex> v;
  const glm::vec3 eye{0.f, 10.f, 0.f};
  const std::vector<glm::vec3> pts{{-1, 0, 0}, {1, 0, 0}, {1, 0, 2}};
  SD::Ribbon(pts, 0.4f, false, glm::vec4(1.f), eye, v);
  ASSERT_EQ(v.size(), 12u) << "two segments, two triangles each";
  for (int seg = 0; seg < 2; ++seg) {
    // Each quad's corners (triangles a b c, a c d): a -> b crosses the ribbon at the segment's start.
    const SD::StreamVertex* q = &v[static_cast<size_t>(seg) * 6];
    const glm::vec3 across = q[1].position - q[0].position;
    const glm::vec3 along = pts[static_cast<size_t>(seg) + 1] - pts[static_cast<size_t>(seg)];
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
  SD::Ribbon({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 0.2f, true, glm::vec4(1.f), eye, v);
  EXPECT_EQ(v.size(), 18u) << "a loop adds the closing segment";
  v.clear();
  SD::Ribbon({{0, 0, 0}}, 0.2f, false, glm::vec4(1.f), eye, v);
  SD::Ribbon({{0, 0, 0}, {1, 0, 0}}, 0.f, false, glm::vec4(1.f), eye, v);
  EXPECT_TRUE(v.empty()) << "one point or no width draws nothing";

  SD::Billboard({5, 5, 5}, 2.f, {1, 0, 0}, {0, 1, 0}, glm::vec4(1.f), v);
  ASSERT_EQ(v.size(), 6u);
  for (const SD::StreamVertex& p : v) {
    EXPECT_NEAR(p.position.z, 5.f, 1e-5f) << "in the camera's plane";
    EXPECT_NEAR(std::abs(p.position.x - 5.f), 1.f, 1e-5f);
    EXPECT_NEAR(std::abs(p.position.y - 5.f), 1.f, 1e-5f);
  }
}

}  // namespace
