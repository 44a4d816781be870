// The binary message file: what the message compiler writes and
// DosGetMessage reads.  All integers are little-endian.
//
//   header, 32 bytes
//     0  8  magic "MSGF\r\n\x1a\n" (a text-mode copy or a truncated first
//           line shows as a damaged file, not as garbage messages)
//     8  2  version (1)
//    10  2  header size (32)
//    12  4  component: up to 3 characters, zero-filled; error and warning
//           messages are shown as "<component><number, 4 digits>: text"
//    16  4  number of messages
//    20  4  offset of the index (32)
//    24  4  offset of the text area (32 + 12 * count)
//    28  4  size of the text area; the file ends with it
//   index, 12 bytes per message, numbers strictly ascending
//     0  4  message number
//     4  4  offset of the text within the text area
//     8  2  length of the text
//    10  1  type: 'E' error, 'W' warning, 'I' information, 'P' prompt,
//           'H' help
//    11  1  0
//   text area: the texts, code page 437, lines separated by CR LF
//
// This file is compiled into the platform layer, the message compiler and
// the fuzz target; it depends on nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::msgfile {

inline constexpr unsigned char kMagic[8] = {'M', 'S', 'G', 'F', '\r', '\n', 0x1a, '\n'};
inline constexpr uint16_t kVersion = 1;
inline constexpr uint32_t kHeaderSize = 32;
inline constexpr uint32_t kIndexEntrySize = 12;
// Bounds a reader enforces before it trusts anything in a file.
inline constexpr uint32_t kMaxFileSize = 8u << 20;
inline constexpr uint32_t kMaxTextLength = 0xFFFF;

bool valid_type(char type);
// Error and warning messages carry their identifier in front.
inline bool type_has_prefix(char type) { return type == 'E' || type == 'W'; }

struct Message {
  uint32_t number = 0;
  char type = 'E';
  std::string text;
};

// Builds the bytes of a message file.  Messages must have distinct numbers
// (any order) and texts of at most kMaxTextLength bytes; false otherwise.
bool build(const std::string &component, std::vector<Message> messages, std::vector<unsigned char> *out);

enum class ParseResult { ok, damaged, not_found };

struct Found {
  std::string component;
  char type = 'E';
  const unsigned char *text = nullptr;
  size_t length = 0;
};

// Checks the whole file (header, index order, every text within bounds) and
// finds message `number` in it.  `found` points into `data`.
ParseResult find(const unsigned char *data, size_t size, uint32_t number, Found *found);

}  // namespace plat::msgfile
