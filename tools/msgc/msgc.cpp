// msgc: compiles a message source into a binary message file.
//
//   msgc <source.txt> <OUTPUT.MSG>
//
// The source is UTF-8 text, one message after another:
//
//   # A comment: a line that starts with "#".  Blank lines are ignored.
//   component OSO           the identifier shown before error and warning
//                           messages ("OSO0002: ..."), 1 to 3 of A-Z, 0-9
//   2 E The file cannot be found.
//   3 E The directory cannot be found.
//   + Check the name and try again.
//
// A message line holds the number (decimal), the type (E error, W warning,
// I information, P prompt, H help) and the text.  A line starting with "+"
// continues the message above on a new line (the file separates the lines
// with CR LF).  %1 to %9 mark where insertion texts go.  In a text "\\" is
// one backslash and "\xHH" the byte HH; any other backslash is itself.
// Characters are stored in code page 437; one the code page lacks is an
// error.  The output is written only when the whole source is sound.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/cp437.h"
#include "platform/dos/msg_format.h"

namespace {

struct Compiler {
  std::string source_name;
  int line_number = 0;
  int errors = 0;
  std::string component;
  std::vector<plat::msgfile::Message> messages;
  bool in_message = false;

  void error(const std::string &what) {
    std::cerr << source_name << ":" << line_number << ": error: " << what << "\n";
    ++errors;
  }

  // The text of a message line, escapes resolved, in code page 437.
  bool convert(const std::string &in, std::string *out) {
    out->clear();
    size_t i = 0;
    while (i < in.size()) {
      if (in[i] == '\\' && i + 1 < in.size() && in[i + 1] == '\\') {
        out->push_back('\\');
        i += 2;
      } else if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x' && tools::hex_value(in[i + 2]) >= 0 &&
                 tools::hex_value(in[i + 3]) >= 0) {
        out->push_back(static_cast<char>(tools::hex_value(in[i + 2]) * 16 + tools::hex_value(in[i + 3])));
        i += 4;
      } else if (static_cast<unsigned char>(in[i]) < 0x20) {
        error("control character in text (write it as \\xHH)");
        return false;
      } else if (!tools::append_cp437(in, &i, out)) {
        error("character at column " + std::to_string(i + 1) + " is not in code page 437");
        return false;
      }
    }
    return true;
  }

  void directive(const std::string &line) {
    std::istringstream words(line);
    std::string keyword, value, extra;
    words >> keyword >> value >> extra;
    if (keyword != "component" || value.empty() || !extra.empty()) {
      error("expected \"component NAME\", a message or a comment");
      return;
    }
    if (!component.empty()) error("component given twice");
    component = value;
  }

  void message(const std::string &line) {
    size_t i = 0;
    uint64_t number = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
      number = number * 10 + static_cast<uint64_t>(line[i] - '0');
      if (number > 0xFFFFFFFFu) {
        error("message number too large");
        return;
      }
      ++i;
    }
    size_t after_number = i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == after_number || i >= line.size() || !plat::msgfile::valid_type(line[i]) ||
        (i + 1 < line.size() && line[i + 1] != ' ' && line[i + 1] != '\t')) {
      error("expected: number, type letter (E W I P H), text");
      return;
    }
    char type = line[i++];
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    plat::msgfile::Message m;
    m.number = static_cast<uint32_t>(number);
    m.type = type;
    if (!convert(line.substr(i), &m.text)) return;
    if (m.text.empty()) error("message " + std::to_string(number) + " has no text");
    for (const auto &other : messages)
      if (other.number == m.number) error("message " + std::to_string(number) + " given twice");
    messages.push_back(std::move(m));
    in_message = true;
  }

  void continuation(const std::string &line) {
    if (!in_message) {
      error("\"+\" continues no message");
      return;
    }
    std::string rest = line.substr(1);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    std::string text;
    if (!convert(rest, &text)) return;
    messages.back().text += "\r\n" + text;
    if (messages.back().text.size() > plat::msgfile::kMaxTextLength) error("message text too long");
  }

  void line(std::string text) {
    ++line_number;
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
    if (text.empty() || text[0] == '#') return;  // a blank line or a comment leaves a message open
    if (text[0] == '+') {
      continuation(text);
    } else if (text[0] >= '0' && text[0] <= '9') {
      message(text);
    } else {
      in_message = false;
      directive(text);
    }
  }
};

bool write_file(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: msgc <source> <output>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open: " << std::strerror(errno) << "\n";
    return 1;
  }
  Compiler compiler;
  compiler.source_name = argv[1];
  std::string text;
  while (std::getline(in, text)) compiler.line(text);
  if (compiler.component.empty()) {
    compiler.line_number = 0;
    compiler.error("no \"component NAME\" line");
  }
  if (compiler.errors > 0) return 1;

  std::vector<unsigned char> bytes;
  if (!plat::msgfile::build(compiler.component, compiler.messages, &bytes)) {
    std::cerr << argv[1] << ": error: the component must be 1 to 3 of A-Z and 0-9, the file at most "
              << plat::msgfile::kMaxFileSize << " bytes\n";
    return 1;
  }
  if (!write_file(argv[2], bytes)) {
    std::cerr << argv[2] << ": cannot write: " << std::strerror(errno) << "\n";
    return 1;
  }
  return 0;
}
