/*
 * Holds the GLSL sources of the lit, depth, sky, sprite and overlay programs as plain strings.
 * They are not complete alone: none has a version line, the lit pair depends on its defines, and
 * the lit and sprite fragment shaders call FogFactor, so kFogFunction must come before them.
 * Attribute locations and uniform names form a contract with the C++ side, and a change to either
 * must be made in both places.
 */
#include "engine/render/gl/Shaders.h"

namespace zn::gl::shaders {

// Fog as one branch-free formula: linear (a·d + b, clamped) times exponential
// (exp(−k·(squared ? k : 1)), k = density·d); the unused part is set to 1 by its uniforms.
const char* const kFogFunction = R"(
uniform vec2 uFogLinear;
uniform vec2 uFogExp;
float FogFactor(float d) {
  float k = uFogExp.x * d;
  return clamp(uFogLinear.x * d + uFogLinear.y, 0.0, 1.0) * exp(-k * mix(1.0, k, uFogExp.y));
}
)";

// Variants by define: UNLIT, TEXTURED, SHADOWS, LAMP_SLOTS (0, 2, 4 or 8).
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
#ifndef UNLIT
out vec3 vNormal;
#endif
#ifdef TEXTURED
uniform vec2 uUvOffset;
out vec2 vUv;
#endif
#ifdef SHADOWS
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
out vec3 vShadow;
#endif
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vColor = aColor * iColor;
#ifndef UNLIT
  // For position·rotation·scale matrices the inverse transpose is M · S⁻², far cheaper.
  vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
  vNormal = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
#endif
#ifdef TEXTURED
  vUv = aUv + uUvOffset;
#endif
#ifdef SHADOWS
  // The sun's projection is orthographic: w stays 1.
  vShadow = (uLightViewProj * vec4(w.xyz + vNormal * uShadowNormalOffset, 1.0)).xyz;
#endif
  gl_Position = uViewProj * w;
}
)";

// Base colours are squared into linear light, lit, tone mapped and brought back by a square root,
// so 0.5 under light of 1 becomes 0.25 and returns as 0.5. The shoulder approaches 1 without
// reaching it: 1.6 becomes 0.6 + 1 / 3.5 = 0.89. Lamps fade with the square of the remaining
// range, to a quarter at half range. A window pane with alpha 0.3 has order 0.6 and lights once
// uWindowGlow.a exceeds that; alpha from 0.5 up gives an order of at least 1, which a fraction
// clamped to 1 never exceeds.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec4 vColor;
#ifndef UNLIT
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
// Windows: texels with alpha below 0.5 are panes, 2·alpha their place in the lighting order;
// rgb is a lit pane's light and a the fraction of panes lit.
uniform vec4 uWindowGlow;
#endif
layout(location = 0) out vec4 oColor;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uAmbientGround;
uniform vec3 uEmissive;
uniform vec3 uFogColor;
#ifdef SHADOWS
in vec3 vShadow;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;

float Shadow() {
  vec3 p = vShadow * 0.5 + 0.5;
  float t = uShadowTexel;
  float s = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(t, -t), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-t, t), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(t, t), p.z));
  // Outside the map nothing is known to block the sun.
  bool outside = any(lessThanEqual(p.xy, vec2(0.0))) || any(greaterThanEqual(p.xy, vec2(1.0))) || p.z >= 1.0;
  return outside ? 1.0 : s * 0.25;
}
#endif
#if LAMP_SLOTS > 0
// Unused slots have zero colour; a point lamp's cone test is set to pass everywhere.
uniform vec4 uLampPos[LAMP_SLOTS];
uniform vec4 uLampColor[LAMP_SLOTS];
uniform vec4 uLampDir[LAMP_SLOTS];
#endif

#ifndef UNLIT
// Colours are chosen as they look on screen (gamma 2): lighting adds up in linear light, and a
// shoulder above 0.6 rolls bright surfaces off toward white instead of clipping them.
vec3 ToneMap(vec3 x) {
  vec3 over = max(x - 0.6, 0.0);
  return min(x, vec3(0.6)) + over / (1.0 + 2.5 * over);
}
#endif

void main() {
  vec4 base = vColor;
#ifdef TEXTURED
  vec4 texel = texture(uTex, vUv);
  base *= texel;
#endif
#ifdef UNLIT
  vec3 color = base.rgb;
#else
  vec3 n = normalize(vNormal);
  n = gl_FrontFacing ? n : -n;
  float lit = max(dot(n, -uSunDir), 0.0);
#ifdef SHADOWS
  lit *= 1.0 - uShadowStrength * (1.0 - Shadow());
#endif
  // Hemisphere ambient: sky light from above, light bounced off the ground from below.
  vec3 light = mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5) + uSunColor * lit;
