#include "Engine/Render/Renderer.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Gl.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/SceneDraw.h"
#include "Engine/Render/Shapes.h"
#include "Engine/Render/TextDraw.h"
#include "Engine/UI/SpriteRenderer.h"

namespace Engine::Render {

namespace {

// ---- look ----------------------------------------------------------------------------------
constexpr glm::vec3 kZenith{0.33f, 0.58f, 0.90f};
constexpr glm::vec3 kHorizon{0.80f, 0.88f, 0.96f};
constexpr float kFogStart = 45.f, kFogEnd = 260.f;  // metres from the camera
const glm::vec3 kSunDir = glm::normalize(glm::vec3(-0.35f, 0.8f, -0.45f));  // towards the sun
constexpr float kShadowAlpha = 0.38f;

// ---- shaders -------------------------------------------------------------------------------
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vLocal = aPos;
  gl_Position = uViewProj * w;
}
)";

// Shared by every mesh fragment shader: the sun, the sky's ambient light and the fog.
const char* kMeshCommon = R"(
precision highp float;
uniform vec4 uColor;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uTime;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
out vec4 fragColor;
vec3 SurfaceNormal() {
  vec3 n = normalize(vNormal);
  return gl_FrontFacing ? n : -n;
}
vec3 Shade(vec3 base, vec3 n, float gloss) {
  vec3 skyLight = vec3(0.66, 0.76, 0.95), groundLight = vec3(0.42, 0.37, 0.32);
  vec3 ambient = mix(groundLight, skyLight, n.y * 0.5 + 0.5) * 0.62;
  float d = max(dot(n, uSunDir), 0.0);
  vec3 v = normalize(uCamPos - vWorld);
  float shine = pow(max(dot(reflect(-uSunDir, n), v), 0.0), 24.0) * gloss;
  return base * (ambient + vec3(1.0, 0.95, 0.86) * d * 0.62) + vec3(shine);
}
vec3 Fog(vec3 c) {
  float f = clamp((length(vWorld - uCamPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  return mix(c, uFogColor, f);
}
vec3 Hue(float h) {
  return clamp(abs(mod(h * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
}
float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
)";

const char* kLitFs = R"(
uniform float _Glossiness;
void main() {
  fragColor = vec4(Fog(Shade(uColor.rgb, SurfaceNormal(), _Glossiness)), uColor.a);
}
)";

const char* kUnlitFs = R"(
void main() { fragColor = vec4(Fog(uColor.rgb), uColor.a); }
)";

const char* kRainbowFs = R"(
uniform float _Speed;
uniform float _Scale;
void main() {
  vec3 c = mix(vec3(1.0), Hue(fract(uTime * _Speed + vWorld.y * _Scale)), 0.8) * uColor.rgb;
  fragColor = vec4(Fog(Shade(c, SurfaceNormal(), 0.35) * 1.1), uColor.a);
}
)";

const char* kCelestialFs = R"(
uniform float _Density;
uniform float _Twinkle;
void main() {
  vec3 n = SurfaceNormal();
  vec3 deep = mix(vec3(0.05, 0.04, 0.22), vec3(0.30, 0.10, 0.48), clamp(vLocal.y + 0.5, 0.0, 1.0));
  vec3 c = Shade(deep * (uColor.rgb * 0.5 + 0.5), n, 0.6);
  // Stars on a grid across the face's two widest axes, so every face gets its share.
  vec3 a = abs(normalize(vNormal));
  vec2 q = a.x > a.y && a.x > a.z ? vLocal.yz : (a.y > a.z ? vLocal.xz : vLocal.xy);
  vec2 cell = floor(q * _Density);
  float h = Hash(vec3(cell, 7.0));
  vec2 inCell = fract(q * _Density) - 0.5 - (vec2(Hash(vec3(cell, 1.0)), Hash(vec3(cell, 2.0))) - 0.5) * 0.5;
  float star = step(0.7, h) * smoothstep(0.2, 0.02, length(inCell));
  float tw = 0.5 + 0.5 * sin(uTime * _Twinkle + h * 40.0);
  c += vec3(0.95, 0.9, 1.0) * star * tw * 1.6;
  fragColor = vec4(Fog(c), uColor.a);
}
)";

// The sky: a gradient over the direction of each pixel's view ray, the horizon colour below.
const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kSkyFs = R"(
precision highp float;
uniform mat4 uInvViewProj;
uniform int uHasCamera;
uniform vec3 uZenith;
uniform vec3 uHorizon;
in vec2 vNdc;
out vec4 fragColor;
void main() {
  float t;
  if (uHasCamera == 1) {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    t = normalize(b.xyz / b.w - a.xyz / a.w).y;
  } else {
    t = vNdc.y * 0.5 + 0.3;
  }
  vec3 c = mix(uHorizon, uZenith, smoothstep(0.0, 0.55, t));
  c = mix(c, uHorizon * 0.92, smoothstep(0.0, -0.3, t));
  fragColor = vec4(c, 1.0);
}
)";

