#pragma once
// A compiled and linked shader program (backend-only header).
#include <string>

#include "engine/render/gl/GlApi.h"

namespace zn::gl {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles both stages with the version header prepended; false with the log in `error`.
  bool Build(const char* name, const std::string& header, const char* vertex, const char* fragment,
             std::string& error);
  void Use() const { UseProgram(id_); }
  /// Location of a uniform (−1 when the compiler removed it).
  GLint Loc(const char* name) const { return GetUniformLocation(id_, name); }
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

}  // namespace zn::gl
