// Code page 437 to Unicode and back.
#include "cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace plat::cp437 {
namespace {

// The upper half, 0x80-0xFF.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The pictures of the control bytes 0x00-0x1F.
constexpr char16_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// Byte 0x7F lies between the two tables, so its picture is kept on its own.
constexpr char16_t kDeleteGlyph = 0x2302;

// Unicode twins of characters the code page has under another code point.
constexpr std::pair<char16_t, uint8_t> kTwins[] = {
    {0x03B2, 0xE1},  // β, written with ß
    {0x03BC, 0xE6},  // μ, the micro sign's letter
    {0x2126, 0xEA},  // Ω, the ohm sign
    {0x2208, 0xEE},  // ∈, written with ε
};

// Reverse table of the upper half, sorted by code point.
struct Reverse {
  // One entry for each upper-half byte plus the twins. No code point occurs twice, so a lookup has
  // at most one answer.
  std::array<std::pair<char16_t, uint8_t>, 128 + std::size(kTwins)> entries{};
  Reverse() {
    size_t n = 0;
    for (int i = 0; i < 128; ++i) entries[n++] = {kHigh[i], static_cast<uint8_t>(0x80 + i)};
    for (auto twin : kTwins) entries[n++] = twin;
    // Pairs compare by code point first, the order the binary search in from_unicode depends on.
    std::sort(entries.begin(), entries.end());
  }
};

// Built on the first call and only read after that.
const Reverse &reverse() {
  static const Reverse table;
  return table;
}

}  // namespace

// Control bytes stay control codes here: 0x0A gives U+000A, where glyph gives U+25D9.
char32_t to_unicode(uint8_t byte) {
  return byte < 0x80 ? byte : kHigh[byte - 0x80];
}

// The pictures go one way only: 0x01 gives U+263A, but from_unicode(0x263A) returns -1.
char32_t glyph(uint8_t byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return kDeleteGlyph;
  return to_unicode(byte);
}

// Returns the byte, or -1 when the code page has no such character. Twins share a byte, so a round
// trip can change the code point: U+03BC gives 0xE6, which to_unicode turns into U+00B5.
int from_unicode(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  if (c > 0xFFFF) return -1;
  const auto &entries = reverse().entries;
  // Byte 0 sorts before any stored byte, so the search cannot step past the entry for c.
  auto it = std::lower_bound(entries.begin(), entries.end(), std::pair<char16_t, uint8_t>{static_cast<char16_t>(c), 0});
  if (it == entries.end() || it->first != c) return -1;
  return it->second;
}

void append_utf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2592 becomes E2 96 92.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Needs pos < text.size(). It moves pos by at least one byte even on failure, so a caller's loop
// always ends.
char32_t next_utf8(std::string_view text, size_t &pos) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(pos++);
  if (lead < 0x80) return lead;
  int extra;
  char32_t c;
  char32_t min;
  // C0 and C1 are left out because they could only encode values below 0x80 in two bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07, min = 0x10000;
  } else {
    return kBadUtf8;  // a stray continuation byte or an invalid lead
  }
  for (int i = 0; i < extra; ++i) {
    // A truncated sequence is consumed only up to the byte that breaks it.
    if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return kBadUtf8;
    // For C3 A9, c starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    c = (c << 6) | (byte(pos++) & 0x3F);
  }
  // Catches what the bit patterns let through: E0 80 80 decodes to 0, below its minimum of 0x800,
  // and ED A0 80 to the surrogate U+D800. By now pos is past the whole sequence.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kBadUtf8;
  return c;
}

// Byte i of the input fills out from offsets[i] up to offsets[i + 1]; the extra last entry is the
// total length. Bytes 41 B1 give offsets 0, 1, 4, and empty input gives a single 0.
std::string glyphs_to_utf8(std::string_view bytes, std::basic_string<uint32_t> *offsets) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  if (offsets) offsets->clear();
  for (char c : bytes) {
    if (offsets) offsets->push_back(static_cast<uint32_t>(out.size()));
    append_utf8(out, glyph(static_cast<uint8_t>(c)));
  }
  if (offsets) offsets->push_back(static_cast<uint32_t>(out.size()));
  return out;
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) append_utf8(out, to_unicode(static_cast<uint8_t>(b)));
  return out;
}

Decoded from_utf8(std::string_view utf8) {
  Decoded result;
  // Enough for any input, since each character uses at least one byte and yields at most one.
  result.bytes.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = next_utf8(utf8, pos);
    int b = c == kBadUtf8 ? -1 : from_unicode(c);
    if (b < 0) {
      // Refused characters are dropped without a substitute and counted once each, not per byte:
      // E2 82 AC (U+20AC) adds one.
      ++result.refused;
    } else {
      result.bytes += static_cast<char>(b);
    }
  }
  return result;
}

Decoded from_latin1(std::string_view latin1) {
  Decoded result;
  result.bytes.reserve(latin1.size());
  for (char ch : latin1) {
    // A Latin-1 byte is its own code point; the cast keeps bytes from 0x80 up from turning
    // negative where char is signed. 0xE9 gives 0x82, while 0x80 to 0x9F are refused.
    int b = from_unicode(static_cast<uint8_t>(ch));
    if (b < 0) {
      ++result.refused;
    } else {
      result.bytes += static_cast<char>(b);
    }
  }
  return result;
}

// Writes exactly one byte for each input byte, so positions still match. A '?' already in the
// input is not counted in replaced.
std::string to_latin1(std::string_view bytes, size_t *replaced) {
  std::string out;
  out.reserve(bytes.size());
  size_t missing = 0;
  for (char b : bytes) {
    char32_t c = to_unicode(static_cast<uint8_t>(b));
    // Latin-1 ends at U+00FF, so 0x9E (U+20A7) becomes '?'.
    if (c > 0xFF) {
      out += '?';
      ++missing;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (replaced) *replaced = missing;
  return out;
}

}  // namespace plat::cp437
