// Fuzz target for the channel's request reader: whatever it takes encodes
// back to a request that reads the same.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DRECORD_FUZZ=ON
//   cmake --build build-fuzz --target request_fuzz && build-fuzz/bin/request_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/cli/cli_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  cli::Request request;
  if (!cli::decodeRequest(reinterpret_cast<const char *>(data), size, &request)) return 0;
  std::string bytes = cli::encodeRequest(request);
  cli::Request again;
  if (!cli::decodeRequest(bytes.data(), bytes.size(), &again)) std::abort();
  if (again.verb != request.verb || again.fields != request.fields) std::abort();
  return 0;
}
