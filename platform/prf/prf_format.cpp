/*
 * Turns the text of a profile into Contents and back, and holds the searches and edits on
 * Contents. parse cuts the text into lines and feeds them in order to a Reader, which remembers
 * the current application and a hex value that may still be continued. Sound entries reach the
 * result through Contents::set, so a repeated key keeps its first place and takes the last value.
 * serialize picks the quoted or the hex form by the bytes alone, and its escapes and indentation
 * must stay within what the Reader accepts.
 */
#include "prf_format.h"

#include <algorithm>
#include <cstring>

namespace plat::prf {

// ---- contents ---------------------------------------------------------------

const Application *Contents::find_app(const std::string &app) const {
  // Names are compared byte by byte, so Tarvo and TARVO are two applications.
  for (const Application &a : apps)
    if (a.name == app) return &a;
  return nullptr;
}

// The answer points into this object and is good only until the contents are next changed.
const std::string *Contents::find(const std::string &app, const std::string &key) const {
  const Application *a = find_app(app);
  if (!a) return nullptr;
  for (const Entry &e : a->entries)
    if (e.key == key) return &e.value;
  return nullptr;
}

void Contents::set(const std::string &app, const std::string &key, const std::string &value) {
  auto a = std::find_if(apps.begin(), apps.end(), [&](const Application &x) { return x.name == app; });
  if (a == apps.end()) {
    apps.push_back(Application{app, {}});
    // push_back may have moved the vector's storage, so the iterator is taken anew.
    a = apps.end() - 1;
  }
  for (Entry &e : a->entries) {
    if (e.key == key) {
      e.value = value;
      return;
    }
  }
  a->entries.push_back(Entry{key, value});
}

bool Contents::remove_key(const std::string &app, const std::string &key) {
  auto a = std::find_if(apps.begin(), apps.end(), [&](const Application &x) { return x.name == app; });
  if (a == apps.end()) return false;
  auto e = std::find_if(a->entries.begin(), a->entries.end(), [&](const Entry &x) { return x.key == key; });
  if (e == a->entries.end()) return false;
  a->entries.erase(e);
  // The Reader creates no application without a key either, so name lists show none that is empty.
  if (a->entries.empty()) apps.erase(a);  // an application lives only while it has keys
  return true;
}

bool Contents::remove_app(const std::string &app) {
  auto a = std::find_if(apps.begin(), apps.end(), [&](const Application &x) { return x.name == app; });
  if (a == apps.end()) return false;
  apps.erase(a);
  return true;
}

std::string Contents::app_names() const {
  std::string out;
  for (const Application &a : apps) out += a.name + '\0';
  // Applications A and B give A, zero, B, zero, zero: 5 bytes. With no applications the answer
  // stays empty instead of a lone zero, and lookup relies on that to report nothing found.
  if (!out.empty()) out += '\0';
  return out;
}

bool Contents::key_names(const std::string &app, std::string *out) const {
  const Application *a = find_app(app);
  if (!a) return false;
  out->clear();
  for (const Entry &e : a->entries) *out += e.key + '\0';
  *out += '\0';
  return true;
}

// ---- reading ------------------------------------------------------------------

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void skip_blanks(const std::string &s, size_t *i) {
  while (*i < s.size() && is_blank(s[*i])) ++*i;
}

// A quoted text starting at s[*i] == '"'; false when it is malformed.
bool read_quoted(const std::string &s, size_t *i, size_t limit, std::string *out) {
  out->clear();
  ++*i;
  while (*i < s.size()) {
    char c = s[*i];
    if (c == '"') {
      ++*i;
      return true;
    }
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and be
    // refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
    if (c == '\\') {
      if (*i + 1 >= s.size()) return false;
      char e = s[*i + 1];
      *i += 2;
      if (e == '\\' || e == '"') {
        out->push_back(e);
      } else if (e == 'n') {
        out->push_back('\n');
      } else if (e == 'r') {
        out->push_back('\r');
      } else if (e == 't') {
        out->push_back('\t');
      } else if (e == 'x' && *i + 1 < s.size() && hex_digit(s[*i]) >= 0 && hex_digit(s[*i + 1]) >= 0) {
        // Exactly two digits are taken, so \x417 is the byte 4 * 16 + 1 = 65, an A, followed by a
        // plain 7.
        out->push_back(static_cast<char>(hex_digit(s[*i]) * 16 + hex_digit(s[*i + 1])));
        *i += 2;
      } else {
        // An unknown escape spoils the whole text: a path typed as "C:\EVENTS" with a single
        // backslash is refused.
        return false;
      }
    } else {
      out->push_back(c);
      ++*i;
    }
    if (out->size() > limit) return false;
  }
  return false;  // no closing quote on the line
}

// A name: quoted, or bare up to `stop` (blanks trimmed).
bool read_name(const std::string &s, size_t *i, char stop, std::string *out) {
  skip_blanks(s, i);
  if (*i < s.size() && s[*i] == '"') {
    if (!read_quoted(s, i, kMaxName, out)) return false;
  } else {
    size_t end = s.find(stop, *i);
    if (end == std::string::npos) return false;
    size_t last = end;
    while (last > *i && is_blank(s[last - 1])) --last;
    *out = s.substr(*i, last - *i);
    // Escapes have no meaning in a bare name, so a quote or backslash here is refused rather than
    // taken literally.
    if (out->find('"') != std::string::npos || out->find('\\') != std::string::npos) return false;
    *i = end;
  }
  skip_blanks(s, i);
  // A quoted \x00 can decode to a zero, which would split the name in the zero-separated lists.
  // The caller still has to check for the stop character, since the quoted branch does not look
  // for it.
  return !out->empty() && out->size() <= kMaxName && out->find('\0') == std::string::npos;
}

// Hex byte pairs, blanks between them allowed; false on anything else.
bool read_hex(const std::string &s, size_t i, std::string *out) {
  while (i < s.size()) {
    if (is_blank(s[i])) {
      ++i;
      continue;
    }
    int hi = hex_digit(s[i]);
    // The two digits of a byte must touch: 2d01 and 2d 01 both give two bytes, while 2d 0 fails.
    int lo = i + 1 < s.size() ? hex_digit(s[i + 1]) : -1;
    if (hi < 0 || lo < 0) return false;
    // Bytes are added to what out already holds, so for a continued value the limit covers all its
    // lines together.
    out->push_back(static_cast<char>(hi * 16 + lo));
    if (out->size() > kMaxValue) return false;
    i += 2;
  }
  return true;
}

struct Reader {
  Contents *out = nullptr;
  bool sound = true;
  bool in_app = false;  // false also after a damaged header: its keys are skipped
  std::string app;
  // A hex value that may go on on indented lines.
  bool in_hex = false;
  std::string hex_key;
  std::string hex_value;

