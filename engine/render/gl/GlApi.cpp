/*
 * Defines the GL function pointers as null and fills them through the caller's lookup, in list
 * order. Load stops at the first name not found, so earlier pointers stay set and later ones are
 * untouched.
 */
#include "engine/render/gl/GlApi.h"

namespace zn::gl {

#define ZN_GL_DEFINE(type, name) type name = nullptr;
ZN_GL_FUNCTIONS(ZN_GL_DEFINE)
#undef ZN_GL_DEFINE

bool Load(GlProcLoader loader, std::string& missing) {
  if (!loader) {
    missing = "GL function lookup";
    return false;
  }
#define ZN_GL_LOAD(type, name)                                       \
  name = reinterpret_cast<type>(loader("gl" #name));                 \
  if (!name) {                                                       \
    missing = "gl" #name;                                            \
    return false;                                                    \
  }
  ZN_GL_FUNCTIONS(ZN_GL_LOAD)
#undef ZN_GL_LOAD
  return true;
}

}  // namespace zn::gl
