/*
 * Turns a vertex and a fragment body into a linked program, putting the header of the current
 * dialect in front of each. The dialect is one file-wide variable read at compile time, so it has
 * to be set before the first program is built, and changing it leaves finished programs as they
 * are. A failed stage deletes what was made before it and gives back 0 with the log.
 */
#include "Engine/Render/Gl.h"

#include <vector>

#include <fmt/format.h>

namespace Engine::Render::Gl {

namespace {
Dialect g_dialect = Dialect::Core330;

const char* Header() {
  return g_dialect == Dialect::Es300 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                     : "#version 330 core\n";
}

/// The info log of a shader or a program, read through the getters of its kind.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint id, GetIv getIv, GetLog getLog) {
  // The length counts the closing zero; with no log the buffer is still one zeroed char, so the
  // result is an empty string.
  GLint len = 0;
  getIv(id, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
  getLog(id, len, nullptr, log.data());
  return log.data();
}

GLuint Compile(GLenum kind, const char* body, std::string& why) {
  GLuint s = glCreateShader(kind);
  // GLSL joins the two strings in order, which keeps #version ahead of the body; null lengths mean
  // both are zero-terminated.
  const char* parts[2] = {Header(), body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    why = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
          InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

void SetDialect(Dialect d) { g_dialect = d; }
Dialect CurrentDialect() { return g_dialect; }

GLuint Program(const char* vertexBody, const char* fragmentBody, std::string& why) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, why);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, why);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked here and go with the program, so deleting the program is
  // enough from now on.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    why = "link: " + InfoLog(p, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void DeleteProgram(GLuint program) {
  if (program) glDeleteProgram(program);
}

GLint Uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

std::string Errors() {
  std::string out;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (!out.empty()) out += ", ";
    out += fmt::format("0x{:04X}", e);
  }
  return out;
}

}  // namespace Engine::Render::Gl
