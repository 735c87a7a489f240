#pragma once
#include <string>

namespace zn {

struct Image;

/// Writes an RGBA image as PNG; false (with a log line) when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);

}  // namespace zn
