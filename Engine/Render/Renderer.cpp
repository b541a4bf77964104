#include "Engine/Render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <zlib.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Drawing.h"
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
// Every mesh is drawn instanced: the matrices, colour and material floats come per instance
// (MeshInstance below).
// The celestial program also reads the mesh's own coordinates (vLocal, with MESH_LOCAL defined);
// the others leave that varying out, so the rasteriser interpolates three values less.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMat;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
#ifdef MESH_LOCAL
out vec3 vLocal;
#endif
flat out vec4 vColor;
flat out vec4 vParams;
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = aNormalMat * aNormal;
#ifdef MESH_LOCAL
  vLocal = aPos;
#endif
  vColor = aColor;
  vParams = aParams;
  gl_Position = uViewProj * w;
}
)";
const std::string kMeshLocalVs = std::string("#define MESH_LOCAL\n") + kMeshVs;

// Shared by every mesh fragment shader: the sun, the sky's ambient light and the fog. vParams
// holds the material floats of the program, in the order of its Param list.
const char* kMeshCommon = R"(
precision highp float;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uTime;
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vParams;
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
  float r = max(dot(reflect(-uSunDir, n), v), 0.0);
  float r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  float shine = r8 * r8 * r8 * gloss;  // r^24, without pow's exp2(log2)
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
void main() {
  float _Glossiness = vParams.x;
  fragColor = vec4(Fog(Shade(vColor.rgb, SurfaceNormal(), _Glossiness)), vColor.a);
}
)";

const char* kUnlitFs = R"(
void main() { fragColor = vec4(Fog(vColor.rgb), vColor.a); }
)";

const char* kRainbowFs = R"(
void main() {
  float _Speed = vParams.x, _Scale = vParams.y;
  vec3 c = mix(vec3(1.0), Hue(fract(uTime * _Speed + vWorld.y * _Scale)), 0.8) * vColor.rgb;
  fragColor = vec4(Fog(Shade(c, SurfaceNormal(), 0.35) * 1.1), vColor.a);
}
)";

const char* kCelestialFs = R"(
in vec3 vLocal;
void main() {
  float _Density = vParams.x, _Twinkle = vParams.y;
  vec3 n = SurfaceNormal();
  vec3 deep = mix(vec3(0.05, 0.04, 0.22), vec3(0.30, 0.10, 0.48), clamp(vLocal.y + 0.5, 0.0, 1.0));
  vec3 c = Shade(deep * (vColor.rgb * 0.5 + 0.5), n, 0.6);
  // Stars on a grid across the face's two widest axes, so every face gets its share.
  vec3 a = abs(normalize(vNormal));
  vec2 q = a.x > a.y && a.x > a.z ? vLocal.yz : (a.y > a.z ? vLocal.xz : vLocal.xy);
  vec2 cell = floor(q * _Density);
  float h = Hash(vec3(cell, 7.0));
  vec2 inCell = fract(q * _Density) - 0.5 - (vec2(Hash(vec3(cell, 1.0)), Hash(vec3(cell, 2.0))) - 0.5) * 0.5;
  float star = step(0.7, h) * smoothstep(0.2, 0.02, length(inCell));
  float tw = 0.5 + 0.5 * sin(uTime * _Twinkle + h * 40.0);
  c += vec3(0.95, 0.9, 1.0) * star * tw * 1.6;
  fragColor = vec4(Fog(c), vColor.a);
}
)";

