#pragma once
#include <string>
#include <string_view>

namespace mvsim {

// The version an application image names for its model: the text after the
// last "<model> " in the image's bytes that reads as a version (digits with
// one "."), e.g. "4.20". Empty when the image names none.
std::string ImageVersion(std::string_view bytes, const std::string &model);

// The bytes of hexadecimal digits (two per byte); a trailing odd digit or a
// pair that is not hexadecimal ends the bytes.
std::string BytesOfHex(std::string_view hex);

} // namespace mvsim
