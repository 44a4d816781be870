// WinLoadString: string tables of the program and of named modules.
#include <algorithm>
#include <cstring>

#include "module_resources.h"

extern "C" LONG WinLoadString(HAB /*hab*/, HMODULE hmod, ULONG id, LONG bufferMax, PSZ buffer) {
  if (!buffer || bufferMax < 1) return 0;
  buffer[0] = '\0';
  plat::ResourceBytes text;
  if (!plat::find_resource(hmod, RT_STRING, id, &text)) return 0;
  // A text that holds a zero byte ends there, as its readers would see it.
  const void *zero = text.size > 0 ? std::memchr(text.data, 0, text.size) : nullptr;
  size_t length = zero ? static_cast<size_t>(static_cast<const BYTE *>(zero) - text.data) : text.size;
  size_t n = std::min<size_t>(length, static_cast<size_t>(bufferMax) - 1);
  std::memcpy(buffer, text.data, n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}
