// Text helpers: clipping with an ellipsis, flattening line breaks and
// mixed-case names.  All work on zero-terminated single-byte text.
#include <cctype>
#include <cstring>

#include "b2base/str.h"

namespace {

constexpr char kEllipsis[] = "...";
constexpr ULONG kCchEllipsis = 3;

char upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The word's character at index i, or 0 past its end: rules that look
// ahead into a short word see a terminator, as the end of a word is one.
char at(PSZ word, size_t length, size_t i) { return i < length ? word[i] : '\0'; }

void raise(PSZ word, size_t length, size_t i) {
  if (i < length) word[i] = upper(word[i]);
}

// The mixed-case rules for one word already in lower case.
void mixCaseWord(PSZ word, size_t length) {
  raise(word, length, 0);
  if (at(word, length, 1) == '\'') raise(word, length, 2);
  if (length >= 3 && std::strncmp(word, "Mac", 3) == 0 &&
      at(word, length, 3) != 'k')
    raise(word, length, 3);
  if (length >= 2 && std::strncmp(word, "Mc", 2) == 0) raise(word, length, 2);
  if (at(word, length, 1) == '.') raise(word, length, 2);
}

}  // namespace

extern "C" {

ULONG STRCLIP(PSZ dest, PSZ src, ULONG max, ULONG fromEnd) {
  if (!dest) return 1;
  if (!src) src = const_cast<PSZ>("");
  size_t length = std::strlen(src);
  if (length <= max) {
    std::memcpy(dest, src, length + 1);
    return 0;
  }
  if (max <= kCchEllipsis) {
    dest[0] = '\0';
    return 1;
  }
  if (fromEnd) {
    // "..." followed by the last max - 3 characters.
    std::memcpy(dest, kEllipsis, kCchEllipsis);
    std::memcpy(dest + kCchEllipsis, src + length - (max - kCchEllipsis),
                max - kCchEllipsis);
  } else {
    // The first max - 3 characters followed by "...".
    std::memcpy(dest, src, max - kCchEllipsis);
    std::memcpy(dest + max - kCchEllipsis, kEllipsis, kCchEllipsis);
  }
  dest[max] = '\0';
  return 1;
}

PSZ STRSTRIPCRLF(PSZ text) {
  PSZ write = text;
  for (PSZ read = text; *read; ++read) {
    if (*read == '\r') continue;
    *write++ = *read == '\n' ? ' ' : *read;
  }
  *write = '\0';
  return write;
}

PSZ STRMIXCASEPROPERNAME(PSZ text) {
  size_t length = std::strlen(text);
  for (size_t i = 0; i < length; ++i) text[i] = lower(text[i]);
  // Words are separated by blanks only; every blank stays where it was.
  size_t start = 0;
  while (start < length) {
    if (text[start] == ' ') {
      ++start;
      continue;
    }
    size_t end = start;
    while (end < length && text[end] != ' ') ++end;
    mixCaseWord(text + start, end - start);
    start = end;
  }
  return text + length;
}

}  // extern "C"