// Flat quads in the world: sprites, the delay ring and blob shadows. The quad lies in the
// object's local XZ plane; uv runs 0..1 along local X and Z.
const char* kQuadVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
out vec3 vWorld;
void main() {
  vUv = aPos.xz + 0.5;
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  gl_Position = uViewProj * w;
}
)";
const char* kQuadCommon = R"(
precision highp float;
uniform vec4 uColor;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
in vec2 vUv;
in vec3 vWorld;
out vec4 fragColor;
vec3 Fog(vec3 c) {
  float f = clamp((length(vWorld - uCamPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  return mix(c, uFogColor, f);
}
float Edge(float d) { return clamp(0.5 - d / max(fwidth(d), 1e-5), 0.0, 1.0); }
)";
// uShape: 0 rectangle, 1 disc, 2 ring (uParam: its width as a fraction of the radius).
const char* kSpriteFs = R"(
uniform int uShape;
uniform float uParam;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = 1.0;
  if (uShape == 1) a = Edge(r - 1.0);
  else if (uShape == 2) a = Edge(r - 1.0) * Edge((1.0 - uParam) - r);
  if (a <= 0.0) discard;
  fragColor = vec4(Fog(uColor.rgb), uColor.a * a);
}
)";
// The delay ring: a band whose arc from _Arc1 to _Arc2 degrees is filled, measured clockwise
// (seen from above) from the direction _Angle degrees; the rest of the band is a faint track.
const char* kRingFs = R"(
uniform float _Angle;
uniform float _Arc1;
uniform float _Arc2;
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float r = length(p);
  float band = Edge(r - 1.0) * Edge(0.72 - r);
  if (band <= 0.0) discard;
  float a = mod(_Angle - degrees(atan(p.y, p.x)), 360.0);
  float lo = min(_Arc1, _Arc2), hi = max(_Arc1, _Arc2);
  bool filled = hi >= 360.0 ? a >= lo : (a >= lo && a <= hi);
  vec4 c = filled ? uColor : vec4(uColor.rgb * 0.35, uColor.a * 0.45);
  fragColor = vec4(Fog(c.rgb), c.a * band);
}
)";
const char* kShadowFs = R"(
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = uColor.a * (1.0 - smoothstep(0.55, 1.0, r));
  if (a <= 0.0) discard;
  fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Lines and particles: streamed coloured triangles. uMode 0: ribbon, soft across; 1: soft dot.
const char* kStreamVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
const char* kStreamFs = R"(
precision highp float;
uniform int uMode;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float a;
  vec3 c = vColor.rgb;
  if (uMode == 0) {
    a = smoothstep(0.0, 0.2, vUv.y) * smoothstep(1.0, 0.8, vUv.y);
  } else {
    float r = length(vUv * 2.0 - 1.0);
    a = 1.0 - smoothstep(0.25, 1.0, r);
    c = mix(c, vec3(1.0), (1.0 - smoothstep(0.0, 0.35, r)) * 0.6);
  }
  a *= vColor.a;
  if (a <= 0.003) discard;
  fragColor = vec4(c, a);
}
)";

// ---- GL objects ----------------------------------------------------------------------------
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
};

struct Param {
  std::string name;
  float fallback;
  GLint loc = -1;
};

struct Program {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, normalMat = -1, color = -1, camPos = -1, sunDir = -1, fogColor = -1, fog = -1,
        time = -1;
  std::vector<Param> params;  // material floats the shader reads, with their defaults
};

struct MeshCacheEntry {
  std::weak_ptr<const MeshData> source;
  GpuMesh gpu;
};

