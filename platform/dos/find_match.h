// Wildcard patterns of file names.
#pragma once

#include <string_view>

namespace plat {

// Matches a code page 437 name against a pattern without regard to case.
// "*" matches any run of characters, dots included; "?" one character
// other than a dot, or nothing at a dot or at the end of the name; at the
// end of the name what is left of the pattern matches when it holds only
// "*", "?" and ".", so "*.*" and "EVENTS.*" match "EVENTS".
bool wildcard_match(std::string_view pattern, std::string_view name);
bool has_wildcards(std::string_view text);

}  // namespace plat
