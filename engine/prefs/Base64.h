#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zn {

/// Standard Base64 (RFC 4648 alphabet, '=' padding) of the bytes.
std::string Base64Encode(const std::vector<std::uint8_t>& bytes);

/// Decodes standard padded Base64; nullopt when the text is not valid Base64 (bad character,
/// length not a multiple of 4, misplaced padding). Unused bits before the padding are ignored.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace zn
