#pragma once
// Engine::Render::Gl — the few OpenGL helpers every drawing pass shares: compiling a program from
// GLSL sources, and a uniform lookup. Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context
// (the desktop client makes either). Sources keep to what OpenGL ES 3 also has, so the two only
// differ in the header line: "#version 330 core", or "#version 300 es" with default precisions
// (Program() adds it, for the dialect the window's context set).
#include <string>

#include <epoxy/gl.h>

namespace Engine::Render::Gl {

enum class Dialect { Core330, Es300 };
/// The shading language of the current context (set by the window before the renderer starts).
void SetDialect(Dialect d);
Dialect CurrentDialect();

/// Compiles and links a program from vertex and fragment source bodies (without the #version
/// line, which is added here). Returns 0 with the compiler's log in `why` on failure.
GLuint Program(const char* vertexBody, const char* fragmentBody, std::string& why);
/// Deletes a program made by Program() (0 is ignored).
void DeleteProgram(GLuint program);
/// Location of a uniform, -1 when the program has none of that name.
GLint Uniform(GLuint program, const char* name);
/// The GL error flags raised since the last call, as text ("" when none).
std::string Errors();

}  // namespace Engine::Render::Gl
