// Fuzz target for the readers of help libraries, help tables and dialog
// templates: any bytes.  The checksum of a help library would turn nearly
// every input away at once, so the target mends it first and the checks
// behind it get the fuzzer's attention.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DRECORD_FUZZ=ON
//   cmake --build build-fuzz --target helpfile_fuzz && build-fuzz/bin/helpfile_fuzz
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/help/help_format.h"
#include "platform/help/help_table_format.h"
#include "platform/win/dlg/dlg_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  if (bytes.size() >= plat::helpfile::kHeaderSize) {
    uint32_t body = static_cast<uint32_t>(bytes.size() - plat::helpfile::kHeaderSize);
    uint32_t crc = plat::helpfile::crc32(bytes.data() + plat::helpfile::kHeaderSize, body);
    for (int i = 0; i < 4; ++i) {
      bytes[12 + i] = static_cast<unsigned char>(body >> (8 * i));
      bytes[16 + i] = static_cast<unsigned char>(crc >> (8 * i));
    }
  }
  plat::helpfile::Library library;
  std::string error;
  if (plat::helpfile::parse(bytes.data(), bytes.size(), &library, &error)) {
    // What the reader accepts, the writer writes again.
    std::vector<unsigned char> again;
    if (!plat::helpfile::build(library, &again, &error)) __builtin_trap();
  }
  std::vector<plat::helptable::Item> items;
  plat::helptable::parse_table(data, size, &items, &error);
  plat::helptable::Subtable subtable;
  plat::helptable::parse_subtable(data, size, &subtable, &error);
  plat::dlgfile::Template dialog;
  plat::dlgfile::parse(data, size, &dialog, &error);
  return 0;
}
