#pragma once
#include <string>
#include <string_view>

namespace zn {

/// `text` as a log line or error message may quote it: printable ASCII kept, a backslash and
/// every other byte written as \xNN, so that outside input cannot drive the terminal.
std::string Printable(std::string_view text);

}  // namespace zn
