#pragma once
// The ISP boot loader's uuencoding: each 3 bytes become 4 characters, 6-bit
// value v as v + 0x20, with 0 written as the grave accent.
#include <string>

namespace razo::varnik {

// One data line: length character, the characters, "\r\n". count is a
// multiple of 3, at most 45.
std::string uuencodeLine(const unsigned char* bytes, int count);

} // namespace razo::varnik
