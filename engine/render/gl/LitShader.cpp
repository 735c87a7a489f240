/*
 * Compiles the lit shader once per feature combination and picks the right one by index. Build
 * turns an index into defines, and Get turns a key back into that index, so the two must change
 * together. Build stops at the first variant that fails.
 */
#include "engine/render/gl/LitShader.h"

#include "engine/render/gl/Shaders.h"

namespace zn::gl {

bool LitShader::Build(const std::string& header, std::string& error) {
  // Get can choose the last slot count, so it has to equal the shader's lamp limit.
  static_assert(kSlots.back() == shaders::kMaxLamps);
  for (int i = 0; i < kLitCount + 2; ++i) {
    const bool unlit = i >= kLitCount;
    // Indices 0 to 15 are lit. For example, 13 means textured (13 / 8 = 1), shadows (13 / 4 = 3,
    // odd) and 2 lamp slots (13 % 4 = 1); 16 and 17 are unlit.
    const bool textured = unlit ? i == kLitCount + 1 : (i / (2 * kSlots.size())) == 1;
    const bool shadows = !unlit && (i / kSlots.size()) % 2 == 1;
    const int slots = unlit ? 0 : kSlots[static_cast<size_t>(i) % kSlots.size()];
    std::string defs = header, name = "lit";
    auto feature = [&](bool on, const char* define, const char* label) {
      if (!on) return;
      defs += std::string("#define ") + define + " 1\n";
      name += std::string(" ") + label;
    };
    feature(unlit, "UNLIT", "unlit");
    feature(textured, "TEXTURED", "textured");
    feature(shadows, "SHADOWS", "shadows");
    defs += "#define LAMP_SLOTS " + std::to_string(slots) + "\n" + shaders::kFogFunction;
    name += " lamps " + std::to_string(slots);
    Variant& v = variants_[static_cast<size_t>(i)];
    if (!v.program.Build(name.c_str(), defs, shaders::kLitVertex, shaders::kLitFragment, error)) return false;
    const GlProgram& p = v.program;
    v.loc = {p.Loc("uViewProj"),  p.Loc("uLightViewProj"), p.Loc("uShadowNormalOffset"), p.Loc("uShadowTexel"),
             p.Loc("uShadowStrength"), p.Loc("uShadowMap"), p.Loc("uTex"),     p.Loc("uCamPos"),
             p.Loc("uSunDir"),    p.Loc("uSunColor"),      p.Loc("uAmbient"),   p.Loc("uAmbientGround"), p.Loc("uEmissive"),
             p.Loc("uFogColor"),  p.Loc("uFogLinear"),     p.Loc("uFogExp"),    p.Loc("uLampPos"),
             p.Loc("uLampColor"), p.Loc("uLampDir"),       p.Loc("uUvOffset"),  p.Loc("uWindowGlow")};
    v.lampSlots = slots;
  }
  return true;
}

LitShader::Variant& LitShader::Get(const Key& key) {
  if (key.unlit) return variants_[static_cast<size_t>(kLitCount + (key.textured ? 1 : 0))];
  // Three lamps stop at the 4-slot entry; more than 8 stay on the last.
  size_t slot = 0;
  while (slot + 1 < kSlots.size() && kSlots[slot] < key.lamps) ++slot;
  size_t i = (key.textured ? 2 * kSlots.size() : 0) + (key.shadows ? kSlots.size() : 0) + slot;
  return variants_[i];
}

}  // namespace zn::gl
