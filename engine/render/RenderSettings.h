#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace zn {

/// What one quality level (0 lowest – 3 highest) sets.
struct QualityLevel {
  int shadowResolution;     // shadow map size in texels; 0 = no shadows
  float shadowDistance;     // metres from the camera that get shadows
  float effectsDensity;     // fraction of particles emitted (0–1)
  float renderDistanceScale;  // multiplies camera far and per-layer distances
  int lampCount;             // point and spot lamps lighting a view, nearest first (≤ 8)
};

/// The fixed table of quality levels 0–3.
const QualityLevel& GetQualityLevel(int level);

/// Scene-wide look: ambient, fog, sky, lens flare, quality. Owned by the Renderer.
struct RenderSettings {
  enum class Fog { None, Linear, Exponential, ExponentialSquared };

  /// Ambient light from the sky, reaching surfaces facing up; surfaces facing down get
  /// `ambientGroundColor` (light bounced off the ground), sideways ones the mean of both.
  Vec3 ambientColor{0.35f, 0.38f, 0.45f};
  Vec3 ambientGroundColor{0.24f, 0.23f, 0.21f};
  Fog fog = Fog::None;
  Vec3 fogColor{0.62f, 0.70f, 0.80f};
  float fogStart = 30.0f;    // linear: metres where fog begins
  float fogEnd = 300.0f;     // linear: metres where it is total
  float fogDensity = 0.01f;  // exponential: per metre

  /// Procedural sky: zenith and horizon colours, times exposure ("_Exposure").
  Vec3 skyTopColor{0.25f, 0.45f, 0.85f};
  Vec3 skyHorizonColor{0.70f, 0.80f, 0.92f};
  Vec3 groundColor{0.35f, 0.33f, 0.30f};
  float skyExposure = 1.0f;
  /// Sun disc and flare drawn on the sky; 0 hides the flare.
  float lensFlareBrightness = 1.0f;

  /// 0–3, see GetQualityLevel.
  int qualityLevel = 2;
  /// Layers whose meshes cast sun shadows at quality levels 0–1 (the richer levels: every
  /// layer); a game keeps crowds out of the cheaper levels' shadow pass with it.
  uint32_t lowQualityShadowLayers = ~0u;
};

}  // namespace zn
