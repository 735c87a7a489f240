/*
 * Finds the data folder from the program's own location through /proc, and falls back to a
 * relative path.
 */
#include "weapons/DataDir.h"

#include <filesystem>
#include <system_error>

namespace Zarnet {

const std::string& DataDir() {
  static const std::string dir = [] {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      fs::path at = exe.parent_path();
      // Tries the program's folder and up to four parents; the root is its own parent, so the loop
      // stops there.
      for (int up = 0; up < 5 && !at.empty(); ++up, at = at.parent_path()) {
        if (fs::is_regular_file(at / "data" / "weapons" / "weapons.json", ec)) return (at / "data").string();
        if (at == at.root_path()) break;
      }
    }
    return std::string("data");
  }();
  return dir;
}

}  // namespace Zarnet