// The sky: a gradient over the direction of each view ray, the horizon colour below. It lies on
// the far plane and is drawn after the opaque meshes with the depth test, so only the pixels no
// mesh covers are filled. The colour is worked out at the corners of a grid of kSkyColumns x
// kSkyRows cells over the screen (made from gl_VertexID, six corners a cell) and blended across
// each cell: the gradient is smooth enough that this stays within a few levels of 255 of working it
// out per pixel, for a tenth of the triangles a finer grid would cost the rasteriser.
constexpr int kSkyColumns = 16, kSkyRows = 9;
const char* kSkyVs = R"(
precision highp float;
uniform mat4 uInvViewProj;
uniform int uHasCamera;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform ivec2 uCells;
out vec3 vColor;
void main() {
  int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
  // Two triangles a cell: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(ivec2(cell % uCells.x + cx, cell / uCells.x + cy)) / vec2(uCells) * 2.0 - 1.0;
  float t;
  if (uHasCamera == 1) {
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    t = normalize(b.xyz / b.w - a.xyz / a.w).y;
  } else {
    t = p.y * 0.5 + 0.3;
  }
  vec3 c = mix(uHorizon, uZenith, smoothstep(0.0, 0.55, t));
  vColor = mix(c, uHorizon * 0.92, smoothstep(0.0, -0.3, t));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFs = R"(
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Flat quads in the world: sprites, the delay ring and blob shadows, drawn instanced (QuadInstance
// below). The quad lies in the object's local XZ plane; uv runs 0..1 along local X and Z.
const char* kQuadVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;
uniform mat4 uViewProj;
out vec2 vUv;
out vec3 vWorld;
flat out vec4 vColor;
flat out vec4 vParams;
void main() {
  vUv = aPos.xz + 0.5;
  vec4 w = aModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vColor = aColor;
  vParams = aParams;
  gl_Position = uViewProj * w;
}
)";
const char* kQuadCommon = R"(
precision highp float;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
in vec2 vUv;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec4 vParams;
out vec4 fragColor;
vec3 Fog(vec3 c) {
  float f = clamp((length(vWorld - uCamPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  return mix(c, uFogColor, f);
}
float Edge(float d) { return clamp(0.5 - d / max(fwidth(d), 1e-5), 0.0, 1.0); }
)";
// vParams.x: 0 rectangle, 1 disc, 2 ring (vParams.y: its width as a fraction of the radius).
const char* kSpriteFs = R"(
void main() {
  int shape = int(vParams.x + 0.5);
  float r = length(vUv * 2.0 - 1.0);
  float a = 1.0;
  if (shape == 1) a = Edge(r - 1.0);
  else if (shape == 2) a = Edge(r - 1.0) * Edge((1.0 - vParams.y) - r);
  if (a <= 0.0) discard;
  fragColor = vec4(Fog(vColor.rgb), vColor.a * a);
}
)";
// The delay ring: a band whose arc from _Arc1 to _Arc2 degrees is filled, measured clockwise
// (seen from above) from the direction _Angle degrees; the rest of the band is a faint track.
const char* kRingFs = R"(
void main() {
  float _Angle = vParams.x, _Arc1 = vParams.y, _Arc2 = vParams.z;
  vec2 p = vUv * 2.0 - 1.0;
  float r = length(p);
  float band = Edge(r - 1.0) * Edge(0.72 - r);
  if (band <= 0.0) discard;
  float a = mod(_Angle - degrees(atan(p.y, p.x)), 360.0);
  float lo = min(_Arc1, _Arc2), hi = max(_Arc1, _Arc2);
  bool filled = hi >= 360.0 ? a >= lo : (a >= lo && a <= hi);
  vec4 c = filled ? vColor : vec4(vColor.rgb * 0.35, vColor.a * 0.45);
  fragColor = vec4(Fog(c.rgb), c.a * band);
}
)";
const char* kShadowFs = R"(
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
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
  int id = 0;  // the mesh's place in the batch order
};

struct Param {
  std::string name;
  float fallback;
};

struct Program {
  GLuint id = 0;
  int order = 0;  // the program's place in the batch order
  GLint viewProj = -1, camPos = -1, sunDir = -1, fogColor = -1, fog = -1, time = -1;
  std::vector<Param> params;  // material floats the shader reads (vParams x, y, z, w), with their defaults
};

// The per-instance attributes of the mesh programs (locations 2 to 10).
struct MeshInstance {
  glm::mat4 model;
  glm::mat3 normal;
  glm::vec4 color;
  glm::vec4 params;
};
// The per-instance attributes of the quad programs: sprites, rings and shadows (locations 2 to 7).
struct QuadInstance {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 params;
};

struct MeshCacheEntry {
  std::weak_ptr<const MeshData> source;
  GpuMesh gpu;
};

/// A buffer of per-instance attributes, refilled every frame.
struct InstanceBuffer {
  GLuint id = 0;
};

struct State {
  bool ready = false;
  bool textReady = false, canvasReady = false;
  Program lit, unlit, rainbow, celestial, sky, sprite, ring, shadow, stream;
  GLint skyInv = -1, skyHasCamera = -1, skyZenith = -1, skyHorizon = -1, skyCells = -1;
  GLint streamMode = -1;
  GpuMesh shapes[6][Shapes::kDetailLevels];
  GpuMesh quad;  // unit square in XZ, with the quad programs' instance attributes
  GLuint emptyVao = 0;
  GLuint streamVao = 0, streamVbo = 0;
  InstanceBuffer meshInstances, quadInstances;
  std::unordered_map<const MeshData*, MeshCacheEntry> meshes;
  int nextCallerMesh = SceneDraw::kFirstCallerMesh;
  std::set<std::string> unknownShaders;
  FrameStats stats;

