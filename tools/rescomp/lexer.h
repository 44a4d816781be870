// Tokens of resource sources and of the C headers they include for ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

enum class TokenKind { end, identifier, number, string, punct, directive, error };

struct Token {
  TokenKind kind = TokenKind::end;
  std::string text;    // identifier, punctuation, directive line (after '#'), error text
  std::string bytes;   // string: the value in code page 437, escapes resolved
  int64_t value = 0;   // number
  int line = 0;
};

// Splits UTF-8 source text into tokens.  Comments (// and /* */) are
// skipped; a '#' that starts a line makes the rest of the line one
// directive token.  Strings take the escapes \\ \" \n \r \t and \xHH.
class Lexer {
 public:
  explicit Lexer(std::string text) : text_(std::move(text)) {}
  Token next();

 private:
  void skip_space_and_comments();
  Token string_token();
  Token number_token();

  std::string text_;
  size_t pos_ = 0;
  int line_ = 1;
  bool at_line_start_ = true;
};

}  // namespace rescomp
