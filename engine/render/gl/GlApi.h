/*
 * Keeps one list of GL entry points and expands it into a set of global function pointers. The
 * list takes a macro as its argument: here that macro declares the pointers, while the source file
 * uses others to define them as null and to look them up in Load. Because these expansions share
 * the list, adding an entry declares, defines and loads it together. The pointers are shared by
 * the code that draws, so Load has to return true before GL is called through them; until then a
 * call may go through a null pointer.
 */
#pragma once
// Our GL function table, loaded at run time through the platform's lookup. Backend-only
// header: nothing outside engine/render includes it.
#include <GL/glcorearb.h>

#include <string>

#include "engine/render/Renderer.h"

// An entry pairs a pointer type from glcorearb.h with the function's name without its gl prefix,
// which Load puts back: GetString is looked up as "glGetString". The type must belong to that
// name, because Load converts the looked-up address with reinterpret_cast and the compiler cannot
// notice a mismatch. Listed functions are all required, since one failed lookup makes Load return
// false; add only what the supported contexts provide. Order matters only for which missing name
// gets reported first. Lines before the last need their trailing backslash, and a // comment
// inside the list would swallow the entries after it.
#define ZN_GL_FUNCTIONS(X)                                              \
  X(PFNGLGETSTRINGPROC, GetString)                                      \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                  \
  X(PFNGLGETERRORPROC, GetError)                                        \
  X(PFNGLCLEARPROC, Clear)                                              \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                    \
  X(PFNGLVIEWPORTPROC, Viewport)                                        \
  X(PFNGLSCISSORPROC, Scissor)                                          \
  X(PFNGLENABLEPROC, Enable)                                            \
  X(PFNGLDISABLEPROC, Disable)                                          \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                                      \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                      \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                      \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                      \
  X(PFNGLCULLFACEPROC, CullFace)                                        \
  X(PFNGLFRONTFACEPROC, FrontFace)                                      \
  X(PFNGLCOLORMASKPROC, ColorMask)                                      \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                              \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                  \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                    \
  X(PFNGLFINISHPROC, Finish)                                            \
  X(PFNGLFLUSHPROC, Flush)                                              \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                  \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                            \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                  \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                              \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                    \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                              \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                            \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                    \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                              \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                    \
  X(PFNGLBUFFERDATAPROC, BufferData)                                    \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                              \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                          \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                    \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                          \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)          \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)        \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                  \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                  \
  X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                            \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                                \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)              \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                    \
  X(PFNGLCREATESHADERPROC, CreateShader)                                \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                              \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                  \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                        \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                              \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                  \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                      \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                              \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                    \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                    \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                      \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                      \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                      \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                      \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                      \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                    \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                        \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                          \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                    \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                          \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                        \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                  \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                        \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                  \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)          \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)            \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                          \
  X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                  \
  X(PFNGLREADBUFFERPROC, ReadBuffer)

namespace zn::gl {

// For the entry Clear this yields "extern PFNGLCLEARPROC Clear;". Being extern, it reserves no
// storage, so several source files can include the header while the single definition stays in
// GlApi.cpp. The semicolon belongs to this macro because the list puts nothing between its
// entries.
#define ZN_GL_DECLARE(type, name) extern type name;
// The names land in zn::gl, where a pointer is called just like a function. Inside a class that
// has a member of the same name, the member hides it: code nested in Renderer has to write
// gl::ReadPixels, as plain ReadPixels would find Renderer's own method.
ZN_GL_FUNCTIONS(ZN_GL_DECLARE)
#undef ZN_GL_DECLARE

/// Looks every function up; false with the first missing name in `missing`.
bool Load(GlProcLoader loader, std::string& missing);

}  // namespace zn::gl
