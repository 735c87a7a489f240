#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace zn::content {

/// The zombie and gore template names, gore i belonging to zombie i.
struct ZombieTemplateNames {
  std::vector<std::string> zombies, meats;
};

/// Registers the zombie kinds (walker, runner, brute; two bodies each) and their gore pieces.
ZombieTemplateNames RegisterZombieTemplates(Scene& scene);

}  // namespace zn::content