struct State {
  bool ready = false;
  bool textReady = false, canvasReady = false;
  Program lit, unlit, rainbow, celestial, sky, sprite, ring, shadow, stream;
  GLint skyInv = -1, skyHasCamera = -1, skyZenith = -1, skyHorizon = -1;
  GLint spriteShape = -1, spriteParam = -1, streamMode = -1;
  GpuMesh shapes[6];
  GpuMesh quad;  // unit square in XZ
  GLuint emptyVao = 0;
  GLuint streamVao = 0, streamVbo = 0;
  std::unordered_map<const MeshData*, MeshCacheEntry> meshes;
  std::set<std::string> unknownShaders;
  FrameStats stats;
};

State& S() {
  static State s;
  return s;
}

GpuMesh Upload(const MeshData& m) {
  GpuMesh g;
  std::vector<float> interleaved;
  interleaved.reserve(m.positions.size() * 6);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const glm::vec3 p = m.positions[i], n = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glGenBuffers(1, &g.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m.indices.size());
  return g;
}

void Free(GpuMesh& g) {
  if (g.ebo) glDeleteBuffers(1, &g.ebo);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  g = {};
}

bool Make(Program& p, const char* vs, std::initializer_list<const char*> fsParts, std::vector<Param> params,
          const char* what, std::string& why) {
  std::string fs;
  for (const char* part : fsParts) fs += part;
  p.id = Gl::Program(vs, fs.c_str(), why);
  if (!p.id) {
    why = std::string(what) + " shader: " + why;
    return false;
  }
  p.model = Gl::Uniform(p.id, "uModel");
  p.viewProj = Gl::Uniform(p.id, "uViewProj");
  p.normalMat = Gl::Uniform(p.id, "uNormalMat");
  p.color = Gl::Uniform(p.id, "uColor");
  p.camPos = Gl::Uniform(p.id, "uCamPos");
  p.sunDir = Gl::Uniform(p.id, "uSunDir");
  p.fogColor = Gl::Uniform(p.id, "uFogColor");
  p.fog = Gl::Uniform(p.id, "uFog");
  p.time = Gl::Uniform(p.id, "uTime");
  p.params = std::move(params);
  for (Param& q : p.params) q.loc = Gl::Uniform(p.id, q.name.c_str());
  return true;
}

/// Blends what follows over the frame (straight alpha) without writing depth: the see-through passes.
void BlendOver() {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
}

/// Sets the frame-wide uniforms of a program and makes it current.
void Use(const Program& p, const glm::mat4& viewProj, const glm::vec3& camPos, float time) {
  glUseProgram(p.id);
  if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  if (p.camPos >= 0) glUniform3fv(p.camPos, 1, glm::value_ptr(camPos));
  if (p.sunDir >= 0) glUniform3fv(p.sunDir, 1, glm::value_ptr(kSunDir));
  if (p.fogColor >= 0) glUniform3fv(p.fogColor, 1, glm::value_ptr(kHorizon));
  if (p.fog >= 0) glUniform2f(p.fog, kFogStart, kFogEnd);
  if (p.time >= 0) glUniform1f(p.time, time);
}

void SetParams(const Program& p, const UI::Material* m) {
  for (const Param& q : p.params)
    if (q.loc >= 0) glUniform1f(q.loc, m ? m->GetFloat(q.name, q.fallback) : q.fallback);
}

const Program& ProgramFor(const std::string& shader) {
  State& s = S();
  if (shader == "Lit" || shader.empty() || shader == "Sprites/Default") return s.lit;
  if (shader == "Unlit") return s.unlit;
  if (shader == "Rainbow") return s.rainbow;
  if (shader == "Celestial") return s.celestial;
  if (s.unknownShaders.insert(shader).second)
    Log::Errorf("render: no shader \"{}\"; drawn with \"Lit\"", shader);
  return s.lit;
}

const GpuMesh* MeshFor(const MeshRenderer& r) {
  State& s = S();
  if (r.shape != MeshRenderer::Shape::Mesh) {
    const int i = static_cast<int>(r.shape);
    return i >= 0 && i < 6 ? &s.shapes[i] : nullptr;
  }
  if (!r.mesh) return nullptr;
  auto it = s.meshes.find(r.mesh.get());
  if (it != s.meshes.end()) {
    if (it->second.source.lock() == r.mesh) return &it->second.gpu;
    Free(it->second.gpu);  // the address was reused by another mesh
    s.meshes.erase(it);
  }
  MeshCacheEntry e{r.mesh, Upload(Shapes::WithNormals(*r.mesh))};
  return &s.meshes.emplace(r.mesh.get(), std::move(e)).first->second.gpu;
}

