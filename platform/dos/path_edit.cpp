// DosEditName: a new name from a source name and an edit pattern.
//
// Read along the pattern: "*" copies the source up to the character that
// follows it in the pattern (up to the last dot when that is a dot, so
// "*.BAK" keeps all but the extension); "?" copies one character that is not
// a dot; "." moves the source past its next dot; any other character is
// written in place of one source character.  A trailing dot drops out, so
// "*.*" gives "EVENTS" for "EVENTS".  A leading dot belongs to the name, not
// to an extension.
#include <cstring>
#include <string>
#include <string_view>

#include "path_codepage.h"
#include "plat/dos.h"

namespace plat {
namespace {

size_t find_nocase(std::string_view text, char c, size_t from) {
  for (size_t i = from; i < text.size(); ++i)
    if (cp437_upper(text[i]) == cp437_upper(c)) return i;
  return std::string_view::npos;
}

std::string edit_name(std::string_view source, std::string_view edit) {
  std::string out;
  size_t i = 0;
  for (size_t j = 0; j < edit.size(); ++j) {
    char c = edit[j];
    if (c == '*') {
      size_t stop = source.size();
      if (j + 1 < edit.size()) {
        char next = edit[j + 1];
        if (next == '.') {
          size_t dot = source.rfind('.');
          if (dot != std::string_view::npos && dot > 0 && dot >= i) stop = dot;
        } else if (next != '*' && next != '?') {
          size_t at = find_nocase(source, next, i);
          if (at != std::string_view::npos) stop = at;
        }
      }
      out.append(source.substr(i, stop - i));
      i = stop;
    } else if (c == '?') {
      if (i < source.size() && source[i] != '.') out.push_back(source[i++]);
    } else if (c == '.') {
      while (i < source.size() && source[i] != '.') ++i;
      if (i < source.size()) ++i;
      out.push_back('.');
    } else {
      out.push_back(c);
      if (i < source.size() && source[i] != '.') ++i;
    }
  }
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

}  // namespace
}  // namespace plat

extern "C" APIRET DosEditName(ULONG metalevel, PCSZ pszSource, PCSZ pszEdit, PVOID pszTarget,
                              ULONG cbTarget) {
  if (metalevel != 1) return ERROR_INVALID_PARAMETER;
  if (!pszSource || !pszEdit || !pszTarget) return ERROR_INVALID_PARAMETER;
  std::string result = plat::edit_name(pszSource, pszEdit);
  if (result.size() + 1 > cbTarget) return ERROR_BUFFER_OVERFLOW;
  memcpy(pszTarget, result.c_str(), result.size() + 1);
  return NO_ERROR;
}
