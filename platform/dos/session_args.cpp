/*
 * Cuts a parameter string into arguments in one forward pass, where the outer loop finds each
 * start and the inner loop consumes text until an unquoted blank or the end.
 */
#include "session_args.h"

namespace plat::session {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::vector<std::string> split_arguments(const char *parameters) {
  std::vector<std::string> arguments;
  if (!parameters) return arguments;
  const char *p = parameters;
  for (;;) {
    while (blank(*p)) ++p;
    if (*p == '\0') break;
    std::string argument;
    bool quoted = false;
    while (*p != '\0' && (quoted || !blank(*p))) {
      if (*p == '\\') {
        size_t slashes = 0;
        while (*p == '\\') {
          ++slashes;
          ++p;
        }
        // Three backslashes and a quote give one backslash and a literal quote; two give one
        // backslash, and the quote then toggles grouping.
        if (*p == '"') {
          argument.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            argument.push_back('"');
            ++p;
          }
          // An even count leaves the quote to the quoting below.
        } else {
          argument.append(slashes, '\\');
        }
        continue;
      }
      if (*p == '"') {
        quoted = !quoted;
        ++p;
        continue;
      }
      argument.push_back(*p++);
    }
    // Pushed even when empty, so a bare "" still yields an argument.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace plat::session
