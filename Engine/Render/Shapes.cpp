#include "Engine/Render/Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "Engine/Core/Log.h"

namespace Engine::Render::Shapes {

namespace {

// Segments round the Y axis at each level of detail (each a multiple of 4, so the shape still
// reaches its bounds on X and Z); a sphere has half as many rings from pole to pole.
constexpr int kSegmentsAt[kDetailLevels] = {28, 24, 20, 16, 12, 8, 4};
// The largest on-screen radius (pixels) each level serves: a circle of N segments strays from
// the true outline by r (1 - cos(pi / N)), kept under half a pixel.
constexpr float kMaxRadiusAt[kDetailLevels] = {1e30f, 58.f, 40.f, 26.f, 14.f, 6.5f, 1.7f};

/// A point of a profile turned round the Y axis: distance from the axis, height, and the
/// outward normal in the (radial, y) plane.
struct ProfilePoint {
  float r;
  float y;
  glm::vec2 n;
};

uint32_t Add(MeshData& m, const glm::vec3& p, const glm::vec3& n) {
  m.positions.push_back(p);
  m.normals.push_back(glm::normalize(n));
  return static_cast<uint32_t>(m.positions.size() - 1);
}

void Triangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  const glm::vec3 e = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(e, e) < 1e-14f) return;  // the pole rows of a lathe
  m.indices.insert(m.indices.end(), {a, b, c});
}

/// Turns a profile, listed from top to bottom, round the Y axis in `segments` steps.
void Lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  const uint32_t cols = segments + 1;
  for (const ProfilePoint& p : profile)
    for (int j = 0; j <= segments; ++j) {
      const float phi = glm::two_pi<float>() * static_cast<float>(j) / segments;
      const float c = std::cos(phi), s = std::sin(phi);
      Add(m, {p.r * c, p.y, p.r * s}, {p.n.x * c, p.n.y, p.n.x * s});
    }
  for (uint32_t i = 0; i + 1 < profile.size(); ++i)
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      const uint32_t a = base + i * cols + j, b = a + cols, c = a + 1, d = b + 1;
      Triangle(m, a, c, b);
      Triangle(m, c, d, b);
    }
}

/// A flat disc of radius 0.5 at height y, facing up (+Y) or down.
void Disc(MeshData& m, float y, bool up, int segments) {
  const glm::vec3 n{0.f, up ? 1.f : -1.f, 0.f};
  const uint32_t centre = Add(m, {0.f, y, 0.f}, n);
  const uint32_t first = static_cast<uint32_t>(m.positions.size());
  for (int j = 0; j <= segments; ++j) {
    const float phi = glm::two_pi<float>() * static_cast<float>(j) / segments;
    Add(m, {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
  }
  for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
    if (up) Triangle(m, centre, first + j + 1, first + j);
    else Triangle(m, centre, first + j, first + j + 1);
  }
}

/// Half of an ellipsoid cap with radius 0.5 across and `b` high, centred at height yc; top or
/// bottom; `steps` rows from pole to equator.
void Cap(std::vector<ProfilePoint>& out, float b, float yc, bool top, int steps) {
  for (int i = 0; i <= steps; ++i) {
    // Top to bottom: the top cap from its pole to the equator, the bottom one from the equator down.
    const float t = static_cast<float>(i) / steps;
    const float theta = glm::half_pi<float>() * (top ? 1.f - t : -t);  // latitude
    const float r = 0.5f * std::cos(theta), dy = b * std::sin(theta);
    // Normal of the ellipse (r/0.5)^2 + (dy/b)^2 = 1.
    out.push_back({r, yc + dy, glm::normalize(glm::vec2(r / 0.25f, dy / (b * b)))});
  }
}

MeshData Box() {
  MeshData m;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 3; ++k)
    for (float sign : {1.f, -1.f}) {
      const glm::vec3 n = axes[k] * sign;
      // u x v = n keeps the corners counter-clockwise seen from outside.
      const glm::vec3 u = axes[(k + 1) % 3] * sign, v = axes[(k + 2) % 3];
      const uint32_t a = Add(m, 0.5f * (n - u - v), n);
      const uint32_t b = Add(m, 0.5f * (n + u - v), n);
      const uint32_t c = Add(m, 0.5f * (n + u + v), n);
      const uint32_t d = Add(m, 0.5f * (n - u + v), n);
      Triangle(m, a, b, c);
      Triangle(m, a, c, d);
    }
  return m;
}

MeshData Sphere(int segments) {
  MeshData m;
  std::vector<ProfilePoint> p;
  Cap(p, 0.5f, 0.f, true, segments / 4);
  p.pop_back();  // the equator once
  Cap(p, 0.5f, 0.f, false, segments / 4);
  Lathe(m, p, segments);
  return m;
}

