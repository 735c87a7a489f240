/*
 * Turns two shader sources into a linked GL program. Build compiles the vertex stage, then the
 * fragment stage, links them and reports the first failure with the shader's name and log; the
 * object owns the program until its destructor deletes it.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

namespace zn::gl {
namespace {

GLuint Compile(GLenum stage, const std::string& header, const char* body, std::string& log) {
  GLuint s = CreateShader(stage);
  // The header goes first because GLSL wants its #version line ahead of other code.
  const char* parts[2] = {header.c_str(), body};
  ShaderSource(s, 2, parts, nullptr);
  CompileShader(s);
  GLint ok = 0;
  GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so an empty log still reads as a terminated string.
    std::vector<char> text(static_cast<size_t>(len > 1 ? len : 1));
    GetShaderInfoLog(s, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log = text.data();
    DeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_ && DeleteProgram) DeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const std::string& header, const char* vertex,
                      const char* fragment, std::string& error) {
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, header, vertex, log);
  if (!vs) {
    error = std::string("shader '") + name + "' vertex stage failed to compile: " + log;
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, header, fragment, log);
  if (!fs) {
    DeleteShader(vs);
    error = std::string("shader '") + name + "' fragment stage failed to compile: " + log;
    return false;
  }
  id_ = CreateProgram();
  AttachShader(id_, vs);
  AttachShader(id_, fs);
  LinkProgram(id_);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  DeleteShader(vs);
  DeleteShader(fs);
  GLint ok = 0;
  GetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    GetProgramInfoLog(id_, sizeof text, nullptr, text);
    error = std::string("shader '") + name + "' failed to link: " + text;
    return false;
  }
  return true;
}

}  // namespace zn::gl
