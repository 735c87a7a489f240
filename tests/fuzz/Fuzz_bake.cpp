// Any bytes as a baked navigation mesh, with the checksum made right first so that the tile
// data itself is what gets tried. A bake that loads must then survive the queries the game
// makes: random points, nearest points, paths and the triangle list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavBakeFormat.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavQueryTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zn;
  static const bool quiet = (SetLogSink([](LogLevel, std::string_view) {}), true);
  (void)quiet;
  std::vector<unsigned char> bytes(data, data + size);
  if (bytes.size() >= sizeof(nav_bake::FileHeader)) {
    const size_t body = sizeof(nav_bake::FileHeader);
    const uint64_t sum = nav_bake::Fnv1a(bytes.data() + body, bytes.size() - body);
    std::memcpy(bytes.data() + offsetof(nav_bake::FileHeader, checksum), &sum, sizeof(sum));
  }
  NavMesh mesh;
  if (!mesh.LoadBytes(bytes.data(), bytes.size(), "fuzz")) return 0;
  Random random(size);
  NavTriangulation tris;
  mesh.CalculateTriangulation(tris);
  NavPath path;
  for (int i = 0; i < 4; ++i) {
    Vec3 a{0.0f}, b{0.0f};
    if (!mesh.RandomPoint(random, a) || !mesh.RandomPoint(random, b)) break;
    NavHit hit;
    mesh.SamplePosition(a + Vec3(1.0f, 0.5f, -1.0f), hit, 5.0f);
    mesh.CalculatePath(a, b, path);
  }
  return 0;
}
