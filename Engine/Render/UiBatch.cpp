/*
 * Draws batches of coloured triangles for shapes and text with three shader programs that share
 * one vertex array, one streamed buffer and one atlas texture. A vertex carries its mode in
 * params.x; FamilyOf turns that into a program, RunsOf cuts a batch into stretches of one program,
 * and Draw issues one call per stretch. GroupByFamily can reorder a flat batch beforehand so that
 * fewer stretches remain. The GL names and the font sit in one static State, filled by the first
 * Acquire and emptied by the last Release. New glyph texels reach the texture through UploadAtlas,
 * which has to run before the Draw that shows them.
 */
#include "Engine/Render/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "Engine/Core/Log.h"
#include "Engine/Render/Gl.h"

namespace Engine::Render::UiBatch {

namespace {

// Colour, mode, size and parameters are the same at every corner of a quad: flat, so the
// rasteriser does not interpolate them.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aParams;
uniform mat4 uMvp;
out vec2 vUv;
flat out vec2 vHalf;
flat out vec4 vColor;
flat out vec4 vParams;
void main() {
  vUv = aUv;
  vHalf = aHalf;
  vColor = aColor;
  vParams = aParams;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// One source for the three programs: UI_GLYPH or UI_SHAPE defined picks that family's work, neither
// the plain rectangle's.
const char* kFragment = R"(
precision mediump float;
in vec2 vUv;
flat in vec2 vHalf;
flat in vec4 vColor;
flat in vec4 vParams;
out vec4 fragColor;

#if defined(UI_GLYPH)
uniform sampler2D uAtlas;
void main() {
  // The atlas: coverage, and the outline baked one and two texels wide (GlyphAtlas).
  vec3 t = texture(uAtlas, vUv).rgb;
  float a = t.r;
  if (int(vParams.x + 0.5) == 5) {
    float o = vParams.y > 1.5 ? t.b : t.g;
    float oa = min(1.0, o * 1.6) * (1.0 - a) * 0.9;
    float alpha = a + oa;
    if (alpha <= 0.0) discard;
    vec3 rgb = (vColor.rgb * a + vec3(0.04, 0.04, 0.06) * oa) / alpha;
    fragColor = vec4(rgb, alpha * vColor.a);
  } else {
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
  }
}
#elif defined(UI_SHAPE)
float RoundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
  int mode = int(vParams.x + 0.5);
  vec2 p = vUv;
  vec2 b = max(vHalf, vec2(0.5));
  float m = min(b.x, b.y);
  float d;
  float inner = 1.0;
  if (mode == 1) {
    d = RoundBox(p, b, min(vParams.y, m));
  } else if (mode == 2) {
    d = length(p) - m;
  } else {
    float t = max(vParams.y, 1.0);
    float r = length(p);
    d = abs(r - (m - t * 0.5)) - t * 0.5;
    if (r < m - t) {
      // the inside of a ring: its own alpha, up to the ring's inner edge
      d = min(d, r - m);
      inner = vParams.z;
    }
  }
  float aa = max(fwidth(d), 0.0001);
  float cover = clamp(0.5 - d / aa, 0.0, 1.0);
  if (cover <= 0.0) discard;
  vec3 rgb = vColor.rgb;
  float shade = vParams.w;
  if (shade > 0.0) {
    rgb *= 1.0 + shade * 0.35 * (p.y / b.y);                       // lighter at the top
    float rim = 1.0 - clamp(-d / (0.10 * m + 1.0), 0.0, 1.0);
    rgb *= 1.0 - shade * 0.45 * rim;                               // darker rim
  }
  fragColor = vec4(clamp(rgb, 0.0, 1.0), vColor.a * cover * inner);
}
#else
void main() { fragColor = vColor; }
#endif
)";

// An id of 0 means not built; a location of -1 means the uniform is absent, which Draw checks for
// the atlas.
struct Program {
  GLuint id = 0;
  GLint mvp = -1, atlas = -1;
};

// The GL names are plain integers with no destructor behind them, so Release has to delete them
// while the context is still current.
struct State {
  int users = 0;
  Program programs[kFamilies];
  GLuint vao = 0, vbo = 0, atlas = 0;
  std::unique_ptr<Font> font;
  std::string fontError;
};

State& S() {
  static State s;
  return s;
}

// Also used when Acquire fails half way, so some ids may still be 0. Resetting an entry puts its
// id back to 0, by which Draw knows that it has nothing to draw with.
void FreePrograms(State& s) {
  for (Program& p : s.programs) {
    Gl::DeleteProgram(p.id);
    p = {};
  }
}

}  // namespace

