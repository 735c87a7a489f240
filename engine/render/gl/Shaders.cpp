#include "engine/render/gl/Shaders.h"

namespace zn::gl::shaders {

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
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  // For position·rotation·scale matrices the inverse transpose is M · S⁻², far cheaper.
  vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
  vNormal = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
  vWorld = w.xyz;
  vUv = aUv;
  vColor = aColor * iColor;
  vShadow = uLightViewProj * vec4(w.xyz + vNormal * uShadowNormalOffset, 1.0);
  gl_Position = uViewProj * w;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
layout(location = 0) out vec4 oColor;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEmissive;
uniform int uUnlit;
uniform int uHasTex;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uFog;
uniform vec3 uFogColor;
uniform int uLampCount;
uniform vec4 uLampPos[8];
uniform vec4 uLampColor[8];
uniform vec4 uLampDir[8];

float FogFactor(float d) {
  if (uFog.x < 0.5) return 1.0;
  if (uFog.x < 1.5) return clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
  if (uFog.x < 2.5) return exp(-uFog.w * d);
  float k = uFog.w * d;
  return exp(-k * k);
}

float Shadow() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float t = uShadowTexel;
  float s = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(t, -t), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-t, t), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(t, t), p.z));
  return s * 0.25;
}

void main() {
  vec4 base = vColor;
  if (uHasTex == 1) base *= texture(uTex, vUv);
  vec3 color;
  if (uUnlit == 1) {
    color = base.rgb;
  } else {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float lit = max(dot(n, -uSunDir), 0.0);
    if (uShadowOn == 1 && lit > 0.0) lit *= 1.0 - uShadowStrength * (1.0 - Shadow());
    vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uSunColor * lit;
    for (int i = 0; i < 8; ++i) {
      if (i >= uLampCount) break;
      vec3 toLamp = uLampPos[i].xyz - vWorld;
      float d = length(toLamp);
      vec3 l = toLamp / max(d, 0.0001);
      float att = clamp(1.0 - d / uLampPos[i].w, 0.0, 1.0);
      att *= att;
      if (uLampColor[i].w > -1.5) att *= smoothstep(uLampColor[i].w, uLampDir[i].w, dot(-l, uLampDir[i].xyz));
      light += uLampColor[i].rgb * att * max(dot(n, l), 0.0);
    }
    color = base.rgb * light;
  }
  color += uEmissive;
  color = mix(uFogColor, color, FogFactor(length(vWorld - uCamPos)));
  oColor = vec4(color, base.a);
}
)";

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

const char* const kDepthFragment = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vNdc;
layout(location = 0) out vec4 oColor;
uniform mat4 uInvViewProj;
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
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCamPos);
  float t = dir.y;
  vec3 c = t >= 0.0 ? mix(uHorizon, uTop, pow(t, 0.6)) : mix(uHorizon, uGround, pow(-t, 0.35));
  float s = max(dot(dir, -uSunDir), 0.0);
  c += uSunColor * (pow(s, 900.0) * 6.0 * uSunDisc + pow(s, 12.0) * 0.25);
  c *= uExposure;
  if (uFogOn > 0.5) c = mix(c, uFogColor, exp(-abs(t) * 7.0));
  oColor = vec4(c, 1.0);
}
)";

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

const char* const kSpriteFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec4 uFog;
uniform vec3 uFogColor;
uniform int uAdditive;
float FogFactor(float d) {
  if (uFog.x < 0.5) return 1.0;
  if (uFog.x < 1.5) return clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
  if (uFog.x < 2.5) return exp(-uFog.w * d);
  float k = uFog.w * d;
  return exp(-k * k);
}
void main() {
  vec4 c = vColor * texture(uTex, vUv);
  float f = FogFactor(length(vWorld - uCamPos));
  // Additive light fades out in fog; blended colour fades toward the fog colour.
  if (uAdditive == 1) c.rgb *= f; else c.rgb = mix(uFogColor, c.rgb, f);
  oColor = c;
}
)";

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

const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform sampler2D uTex;
void main() { oColor = vColor * texture(uTex, vUv); }
)";

}  // namespace zn::gl::shaders