MeshData Capsule(int segments) {
  MeshData m;
  std::vector<ProfilePoint> p;
  Cap(p, 0.25f, 0.25f, true, segments / 4);
  Cap(p, 0.25f, -0.25f, false, segments / 4);  // the straight middle joins the two equators
  Lathe(m, p, segments);
  return m;
}

MeshData Cylinder(int segments) {
  MeshData m;
  Lathe(m, {{0.5f, 0.5f, {1.f, 0.f}}, {0.5f, -0.5f, {1.f, 0.f}}}, segments);
  Disc(m, 0.5f, true, segments);
  Disc(m, -0.5f, false, segments);
  return m;
}

MeshData Cone(int segments) {
  MeshData m;
  // Side slope: radius 0.5 over height 1, so the normal leans up by atan(0.5).
  const glm::vec2 n = glm::normalize(glm::vec2(1.f, 0.5f));
  Lathe(m, {{0.f, 0.5f, n}, {0.5f, -0.5f, n}}, segments);
  Disc(m, -0.5f, false, segments);
  return m;
}

MeshData Plane() {
  MeshData m;
  const glm::vec3 n{0, 1, 0}, u{0, 0, 1}, v{1, 0, 0};  // u x v = +Y
  const uint32_t a = Add(m, 0.5f * (-u - v), n), b = Add(m, 0.5f * (u - v), n);
  const uint32_t c = Add(m, 0.5f * (u + v), n), d = Add(m, 0.5f * (-u + v), n);
  Triangle(m, a, b, c);
  Triangle(m, a, c, d);
  return m;
}

}  // namespace

bool IsRound(MeshRenderer::Shape shape) {
  using S = MeshRenderer::Shape;
  return shape == S::Sphere || shape == S::Capsule || shape == S::Cylinder || shape == S::Cone;
}

int DetailFor(MeshRenderer::Shape shape, float pixelRadius) {
  if (!IsRound(shape) || !(pixelRadius < kMaxRadiusAt[1])) return 0;
  int level = 1;
  while (level + 1 < kDetailLevels && pixelRadius < kMaxRadiusAt[level + 1]) ++level;
  return level;
}

float RoundRadius(MeshRenderer::Shape shape, const glm::mat4& m) {
  using S = MeshRenderer::Shape;
  const float across = 0.5f * std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
  const float height = glm::length(glm::vec3(m[1]));
  switch (shape) {
    case S::Sphere: return std::max(across, 0.5f * height);
    case S::Capsule: return std::max(across, 0.25f * height);  // each end a quarter of the height
    case S::Cylinder:
    case S::Cone: return across;
    default: return 0.f;
  }
}

MeshData Build(MeshRenderer::Shape shape, int detail) {
  const int segments = kSegmentsAt[detail >= 0 && detail < kDetailLevels ? detail : 0];
  switch (shape) {
    case MeshRenderer::Shape::Box: return Box();
    case MeshRenderer::Shape::Sphere: return Sphere(segments);
    case MeshRenderer::Shape::Capsule: return Capsule(segments);
    case MeshRenderer::Shape::Cylinder: return Cylinder(segments);
    case MeshRenderer::Shape::Cone: return Cone(segments);
    case MeshRenderer::Shape::Plane: return Plane();
    case MeshRenderer::Shape::Mesh: break;
  }
  return {};
}

MeshData WithNormals(const MeshData& mesh) {
  const size_t n = mesh.positions.size();
  size_t dropped = 0;
  MeshData out;
  const bool own = mesh.normals.size() == n;
  if (own) {
    out.positions = mesh.positions;
    for (const glm::vec3& v : mesh.normals)
      out.normals.push_back(glm::dot(v, v) > 1e-12f ? glm::normalize(v) : glm::vec3(0, 1, 0));
  }
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a >= n || b >= n || c >= n) {
      ++dropped;
      continue;
    }
    if (own) {
      out.indices.insert(out.indices.end(), {a, b, c});
      continue;
    }
    const glm::vec3 e = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    const glm::vec3 face = glm::dot(e, e) > 1e-14f ? glm::normalize(e) : glm::vec3(0, 1, 0);
    for (uint32_t k : {a, b, c}) {
      out.indices.push_back(static_cast<uint32_t>(out.positions.size()));
      out.positions.push_back(mesh.positions[k]);
      out.normals.push_back(face);
    }
  }
  if (mesh.indices.size() % 3 != 0) ++dropped;
  if (dropped) Log::Errorf("mesh: {} triangle(s) dropped (indices past its {} positions, or an unfinished last one)", dropped, n);
  return out;
}

}  // namespace Engine::Render::Shapes
