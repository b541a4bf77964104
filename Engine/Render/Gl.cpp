#include "Engine/Render/Gl.h"

#include <vector>

namespace Engine::Render::Gl {

namespace {
constexpr const char* kVersion = "#version 330 core\n";

GLuint Compile(GLenum kind, const char* body, std::string& why) {
  GLuint s = glCreateShader(kind);
  const char* parts[2] = {kVersion, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    why = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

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
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    why = std::string("link: ") + log.data();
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
    out += "0x" + [](unsigned v) { char b[16]; snprintf(b, sizeof b, "%04X", v); return std::string(b); }(e);
  }
  return out;
}

}  // namespace Engine::Render::Gl