bool LayerShown(int32_t mask, int layer) { return layer < 0 || layer > 31 || ((mask >> layer) & 1) != 0; }

void DrawSky(const glm::mat4* viewProj) {
  State& s = S();
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(s.sky.id);
  glUniform1i(s.skyHasCamera, viewProj ? 1 : 0);
  if (viewProj) glUniformMatrix4fv(s.skyInv, 1, GL_FALSE, glm::value_ptr(glm::inverse(*viewProj)));
  glUniform3fv(s.skyZenith, 1, glm::value_ptr(kZenith));
  glUniform3fv(s.skyHorizon, 1, glm::value_ptr(kHorizon));
  glBindVertexArray(s.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++s.stats.drawCalls;
}

struct MeshDraw {
  const MeshRenderer* r;
  const Program* program;
  const GpuMesh* gpu;
  glm::mat4 model;
  glm::vec4 color;
  float depth;  // squared distance from the camera
};

void DrawMeshes(std::vector<MeshDraw>& draws, const glm::mat4& viewProj, const glm::vec3& camPos, float time,
                bool transparent) {
  State& s = S();
  if (draws.empty()) return;
  if (transparent) {
    std::sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
    BlendOver();
  } else {
    std::sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) {
      return a.program != b.program ? a.program < b.program : a.gpu < b.gpu;
    });
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glEnable(GL_DEPTH_TEST);
  const Program* current = nullptr;
  const GpuMesh* bound = nullptr;
  for (const MeshDraw& d : draws) {
    if (d.program != current) {
      current = d.program;
      Use(*current, viewProj, camPos, time);
    }
    if (d.gpu != bound) {
      bound = d.gpu;
      glBindVertexArray(bound->vao);
    }
    const glm::mat3 m3(d.model);
    const float det = glm::determinant(m3);
    // Caller meshes and planes may be seen from either side; a mirroring scale flips the winding.
    const bool twoSided = d.r->shape == MeshRenderer::Shape::Mesh || d.r->shape == MeshRenderer::Shape::Plane;
    if (twoSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glFrontFace(det < 0.f ? GL_CCW : GL_CW);
    }
    const glm::mat3 normalMat = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(m3)) : m3;
    glUniformMatrix4fv(current->model, 1, GL_FALSE, glm::value_ptr(d.model));
    glUniformMatrix3fv(current->normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4fv(current->color, 1, glm::value_ptr(d.color));
    SetParams(*current, d.r->sharedMaterial().get());
    glDrawElements(GL_TRIANGLES, bound->count, GL_UNSIGNED_INT, nullptr);
    ++s.stats.drawCalls;
    ++s.stats.meshes;
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void DrawShadows(const std::vector<SceneDraw::ShadowDisc>& discs, const glm::mat4& viewProj, const glm::vec3& camPos) {
  State& s = S();
  if (discs.empty()) return;
  Use(s.shadow, viewProj, camPos, 0.f);
  BlendOver();
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -2.f);
  glBindVertexArray(s.quad.vao);
  glUniform4f(s.shadow.color, 0.f, 0.f, 0.f, kShadowAlpha);
  for (const auto& d : discs) {
    const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.f), d.centre), glm::vec3(2.f * d.radius, 1.f, 2.f * d.radius));
    glUniformMatrix4fv(s.shadow.model, 1, GL_FALSE, glm::value_ptr(m));
    glDrawElements(GL_TRIANGLES, s.quad.count, GL_UNSIGNED_INT, nullptr);
    ++s.stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

/// 0 rectangle, 1 disc, 2 ring: the world sprites we can draw without image files.
int SpriteShape(const std::string& name, float& param) {
  static const std::map<std::string, std::pair<int, float>, std::less<>> kShapes = {
      {"circle", {1, 0.f}}, {"disc", {1, 0.f}}, {"dot", {1, 0.f}}, {"ring", {2, 0.28f}}, {"circle_outline", {2, 0.18f}},
  };
  auto it = kShapes.find(name);
  if (it == kShapes.end()) return 0;
  param = it->second.second;
  return it->second.first;
}

