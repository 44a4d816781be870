/*
 * Writes and reads the message file held in memory. build checks and sorts the messages, then
 * emits header, index and texts in one pass; find checks those same rules again from the raw bytes
 * before it hands out a text. The two must change together, since find refuses any layout that
 * differs from what build writes.
 */
#include "msg_format.h"

#include <algorithm>
#include <cstring>

namespace plat::msgfile {

namespace {

// Assembled byte by byte, so neither the alignment of the data nor the byte order of the machine
// matters.
uint16_t get16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t get32(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void put16(std::vector<unsigned char> &out, uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char> &out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

bool valid_component(const std::string &component) {
  if (component.empty() || component.size() > 3) return false;
  for (char c : component)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

bool valid_type(char type) {
  return type == 'E' || type == 'W' || type == 'I' || type == 'P' || type == 'H';
}

// Takes the messages by value because it sorts them. All checks come before the first write, so on
// failure *out is unchanged.
bool build(const std::string &component, std::vector<Message> messages, std::vector<unsigned char> *out) {
  if (!valid_component(component)) return false;
  std::sort(messages.begin(), messages.end(),
            [](const Message &a, const Message &b) { return a.number < b.number; });
  uint64_t text_size = 0;
  for (size_t i = 0; i < messages.size(); ++i) {
    // Sorting has put equal numbers next to each other, so comparing neighbours finds every
    // duplicate.
    if (i > 0 && messages[i].number == messages[i - 1].number) return false;
    if (messages[i].text.size() > kMaxTextLength || !valid_type(messages[i].type)) return false;
    text_size += messages[i].text.size();
  }
  // Two messages put the texts at 32 + 2 * 12 = 56.
  uint64_t text_offset = kHeaderSize + uint64_t{kIndexEntrySize} * messages.size();
  if (text_offset + text_size > kMaxFileSize) return false;

  out->clear();
  out->reserve(static_cast<size_t>(text_offset + text_size));
  for (unsigned char c : kMagic) out->push_back(c);
  put16(*out, kVersion);
  put16(*out, kHeaderSize);
  // A component has at most 3 characters, so the fourth byte is always 0.
  for (size_t i = 0; i < 4; ++i) out->push_back(i < component.size() ? static_cast<unsigned char>(component[i]) : 0);
  put32(*out, static_cast<uint32_t>(messages.size()));
  put32(*out, kHeaderSize);
  put32(*out, static_cast<uint32_t>(text_offset));
  put32(*out, static_cast<uint32_t>(text_size));
  // Running offset of each text; the index loop and the text loop must go through messages in the
  // same order for it to hold.
  uint32_t offset = 0;
  for (const Message &m : messages) {
    put32(*out, m.number);
    put32(*out, offset);
    put16(*out, static_cast<uint32_t>(m.text.size()));
    out->push_back(static_cast<unsigned char>(m.type));
    out->push_back(0);
    offset += static_cast<uint32_t>(m.text.size());
  }
  for (const Message &m : messages) out->insert(out->end(), m.text.begin(), m.text.end());
  return true;
}

// Writes *found only when it returns ok.
ParseResult find(const unsigned char *data, size_t size, uint32_t number, Found *found) {
  if (!data || size < kHeaderSize || size > kMaxFileSize) return ParseResult::damaged;
  if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return ParseResult::damaged;
  if (get16(data + 8) != kVersion || get16(data + 10) != kHeaderSize) return ParseResult::damaged;

  std::string component;
  // Four bytes without a zero give a component of 4 characters, which valid_component refuses.
  for (size_t i = 12; i < 16 && data[i]; ++i) component.push_back(static_cast<char>(data[i]));
  if (!valid_component(component)) return ParseResult::damaged;

  // 64-bit sums: no field, however large, can wrap a bound check.
  const uint64_t count = get32(data + 16);
  const uint64_t index_offset = get32(data + 20);
  const uint64_t text_offset = get32(data + 24);
  const uint64_t text_size = get32(data + 28);
  if (index_offset != kHeaderSize) return ParseResult::damaged;
  if (text_offset != index_offset + count * kIndexEntrySize) return ParseResult::damaged;
  // With the two checks before it, this proves that the index and the text area lie inside data,
  // so the loop below can read every entry.
  if (text_offset + text_size != size) return ParseResult::damaged;

  const unsigned char *hit = nullptr;
  for (uint64_t i = 0; i < count; ++i) {
    const unsigned char *entry = data + index_offset + i * kIndexEntrySize;
    uint32_t entry_number = get32(entry);
    uint64_t offset = get32(entry + 4);
    uint64_t length = get16(entry + 8);
    // Strictly ascending numbers also rule out duplicates, so at most one entry can be the hit.
    if (i > 0 && entry_number <= get32(entry - kIndexEntrySize)) return ParseResult::damaged;
    if (offset + length > text_size) return ParseResult::damaged;
    if (!valid_type(static_cast<char>(entry[10])) || entry[11] != 0) return ParseResult::damaged;
    // The loop goes on after a hit, so damage in a later entry is reported whichever number is
    // asked for.
    if (entry_number == number) hit = entry;
  }
  if (!hit) return ParseResult::not_found;
  found->component = component;
  found->type = static_cast<char>(hit[10]);
  // Points into data, which the caller must keep as long as it uses the text.
  found->text = data + text_offset + get32(hit + 4);
  found->length = get16(hit + 8);
  return ParseResult::ok;
}

}  // namespace plat::msgfile
