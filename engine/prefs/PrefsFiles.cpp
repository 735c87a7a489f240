/*
 * Looks after the files around a store: makes its folder, lists or removes its SQLite siblings,
 * and moves a store to an unused name. Siblings are found by adding a suffix to the main file's
 * name. A list from StoreSiblings taken before an open lets RemoveSiblingsExcept tell new siblings
 * from old ones.
 */
#include "engine/prefs/PrefsFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace zn {
namespace {

bool Exists(const std::string& p) {
  struct stat st {};
  // lstat does not follow links, so a dangling symlink also counts as a taken name.
  return ::lstat(p.c_str(), &st) == 0;
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  std::array<char, 32> buf{};
  std::strftime(buf.data(), buf.size(), "%Y%m%d-%H%M%S", &tm);
  return buf.data();
}

constexpr std::array<const char*, 3> kSiblings = {"-wal", "-shm", "-journal"};

}  // namespace

bool MakeParentFolders(const std::string& filePath) {
  const std::filesystem::path parent = std::filesystem::path(filePath).parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  // create_directories also returns false for folders that already existed, so the outcome is
  // judged by looking at the folder.
  return std::filesystem::is_directory(parent, ec);
}

std::vector<std::string> StoreSiblings(const std::string& path) {
  std::vector<std::string> out;
  for (const char* s : kSiblings)
    if (Exists(path + s)) out.push_back(path + s);
  return out;
}

void RemoveSiblingsExcept(const std::string& path, const std::vector<std::string>& keep) {
  for (const std::string& s : StoreSiblings(path))
    if (std::find(keep.begin(), keep.end(), s) == keep.end()) std::remove(s.c_str());
}

std::optional<std::string> MoveStoreAside(const std::string& path) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::string target = base;
  // Never replace an earlier copy: pick a name no file (or sibling) has yet.
  for (int n = 1;; ++n) {
    bool taken = Exists(target);
    for (const char* s : kSiblings) taken = taken || Exists(target + s);
    if (!taken) break;
    // Names are tried as base, base-1, base-2 and so on.
    target = base + "-" + std::to_string(n);
  }
  if (std::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
  // Siblings follow only once the main file has moved, under the same new stem, so SQLite still
  // pairs them.
  for (const char* s : kSiblings) {
    const std::string from = path + s;
    if (Exists(from)) std::rename(from.c_str(), (target + s).c_str());
  }
  return target;
}

}  // namespace zn
