// The resource compiler's model: what the sources define and how a block
// of a source is read.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lexer.h"

namespace rescomp {

// Resource types; the same values as RT_* of the platform's dosmsg.h.
enum ResourceType : uint32_t {
  kTypePointer = 1,
  kTypeBitmap = 2,
  kTypeMenu = 3,
  kTypeDialog = 4,
  kTypeString = 5,
  kTypeAccelTable = 8,
  kTypeRcData = 9,
  kTypeHelpTable = 18,
  kTypeHelpSubtable = 19,
};

struct Resource {
  uint32_t type = 0;
  uint32_t id = 0;
  std::string bytes;
  std::string origin;  // "file:line", for messages about duplicates
};

// Reads resource sources: the blocks, #define and #include lines.
class Parser {
 public:
  // Starts with the predefined names (predefined_symbols()) known.
  explicit Parser(std::vector<std::string> include_dirs);

  // Reads one source file; false (with messages on stderr) on any error.
  bool parse_file(const std::string &path);

  const std::vector<Resource> &resources() const { return resources_; }
  // Every file read, for the build's dependency list.
  const std::set<std::string> &files_read() const { return files_read_; }

  // ---- for block readers -------------------------------------------------
  const Token &peek() const { return current_; }
  Token take();
  bool accept_punct(const char *p);
  bool expect_punct(const char *p);
  // An id: a number, a #define'd name, or + - | of those, with parentheses.
  bool expression(int64_t *value);
  bool id(uint32_t *value);
  // The value of a #define'd or predefined name.
  bool lookup(const std::string &name, int64_t *value) const;
  // One or more adjacent strings, joined.
  bool strings(std::string *bytes);
  bool block_open();   // "{" or BEGIN, after any load options
  bool block_close();  // "}" or END
  bool at_block_close() const;
  void add(uint32_t type, uint32_t id, std::string bytes);
  void error(const std::string &what);
  // Makes a name known to expressions unless a source defined it already
  // (the layer's style and key names that a block kind understands).
  void predefine(const std::string &name, int64_t value) { symbols_.emplace(name, value); }

 private:
  bool run(const std::string &path, const std::string &text);
  bool directive(const std::string &line, const std::string &from_file);
  bool read_header(const std::string &path, int depth);
  std::string find_include(const std::string &name, const std::string &from_file) const;
  bool define(const std::string &name, const std::string &rest, bool quiet);

  std::vector<std::string> include_dirs_;
  std::map<std::string, int64_t> symbols_;
  std::vector<Resource> resources_;
  std::set<std::string> files_read_;
  Lexer *lexer_ = nullptr;
  Token current_;
  std::string file_;
  int errors_ = 0;
  bool quiet_ = false;
};

// Readers of the block kinds, keyed by the keyword that opens the block.
using BlockReader = bool (*)(Parser &parser);
const std::map<std::string, BlockReader> &block_readers();

// Names every source knows without an #include: the platform's window
// styles, frame flags, control styles and presentation parameters
// (dialog_symbols.cpp).
const std::vector<std::pair<const char *, int64_t>> &predefined_symbols();

// DLGTEMPLATE and DIALOG blocks (block_dialog.cpp).
bool read_dlgtemplate(Parser &parser);
bool read_dialog(Parser &parser);
// HELPTABLE and HELPSUBTABLE blocks (block_help.cpp).
bool read_helptable(Parser &parser);
bool read_helpsubtable(Parser &parser);
// MENU, ACCELTABLE, ICON and POINTER (block_menu.cpp, block_accel.cpp,
// block_icon.cpp).
bool read_menu(Parser &parser);
bool read_acceltable(Parser &parser);
bool read_icon(Parser &parser);

}  // namespace rescomp
