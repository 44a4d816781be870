// Code page 437, the single-byte character set of every string the layer
// draws, and its Unicode equivalents.
#pragma once

#include <cstdint>
#include <string>

#include "plat/types.h"

namespace plat::gpi {

// The character the display shows for a byte: the printable glyph set, so the
// bytes below 32 are the symbols (smileys, card suits, arrows) and 0 a blank.
PLAT_API char32_t cp437_glyph(unsigned char byte);

// The byte that holds a Unicode character, or -1 when code page 437 has none.
// The control characters U+0000-U+001F and U+007F map to themselves.
PLAT_API int cp437_from_unicode(char32_t code);

// UTF-8 text for count bytes of code page 437.  When offsets is given it
// receives count + 1 entries: the UTF-8 offset of every byte and of the end.
PLAT_API std::string cp437_to_utf8(const char *bytes, size_t count, std::basic_string<uint32_t> *offsets = nullptr);

}  // namespace plat::gpi
