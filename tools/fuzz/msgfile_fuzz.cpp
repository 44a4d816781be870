// Fuzz target for the message-file reader: any bytes, any message number.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DRECORD_FUZZ=ON
//   cmake --build build-fuzz --target msgfile_fuzz && build-fuzz/bin/msgfile_fuzz
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/dos/msg_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The first four bytes choose the number; small numbers are the likely hits.
  uint32_t number = 0;
  if (size >= 4) {
    std::memcpy(&number, data, 4);
    number %= 64;
    data += 4;
    size -= 4;
  }
  plat::msgfile::Found found;
  if (plat::msgfile::find(data, size, number, &found) == plat::msgfile::ParseResult::ok) {
    // Touch every byte the reader hands out: it must lie inside the input.
    volatile unsigned sum = 0;
    for (size_t i = 0; i < found.length; ++i) sum = sum + found.text[i];
    (void)sum;
  }
  return 0;
}
