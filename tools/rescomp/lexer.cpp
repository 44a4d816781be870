/*
 * Turns source text into tokens, one for each call of next(), which passes over blanks and
 * comments, looks at one character and hands strings and numbers to their own readers. The readers
 * share pos_ and line_, and a successful read leaves pos_ on the first character it did not use.
 * Bad input comes back as an error token that carries the message, and the end of the text as an
 * end token, however often it is asked for.
 */
#include "lexer.h"

#include "tools/common/cp437.h"

namespace rescomp {

namespace {

// Plain range tests keep bytes above 0x7F out of names, whether char is signed or not.
bool is_ident_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

Token error_token(int line, std::string text) {
  Token t;
  t.kind = TokenKind::error;
  t.line = line;
  t.text = std::move(text);
  return t;
}

}  // namespace

void Lexer::skip_space_and_comments() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    // Only a line break sets at_line_start_; blanks leave it alone, so an indented '#' still opens
    // a directive.
    if (c == '\n') {
      ++line_;
      ++pos_;
      at_line_start_ = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++pos_;
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
      pos_ += 2;
      while (pos_ < text_.size() && !(text_[pos_] == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
      }
      pos_ = pos_ < text_.size() ? pos_ + 2 : pos_;
    } else {
      return;
    }
  }
}

Token Lexer::string_token() {
  Token t;
  t.kind = TokenKind::string;
  t.line = line_;
  ++pos_;  // opening quote
  while (true) {
    if (pos_ >= text_.size() || text_[pos_] == '\n') return error_token(t.line, "string not closed on its line");
    char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      return t;
    }
    if (c == '\\') {
      if (pos_ + 1 >= text_.size()) return error_token(t.line, "string not closed");
      char e = text_[pos_ + 1];
      pos_ += 2;
      switch (e) {
        case '\\': t.bytes.push_back('\\'); break;
        case '"': t.bytes.push_back('"'); break;
        case 'n': t.bytes.push_back('\n'); break;
        case 'r': t.bytes.push_back('\r'); break;
        case 't': t.bytes.push_back('\t'); break;
        case 'x': {
          // Exactly two digits are read, so "\x41B" gives the byte 4 * 16 + 1 = 65 and then 'B'.
          // The byte goes in as it is, without the code page conversion.
          int hi = pos_ < text_.size() ? tools::hex_value(text_[pos_]) : -1;
          int lo = pos_ + 1 < text_.size() ? tools::hex_value(text_[pos_ + 1]) : -1;
          if (hi < 0 || lo < 0) return error_token(t.line, "\\x needs two hex digits");
          t.bytes.push_back(static_cast<char>(hi * 16 + lo));
          pos_ += 2;
          break;
        }
        default:
          return error_token(t.line, std::string("unknown escape \\") + e);
      }
      continue;
    }
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // here. A raw tab is refused too and has to be written \t.
    if (static_cast<unsigned char>(c) < 0x20) return error_token(t.line, "control character in string");
    if (!tools::append_cp437(text_, &pos_, &t.bytes))
      return error_token(t.line, "character not in code page 437 (or not UTF-8) in string");
  }
}

Token Lexer::number_token() {
  Token t;
  t.kind = TokenKind::number;
  t.line = line_;
  int base = 10;
  // Only 0x changes the base: 010 is ten, not an octal eight.
  if (text_[pos_] == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
    base = 16;
    pos_ += 2;
  }
  size_t start = pos_;
  uint64_t value = 0;
  while (pos_ < text_.size()) {
    int d = tools::hex_value(text_[pos_]);
    if (d < 0 || d >= base) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    // Testing after each digit means value fits in 32 bits before the next multiplication, so the
    // 64-bit sum can't overflow.
    if (value > 0xFFFFFFFFull) return error_token(t.line, "number too large");
    ++pos_;
  }
  if (pos_ == start) return error_token(t.line, "malformed number");
  while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' || text_[pos_] == 'u'))
    ++pos_;
  // Refuses text such as 12AB, where the digit loop stopped at a letter, instead of splitting it
  // into a number and a name.
  if (pos_ < text_.size() && is_ident_char(text_[pos_])) return error_token(t.line, "malformed number");
  t.value = static_cast<int64_t>(value);
  return t;
}

Token Lexer::next() {
  skip_space_and_comments();
  Token t;
  t.line = line_;
  if (pos_ >= text_.size()) return t;
  char c = text_[pos_];
  if (c == '#' && at_line_start_) {
    size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    t.kind = TokenKind::directive;
    t.text = text_.substr(pos_ + 1, end - pos_ - 1);
    // The line break stays unread, so that the next call counts the line.
    pos_ = end;
    return t;
  }
  at_line_start_ = false;
  if (c == '"') return string_token();
  if (c >= '0' && c <= '9') return number_token();
  if (is_ident_start(c)) {
    size_t start = pos_;
    while (pos_ < text_.size() && is_ident_char(text_[pos_])) ++pos_;
    t.kind = TokenKind::identifier;
    t.text = text_.substr(start, pos_ - start);
    return t;
  }
  if (std::string("{}(),+-|").find(c) != std::string::npos) {
    t.kind = TokenKind::punct;
    t.text = std::string(1, c);
    ++pos_;
    return t;
  }
  ++pos_;
  return error_token(t.line, std::string("unexpected character '") + c + "'");
}

}  // namespace rescomp
