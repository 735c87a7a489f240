#pragma once
#include <string>
#include <string_view>

#include "engine/prefs/IntegritySettings.h"

namespace zn {

/// MD5 of (text + settings.salt) taken over its UTF-8 bytes, as 32 lowercase hex characters.
/// The text is used as given (callers pass UTF-8; the money value as its decimal text).
std::string Md5Sum(std::string_view text, const IntegritySettings& settings = {});

}  // namespace zn
