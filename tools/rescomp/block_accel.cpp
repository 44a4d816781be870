// ACCELTABLE id { entries }: one RT_ACCELTABLE resource.
//
//   ACCELTABLE 20000
//   BEGIN
//     "N", IDM_NEW, AF_CHAR | AF_CONTROL
//     "n", IDM_NEW, AF_CHAR | AF_CONTROL
//     VK_F4, SC_CLOSE, AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND
//   END
//
// An entry is a key, a command and the flags.  A key written as a string
// is that one character (AF_CHAR is then implied unless the flags say
// AF_VIRTUALKEY or AF_SCANCODE); else it is a number or a VK_ name.  The
// AF_, VK_ and SC_ names are known without a header.  Commas between the
// three parts are needed, a comma at the end of an entry is allowed.
//
// Bytes (little-endian), the layout of ACCELTABLE:
//   count:u16, codepage:u16 (437), count * (flags:u16, key:u16, command:u16)
#include "plat/win.h"
#include "resources.h"

namespace rescomp {

namespace {

constexpr size_t kMaxEntries = ACCEL_MAX_ENTRIES;

void put16(std::string *out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void predefine_accel_names(Parser &p) {
  static const std::pair<const char *, int64_t> names[] = {
      {"AF_CHAR", AF_CHAR}, {"AF_VIRTUALKEY", AF_VIRTUALKEY}, {"AF_SCANCODE", AF_SCANCODE},
      {"AF_SHIFT", AF_SHIFT}, {"AF_CONTROL", AF_CONTROL}, {"AF_ALT", AF_ALT},
      {"AF_LONEKEY", AF_LONEKEY}, {"AF_SYSCOMMAND", AF_SYSCOMMAND}, {"AF_HELP", AF_HELP},
      {"VK_BREAK", VK_BREAK}, {"VK_BACKSPACE", VK_BACKSPACE}, {"VK_TAB", VK_TAB},
      {"VK_BACKTAB", VK_BACKTAB}, {"VK_NEWLINE", VK_NEWLINE}, {"VK_SHIFT", VK_SHIFT},
      {"VK_CTRL", VK_CTRL}, {"VK_ALT", VK_ALT}, {"VK_PAUSE", VK_PAUSE},
      {"VK_CAPSLOCK", VK_CAPSLOCK}, {"VK_ESC", VK_ESC}, {"VK_SPACE", VK_SPACE},
      {"VK_PAGEUP", VK_PAGEUP}, {"VK_PAGEDOWN", VK_PAGEDOWN}, {"VK_END", VK_END},
      {"VK_HOME", VK_HOME}, {"VK_LEFT", VK_LEFT}, {"VK_UP", VK_UP},
      {"VK_RIGHT", VK_RIGHT}, {"VK_DOWN", VK_DOWN}, {"VK_PRINTSCRN", VK_PRINTSCRN},
      {"VK_INSERT", VK_INSERT}, {"VK_DELETE", VK_DELETE}, {"VK_SCRLLOCK", VK_SCRLLOCK},
      {"VK_NUMLOCK", VK_NUMLOCK}, {"VK_ENTER", VK_ENTER}, {"VK_F1", VK_F1},
      {"VK_F2", VK_F2}, {"VK_F3", VK_F3}, {"VK_F4", VK_F4},
      {"VK_F5", VK_F5}, {"VK_F6", VK_F6}, {"VK_F7", VK_F7},
      {"VK_F8", VK_F8}, {"VK_F9", VK_F9}, {"VK_F10", VK_F10},
      {"VK_F11", VK_F11}, {"VK_F12", VK_F12}, {"SC_SIZE", SC_SIZE},
      {"SC_MOVE", SC_MOVE}, {"SC_MINIMIZE", SC_MINIMIZE}, {"SC_MAXIMIZE", SC_MAXIMIZE},
      {"SC_CLOSE", SC_CLOSE}, {"SC_NEXT", SC_NEXT}, {"SC_APPMENU", SC_APPMENU},
      {"SC_SYSMENU", SC_SYSMENU}, {"SC_RESTORE", SC_RESTORE},
  };
  for (const auto &[name, value] : names) p.predefine(name, value);
}

bool word(Parser &p, uint32_t *value, const char *what) {
  if (!p.id(value)) return false;
  if (*value > 0xFFFF) {
    p.error(std::string(what) + " does not fit in 16 bits");
    return false;
  }
  return true;
}

bool read_entry(Parser &p, std::string *out) {
  bool key_is_text = p.peek().kind == TokenKind::string;
  uint32_t key;
  if (key_is_text) {
    std::string text;
    if (!p.strings(&text)) return false;
    if (text.size() != 1) {
      p.error("an accelerator key written as text is one character");
      return false;
    }
    key = static_cast<unsigned char>(text[0]);
  } else if (!word(p, &key, "key")) {
    return false;
  }
  uint32_t command, flags;
  if (!p.expect_punct(",") || !word(p, &command, "command") || !p.expect_punct(",") ||
      !word(p, &flags, "flags"))
    return false;
  if (key_is_text && !(flags & (AF_VIRTUALKEY | AF_SCANCODE))) flags |= AF_CHAR;
  if (!(flags & (AF_CHAR | AF_VIRTUALKEY | AF_SCANCODE))) {
    p.error("accelerator flags need AF_CHAR, AF_VIRTUALKEY or AF_SCANCODE");
    return false;
  }
  p.accept_punct(",");
  put16(out, flags);
  put16(out, key);
  put16(out, command);
  return true;
}

}  // namespace

bool read_acceltable(Parser &p) {
  predefine_accel_names(p);
  uint32_t id;
  if (!p.id(&id) || !p.block_open()) return false;
  std::string entries;
  size_t count = 0;
  while (!p.at_block_close()) {
    if (p.peek().kind == TokenKind::end) {
      p.error("ACCELTABLE not closed");
      return false;
    }
    if (++count > kMaxEntries) {
      p.error("more than 1024 entries in one accelerator table");
      return false;
    }
    if (!read_entry(p, &entries)) return false;
  }
  if (!p.block_close()) return false;
  std::string bytes;
  put16(&bytes, static_cast<uint32_t>(count));
  put16(&bytes, 437);
  bytes += entries;
  p.add(kTypeAccelTable, id, std::move(bytes));
  return true;
}

}  // namespace rescomp