  void finish_hex() {
    // This stores under the current application, so it has to run before a header changes app.
    if (in_hex) out->set(app, hex_key, hex_value);
    in_hex = false;
  }

  void damaged() { sound = false; }

  void header(const std::string &s) {
    size_t i = 1;
    std::string name;
    if (!read_name(s, &i, ']', &name) || i >= s.size() || s[i] != ']') {
      // Without this the keys below a damaged header would land in the application before it.
      in_app = false;
      return damaged();
    }
    ++i;
    skip_blanks(s, &i);
    if (i != s.size()) {
      in_app = false;
      return damaged();
    }
    // The application enters the contents only with its first stored key, so a header with no keys
    // is gone after a rewrite.
    app = name;
    in_app = true;
  }

  void entry(const std::string &s) {
    if (!in_app) return damaged();
    size_t i = 0;
    std::string key;
    if (!read_name(s, &i, '=', &key) || i >= s.size() || s[i] != '=') return damaged();
    ++i;
    skip_blanks(s, &i);
    if (i < s.size() && s[i] == '"') {
      std::string text;
      // One byte less than the limit leaves room for the zero added below.
      if (!read_quoted(s, &i, kMaxValue - 1, &text)) return damaged();
      skip_blanks(s, &i);
      if (i != s.size() || text.find('\0') != std::string::npos) return damaged();
      text.push_back('\0');
      out->set(app, key, text);
    } else if (s.compare(i, 3, "hex") == 0 && (i + 3 == s.size() || is_blank(s[i + 3]))) {
      std::string bytes;
      if (!read_hex(s, i + 3, &bytes)) return damaged();
      // The value is held back, not stored, because indented lines may still add bytes to it.
      in_hex = true;
      hex_key = key;
      hex_value = bytes;
    } else {
      damaged();
    }
  }

