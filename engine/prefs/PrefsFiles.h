#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zn {

/// Makes the folders above a file path (no-op when they exist). False when they cannot be made.
bool MakeParentFolders(const std::string& filePath);

/// Which of the -wal, -shm and -journal siblings of a store exist now.
std::vector<std::string> StoreSiblings(const std::string& path);

/// Removes the siblings that are not in `keep` (those an open of a bad store just created).
void RemoveSiblingsExcept(const std::string& path, const std::vector<std::string>& keep);

/// Renames a store that cannot be read to "<path>.corrupt-<UTC yyyymmdd-hhmmss>[-n]", together
/// with its -wal, -shm and -journal siblings, so nothing is ever overwritten. Returns the new
/// name of the main file, or nullopt when it could not be moved (then nothing was moved).
std::optional<std::string> MoveStoreAside(const std::string& path);

}  // namespace zn
