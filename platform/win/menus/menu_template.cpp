// Reading menu templates (see menu_template.h for the layout).
#include "menu_template.h"

namespace plat::win::menu {
namespace {

// Reads a menu resource into a tree with a cursor that checks the remaining bytes before each
// read. ReadMenu recurses for submenus, and ParseTemplate accepts the tree only if the cursor ends
// exactly at the last byte.
class Reader {
 public:
  Reader(const BYTE *data, size_t size) : data_(data), size_(size) {}

  bool word(USHORT *value) {
    // Since pos_ never exceeds size_, this subtraction cannot wrap, whereas adding a count to pos_
    // could.
    if (size_ - pos_ < 2) return false;
    *value = static_cast<USHORT>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool bytes(size_t count, std::string *out) {
    if (size_ - pos_ < count) return false;
    out->assign(reinterpret_cast<const char *>(data_ + pos_), count);
    pos_ += count;
    return true;
  }
  bool at_end() const { return pos_ == size_; }

 private:
  const BYTE *data_;
  size_t size_;
  size_t pos_ = 0;
};

bool ReadMenu(Reader &reader, int depth, std::vector<TemplateItem> *items) {
  // The top menu has depth 0, so depths 0 to 7 are read and a ninth level is refused.
  if (depth >= kMaxTemplateDepth) return false;
  USHORT count;
  if (!reader.word(&count) || count > kMaxTemplateItems) return false;
  items->resize(count);
  for (TemplateItem &item : *items) {
    USHORT length;
    if (!reader.word(&item.style) || !reader.word(&item.attributes) || !reader.word(&item.id) ||
        !reader.word(&length) || !reader.bytes(length, &item.text))
      return false;
    // A zero would cut the text short where the menu shows it.
    if (item.text.find('\0') != std::string::npos) return false;
    if ((item.style & MIS_SUBMENU) && !ReadMenu(reader, depth + 1, &item.submenu)) return false;
  }
  return true;
}

}  // namespace

bool ParseTemplate(const BYTE *data, size_t size, std::vector<TemplateItem> *items) {
  items->clear();
  if (!data) return false;
  Reader reader(data, size);
  // ReadMenu may fail with some items already filled in, so they are cleared to leave the caller
  // an empty list.
  if (!ReadMenu(reader, 0, items) || !reader.at_end()) {
    items->clear();
    return false;
  }
  return true;
}

}  // namespace plat::win::menu