// Rounds first, so 3.9999 counts as 4 and goes to the glyphs. A negative mode is neither Rect nor
// as high as Glyph, so it ends up with the shapes.
Family FamilyOf(float mode) {
  const long m = std::lround(mode);
  if (m == static_cast<long>(Mode::Rect)) return Family::Plain;
  if (m >= static_cast<long>(Mode::Glyph)) return Family::Glyph;
  return Family::Shape;
}

std::vector<Run> RunsOf(const std::vector<Vertex>& triangles) {
  std::vector<Run> runs;
  // Integer division drops an unfinished triangle: 8 vertices give 8 / 3 * 3 = 6.
  const uint32_t whole = static_cast<uint32_t>(triangles.size() / 3 * 3);
  for (uint32_t i = 0; i < whole; i += 3) {
    // The first vertex speaks for its triangle; the modes of the other two are not looked at.
    const Family f = FamilyOf(triangles[i].params.x);
    // A new run starts with count 0 and the next line adds the triangle, so Rect, Rect, Glyph
    // becomes {Plain, 0, 6} and {Glyph, 6, 3}.
    if (runs.empty() || runs.back().family != f) runs.push_back({f, i, 0});
    runs.back().count += 3;
  }
  return runs;
}

// Cuts the triangles into pieces with bounds, gives each piece a layer from the earlier pieces it
// overlaps, then copies the pieces out sorted by layer and family. A panel, its label and a second
// panel elsewhere get layers 0, 1 and 0, so both panels come before the label: two runs instead of
// three. Each piece is compared with all before it, so the cost grows with the square of the piece
// count.
void GroupByFamily(std::vector<Vertex>& vertices, const std::vector<uint32_t>& pieceStarts) {
  struct Piece {
    Family family;
    uint32_t first, count;
    glm::vec2 min, max;
    int layer = 0;
  };
  std::vector<Piece> pieces;
  const uint32_t whole = static_cast<uint32_t>(vertices.size() / 3 * 3);
  size_t nextStart = 0;
  for (uint32_t i = 0; i < whole; i += 3) {
    bool start = pieces.empty();
    // Walks the ascending starts alongside the triangles. A start inside a triangle, such as 4, is
    // passed at i = 6 without matching and opens no piece.
    while (nextStart < pieceStarts.size() && pieceStarts[nextStart] <= i) {
      start = start || pieceStarts[nextStart] == i;
      ++nextStart;
    }
    const Family f = FamilyOf(vertices[i].params.x);
    // The bounds begin inverted, so the first vertex replaces both corners.
    if (start || pieces.back().family != f) pieces.push_back({f, i, 0, glm::vec2(1e30f), glm::vec2(-1e30f)});
    Piece& p = pieces.back();
    p.count += 3;
    for (uint32_t k = i; k < i + 3; ++k) {
      p.min = glm::min(p.min, glm::vec2(vertices[k].pos));
      p.max = glm::max(p.max, glm::vec2(vertices[k].pos));
    }
  }
  // With fewer than two pieces the vertices stay untouched, even an incomplete triangle at the
  // end; the copy below leaves that out.
  if (pieces.size() < 2) return;
  int layers = 1;
  for (size_t i = 1; i < pieces.size(); ++i) {
    Piece& p = pieces[i];
    for (size_t j = 0; j < i; ++j) {
      const Piece& q = pieces[j];
      const bool overlap = p.min.x <= q.max.x && q.min.x <= p.max.x && p.min.y <= q.max.y && q.min.y <= p.max.y;
      // Inside a layer the families are sorted by enum value, so a piece over another family has
      // to go one layer up. Over its own family the same layer will do, as the stable sort keeps
      // their order. Only earlier pieces are read, and their layers are already final.
      if (overlap) p.layer = std::max(p.layer, q.layer + (q.family == p.family ? 0 : 1));
    }
    layers = std::max(layers, p.layer + 1);
  }
  std::vector<uint32_t> order(pieces.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Has to be stable: pieces equal in layer and family may overlap.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    if (pieces[a].layer != pieces[b].layer) return pieces[a].layer < pieces[b].layer;
    return pieces[a].family < pieces[b].family;
  });
  std::vector<Vertex> out;
  out.reserve(vertices.size());
  for (uint32_t i : order) out.insert(out.end(), vertices.begin() + pieces[i].first, vertices.begin() + pieces[i].first + pieces[i].count);
  vertices.swap(out);
}