void DrawSprites(const glm::mat4& viewProj, const glm::vec3& camPos, int32_t mask) {
  State& s = S();
  struct SpriteDraw {
    const UI::SpriteRenderer* r;
    glm::mat4 model;
    float depth;
  };
  std::vector<SpriteDraw> draws;
  for (UI::SpriteRenderer* r : FindObjectsOfType<UI::SpriteRenderer>()) {
    if (!r->visible() || !LayerShown(mask, r->gameObject()->layer())) continue;
    const glm::vec2 size = r->size();
    const glm::mat4 m =
        glm::scale(r->transform()->localToWorldMatrix(), glm::vec3(size.x, 1.f, size.y));
    const glm::vec3 c(m[3]);
    draws.push_back({r, m, glm::dot(c - camPos, c - camPos)});
  }
  if (draws.empty()) return;
  std::sort(draws.begin(), draws.end(), [](const SpriteDraw& a, const SpriteDraw& b) { return a.depth > b.depth; });
  BlendOver();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(s.quad.vao);
  const Program* current = nullptr;
  for (const SpriteDraw& d : draws) {
    const UI::Material* mat = d.r->sharedMaterial().get();
    const bool ring = mat && (mat->shader() == "Headroom/LoadingRing" || mat->HasFloat("_Arc1") || mat->HasFloat("_Arc2"));
    const Program& p = ring ? s.ring : s.sprite;
    if (&p != current) {
      current = &p;
      Use(p, viewProj, camPos, 0.f);
    }
    glm::vec4 color = d.r->color();
    if (mat) color *= mat->GetColor("_Color", glm::vec4(1.f));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
    glUniform4fv(p.color, 1, glm::value_ptr(color));
    if (ring) {
      SetParams(p, mat);
    } else {
      float param = 0.f;
      glUniform1i(s.spriteShape, SpriteShape(d.r->sprite(), param));
      glUniform1f(s.spriteParam, param);
    }
    glDrawElements(GL_TRIANGLES, s.quad.count, GL_UNSIGNED_INT, nullptr);
    ++s.stats.drawCalls;
    ++s.stats.sprites;
  }
}

void DrawStream(const std::vector<SceneDraw::StreamVertex>& verts, int mode, const glm::mat4& viewProj) {
  State& s = S();
  if (verts.empty()) return;
  glUseProgram(s.stream.id);
  glUniformMatrix4fv(s.stream.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(s.streamMode, mode);
  glBindVertexArray(s.streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.streamVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SceneDraw::StreamVertex)), verts.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
  ++s.stats.drawCalls;
}

void DrawLinesAndParticles(const glm::mat4& viewProj, const glm::vec3& camPos, const glm::quat& camRot, int32_t mask) {
  std::vector<SceneDraw::StreamVertex> verts;
  for (const LineRenderer* l : LineRenderer::Enabled())
    if (l->visible() && LayerShown(mask, l->gameObject()->layer()))
      SceneDraw::Ribbon(l->points, l->width, l->loop, l->color, camPos, verts);
  BlendOver();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  DrawStream(verts, 0, viewProj);

  verts.clear();
  const glm::vec3 right = camRot * glm::vec3(1, 0, 0), up = camRot * glm::vec3(0, 1, 0);
  int count = 0;
  for (const ParticleSystem* ps : ParticleSystem::Enabled()) {
    if (!ps->visible() || !LayerShown(mask, ps->gameObject()->layer())) continue;
    for (const ParticleSystem::Particle& p : ps->particles()) {
      SceneDraw::Billboard(p.position, ParticleSystem::SizeOf(p), right, up, ParticleSystem::ColorOf(p), verts);
      ++count;
    }
  }
  DrawStream(verts, 1, viewProj);
  S().stats.particles = count;
}

}  // namespace