#if LAMP_SLOTS > 0
  for (int i = 0; i < LAMP_SLOTS; ++i) {
    vec3 toLamp = uLampPos[i].xyz - vWorld;
    float d = length(toLamp);
    vec3 l = toLamp / max(d, 0.0001);
    float att = clamp(1.0 - d / uLampPos[i].w, 0.0, 1.0);
    att *= att * smoothstep(uLampColor[i].w, uLampDir[i].w, dot(-l, uLampDir[i].xyz));
    light += uLampColor[i].rgb * (att * max(dot(n, l), 0.0));
  }
#endif
  vec3 color = base.rgb * base.rgb * light + uEmissive;
#ifdef TEXTURED
  // Lit rooms differ: a brightness from the pane's place in the order, and a few cooler lights.
  float order = 2.0 * texel.a;
  vec3 glow = uWindowGlow.rgb * (0.7 + 0.6 * fract(order * 13.7));
  glow = mix(glow, vec3(0.55, 0.68, 0.95) * (0.7 + 0.6 * fract(order * 13.7)), step(0.85, fract(order * 5.3)));
  color += glow * (1.0 - step(uWindowGlow.a, order));
#endif
  color = sqrt(ToneMap(color));
#endif
#ifdef UNLIT
  color += uEmissive;
#endif
  color = mix(uFogColor, color, FogFactor(length(vWorld - uCamPos)));
  oColor = vec4(color, base.a);
}
)";

// The instance matrix has the same locations as in the lit program, so both can use one instance
// layout. Of the mesh only the position is read, which is why a merged stream of bare positions is
// enough.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// Depth is written without any fragment code. Since no texture is read and nothing is discarded,
// transparent texels cast shadows like solid ones.
const char* const kDepthFragment = R"(
void main() {}
)";

// Draws one triangle over the whole screen without a vertex buffer: ids 0, 1 and 2 give (-1, -1),
// (3, -1) and (-1, 3). It lies on the far plane at depth 1, so a strict less-than test against a
// cleared depth buffer would reject it.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  // The far-plane point is a linear function of screen position, so it interpolates exactly.
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The division by w has to happen per pixel, after interpolation, to get the true view direction.
// The power of 900 makes the small sun disc, which uSunDisc can switch off, and the power of 12
// the wide glow that stays. Fog is full at the horizon and falls to about half at dir.y = 0.1,
// since exp(-0.7) is 0.5.
const char* const kSkyFragment = R"(
in vec4 vFar;
layout(location = 0) out vec4 oColor;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uExposure;
uniform float uSunDisc;
uniform float uFogOn;
uniform vec3 uFogColor;
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - uCamPos);
  float t = dir.y;
  vec3 c = t >= 0.0 ? mix(uHorizon, uTop, pow(t, 0.6)) : mix(uHorizon, uGround, pow(-t, 0.35));
  float s = max(dot(dir, -uSunDir), 0.0);
  c += uSunColor * (pow(s, 900.0) * 6.0 * uSunDisc + pow(s, 12.0) * 0.25);
  c *= uExposure;
  if (uFogOn > 0.5) c = mix(c, uFogColor, exp(-abs(t) * 7.0));
  oColor = vec4(c, 1.0);
}
)";

// Vertices arrive in world space, so there is no model matrix. The position is passed on for the
// fog distance of each pixel.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPos;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Mixing additive sprites toward the fog colour would add that colour to the screen, so their
// light is only scaled down: a factor of 0.25 leaves a quarter. Alpha is left alone in both cases
// and still weighs the blend.
const char* const kSpriteFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform int uAdditive;
void main() {
  vec4 c = vColor * texture(uTex, vUv);
  float f = FogFactor(length(vWorld - uCamPos));
  // Additive light fades out in fog; blended colour fades toward the fog colour.
  if (uAdditive == 1) c.rgb *= f; else c.rgb = mix(uFogColor, c.rgb, f);
  oColor = c;
}
)";

// Takes pixels counted from the top left with y down, and flips y for clip space: on a 1280 by 720
// screen, (640, 180) becomes (0, 0.5). uScreen must not be zero.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// No fog, light or tone curve is applied, so overlay colours reach the target as given, multiplied
// by the texture.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform sampler2D uTex;
void main() { oColor = vColor * texture(uTex, vUv); }
)";

}  // namespace zn::gl::shaders
