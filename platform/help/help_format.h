// The binary help library: what the help compiler writes and the help
// manager reads.  All integers are little-endian.
//
//   header, 32 bytes
//     0  8  magic "HLPF\r\n\x1a\n"
//     8  2  version (1)
//    10  2  header size (32)
//    12  4  size of the body; the file ends with it
//    16  4  CRC-32 of the body (a flipped bit anywhere shows as damage,
//           not as a garbled panel)
//    20  2  number of panels
//    22  2  number of index entries
//    24  2  the help-for-help panel, 0 when the library has none
//    26  6  zero
//   body
//     title        str
//     panels       in the order of the source (the contents view's order)
//       id         u16, 1-65535, each once
//       title      str, not empty
//       blocks     u16 count, then each:
//         kind     u8: 1 paragraph, 2 heading, 3 list item, 4 key row
//         key      str: the key column of a key row, empty for the others
//         spans    u16 count (at least 1), then each:
//           link   u16: the panel the span leads to, 0 for plain text
//           text   str, not empty
//     index        entries sorted by text without regard to case, each:
//       text       str, not empty
//       panel      u16, a panel of the library
//   str = u16 length, then that many bytes of code page 437 text with no
//   control byte (below 0x20).
//
// This file is compiled into the platform layer and the help compiler; it
// depends on nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::helpfile {

inline constexpr unsigned char kMagic[8] = {'H', 'L', 'P', 'F', '\r', '\n', 0x1a, '\n'};
inline constexpr uint16_t kVersion = 1;
inline constexpr uint32_t kHeaderSize = 32;

// Bounds a reader enforces before it trusts anything in a file; the
// compiler refuses sources beyond them.
inline constexpr uint32_t kMaxFileSize = 4u << 20;
inline constexpr size_t kMaxPanels = 4096;
inline constexpr size_t kMaxBlocks = 1024;     // per panel
inline constexpr size_t kMaxSpans = 256;       // per block
inline constexpr size_t kMaxIndexEntries = 16384;
inline constexpr size_t kMaxTitle = 255;       // library and panel titles, index entries, keys
inline constexpr size_t kMaxSpanText = 8192;

enum class BlockKind : uint8_t { paragraph = 1, heading = 2, item = 3, key = 4 };

struct Span {
  uint16_t link = 0;  // target panel, 0 for plain text
  std::string text;
};

struct Block {
  BlockKind kind = BlockKind::paragraph;
  std::string key;  // key rows only
  std::vector<Span> spans;
};

struct Panel {
  uint16_t id = 0;
  std::string title;
  std::vector<Block> blocks;
};

struct IndexEntry {
  std::string text;
  uint16_t panel = 0;
};

struct Library {
  std::string title;
  uint16_t help_for_help = 0;
  std::vector<Panel> panels;
  std::vector<IndexEntry> index;
};

// CRC-32 (the common reflected polynomial 0xEDB88320).
uint32_t crc32(const unsigned char *data, size_t size);

// Orders index entries as the file keeps them: by text without regard to
// case, then by text, then by panel.
void sort_index(std::vector<IndexEntry> *index);

// Builds the bytes of a library.  False with a reason when the library
// breaks a rule of the format (the same rules the reader checks).
bool build(const Library &library, std::vector<unsigned char> *out, std::string *error);

// Checks the whole file and reads it.  False with a reason for anything
// outside the format: a foreign or truncated file, a bad checksum, a bound
// exceeded, a link or index entry to a panel that is not there.
bool parse(const unsigned char *data, size_t size, Library *out, std::string *error);

// The panel with the id, or null.
const Panel *find_panel(const Library &library, uint16_t id);

}  // namespace plat::helpfile
