// Text for the terminal: the program's code page 437 strings to and from
// the UTF-8 of arguments and standard output.
#include <cstring>
#include <string>

#include "platform/core/cp437.h"
#include "plat/desk.h"
#include "plat/errors.h"

extern "C" {

ULONG PlatTextToUtf8(PCSZ text, PSZ buffer, ULONG cb) {
  if (!buffer || cb == 0) return 0;
  std::string utf8 = plat::cp437::to_utf8(text ? text : "");
  size_t n = utf8.size();
  if (n >= cb) {
    n = cb - 1;
    // Never half a character: back up to the start of the one cut.
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(buffer, utf8.data(), n);
  buffer[n] = '\0';
  return static_cast<ULONG>(n);
}

APIRET PlatTextFromUtf8(PCSZ text, PSZ buffer, ULONG cb) {
  if (!buffer || cb == 0) return ERROR_BUFFER_OVERFLOW;
  plat::cp437::Decoded decoded = plat::cp437::from_utf8(text ? text : "");
  if (decoded.bytes.size() >= cb) {
    buffer[0] = '\0';
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memcpy(buffer, decoded.bytes.data(), decoded.bytes.size());
  buffer[decoded.bytes.size()] = '\0';
  return decoded.refused ? ERROR_INVALID_DATA : NO_ERROR;
}

}  // extern "C"
