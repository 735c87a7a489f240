#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace zn {

struct Image;

/// Screen-space triangles for the user interface, filled by the UI each frame and drawn by
/// the renderer on top of the 3-D view, in order. Coordinates are window pixels with the
/// origin at the top-left; colours are linear RGBA in [0, 1], multiplied with the texture.
struct DrawList2D {
  struct Vertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
  };
  struct Command {
    const Image* image = nullptr;  // nullptr: plain colour (white texture)
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    /// Scissor rectangle in window pixels (x, y, width, height); width < 0 = none.
    Vec4 clip{0, 0, -1, -1};
  };
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Command> commands;

  /// Empties the list but keeps its storage (no allocation in steady state).
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  /// Appends an axis-aligned quad; merges with the previous command when image and clip match.
  void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Vec4 color, const Image* image,
               Vec4 clip = Vec4(0, 0, -1, -1)) {
    AddQuadPoints({min, {max.x, min.y}, max, {min.x, max.y}},
                  {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}}, color, image, clip);
  }
  /// Appends a quad from four corners (clockwise on screen) and their uvs.
  void AddQuadPoints(const Vec2 (&p)[4], const Vec2 (&uv)[4], Vec4 color, const Image* image,
                     Vec4 clip = Vec4(0, 0, -1, -1)) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], color});
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    BeginCommand(image, clip, 6);
    indices.insert(indices.end(), idx, idx + 6);
  }
  /// Appends a triangle fan around p[0] (radial fills); count >= 3.
  void AddFan(const Vec2* p, const Vec2* uv, int count, Vec4 color, const Image* image,
              Vec4 clip = Vec4(0, 0, -1, -1)) {
    if (count < 3) return;
    uint32_t base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < count; ++i) vertices.push_back({p[i], uv[i], color});
    BeginCommand(image, clip, static_cast<uint32_t>((count - 2) * 3));
    for (int i = 1; i + 1 < count; ++i) {
      indices.push_back(base);
      indices.push_back(base + static_cast<uint32_t>(i));
      indices.push_back(base + static_cast<uint32_t>(i + 1));
    }
  }

 private:
  void BeginCommand(const Image* image, Vec4 clip, uint32_t count) {
    if (!commands.empty() && commands.back().image == image && commands.back().clip == clip) {
      commands.back().indexCount += count;
      return;
    }
    commands.push_back({image, static_cast<uint32_t>(indices.size()), count, clip});
  }
};

}  // namespace zn