bool Init(std::string& why) {
  State& s = S();
  if (s.ready) return true;
  const char* common = kMeshCommon;
  const bool ok =
      Make(s.lit, kMeshVs, {common, kLitFs}, {{"_Glossiness", 0.15f}}, "Lit", why) &&
      Make(s.unlit, kMeshVs, {common, kUnlitFs}, {}, "Unlit", why) &&
      Make(s.rainbow, kMeshVs, {common, kRainbowFs}, {{"_Speed", 0.25f}, {"_Scale", 0.35f}}, "Rainbow", why) &&
      Make(s.celestial, kMeshVs, {common, kCelestialFs}, {{"_Density", 7.f}, {"_Twinkle", 3.f}}, "Celestial", why) &&
      Make(s.sky, kSkyVs, {kSkyFs}, {}, "sky", why) &&
      Make(s.sprite, kQuadVs, {kQuadCommon, kSpriteFs}, {}, "sprite", why) &&
      Make(s.ring, kQuadVs, {kQuadCommon, kRingFs}, {{"_Angle", 90.f}, {"_Arc1", 0.f}, {"_Arc2", 360.f}}, "ring", why) &&
      Make(s.shadow, kQuadVs, {kQuadCommon, kShadowFs}, {}, "shadow", why) &&
      Make(s.stream, kStreamVs, {kStreamFs}, {}, "line", why);
  if (!ok) {
    Shutdown();
    return false;
  }
  s.skyInv = Gl::Uniform(s.sky.id, "uInvViewProj");
  s.skyHasCamera = Gl::Uniform(s.sky.id, "uHasCamera");
  s.skyZenith = Gl::Uniform(s.sky.id, "uZenith");
  s.skyHorizon = Gl::Uniform(s.sky.id, "uHorizon");
  s.spriteShape = Gl::Uniform(s.sprite.id, "uShape");
  s.spriteParam = Gl::Uniform(s.sprite.id, "uParam");
  s.streamMode = Gl::Uniform(s.stream.id, "uMode");

  for (int i = 0; i < 6; ++i) s.shapes[i] = Upload(Shapes::Build(static_cast<MeshRenderer::Shape>(i)));
  s.quad = Upload(Shapes::Build(MeshRenderer::Shape::Plane));
  glGenVertexArrays(1, &s.emptyVao);
  glGenVertexArrays(1, &s.streamVao);
  glBindVertexArray(s.streamVao);
  glGenBuffers(1, &s.streamVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.streamVbo);
  using V = SceneDraw::StreamVertex;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, color)));
  glBindVertexArray(0);

  // Labels and the canvas are drawn when they can start; the scene is drawn either way.
  std::string textWhy, canvasWhy;
  s.textReady = TextDraw::Init(textWhy);
  if (!s.textReady) Log::Errorf("render: world labels are off: {}", textWhy);
  s.canvasReady = CanvasDraw::Init(canvasWhy);
  if (!s.canvasReady) Log::Errorf("render: the canvas is off: {}", canvasWhy);

  const std::string errors = Gl::Errors();
  if (!errors.empty()) Log::Errorf("render: GL errors while starting: {}", errors);
  s.ready = true;
  return true;
}

void Shutdown() {
  State& s = S();
  if (s.textReady) TextDraw::Shutdown();
  if (s.canvasReady) CanvasDraw::Shutdown();
  s.textReady = s.canvasReady = false;
  for (Program* p : {&s.lit, &s.unlit, &s.rainbow, &s.celestial, &s.sky, &s.sprite, &s.ring, &s.shadow, &s.stream}) {
    Gl::DeleteProgram(p->id);
    *p = {};
  }
  for (GpuMesh& g : s.shapes) Free(g);
  Free(s.quad);
  for (auto& [key, e] : s.meshes) Free(e.gpu);
  s.meshes.clear();
  if (s.emptyVao) glDeleteVertexArrays(1, &s.emptyVao);
  if (s.streamVao) glDeleteVertexArrays(1, &s.streamVao);
  if (s.streamVbo) glDeleteBuffers(1, &s.streamVbo);
  s.emptyVao = s.streamVao = s.streamVbo = 0;
  s.unknownShaders.clear();
  s.ready = false;
}

bool IsReady() { return S().ready; }