// If a program fails, those built before it are freed and the count stays 0, so the next call
// starts afresh. A font that does not open is no failure, since shapes can still be drawn.
bool Acquire(std::string& why) {
  State& s = S();
  if (s.users > 0) {
    ++s.users;
    return true;
  }
  // Indexed by Family, so the order has to match the enum. The define goes in front of the shared
  // source, where its #if lines can see it.
  const char* defines[kFamilies] = {"", "#define UI_SHAPE\n", "#define UI_GLYPH\n"};
  for (int f = 0; f < kFamilies; ++f) {
    const std::string fs = std::string(defines[f]) + kFragment;
    Program& p = s.programs[f];
    p.id = Gl::Program(kVertex, fs.c_str(), why);
    if (!p.id) {
      why = "ui program: " + why;
      FreePrograms(s);
      return false;
    }
    p.mvp = Gl::Uniform(p.id, "uMvp");
    p.atlas = Gl::Uniform(p.id, "uAtlas");
  }
  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  glBindVertexArray(s.vao);
  // Bound before the attribute calls, because glVertexAttribPointer records the buffer bound at
  // that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, half)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, params)));
  glBindVertexArray(0);

  s.font = std::make_unique<Font>();
  s.fontError.clear();
  std::string file = FindFontFile(s.fontError);
  if (file.empty() || !s.font->Open(file, s.fontError)) {
    Log::Errorf("text: {}; no text will be drawn", s.fontError);
    s.font.reset();
  } else {
    Log::Infof("text: font {}", file);
  }
  // Without a font a small texture is still made, so Draw has one to bind.
  const int size = s.font ? s.font->atlas().size() : 16;
  glGenTextures(1, &s.atlas);
  glBindTexture(GL_TEXTURE_2D, s.atlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  static_assert(GlyphAtlas::kChannels == 3, "the atlas texture is RGB");
  // Null data only allocates storage; the texels are undefined until UploadAtlas sends rows.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, and none are made here, so the texture would be
  // incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  ++s.users;
  if (std::string e = Gl::Errors(); !e.empty()) Log::Errorf("ui batch: GL errors at start: {}", e);
  return true;
}

// A call with the count at 0 does nothing. With two users the first call goes from 2 to 1 and
// returns; the second reaches 0 and frees everything, after which a pointer kept from GetFont
// dangles.
void Release() {
  State& s = S();
  if (s.users == 0 || --s.users > 0) return;
  FreePrograms(s);
  if (s.vbo) glDeleteBuffers(1, &s.vbo);
  if (s.vao) glDeleteVertexArrays(1, &s.vao);
  if (s.atlas) glDeleteTextures(1, &s.atlas);
  s.vao = s.vbo = s.atlas = 0;
  s.font.reset();
}

Font* GetFont() { return S().font.get(); }
const std::string& FontError() { return S().fontError; }

void UploadAtlas() {
  State& s = S();
  if (!s.font || !s.atlas) return;
  GlyphAtlas& a = s.font->atlas();
  int y0 = 0, y1 = 0;
  if (!a.TakeDirtyRows(y0, y1)) return;
  glBindTexture(GL_TEXTURE_2D, s.atlas);
  // The rows are packed at 3 bytes a texel; the default alignment of 4 would misread a width that
  // is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Sends the rows of the half-open range [y0, y1). With y0 = 10 and a width of 512 the data
  // begins 10 * 512 * 3 = 15360 bytes in.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, a.size(), y1 - y0, GL_RGB, GL_UNSIGNED_BYTE,
                  a.texels().data() + static_cast<size_t>(y0) * a.size() * GlyphAtlas::kChannels);
  glBindTexture(GL_TEXTURE_2D, 0);
}

int Draw(const std::vector<Vertex>& tris, const glm::mat4& mvp, bool depthTest) {
  State& s = S();
  // Program 0 stands for all three, since Acquire leaves either the full set or none.
  if (!s.programs[0].id || tris.empty()) return 0;
  const std::vector<Run> runs = RunsOf(tris);
  if (runs.empty()) return 0;
  const GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE);
  GLboolean depthMask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  glEnable(GL_BLEND);
  // The alpha channel takes GL_ONE so that source alpha is not multiplied by itself: 0.5 over an
  // opaque target gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Were depth written, the transparent parts of a quad would hide what is drawn behind it later.
  glDepthMask(GL_FALSE);

  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.atlas);
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  // Fresh storage for every batch: the labels and the canvas share this buffer in one frame, and
  // writing over storage a draw still reads would make the driver wait for that draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(Vertex)), tris.data(), GL_STREAM_DRAW);
  // Uniform values belong to a program and survive a switch, so each program gets them once per
  // call. Runs of Plain, Glyph, Plain switch three times but send the matrix twice.
  bool set[kFamilies] = {};
  int current = -1;
  for (const Run& r : runs) {
    const int f = static_cast<int>(r.family);
    const Program& p = s.programs[f];
    if (f != current) {
      current = f;
      glUseProgram(p.id);
      if (!set[f]) {
        set[f] = true;
        glUniformMatrix4fv(p.mvp, 1, GL_FALSE, &mvp[0][0]);
        if (p.atlas >= 0) glUniform1i(p.atlas, 0);
      }
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);

  glDepthMask(depthMask);
  if (depth) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
  return static_cast<int>(runs.size());
}

}  // namespace Engine::Render::UiBatch
