/*
 * Asks SDL for the per-user folder and appends the file name, or logs SDL's error and returns a
 * bare relative name.
 */
#include "engine/prefs/DefaultPrefsPath.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include "engine/core/Log.h"

namespace zn {

std::string DefaultPrefsPath() {
  char* folder = SDL_GetPrefPath("Zarnet", "Zarnet");
  if (!folder) {
    LogWarning(std::string("preferences: no per-user data folder (") + SDL_GetError() +
               "); using prefs.sqlite in the working folder");
    return "prefs.sqlite";
  }
  std::string path = std::string(folder) + "prefs.sqlite";  // SDL ends the folder with a separator
  // The buffer belongs to SDL and is freed only after being copied.
  SDL_free(folder);
  return path;
}

}  // namespace zn
