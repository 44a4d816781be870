/*
 * Turns a dialog template into its compiled bytes and back. build checks the dialog and the
 * controls before it writes anything, while parse reads each item through a Cursor and then puts
 * it to the same check_item, so both directions keep the same item rules. put_item and read_item
 * must list the fields in the same order, since nothing in the bytes names a field. Both functions
 * work on a local value and move it to *out at the very end, so a failure leaves the caller's
 * value as it was.
 */
#include "dlg_format.h"

#include <cstring>

#include "platform/core/byte_cursor.h"

namespace plat::dlgfile {

namespace {

// Higher bits are dropped without notice, so lengths and counts must be checked before they get
// here.
void put8(std::string &out, uint32_t v) { out.push_back(static_cast<char>(v & 0xFF)); }
// Low byte first: 0x0102 is written as 02 01.
void put16(std::string &out, uint32_t v) {
  put8(out, v);
  put8(out, v >> 8);
}
void put32(std::string &out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Answers false so that a check can report and return in one statement; error may be null.
bool fail(std::string *error, const char *what) {
  if (error) *error = what;
  return false;
}

bool printable_name(const std::string &s) {
  if (s.empty() || s.size() > kMaxClassName) return false;
  // Read as unsigned char, so bytes from 0x80 up pass. As signed values they would be negative and
  // fail the test against 0x20.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// The rules every item keeps, for the writer and the reader alike.
bool check_item(const Item &item, bool is_dialog, std::string *error) {
  auto cls = static_cast<uint8_t>(item.window_class);
  // The enum can hold any 8-bit number, so the writer needs this test as much as the reader does.
  if (cls > kLastClass) return fail(error, "unknown window class");
  if (is_dialog && item.window_class != ControlClass::frame) return fail(error, "the dialog is not a frame");
  if (item.window_class == ControlClass::custom ? !printable_name(item.class_name) : !item.class_name.empty())
    return fail(error, "bad class name");
  // Positions may be negative, sizes may not.
  if (item.cx < 0 || item.cy < 0) return fail(error, "negative size");
  if (item.text.size() > kMaxText || item.text.find('\0') != std::string::npos) return fail(error, "bad text");
  if (item.presparams.size() > kMaxPresParams) return fail(error, "too many presentation parameters");
  // 255 is the most a one-byte length can say. A value of 256 bytes would be written with length
  // 0, and its bytes would be read as the next fields.
  for (const PresParam &p : item.presparams)
    if (p.value.size() > 255) return fail(error, "presentation parameter too long");
  if (item.control_data.size() > 255) return fail(error, "control data too long");
  return true;
}

// Relies on check_item having passed. An item with no name, text, parameters or control data takes
// 21 bytes.
void put_item(std::string &out, const Item &item) {
  put8(out, static_cast<uint8_t>(item.window_class));
  put8(out, 0);
  put16(out, item.id);
  // Negative positions go out in two's complement: -5 becomes 0xFFFB, the bytes FB FF, which s16
  // reads back.
  put16(out, static_cast<uint16_t>(item.x));
  put16(out, static_cast<uint16_t>(item.y));
  put16(out, static_cast<uint16_t>(item.cx));
  put16(out, static_cast<uint16_t>(item.cy));
  put32(out, item.style);
  put8(out, static_cast<uint32_t>(item.class_name.size()));
  out += item.class_name;
  put16(out, static_cast<uint32_t>(item.text.size()));
  out += item.text;
  put8(out, static_cast<uint32_t>(item.presparams.size()));
  for (const PresParam &p : item.presparams) {
    put32(out, p.type);
    put8(out, static_cast<uint32_t>(p.value.size()));
    out += p.value;
  }
  put8(out, static_cast<uint32_t>(item.control_data.size()));
  out += item.control_data;
}

// The strings of a template: a byte or a word of length, then the bytes.
class Cursor : public plat::ByteCursor {
 public:
  using ByteCursor::ByteCursor;
  bool str8(std::string *s) {
    uint8_t n;
    return u8(&n) && bytes(n, s);
  }
  bool str16(std::string *s) {
    uint16_t n;
    return u16(&n) && n <= kMaxText && bytes(n, s);
  }
};

// May leave *item half filled on failure; parse reads into a local template for that reason.
bool read_item(Cursor &c, Item *item, bool is_dialog, std::string *error) {
  uint8_t cls, reserved, presparams;
  if (!c.u8(&cls) || !c.u8(&reserved) || reserved != 0 || cls > kLastClass) return fail(error, "bad window class");
  item->window_class = static_cast<ControlClass>(cls);
  if (!c.u16(&item->id) || !c.s16(&item->x) || !c.s16(&item->y) || !c.s16(&item->cx) || !c.s16(&item->cy) ||
      !c.u32(&item->style))
    return fail(error, "truncated item");
  if (!c.str8(&item->class_name) || !c.str16(&item->text) || !c.u8(&presparams))
    return fail(error, "truncated item");
  // Tested before the resize, so a bad count allocates nothing.
  if (presparams > kMaxPresParams) return fail(error, "too many presentation parameters");
  item->presparams.resize(presparams);
  for (PresParam &p : item->presparams)
    if (!c.u32(&p.type) || !c.str8(&p.value)) return fail(error, "truncated presentation parameter");
  if (!c.str8(&item->control_data)) return fail(error, "truncated control data");
  return check_item(*item, is_dialog, error);
}

}  // namespace

bool build(const Template &dialog, std::string *out, std::string *error) {
  if (dialog.controls.size() > kMaxControls) return fail(error, "too many controls");
  if (!check_item(dialog.dialog, true, error)) return false;
  for (const Item &item : dialog.controls)
    if (!check_item(item, false, error)) return false;
  // kMagic has no closing zero, so its length must be given.
  std::string bytes(reinterpret_cast<const char *>(kMagic), sizeof kMagic);
  put16(bytes, kVersion);
  put16(bytes, static_cast<uint32_t>(dialog.controls.size()));
  put32(bytes, dialog.frame_flags);
  put_item(bytes, dialog.dialog);
  for (const Item &item : dialog.controls) put_item(bytes, item);
  // Items that pass one by one can still add up to too much: 63 controls with 1023 bytes of text
  // take 63 * 1044 = 65772 bytes, over the limit of 65536.
  if (bytes.size() > kMaxTemplateSize) return fail(error, "template too large");
  *out = std::move(bytes);
  return true;
}

bool parse(const unsigned char *data, size_t size, Template *out, std::string *error) {
  // The size test comes before memcmp so that the four magic bytes are there to compare.
  if (!data || size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    return fail(error, "not a dialog template");
  if (size > kMaxTemplateSize) return fail(error, "template too large");
  Cursor c(data + sizeof kMagic, size - sizeof kMagic);
  uint16_t version, count;
  Template t;
  if (!c.u16(&version) || version != kVersion) return fail(error, "unknown version");
  if (!c.u16(&count) || count > kMaxControls || !c.u32(&t.frame_flags)) return fail(error, "bad header");
  if (!read_item(c, &t.dialog, true, error)) return false;
  t.controls.resize(count);
  for (Item &item : t.controls)
    if (!read_item(c, &item, false, error)) return false;
  // Leftover bytes mean that the control count and the data disagree, so the template is refused.
  if (!c.at_end()) return fail(error, "bytes after the last control");
  *out = std::move(t);
  return true;
}

}  // namespace plat::dlgfile