void DrawEmptyFrame(const glm::ivec2& pixels) {
  State& s = S();
  s.stats = {};
  if (!s.ready || pixels.x <= 0 || pixels.y <= 0) return;
  glViewport(0, 0, pixels.x, pixels.y);
  glDepthMask(GL_TRUE);
  glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DrawFrame(const glm::ivec2& pixels) {
  State& s = S();
  s.stats = {};
  if (!s.ready || pixels.x <= 0 || pixels.y <= 0) return;
  glViewport(0, 0, pixels.x, pixels.y);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  Camera* camera = Camera::main();
  if (!camera) {
    DrawSky(nullptr);
  } else {
    const glm::mat4 view = SceneDraw::ViewMatrix(*camera);
    const glm::mat4 proj = SceneDraw::ProjectionMatrix(*camera, pixels);
    const glm::mat4 viewProj = proj * view;
    const glm::vec3 camPos = camera->transform()->position();
    const glm::quat camRot = camera->transform()->rotation();
    const int32_t mask = camera->cullingMask();
    const float time = static_cast<float>(Time::UnscaledTime());
    DrawSky(&viewProj);

    const SceneDraw::Frustum frustum(viewProj);
    std::vector<MeshDraw> opaque, transparent;
    std::vector<SceneDraw::ShadowDisc> shadows;
    for (const MeshRenderer* r : MeshRenderer::Enabled()) {
      if (!r->visible() || !LayerShown(mask, r->gameObject()->layer())) continue;
      const glm::mat4 m = r->ShapeMatrix();
      const glm::vec4 sphere = SceneDraw::BoundingSphere(m);
      if (!frustum.Sees(glm::vec3(sphere), sphere.w)) continue;
      const GpuMesh* gpu = MeshFor(*r);
      if (!gpu || gpu->count == 0) continue;
      const UI::Material* mat = r->sharedMaterial().get();
      const glm::vec4 color = mat ? r->color * mat->GetColor("_Color", glm::vec4(1.f)) : r->color;
      const glm::vec3 c(sphere);
      MeshDraw d{r, &ProgramFor(r->shaderName()), gpu, m, color, glm::dot(c - camPos, c - camPos)};
      (color.a < 0.999f ? transparent : opaque).push_back(d);
      if (r->castShadow) shadows.push_back(SceneDraw::ShadowOf(m));
    }
    DrawMeshes(opaque, viewProj, camPos, time, false);
    DrawShadows(shadows, viewProj, camPos);
    DrawMeshes(transparent, viewProj, camPos, time, true);
    DrawSprites(viewProj, camPos, mask);
    DrawLinesAndParticles(viewProj, camPos, camRot, mask);
    glBindVertexArray(0);
    glUseProgram(0);
    if (s.textReady) s.stats.labels = TextDraw::DrawWorldTexts(view, proj, camPos, camRot, pixels);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  if (s.canvasReady) s.stats.uiElements = CanvasDraw::DrawCanvases(pixels);
}

const FrameStats& LastFrameStats() { return S().stats; }

bool ReadPixels(const glm::ivec2& size, std::vector<uint8_t>& rgba) {
  if (!S().ready || size.x <= 0 || size.y <= 0) return false;
  const size_t row = static_cast<size_t>(size.x) * 4;
  std::vector<uint8_t> flipped(row * static_cast<size_t>(size.y));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  if (!Gl::Errors().empty()) return false;
  rgba.resize(flipped.size());
  for (int y = 0; y < size.y; ++y)  // GL's first row is the bottom one
    std::copy_n(flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(size.y - 1 - y)), row,
                rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
  return true;
}

bool WritePng(const std::filesystem::path& file, const glm::ivec2& size, const std::vector<uint8_t>& rgba,
              std::string& why) {
  if (size.x <= 0 || size.y <= 0) {
    why = "the image is " + std::to_string(size.x) + "x" + std::to_string(size.y) + " pixels";
    return false;
  }
  const size_t want = static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4;
  if (rgba.size() != want) {
    why = "expected " + std::to_string(want) + " bytes of RGBA for " + std::to_string(size.x) + "x" +
          std::to_string(size.y) + ", got " + std::to_string(rgba.size());
    return false;
  }
  std::vector<uint8_t> png;
  auto sink = [](void* ctx, void* data, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
  };
  if (!stbi_write_png_to_func(sink, &png, size.x, size.y, 4, rgba.data(), size.x * 4) || png.empty()) {
    why = "cannot encode the PNG";
    return false;
  }
  // Written beside the target and renamed, so a failed write leaves no half file.
  std::filesystem::path tmp = file;
  tmp += ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      why = "cannot write " + file.string();
      return false;
    }
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      why = "cannot write " + file.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    why = "cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace Engine::Render
