/*
 * Turns a Library into the bytes of a help file and back. Building sorts a copy of the index,
 * writes the header with the size and checksum left open, appends the body, fills the two gaps and
 * then parses its own result. Parsing settles the header, the size and the checksum first, then
 * walks the body with a bounds-checked cursor, and checks links last, when all panel ids are
 * known. Both directions hand over their result only on success, so a failure leaves the caller's
 * output as it was.
 */
#include "help_format.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/core/byte_cursor.h"

namespace plat::helpfile {

namespace {

// Keeps only the low 16 bits, so a count must be bounded before it gets here: 65,536 would be
// written as 0.
void put16(std::vector<unsigned char> &out, uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// Low half first gives little-endian order: 0x11223344 becomes 44 33 22 11.
void put32(std::vector<unsigned char> &out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Overwrites four bytes that must already be there; it never grows the vector.
void set32(std::vector<unsigned char> &out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// A string longer than a u16 can say is cut here; the parse that follows
// the build then reports the bound that was broken.
void put_str(std::vector<unsigned char> &out, const std::string &s) {
  // Without the cut, 65,536 bytes would follow a length of 0 and shift everything after them. The
  // 65,535 written instead is above both kMaxTitle and kMaxSpanText, so the parse is sure to
  // refuse it.
  size_t n = std::min<size_t>(s.size(), 0xFFFF);
  put16(out, static_cast<uint32_t>(n));
  out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// Reads the body with every step checked against its end.
class Cursor : public plat::ByteCursor {
 public:
  using ByteCursor::ByteCursor;

  // A string of at most max bytes (not empty unless allow_empty), without
  // control bytes.
  bool str(std::string *s, size_t max, bool allow_empty) {
    uint16_t n;
    if (!u16(&n) || n > max || (n == 0 && !allow_empty)) return false;
    const unsigned char *text = peek(n);
    if (!text) return false;
    // The bytes are unsigned, so code page 437 characters from 0x80 up pass the test.
    for (uint16_t i = 0; i < n; ++i)
      if (text[i] < 0x20) return false;
    return bytes(n, s);
  }
};

// Neither this nor get32 checks bounds; parse calls them only on the header, after it knows that
// 32 bytes are there.
uint16_t get16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t get32(const unsigned char *p) {
  // The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as an int,
  // would run into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Always false, so a check can set its reason and leave in one statement. The caller may pass a
// null error.
bool fail(std::string *error, const char *what) {
  if (error) *error = what;
  return false;
}

bool read_block(Cursor &c, Block *b, std::string *error) {
  uint8_t kind;
  // The range is tested before the cast, so a Block that was read never holds a kind outside the
  // enum.
  if (!c.u8(&kind) || kind < 1 || kind > 4) return fail(error, "bad block kind");
  b->kind = static_cast<BlockKind>(kind);
  if (!c.str(&b->key, kMaxTitle, true)) return fail(error, "bad key text");
  // The two sides are equal in just the two wrong cases: a key row without key text, and another
  // kind of block with some.
  if ((b->kind == BlockKind::key) == b->key.empty()) return fail(error, "key text on the wrong kind of block");
  uint16_t spans;
  // The count is bounded before the resize, so damaged input cannot ask for more than kMaxSpans
  // elements.
  if (!c.u16(&spans) || spans == 0 || spans > kMaxSpans) return fail(error, "bad span count");
  b->spans.resize(spans);
  // The link is only stored here. It may lead to a panel further on in the file, so parse checks
  // it after the last panel.
  for (Span &s : b->spans)
    if (!c.u16(&s.link) || !c.str(&s.text, kMaxSpanText, false)) return fail(error, "bad span");
  return true;
}

// Id 0 is refused because links and help_for_help use 0 for "no panel". A panel may have no
// blocks, while a block needs at least one span.
bool read_panel(Cursor &c, Panel *p, std::string *error) {
  if (!c.u16(&p->id) || p->id == 0) return fail(error, "bad panel id");
  if (!c.str(&p->title, kMaxTitle, false)) return fail(error, "bad panel title");
  uint16_t blocks;
  if (!c.u16(&blocks) || blocks > kMaxBlocks) return fail(error, "bad block count");
  p->blocks.resize(blocks);
  for (Block &b : p->blocks)
    if (!read_block(c, &b, error)) return false;
  return true;
}

// The result is 0 only for entries equal in both text and panel. "Copy" and "copy" tie without
// case, so the second comparison puts "Copy" first ('C' is 0x43, 'c' is 0x63).
int compare_index(const IndexEntry &a, const IndexEntry &b) {
  size_t n = std::min(a.text.size(), b.text.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a.text[i]), y = static_cast<unsigned char>(b.text[i]);
    // Only a to z are folded; accented characters compare by their byte value. Folding upward
    // matters for the characters between 'Z' and 'a': "aab" sorts before "a_b" because 'A' (0x41)
    // is below '_' (0x5F), while folding downward would reverse them.
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is the start of the other, the shorter goes first: "Print" before "Printer".
  if (a.text.size() != b.text.size()) return a.text.size() < b.text.size() ? -1 : 1;
  if (a.text != b.text) return a.text < b.text ? -1 : 1;
  if (a.panel != b.panel) return a.panel < b.panel ? -1 : 1;
  return 0;
}

}  // namespace

uint32_t crc32(const unsigned char *data, size_t size) {
  // Built once, on the first call. Each entry is the effect of eight single-bit steps, so the loop
  // below takes a whole byte at a time.
  static const auto table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Uses the same comparison as the order check in parse; a change to compare_index makes files with
// the old order unreadable.
void sort_index(std::vector<IndexEntry> *index) {
  std::stable_sort(index->begin(), index->end(),
                   [](const IndexEntry &a, const IndexEntry &b) { return compare_index(a, b) < 0; });
}

bool build(const Library &library, std::vector<unsigned char> *out, std::string *error) {
  // The counts are checked before anything is written, because put16 would wrap a large one into a
  // smaller number that looks valid. String lengths are left to the parse at the end.
  if (library.panels.size() > kMaxPanels) return fail(error, "too many panels");
  if (library.index.size() > kMaxIndexEntries) return fail(error, "too many index entries");
  for (const Panel &p : library.panels) {
    if (p.blocks.size() > kMaxBlocks) return fail(error, "too many blocks in a panel");
    for (const Block &b : p.blocks)
      if (b.spans.size() > kMaxSpans) return fail(error, "too many spans in a block");
  }
  std::vector<IndexEntry> index = library.index;
  sort_index(&index);

  std::vector<unsigned char> bytes;
  for (unsigned char c : kMagic) bytes.push_back(c);
  put16(bytes, kVersion);
  put16(bytes, kHeaderSize);
  put32(bytes, 0);  // body size, set below
  put32(bytes, 0);  // checksum, set below
  put16(bytes, static_cast<uint32_t>(library.panels.size()));
  put16(bytes, static_cast<uint32_t>(index.size()));
  put16(bytes, library.help_for_help);
  // The fields above fill 26 bytes; this adds the six zero bytes that parse insists on.
  bytes.resize(kHeaderSize, 0);

  put_str(bytes, library.title);
  for (const Panel &p : library.panels) {
    put16(bytes, p.id);
    put_str(bytes, p.title);
    put16(bytes, static_cast<uint32_t>(p.blocks.size()));
    for (const Block &b : p.blocks) {
      bytes.push_back(static_cast<unsigned char>(b.kind));
      put_str(bytes, b.key);
      put16(bytes, static_cast<uint32_t>(b.spans.size()));
      for (const Span &s : b.spans) {
        put16(bytes, s.link);
        put_str(bytes, s.text);
      }
    }
  }
  for (const IndexEntry &e : index) {
    put_str(bytes, e.text);
    put16(bytes, e.panel);
  }
  if (bytes.size() > kMaxFileSize) return fail(error, "the library is too large");
  // Offsets 12 and 16 are the two gaps left above. The checksum covers the body alone, so filling
  // in the header does not change it.
  set32(bytes, 12, static_cast<uint32_t>(bytes.size() - kHeaderSize));
  set32(bytes, 16, crc32(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize));

  // The reader's checks are the format's rules: what it refuses is never written.
  Library check;
  if (!parse(bytes.data(), bytes.size(), &check, error)) return false;
  *out = std::move(bytes);
  return true;
}

bool parse(const unsigned char *data, size_t size, Library *out, std::string *error) {
  // This has to come first: the checks below read fixed header offsets, and size - kHeaderSize
  // would wrap for a shorter file.
  if (!data || size < kHeaderSize) return fail(error, "not a help library (too short)");
  if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return fail(error, "not a help library");
  if (get16(data + 8) != kVersion || get16(data + 10) != kHeaderSize) return fail(error, "unknown version");
  if (size > kMaxFileSize) return fail(error, "file too large");
  // The size must match exactly: a file of 132 bytes has to state a body of 100.
  uint32_t body = get32(data + 12);
  if (body != size - kHeaderSize) return fail(error, "truncated or extended file");
  // Checked before any of the body is read, so damage there is reported as such and not as some
  // odd panel.
  if (crc32(data + kHeaderSize, body) != get32(data + 16)) return fail(error, "checksum mismatch");
  for (size_t i = 26; i < kHeaderSize; ++i)
    if (data[i] != 0) return fail(error, "reserved header bytes not zero");
  uint16_t panels = get16(data + 20), entries = get16(data + 22);
  if (panels > kMaxPanels || entries > kMaxIndexEntries) return fail(error, "too many panels or index entries");

  Library lib;
  lib.help_for_help = get16(data + 24);
  Cursor c(data + kHeaderSize, body);
  if (!c.str(&lib.title, kMaxTitle, true)) return fail(error, "bad library title");
  lib.panels.resize(panels);
  std::unordered_set<uint16_t> ids;
  for (Panel &p : lib.panels) {
    if (!read_panel(c, &p, error)) return false;
    if (!ids.insert(p.id).second) return fail(error, "panel id given twice");
  }
  lib.index.resize(entries);
  for (size_t i = 0; i < lib.index.size(); ++i) {
    IndexEntry &e = lib.index[i];
    if (!c.str(&e.text, kMaxTitle, false) || !c.u16(&e.panel)) return fail(error, "bad index entry");
    // The index follows the panels in the body, so the set of ids is complete by now.
    if (!ids.count(e.panel)) return fail(error, "index entry for a missing panel");
    // Only a step backwards is refused; two equal entries side by side are accepted.
    if (i > 0 && compare_index(lib.index[i - 1], e) > 0) return fail(error, "index not sorted");
  }
  // The header's counts have to use up the body exactly.
  if (!c.at_end()) return fail(error, "bytes after the index");
  if (lib.help_for_help != 0 && !ids.count(lib.help_for_help)) return fail(error, "help-for-help panel missing");
  for (const Panel &p : lib.panels)
    for (const Block &b : p.blocks)
      for (const Span &s : b.spans)
        if (s.link != 0 && !ids.count(s.link)) return fail(error, "link to a missing panel");
  *out = std::move(lib);
  return true;
}

// A linear search. The pointer leads into library.panels and holds only as long as that vector is
// neither changed nor destroyed.
const Panel *find_panel(const Library &library, uint16_t id) {
  for (const Panel &p : library.panels)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace plat::helpfile