  // The frame being drawn, collected before any GL call.
  std::vector<MeshInstance> meshData;
  std::vector<const GpuMesh*> meshOf;  // per mesh instance
  std::vector<SceneDraw::Instance> opaque, seeThrough;
  std::vector<SceneDraw::Batch> opaqueBatches, seeThroughBatches;
  std::vector<QuadInstance> quadData;  // shadows first, then sprites
  std::vector<SceneDraw::Instance> sprites;
  std::vector<SceneDraw::Batch> spriteBatches;
  size_t shadowCount = 0;
  std::vector<SceneDraw::StreamVertex> lines, particles;
};

State& S() {
  static State s;
  return s;
}

enum class Layout { Mesh, Quad };

/// Enables the per-instance attribute arrays of `layout` on the bound vertex array; where they
/// read from is set per batch (PointInstances).
void EnableInstanceAttributes(Layout layout) {
  const int count = layout == Layout::Mesh ? 9 : 6;
  for (int i = 0; i < count; ++i) {
    glEnableVertexAttribArray(2 + i);
    glVertexAttribDivisor(2 + i, 1);
  }
}

/// Points the bound vertex array's instance attributes at instance `first` of `buffer`.
void PointInstances(Layout layout, const InstanceBuffer& buffer, uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
  auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
  if (layout == Layout::Mesh) {
    using I = MeshInstance;
    const size_t base = first * sizeof(I);
    for (int c = 0; c < 4; ++c)
      glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(I), at(base + offsetof(I, model) + c * sizeof(glm::vec4)));
    for (int c = 0; c < 3; ++c)
      glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, sizeof(I), at(base + offsetof(I, normal) + c * sizeof(glm::vec3)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(I), at(base + offsetof(I, color)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(I), at(base + offsetof(I, params)));
  } else {
    using I = QuadInstance;
    const size_t base = first * sizeof(I);
    for (int c = 0; c < 4; ++c)
      glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(I), at(base + offsetof(I, model) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(I), at(base + offsetof(I, color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(I), at(base + offsetof(I, params)));
  }
}

/// Sends this frame's instances to `buffer`, in fresh storage (the last frame's draws may still
/// be reading the old one; the driver need not wait for them).
template <class T>
void Fill(InstanceBuffer& buffer, const std::vector<T>& data) {
  if (data.empty()) return;
  if (!buffer.id) glGenBuffers(1, &buffer.id);
  glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
}

GpuMesh Upload(const MeshData& m, Layout layout, int id) {
  GpuMesh g;
  g.id = id;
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
  EnableInstanceAttributes(layout);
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
  p.viewProj = Gl::Uniform(p.id, "uViewProj");
  p.camPos = Gl::Uniform(p.id, "uCamPos");
  p.sunDir = Gl::Uniform(p.id, "uSunDir");
  p.fogColor = Gl::Uniform(p.id, "uFogColor");
  p.fog = Gl::Uniform(p.id, "uFog");
  p.time = Gl::Uniform(p.id, "uTime");
  p.params = std::move(params);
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
  ++S().stats.stateChanges;
  if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  if (p.camPos >= 0) glUniform3fv(p.camPos, 1, glm::value_ptr(camPos));
  if (p.sunDir >= 0) glUniform3fv(p.sunDir, 1, glm::value_ptr(kSunDir));
  if (p.fogColor >= 0) glUniform3fv(p.fogColor, 1, glm::value_ptr(kHorizon));
  if (p.fog >= 0) glUniform2f(p.fog, kFogStart, kFogEnd);
  if (p.time >= 0) glUniform1f(p.time, time);
}

/// The material floats a program reads, in its order (its defaults where the material has none).
glm::vec4 ParamsOf(const Program& p, const UI::Material* m) {
  glm::vec4 out{0.f};
  for (size_t i = 0; i < p.params.size() && i < 4; ++i)
    out[static_cast<int>(i)] = m ? m->GetFloat(p.params[i].name, p.params[i].fallback) : p.params[i].fallback;
  return out;
}

const Program* ProgramByOrder(int order) {
  State& s = S();
  for (const Program* p : {&s.lit, &s.unlit, &s.rainbow, &s.celestial, &s.sprite, &s.ring, &s.shadow})
    if (p->order == order) return p;
  return &s.lit;
}

const Program& ProgramFor(const std::string& shader) {
  State& s = S();
  bool known = true;
  const SceneDraw::MeshProgram p = SceneDraw::ProgramOf(shader, known);
  if (!known && s.unknownShaders.insert(shader).second)
    Log::Errorf("render: no shader \"{}\"; drawn with \"Lit\"", shader);
  return *ProgramByOrder(static_cast<int>(p));
}

const GpuMesh* MeshFor(const MeshRenderer& r, int detail) {
  State& s = S();
  if (r.shape != MeshRenderer::Shape::Mesh) {
    const int i = static_cast<int>(r.shape);
    return i >= 0 && i < 6 ? &s.shapes[i][detail] : nullptr;
  }
  if (!r.mesh) return nullptr;
  auto it = s.meshes.find(r.mesh.get());
  if (it != s.meshes.end()) {
    if (it->second.source.lock() == r.mesh) return &it->second.gpu;
    Free(it->second.gpu);  // the address was reused by another mesh
    s.meshes.erase(it);
  }
  MeshCacheEntry e{r.mesh, Upload(Shapes::WithNormals(*r.mesh), Layout::Mesh, s.nextCallerMesh++)};
  return &s.meshes.emplace(r.mesh.get(), std::move(e)).first->second.gpu;
}

bool LayerShown(int32_t mask, int layer) { return layer < 0 || layer > 31 || ((mask >> layer) & 1) != 0; }

void DrawSky(const glm::mat4* viewProj) {
  State& s = S();
  // With a camera the opaque meshes are drawn already: the sky fills what they left, at the far plane.
  if (viewProj) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(s.sky.id);
  glUniform1i(s.skyHasCamera, viewProj ? 1 : 0);
  if (viewProj) glUniformMatrix4fv(s.skyInv, 1, GL_FALSE, glm::value_ptr(glm::inverse(*viewProj)));
  glUniform3fv(s.skyZenith, 1, glm::value_ptr(kZenith));
  glUniform3fv(s.skyHorizon, 1, glm::value_ptr(kHorizon));
  glUniform2i(s.skyCells, kSkyColumns, kSkyRows);
  glBindVertexArray(s.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
  ++s.stats.drawCalls;
}

/// The screen radius in pixels of a curve of `radius` metres on a shape inside the bounding sphere
/// `bounds`, at the bounds' nearest depth (huge when the camera is inside or near them).
float PixelRadius(float radius, const glm::vec4& bounds, const glm::mat4& view, const glm::mat4& proj,
                  int viewportHeight) {
  const float depth = -(view * glm::vec4(glm::vec3(bounds), 1.f)).z;
  if (depth <= bounds.w) return 1e30f;
  return radius * proj[1][1] * 0.5f * static_cast<float>(viewportHeight) / (depth - bounds.w);
}

/// Collects the visible mesh renderers into per-instance data and batches (no GL).
void CollectMeshes(const glm::mat4& view, const glm::mat4& proj, const glm::mat4& viewProj, const glm::vec3& camPos,
                   int32_t mask, int viewportHeight) {
  State& s = S();
  s.meshData.clear();
  s.meshOf.clear();
  s.opaque.clear();
  s.seeThrough.clear();
  s.quadData.clear();
  const SceneDraw::Frustum frustum(viewProj);
  std::vector<SceneDraw::ShadowDisc> shadows;
  for (const MeshRenderer* r : MeshRenderer::Enabled()) {
    if (!r->visible() || !LayerShown(mask, r->gameObject()->layer())) continue;
    const glm::mat4 m = r->ShapeMatrix();
    const glm::vec4 sphere = SceneDraw::BoundingSphere(m);
    if (!frustum.Sees(glm::vec3(sphere), sphere.w)) continue;
    const int detail =
        Shapes::IsRound(r->shape)
            ? Shapes::DetailFor(r->shape, PixelRadius(Shapes::RoundRadius(r->shape, m), sphere, view, proj, viewportHeight))
            : 0;
    const GpuMesh* gpu = MeshFor(*r, detail);
    if (!gpu || gpu->count == 0) continue;
    const UI::Material* mat = r->sharedMaterial().get();
    const glm::vec4 color = mat ? r->color * mat->GetColor("_Color", glm::vec4(1.f)) : r->color;
    const Program& program = ProgramFor(r->shaderName());
    const glm::mat3 m3(m);
    const float det = glm::determinant(m3);
    const glm::mat3 normalMat = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(m3)) : m3;
    const glm::vec3 c(sphere);
    const SceneDraw::Instance instance{SceneDraw::KeyOf(*r, m, detail, gpu->id), glm::dot(c - camPos, c - camPos),
                                       static_cast<uint32_t>(s.meshData.size())};
    s.meshData.push_back({m, normalMat, color, ParamsOf(program, mat)});
    s.meshOf.push_back(gpu);
    (color.a < 0.999f ? s.seeThrough : s.opaque).push_back(instance);
    if (r->castShadow) shadows.push_back(SceneDraw::ShadowOf(m));
  }
  s.opaqueBatches = SceneDraw::MakeBatches(s.opaque, false);
  s.seeThroughBatches = SceneDraw::MakeBatches(s.seeThrough, true);
  // The instance data in drawing order, so each batch reads one run of it.
  std::vector<MeshInstance> ordered;
  std::vector<const GpuMesh*> orderedMesh;
  ordered.reserve(s.meshData.size());
  orderedMesh.reserve(s.meshData.size());
  for (auto* list : {&s.opaque, &s.seeThrough})
    for (SceneDraw::Instance& i : *list) {
      ordered.push_back(s.meshData[i.index]);
      orderedMesh.push_back(s.meshOf[i.index]);
    }
  const uint32_t seeThroughStart = static_cast<uint32_t>(s.opaque.size());
  for (SceneDraw::Batch& b : s.seeThroughBatches) b.first += seeThroughStart;
  s.meshData.swap(ordered);
  s.meshOf.swap(orderedMesh);

  s.shadowCount = shadows.size();
  for (const SceneDraw::ShadowDisc& d : shadows) {
    const glm::mat4 m =
        glm::scale(glm::translate(glm::mat4(1.f), d.centre), glm::vec3(2.f * d.radius, 1.f, 2.f * d.radius));
    s.quadData.push_back({m, glm::vec4(0.f, 0.f, 0.f, kShadowAlpha), glm::vec4(0.f)});
  }
}

/// Draws batches of mesh instances; the face culling, program and vertex arrays change only
/// between runs that differ in them.
void DrawMeshBatches(const std::vector<SceneDraw::Batch>& batches, const glm::mat4& viewProj, const glm::vec3& camPos,
                     float time) {
  State& s = S();
  int faces = -1;
  const Program* current = nullptr;
  const GpuMesh* bound = nullptr;
  for (const SceneDraw::Batch& b : batches) {
    if (static_cast<int>(b.key.faces) != faces) {
      faces = static_cast<int>(b.key.faces);
      if (b.key.faces == SceneDraw::Faces::Both) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(b.key.faces == SceneDraw::Faces::CounterClockwise ? GL_CCW : GL_CW);
      }
      ++s.stats.stateChanges;
    }
    const Program* p = ProgramByOrder(b.key.program);
    if (p != current) {
      current = p;
      Use(*current, viewProj, camPos, time);
    }
    const GpuMesh* gpu = s.meshOf[b.first];
    if (gpu != bound) {
      bound = gpu;
      glBindVertexArray(bound->vao);
      ++s.stats.stateChanges;
    }
    PointInstances(Layout::Mesh, s.meshInstances, b.first);
    glDrawElementsInstanced(GL_TRIANGLES, bound->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++s.stats.drawCalls;
    s.stats.meshes += static_cast<int>(b.count);
    s.stats.triangles += static_cast<int64_t>(bound->count / 3) * b.count;
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void DrawShadows(const glm::mat4& viewProj, const glm::vec3& camPos) {
  State& s = S();
  if (s.shadowCount == 0) return;
  Use(s.shadow, viewProj, camPos, 0.f);
  BlendOver();
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -2.f);
  glBindVertexArray(s.quad.vao);
  PointInstances(Layout::Quad, s.quadInstances, 0);
  glDrawElementsInstanced(GL_TRIANGLES, s.quad.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(s.shadowCount));
  ++s.stats.drawCalls;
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

/// Collects the visible sprites after the shadows in the quad instances, farthest first (no GL).
void CollectSprites(const glm::vec3& camPos, int32_t mask) {
  State& s = S();
  s.sprites.clear();
  const uint32_t base = static_cast<uint32_t>(s.quadData.size());
  for (UI::SpriteRenderer* r : Registry<UI::SpriteRenderer>::InHierarchyOrder()) {
    if (!r->visible() || !LayerShown(mask, r->gameObject()->layer())) continue;
    const glm::vec2 size = r->size();
    const glm::mat4 m =
        glm::scale(r->transform()->localToWorldMatrix(), glm::vec3(size.x, 1.f, size.y));
    const glm::vec3 c(m[3]);
    const UI::Material* mat = r->sharedMaterial().get();
    const bool ring = mat && (mat->shader() == "Headroom/LoadingRing" || mat->HasFloat("_Arc1") || mat->HasFloat("_Arc2"));
    const Program& p = ring ? s.ring : s.sprite;
    glm::vec4 color = r->color();
    if (mat) color *= mat->GetColor("_Color", glm::vec4(1.f));
    glm::vec4 params{0.f};
    if (ring) {
      params = ParamsOf(p, mat);
    } else {
      float param = 0.f;
      params.x = static_cast<float>(SpriteShape(r->sprite(), param));
      params.y = param;
    }
    s.sprites.push_back({{SceneDraw::Faces::Both, p.order, s.quad.id}, glm::dot(c - camPos, c - camPos),
                         static_cast<uint32_t>(s.quadData.size())});
    s.quadData.push_back({m, color, params});
  }
  s.spriteBatches = SceneDraw::MakeBatches(s.sprites, true);
  // In drawing order after the shadows.
  std::vector<QuadInstance> ordered(s.quadData.begin(), s.quadData.begin() + base);
  for (const SceneDraw::Instance& i : s.sprites) ordered.push_back(s.quadData[i.index]);
  for (SceneDraw::Batch& b : s.spriteBatches) b.first += base;
  s.quadData.swap(ordered);
}

void DrawSprites(const glm::mat4& viewProj, const glm::vec3& camPos) {
  State& s = S();
  if (s.spriteBatches.empty()) return;
  BlendOver();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(s.quad.vao);
  const Program* current = nullptr;
  for (const SceneDraw::Batch& b : s.spriteBatches) {
    const Program* p = ProgramByOrder(b.key.program);
    if (p != current) {
      current = p;
      Use(*p, viewProj, camPos, 0.f);
    }
    PointInstances(Layout::Quad, s.quadInstances, b.first);
    glDrawElementsInstanced(GL_TRIANGLES, s.quad.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++s.stats.drawCalls;
    s.stats.sprites += static_cast<int>(b.count);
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

/// Collects the ribbons of the line renderers and the quads of the particles (no GL).
void CollectLinesAndParticles(const glm::vec3& camPos, const glm::quat& camRot, int32_t mask) {
  State& s = S();
  s.lines.clear();
  s.particles.clear();
  for (const LineRenderer* l : LineRenderer::Enabled())
    if (l->visible() && LayerShown(mask, l->gameObject()->layer()))
      SceneDraw::Ribbon(l->points, l->width, l->loop, l->color, camPos, s.lines);
  const glm::vec3 right = camRot * glm::vec3(1, 0, 0), up = camRot * glm::vec3(0, 1, 0);
  int count = 0;
  for (const ParticleSystem* ps : ParticleSystem::Enabled()) {
    if (!ps->visible() || !LayerShown(mask, ps->gameObject()->layer())) continue;
    for (const ParticleSystem::Particle& p : ps->particles()) {
      SceneDraw::Billboard(p.position, ParticleSystem::SizeOf(p), right, up, ParticleSystem::ColorOf(p), s.particles);
      ++count;
    }
  }
  s.stats.particles = count;
}

void DrawLinesAndParticles(const glm::mat4& viewProj) {
  State& s = S();
  BlendOver();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  DrawStream(s.lines, 0, viewProj);
  DrawStream(s.particles, 1, viewProj);
}

double MillisecondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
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
      Make(s.celestial, kMeshLocalVs.c_str(), {common, kCelestialFs}, {{"_Density", 7.f}, {"_Twinkle", 3.f}}, "Celestial", why) &&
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
  s.skyCells = Gl::Uniform(s.sky.id, "uCells");
  s.streamMode = Gl::Uniform(s.stream.id, "uMode");
  // The mesh programs in SceneDraw::MeshProgram's order, then the quad programs.
  int order = 0;
  for (Program* p : {&s.lit, &s.unlit, &s.rainbow, &s.celestial, &s.sprite, &s.ring, &s.shadow}) p->order = order++;

  for (int i = 0; i < 6; ++i)
    for (int d = 0; d < Shapes::kDetailLevels; ++d)
      s.shapes[i][d] = Upload(Shapes::Build(static_cast<MeshRenderer::Shape>(i), d), Layout::Mesh,
                              SceneDraw::ShapeMeshId(i, d));
  s.quad = Upload(Shapes::Build(MeshRenderer::Shape::Plane), Layout::Quad, SceneDraw::kFirstCallerMesh - 1);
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
  SetRendererRunning(true);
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
  for (auto& levels : s.shapes)
    for (GpuMesh& g : levels) Free(g);
  Free(s.quad);
  for (InstanceBuffer* b : {&s.meshInstances, &s.quadInstances}) {
    if (b->id) glDeleteBuffers(1, &b->id);
    *b = {};
  }
  for (auto& [key, e] : s.meshes) Free(e.gpu);
  s.meshes.clear();
  if (s.emptyVao) glDeleteVertexArrays(1, &s.emptyVao);
  if (s.streamVao) glDeleteVertexArrays(1, &s.streamVao);
  if (s.streamVbo) glDeleteBuffers(1, &s.streamVbo);
  s.emptyVao = s.streamVao = s.streamVbo = 0;
  s.unknownShaders.clear();
  s.ready = false;
  SetRendererRunning(false);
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

  // First everything the CPU works out (no GL): the scene's instances, the labels, the canvas.
  const auto t0 = std::chrono::steady_clock::now();
  Camera* camera = Camera::main();
  glm::mat4 view{1.f}, proj{1.f}, viewProj{1.f};
  glm::vec3 camPos{0.f};
  if (camera) {
    view = SceneDraw::ViewMatrix(*camera);
    proj = SceneDraw::ProjectionMatrix(*camera, pixels);
    viewProj = proj * view;
    camPos = camera->transform()->position();
    const glm::quat camRot = camera->transform()->rotation();
    const int32_t mask = camera->cullingMask();
    CollectMeshes(view, proj, viewProj, camPos, mask, pixels.y);
    CollectSprites(camPos, mask);
    CollectLinesAndParticles(camPos, camRot, mask);
    s.stats.sceneMs = MillisecondsSince(t0);
    const auto t1 = std::chrono::steady_clock::now();
    if (s.textReady) s.stats.labels = TextDraw::PrepareWorldTexts(view, proj, camPos, camRot, pixels);
    s.stats.labelMs = MillisecondsSince(t1);
  }
  const auto t2 = std::chrono::steady_clock::now();
  if (s.canvasReady) s.stats.uiElements = CanvasDraw::Prepare(pixels);
  s.stats.canvasMs = MillisecondsSince(t2);

  // Then the GL side.
  glViewport(0, 0, pixels.x, pixels.y);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);  // the sky lies on the far plane, where the cleared depth is
  glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera) {
    DrawSky(nullptr);
  } else {
    const float time = static_cast<float>(Time::UnscaledTime());
    Fill(s.meshInstances, s.meshData);
    Fill(s.quadInstances, s.quadData);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    DrawMeshBatches(s.opaqueBatches, viewProj, camPos, time);
    DrawSky(&viewProj);
    DrawShadows(viewProj, camPos);
    BlendOver();
    glEnable(GL_DEPTH_TEST);
    DrawMeshBatches(s.seeThroughBatches, viewProj, camPos, time);
    DrawSprites(viewProj, camPos);
    DrawLinesAndParticles(viewProj);
    glBindVertexArray(0);
    glUseProgram(0);
    if (s.textReady) s.stats.drawCalls += TextDraw::DrawPrepared(viewProj);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  if (s.canvasReady) s.stats.drawCalls += CanvasDraw::DrawPrepared();
}

const FrameStats& LastFrameStats() { return S().stats; }

bool ReadRows(const glm::ivec2& size, int first, int count, uint8_t* rgba) {
  if (!S().ready || size.x <= 0 || size.y <= 0 || first < 0 || count <= 0 || first + count > size.y) return false;
  const size_t row = static_cast<size_t>(size.x) * 4;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL's first row is the bottom one: the strip is read from below and turned over in place.
  glReadPixels(0, size.y - first - count, size.x, count, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (!Gl::Errors().empty()) return false;
  std::vector<uint8_t> scratch(row);
  for (int top = 0, bottom = count - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = rgba + row * static_cast<size_t>(top);
    uint8_t* b = rgba + row * static_cast<size_t>(bottom);
    std::copy_n(a, row, scratch.data());
    std::copy_n(b, row, a);
    std::copy_n(scratch.data(), row, b);
  }
  return true;
}

bool ReadPixels(const glm::ivec2& size, std::vector<uint8_t>& rgba) {
  if (size.x <= 0 || size.y <= 0) return false;
  rgba.assign(static_cast<size_t>(size.x) * 4 * static_cast<size_t>(size.y), 0);
  return ReadRows(size, 0, size.y, rgba.data());
}

namespace {

void PutBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

/// One PNG chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::ofstream& out, const char* type, const uint8_t* data, size_t n) {
  std::string head;
  PutBigEndian(head, static_cast<uint32_t>(n));
  head.append(type, 4);
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
  if (n) crc = crc32(crc, data, static_cast<uInt>(n));
  std::string tail;
  PutBigEndian(tail, static_cast<uint32_t>(crc));
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  if (n) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
  out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
}

/// Deflates the filtered rows into IDAT chunks of at most one buffer each.
struct Deflater {
  z_stream z{};
  std::vector<uint8_t> buffer = std::vector<uint8_t>(64 * 1024);
  std::ofstream& out;
  bool ok = false;
  explicit Deflater(std::ofstream& o) : out(o) { ok = deflateInit(&z, Z_DEFAULT_COMPRESSION) == Z_OK; }
  ~Deflater() { deflateEnd(&z); }
  bool Feed(const uint8_t* data, size_t n, int flush) {
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(n);
    for (;;) {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      const int r = deflate(&z, flush);
      if (r == Z_STREAM_ERROR) return false;
      const size_t made = buffer.size() - z.avail_out;
      if (made) PutChunk(out, "IDAT", buffer.data(), made);
      if (flush == Z_FINISH ? r == Z_STREAM_END : z.avail_out != 0) return true;
    }
  }
};

}  // namespace

bool WritePngRows(const std::filesystem::path& file, const glm::ivec2& size, const PngRows& rows, std::string& why) {
  if (size.x <= 0 || size.y <= 0) {
    why = "the image is " + std::to_string(size.x) + "x" + std::to_string(size.y) + " pixels";
    return false;
  }
  // Written beside the target and renamed, so a failed write leaves no half file. The rows come
  // a strip at a time and go straight through the compressor: the whole picture is never held.
  std::filesystem::path tmp = file;
  tmp += ".part";
  bool encoded = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      why = "cannot write " + file.string();
      return false;
    }
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.write(reinterpret_cast<const char*>(signature), sizeof signature);
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(size.x));
    PutBigEndian(header, static_cast<uint32_t>(size.y));
    header += std::string{8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, standard filters, not interlaced
    PutChunk(out, "IHDR", reinterpret_cast<const uint8_t*>(header.data()), header.size());

    constexpr int kStrip = 32;
    const size_t row = static_cast<size_t>(size.x) * 4;
    std::vector<uint8_t> strip(row * kStrip), previous(row, 0), line(row + 1);
    Deflater deflater(out);
    encoded = deflater.ok;
    for (int first = 0; encoded && first < size.y; first += kStrip) {
      const int count = std::min(kStrip, size.y - first);
      if (!rows(first, count, strip.data())) {
        why = "cannot read the picture's rows";
        encoded = false;
        break;
      }
      for (int r = 0; r < count && encoded; ++r) {
        // Each row is stored as its difference from the row above (filter "up").
        const uint8_t* px = strip.data() + row * static_cast<size_t>(r);
        line[0] = 2;
        for (size_t i = 0; i < row; ++i) line[i + 1] = static_cast<uint8_t>(px[i] - previous[i]);
        std::copy_n(px, row, previous.data());
        encoded = deflater.Feed(line.data(), line.size(), Z_NO_FLUSH);
      }
    }
    if (encoded) encoded = deflater.Feed(nullptr, 0, Z_FINISH);
    if (encoded) PutChunk(out, "IEND", nullptr, 0);
    if (!encoded && why.empty()) why = "cannot encode the PNG";
    out.close();
    if (encoded && !out) {
      why = "cannot write " + file.string();
      encoded = false;
    }
  }
  std::error_code ec;
  if (!encoded) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    why = "cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool WritePng(const std::filesystem::path& file, const glm::ivec2& size, const std::vector<uint8_t>& rgba,
              std::string& why) {
  if (size.x <= 0 || size.y <= 0) {
    why = "the image is " + std::to_string(size.x) + "x" + std::to_string(size.y) + " pixels";
    return false;
  }
  const size_t row = static_cast<size_t>(size.x) * 4;
  const size_t want = row * static_cast<size_t>(size.y);
  if (rgba.size() != want) {
    why = "expected " + std::to_string(want) + " bytes of RGBA for " + std::to_string(size.x) + "x" +
          std::to_string(size.y) + ", got " + std::to_string(rgba.size());
    return false;
  }
  auto copy = [&](int first, int count, uint8_t* out) {
    std::copy_n(rgba.data() + row * static_cast<size_t>(first), row * static_cast<size_t>(count), out);
    return true;
  };
  return WritePngRows(file, size, copy, why);
}

}  // namespace Engine::Render
