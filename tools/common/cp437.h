// Text sources of the build tools are UTF-8; the files and tables they make
// hold code page 437, the system's single-byte character set.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

// Unicode code points of the bytes 0x80 to 0xFF of code page 437.
inline constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Decodes one UTF-8 character at s[*pos] and advances *pos.  False for a
// malformed sequence.
inline bool decode_utf8(const std::string &s, size_t *pos, uint32_t *cp) {
  unsigned char c = static_cast<unsigned char>(s[*pos]);
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || *pos + static_cast<size_t>(extra) >= s.size()) return false;
  uint32_t value = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = static_cast<unsigned char>(s[*pos + i]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (value < kMin[extra] || value > 0x10FFFF) return false;
  *pos += static_cast<size_t>(extra) + 1;
  *cp = value;
  return true;
}

// The code page 437 byte of a code point; false when the code page has none.
inline bool cp437_from_unicode(uint32_t cp, unsigned char *byte) {
  if (cp < 0x80) {
    *byte = static_cast<unsigned char>(cp);
    return true;
  }
  for (int i = 0; i < 128; ++i) {
    if (kCp437High[i] == cp) {
      *byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// Converts the UTF-8 character at in[*pos] to one code page 437 byte
// appended to *out, and advances *pos.  False when it is malformed or the
// code page has no such character.
inline bool append_cp437(const std::string &in, size_t *pos, std::string *out) {
  uint32_t cp;
  unsigned char byte;
  if (!decode_utf8(in, pos, &cp) || !cp437_from_unicode(cp, &byte)) return false;
  out->push_back(static_cast<char>(byte));
  return true;
}

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace tools
