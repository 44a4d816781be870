// File names cross between the program's code page 437 and the UTF-8 names
// of the Linux file system.
//
// Every name the program sees is code page 437; every name the kernel sees
// is UTF-8.  A Linux name that is not valid UTF-8, or holds a character code
// page 437 has no place for, cannot be named by the program at all: it is
// left out of directory listings rather than shown garbled.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Always succeeds: every code page 437 byte has a character.
std::string cp437_to_utf8(std::string_view text);
// False when the text is not valid UTF-8 or not representable.
bool utf8_to_cp437(std::string_view text, std::string *out);
// Upper case of a code page 437 byte (ASCII and the accented letters that
// have both cases in the code page).
char cp437_upper(char c);
bool cp437_equal_nocase(std::string_view a, std::string_view b);

}  // namespace plat
