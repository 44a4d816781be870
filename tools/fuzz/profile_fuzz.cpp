// Fuzz target for the profile text reader: whatever it reads writes out as
// a sound file that reads back the same.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DRECORD_FUZZ=ON
//   cmake --build build-fuzz --target profile_fuzz && build-fuzz/bin/profile_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/prf/prf_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  plat::prf::Contents contents;
  plat::prf::parse(reinterpret_cast<const char *>(data), size, &contents);
  std::string text = plat::prf::serialize(contents);
  plat::prf::Contents again;
  if (!plat::prf::parse(text.data(), text.size(), &again)) std::abort();
  if (plat::prf::serialize(again) != text) std::abort();
  return 0;
}
