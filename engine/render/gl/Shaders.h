#pragma once
// Shader sources, written in the subset GLSL 3.30 core and GLSL ES 3.00 share; the version
// line is prepended at build time (backend-only header).

namespace zn::gl::shaders {

/// FogFactor(distance) and its uniforms; prepended to programs that fog.
extern const char* const kFogFunction;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

/// Most point/spot lamps lighting one frame.
inline constexpr int kMaxLamps = 8;

}  // namespace zn::gl::shaders
