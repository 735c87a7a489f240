#include "engine/render/RenderSettings.h"

namespace zn {

const QualityLevel& GetQualityLevel(int level) {
  static const QualityLevel kLevels[4] = {
      {0, 0.0f, 0.25f, 0.5f, 2},      // 0: no shadows, sparse effects, short view, two lamps
      {1024, 40.0f, 0.5f, 0.75f, 4},  // 1
      {2048, 70.0f, 1.0f, 1.0f, 6},   // 2
      {2048, 110.0f, 1.0f, 1.25f, 8}, // 3
  };
  if (level < 0) level = 0;
  if (level > 3) level = 3;
  return kLevels[level];
}

}  // namespace zn
