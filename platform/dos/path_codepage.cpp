#include "path_codepage.h"

#include "platform/core/cp437.h"

namespace plat {

std::string cp437_to_utf8(std::string_view text) { return cp437::to_utf8(text); }

bool utf8_to_cp437(std::string_view text, std::string *out) {
  cp437::Decoded decoded = cp437::from_utf8(text);
  // A name must come back as the very bytes it was read from, or two Linux
  // names could stand for one program name (the code page has look-alike
  // twins such as the ohm sign and omega).
  if (decoded.refused != 0 || cp437::to_utf8(decoded.bytes) != text) return false;
  *out = std::move(decoded.bytes);
  return true;
}

char cp437_upper(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 'a' + 'A');
  switch (b) {
    case 0x87: return static_cast<char>(0x80);  // ç Ç
    case 0x81: return static_cast<char>(0x9A);  // ü Ü
    case 0x82: return static_cast<char>(0x90);  // é É
    case 0x84: return static_cast<char>(0x8E);  // ä Ä
    case 0x86: return static_cast<char>(0x8F);  // å Å
    case 0x91: return static_cast<char>(0x92);  // æ Æ
    case 0x94: return static_cast<char>(0x99);  // ö Ö
    case 0xA4: return static_cast<char>(0xA5);  // ñ Ñ
    default: return c;
  }
}

bool cp437_equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (cp437_upper(a[i]) != cp437_upper(b[i])) return false;
  return true;
}

}  // namespace plat
