/*
 * Reads a resource source with one token of look-ahead, current_, and collects resources, names
 * and the files read. parse_file() loads the text and run() loops over it: directives go to
 * directive(), and a block keyword picks a reader from block_readers(), which calls back into the
 * token, expression and add() methods here. lexer_ has to point to a live Lexer whenever a token
 * is taken; run() sets it, and define() swaps in another for a moment. Failures are counted in
 * errors_, which is not reset between files.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "resources.h"

namespace rescomp {

namespace {

// Binary mode keeps the bytes as they are, so a '\r' before a line break reaches the lexer and
// trim(), which both drop it. An empty file gives an empty text and true.
bool read_text(const std::string &path, std::string *text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Splits "include "x.h"" or "define NAME rest" into the keyword and the rest.
void split_directive(const std::string &line, std::string *keyword, std::string *rest) {
  // Used twice for a #define: "define A 1 + 2" gives "define" and "A 1 + 2", and the second call
  // splits that into "A" and "1 + 2".
  std::string s = trim(line);
  size_t end = s.find_first_of(" \t");
  *keyword = s.substr(0, end);
  *rest = end == std::string::npos ? "" : trim(s.substr(end));
}

}  // namespace

Parser::Parser(std::vector<std::string> include_dirs) : include_dirs_(std::move(include_dirs)) {
  // These are ordinary entries, so a later #define of the same name replaces the value.
  for (const auto &[name, value] : predefined_symbols()) symbols_[name] = value;
}

bool Parser::lookup(const std::string &name, int64_t *value) const {
  auto it = symbols_.find(name);
  if (it == symbols_.end()) return false;
  *value = it->second;
  return true;
}

// Counts and prints but does not stop the parse; the caller has to return false for that. The
// count goes up even when quiet_ holds back the message, and define() puts it back.
void Parser::error(const std::string &what) {
  ++errors_;
  if (quiet_) return;
  // A token the lexer could not read explains the error better.
  const std::string &text = current_.kind == TokenKind::error ? current_.text : what;
  std::cerr << file_ << ":" << current_.line << ": error: " << text << "\n";
}

// The token is copied first because reading the next one overwrites current_.
Token Parser::take() {
  Token t = current_;
  current_ = lexer_->next();
  return t;
}

bool Parser::accept_punct(const char *p) {
  if (current_.kind == TokenKind::punct && current_.text == p) {
    take();
    return true;
  }
  return false;
}

bool Parser::expect_punct(const char *p) {
  if (accept_punct(p)) return true;
  error(std::string("expected '") + p + "'");
  return false;
}

// The operators share one level and apply from left to right: 1 | 1 + 1 is (1 | 1) + 1 = 2. On
// failure *value may hold a partial result.
bool Parser::expression(int64_t *value) {
  auto primary = [this](int64_t *v) -> bool {
    // Signs pile up, so - -5 is 5, and a sign also applies to a name or a parenthesis.
    int sign = 1;
    while (current_.kind == TokenKind::punct && (current_.text == "-" || current_.text == "+")) {
      if (current_.text == "-") sign = -sign;
      take();
    }
    if (current_.kind == TokenKind::number) {
      *v = sign * take().value;
      return true;
    }
    if (current_.kind == TokenKind::identifier) {
      auto it = symbols_.find(current_.text);
      if (it == symbols_.end()) {
        error("unknown name " + current_.text);
        return false;
      }
      take();
      *v = sign * it->second;
      return true;
    }
    if (accept_punct("(")) {
      int64_t inner;
      if (!expression(&inner) || !expect_punct(")")) return false;
      *v = sign * inner;
      return true;
    }
    error("expected a number or a name");
    return false;
  };
  if (!primary(value)) return false;
  while (current_.kind == TokenKind::punct && (current_.text == "+" || current_.text == "-" || current_.text == "|")) {
    std::string op = take().text;
    int64_t rhs;
    if (!primary(&rhs)) return false;
    *value = op == "+" ? *value + rhs : op == "-" ? *value - rhs : (*value | rhs);
    // Checked after each operator so that long sums can't grow without limit. Negative steps are
    // allowed: 5 - 10 + 20 passes through -5 and ends at 15; id() refuses a result that is still
    // negative.
    if (*value < -0xFFFFFFFFll || *value > 0xFFFFFFFFll) {
      error("value out of range");
      return false;
    }
  }
  return true;
}

bool Parser::id(uint32_t *value) {
  int64_t v;
  if (!expression(&v)) return false;
  if (v < 0 || v > 0xFFFFFFFFll) {
    error("id out of range: " + std::to_string(v));
    return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

// Joins strings until another kind of token comes. A reader for which each string counts by
// itself, as read_icon does for its rows, uses take() instead.
bool Parser::strings(std::string *bytes) {
  if (current_.kind != TokenKind::string) {
    error("expected a string");
    return false;
  }
  bytes->clear();
  while (current_.kind == TokenKind::string) *bytes += take().bytes;
  return true;
}

bool Parser::block_open() {
  // Load options of the original resource language (PRELOAD, DISCARDABLE,
  // ...) are accepted and have no meaning here.
  while (current_.kind == TokenKind::identifier && current_.text != "BEGIN") take();
  if (current_.kind == TokenKind::identifier && current_.text == "BEGIN") {
    take();
    return true;
  }
  return expect_punct("{");
}

// The two styles are not paired, so a block opened with BEGIN may close with "}". Block readers
// test this before each item, so END can't start an item.
bool Parser::at_block_close() const {
  return (current_.kind == TokenKind::punct && current_.text == "}") ||
         (current_.kind == TokenKind::identifier && current_.text == "END");
}

bool Parser::block_close() {
  if (!at_block_close()) {
    error("expected '}' or END");
    return false;
  }
  take();
  return true;
}

// Type and id together must be unique, so a string and a menu may share an id, but an ICON and a
// POINTER, both kTypePointer, may not. A duplicate keeps the first resource and only raises
// errors_: the reader goes on, and run() returns false at the end.
void Parser::add(uint32_t type, uint32_t id_value, std::string bytes) {
  std::string origin = file_ + ":" + std::to_string(current_.line);
  for (const Resource &r : resources_) {
    if (r.type == type && r.id == id_value) {
      error("id " + std::to_string(id_value) + " already defined at " + r.origin);
      return;
    }
  }
  resources_.push_back(Resource{type, id_value, std::move(bytes), origin});
}

// Evaluates the text after the name with a lexer of its own, so the look-ahead token and lexer_
// are saved and put back around it. The whole text must be one expression, which is what the test
// for the end token ensures; a trailing comment is skipped by the lexer. A later definition
// replaces an earlier one.
bool Parser::define(const std::string &name, const std::string &rest, bool quiet) {
  Lexer lexer(rest);
  Lexer *saved_lexer = lexer_;
  Token saved_token = current_;
  int saved_errors = errors_;
  lexer_ = &lexer;
  current_ = lexer_->next();
  int64_t value = 0;
  bool ok;
  if (quiet) {
    // Headers hold more than ids (macros, strings, casts): what does not read
    // as a number is skipped without complaint.
    quiet_ = true;
    ok = expression(&value) && current_.kind == TokenKind::end;
    quiet_ = false;
    // Drops the errors counted while trying, or a single string macro in a header would fail the
    // run.
    errors_ = saved_errors;
  } else {
    ok = expression(&value) && current_.kind == TokenKind::end;
    // Text such as "5 6" reads as an expression but leaves a token over, so nothing has been
    // reported yet.
    if (!ok && errors_ == saved_errors) {
      current_ = saved_token;
      error("#define " + name + ": expected a number");
    }
  }
  lexer_ = saved_lexer;
  current_ = saved_token;
  if (ok) symbols_[name] = value;
  return ok || quiet;
}

// The folder of the including file comes first, then include_dirs_ in order, and the first regular
// file wins. The result is absolute and normalised, so that files_read_ holds one spelling of a
// path; an empty string means not found.
std::string Parser::find_include(const std::string &name, const std::string &from_file) const {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates{fs::path(from_file).parent_path() / name};
  for (const std::string &dir : include_dirs_) candidates.push_back(fs::path(dir) / name);
  for (const fs::path &p : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return fs::absolute(p, ec).lexically_normal().string();
  }
  return "";
}

// Goes line by line and acts on #define and quoted #include alone. #if and #ifndef are passed
// over, so the definitions of both branches are read and include guards have no effect; the depth
// limit is what ends a circle of headers.
bool Parser::read_header(const std::string &path, int depth) {
  if (depth > 16) {
    error("#include nested too deeply");
    return false;
  }
  std::string text;
  if (!read_text(path, &text)) {
    error("cannot read " + path);
    return false;
  }
  files_read_.insert(path);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::string s = trim(line);
    if (s.empty() || s[0] != '#') continue;
    std::string keyword, rest;
    split_directive(s.substr(1), &keyword, &rest);
    if (keyword == "define") {
      std::string name, value;
      split_directive(rest, &name, &value);
      // Skips macros with parameters, whose name part holds a '(', and guards such as #define NAME
      // with no value.
      if (name.find('(') == std::string::npos && !value.empty()) define(name, value, true);
    } else if (keyword == "include" && rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
      // A nested header that can't be found is passed over, while directive() treats a missing one
      // as an error.
      std::string found = find_include(rest.substr(1, rest.size() - 2), path);
      if (!found.empty() && !read_header(found, depth + 1)) return false;
    }
  }
  return true;
}

bool Parser::directive(const std::string &line, const std::string &from_file) {
  std::string keyword, rest;
  split_directive(line, &keyword, &rest);
  if (keyword == "include") {
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') {
      error("expected #include \"file\"");
      return false;
    }
    std::string name = rest.substr(1, rest.size() - 2);
    std::string found = find_include(name, from_file);
    if (found.empty()) {
      error("cannot find " + name);
      return false;
    }
    return read_header(found, 1);
  }
  if (keyword == "define") {
    std::string name, value;
    split_directive(rest, &name, &value);
    if (name.empty() || value.empty()) {
      error("expected #define NAME value");
      return false;
    }
    return define(name, value, false);
  }
  error("unknown directive #" + keyword);
  return false;
}

bool Parser::run(const std::string &path, const std::string &text) {
  Lexer lexer(text);
  lexer_ = &lexer;
  file_ = path;
  current_ = lexer_->next();
  while (current_.kind != TokenKind::end) {
    if (current_.kind == TokenKind::error) {
      error(current_.text);
      return false;
    }
    if (current_.kind == TokenKind::directive) {
      // take() already reads the token after the directive. That is harmless to a #define, since
      // names are looked up when an expression is read, not when the token is made.
      std::string line = take().text;
      if (!directive(line, path)) return false;
      continue;
    }
    if (current_.kind != TokenKind::identifier) {
      error("expected a block keyword such as STRINGTABLE");
      return false;
    }
    auto reader = block_readers().find(current_.text);
    if (reader == block_readers().end()) {
      error("unknown block " + current_.text);
      return false;
    }
    // The reader starts after its keyword, at the id or the block opening.
    take();
    if (!reader->second(*this)) {
      if (current_.kind == TokenKind::error) error(current_.text);
      return false;
    }
  }
  lexer_ = nullptr;
  // Not simply true: add() reports a duplicate without making its reader fail.
  return errors_ == 0;
}

bool Parser::parse_file(const std::string &path) {
  std::string text;
  file_ = path;
  if (!read_text(path, &text)) {
    std::cerr << path << ": error: cannot read\n";
    return false;
  }
  std::error_code ec;
  // Stored in the same absolute form that find_include() gives.
  files_read_.insert(std::filesystem::absolute(path, ec).lexically_normal().string());
  return run(path, text) && errors_ == 0;
}

}  // namespace rescomp
