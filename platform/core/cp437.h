// Code page 437, the character set of every string in the layer, and its
// mapping to Unicode, shared by drawing, the keyboard and the clipboard.
//
// Bytes 0x00-0x7F are ASCII (controls stay controls, so line ends and tabs
// survive the clipboard); 0x80-0xFF are the accented letters, Greek letters,
// box drawing and symbols of the code page.  glyph() gives the pictures the
// code page shows for the control bytes, for drawing them.
//
// Going back, only the characters of the table (and a few Unicode twins of
// them: β, μ, Ω ohm, ∈) are accepted; everything else is refused, never
// replaced by a look-alike, so typed or pasted text is never mangled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::cp437 {

// The character a byte stands for in text.
char32_t to_unicode(uint8_t byte);
// The picture a byte shows: as to_unicode(), but 0x01-0x1F and 0x7F give
// their symbols (☺ ♥ ♪ ... ⌂) and 0x00 a space.
char32_t glyph(uint8_t byte);
// The byte for a character, or -1 when CP437 cannot hold it.
int from_unicode(char32_t c);

// CP437 bytes to UTF-8 (text forms, as to_unicode()).
std::string to_utf8(std::string_view bytes);
// CP437 bytes to UTF-8 in their pictures (as glyph()), for drawing.  When
// offsets is given it receives bytes.size() + 1 entries: the UTF-8 offset of
// every byte and of the end.
std::string glyphs_to_utf8(std::string_view bytes, std::basic_string<uint32_t> *offsets = nullptr);

struct Decoded {
  std::string bytes;   // the CP437 text
  size_t refused = 0;  // characters left out: not in CP437, or bad UTF-8
};
// UTF-8 to CP437; characters it cannot hold and malformed sequences are
// left out and counted.
Decoded from_utf8(std::string_view utf8);

// Latin-1 (ISO 8859-1, the X11 STRING form) to and from CP437.  to_latin1()
// writes '?' for characters Latin-1 lacks (box drawing, Greek) and counts them.
Decoded from_latin1(std::string_view latin1);
std::string to_latin1(std::string_view bytes, size_t *replaced = nullptr);

// Appends c as UTF-8 (c must be a Unicode scalar value).
void append_utf8(std::string &out, char32_t c);
// Decodes one UTF-8 character at text[pos], advancing pos; returns
// U+FFFFFFFF for a malformed sequence (pos moves past it).
constexpr char32_t kBadUtf8 = 0xFFFFFFFF;
char32_t next_utf8(std::string_view text, size_t &pos);

}  // namespace plat::cp437
