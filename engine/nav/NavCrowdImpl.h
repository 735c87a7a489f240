#pragma once
// Internal to engine/nav: the Detour crowd behind NavCrowd. Never include outside this folder.
#include <DetourCrowd.h>

namespace zn {

struct NavCrowdImpl {
  dtCrowd* crowd = nullptr;
  const dtNavMesh* boundMesh = nullptr;
  /// Area mask of each crowd query filter slot in use.
  int masks[DT_CROWD_MAX_QUERY_FILTER_TYPE] = {};
  int maskCount = 0;

  ~NavCrowdImpl() { dtFreeCrowd(crowd); }
  /// Filter slot for an area mask (the last slot is shared once all are used).
  int FilterFor(int mask) {
    for (int i = 0; i < maskCount; ++i)
      if (masks[i] == mask) return i;
    if (maskCount == DT_CROWD_MAX_QUERY_FILTER_TYPE) return maskCount - 1;
    masks[maskCount] = mask;
    dtQueryFilter* f = crowd->getEditableFilter(maskCount);
    f->setIncludeFlags(static_cast<unsigned short>(mask & 0xffff));
    f->setExcludeFlags(0);
    return maskCount++;
  }
};

}  // namespace zn
