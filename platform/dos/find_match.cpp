/*
 * Compares a pattern with a name by recursion over pairs of positions, remembering the answer for
 * each pair so that none is computed twice.
 */
#include "find_match.h"

#include <cstdint>
#include <vector>

#include "path_codepage.h"

namespace plat {

namespace {

class Matcher {
 public:
  Matcher(std::string_view pattern, std::string_view name)
      : pattern_(pattern), name_(name), memo_((pattern.size() + 1) * (name.size() + 1), -1) {}

  bool match(size_t p, size_t n) {
    // -1 means not computed yet. The reference survives the recursion because memo_ is never
    // resized.
    int8_t &known = memo_[p * (name_.size() + 1) + n];
    if (known >= 0) return known;
    bool result = compute(p, n);
    known = result;
    return result;
  }

 private:
  bool compute(size_t p, size_t n) {
    if (p == pattern_.size()) return n == name_.size();
    char c = pattern_[p];
    if (n == name_.size()) {
      for (size_t i = p; i < pattern_.size(); ++i)
        if (pattern_[i] != '*' && pattern_[i] != '?' && pattern_[i] != '.') return false;
      return true;
    }
    // The star either ends here or takes one more character.
    if (c == '*') return match(p + 1, n) || match(p, n + 1);
    if (c == '?') return name_[n] == '.' ? match(p + 1, n) : match(p + 1, n + 1);
    return cp437_upper(c) == cp437_upper(name_[n]) && match(p + 1, n + 1);
  }

  std::string_view pattern_, name_;
  std::vector<int8_t> memo_;  // the table keeps runs of "*" from taking exponential time
};

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
  return Matcher(pattern, name).match(0, 0);
}

bool has_wildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace plat