  void line(std::string s) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (s.find('\0') != std::string::npos) {
      finish_hex();
      return damaged();
    }
    bool indented = !s.empty() && is_blank(s[0]);
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return;  // blank line: a hex value may still go on
    if (indented && in_hex && s[first] != '#') {
      // read_hex may add some bytes before it fails, so it works on a copy.
      std::string more = hex_value;
      if (read_hex(s, first, &more)) {
        hex_value = more;
      } else {
        in_hex = false;  // the whole value is unsound; drop it
        damaged();
      }
      return;
    }
    // Any other line, even an indented comment, ends the pending hex value.
    finish_hex();
    s.erase(0, first);
    if (s[0] == '#') return;
    while (!s.empty() && is_blank(s.back())) s.pop_back();
    if (s[0] == '[')
      header(s);
    else
      entry(s);
  }
};

}  // namespace

bool parse(const char *data, size_t size, Contents *out) {
  out->apps.clear();
  Reader reader;
  reader.out = out;
  bool cut = size > kMaxFileSize;
  if (cut) {
    size = kMaxFileSize;
    reader.damaged();
  }
  size_t start = 0;
  while (start < size) {
    const void *nl = std::memchr(data + start, '\n', size - start);
    size_t end = nl ? static_cast<size_t>(static_cast<const char *>(nl) - data) : size;
    // A last line without a newline is normally read like the others; only after a cut is it
    // dropped. A pending hex value goes too, since the lost line may have continued it and a
    // shortened value would look whole.
    if (!nl && cut) {  // the line the size limit cut
      reader.in_hex = false;
      break;
    }
    reader.line(std::string(data + start, end - start));
    start = end + 1;
  }
  // A hex value at the end of the data has no later line to store it.
  reader.finish_hex();
  return reader.sound;
}

// ---- writing ------------------------------------------------------------------

namespace {

void write_quoted(const std::string &bytes, std::string *out) {
  static const char kHex[] = "0123456789abcdef";
  out->push_back('"');
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(static_cast<char>(c));
    } else if (c < 0x20 || c >= 0x7f) {
      *out += "\\x";
      // The byte 0xe9 becomes \xe9: the high half 14 picks e, the low half 9 picks 9.
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 15]);
    } else {
      out->push_back(static_cast<char>(c));
    }
  }
  out->push_back('"');
}

// A value that ends with its only zero byte is a text.
bool is_text(const std::string &value) {
  // A text abc with its zero passes, and so does a lone zero, written as empty quotes. An empty
  // value, or one with an inner zero, goes out as hex.
  return !value.empty() && value.back() == '\0' && value.find('\0') == value.size() - 1;
}

void write_hex(const std::string &bytes, std::string *out) {
  static const char kHex[] = "0123456789abcdef";
  *out += "hex";
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The Reader takes only indented lines as a continuation. 18 bytes give 16 on the first line
    // and 2 on the next, behind four blanks.
    if (i > 0 && i % 16 == 0) *out += "\n   ";
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    out->push_back(' ');
    out->push_back(kHex[c >> 4]);
    out->push_back(kHex[c & 15]);
  }
}

}  // namespace

std::string serialize(const Contents &contents) {
  std::string out =
      "# Profile: [\"application\"] sections of \"key\" = value lines.\n"
      "# A value in quotes is a text (stored with its terminating zero); \"hex\" is\n"
      "# followed by the bytes of any other value and goes on on indented lines.\n"
      "# In quotes \\\\ is a backslash, \\\" a quote and \\xHH the byte HH (code page\n"
      "# 437).  Comments are not kept when the file is rewritten.\n";
  for (const Application &a : contents.apps) {
    out += "\n[";
    write_quoted(a.name, &out);
    out += "]\n";
    for (const Entry &e : a.entries) {
      write_quoted(e.key, &out);
      out += " = ";
      // The closing zero is left out of the quotes; Reader::entry puts it back.
      if (is_text(e.value))
        write_quoted(e.value.substr(0, e.value.size() - 1), &out);
      else
        write_hex(e.value, &out);
      out += "\n";
    }
  }
  return out;
}

}  // namespace plat::prf
