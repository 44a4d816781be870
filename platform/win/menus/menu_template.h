// Menu templates: the RT_MENU resource bytes that rescomp writes, read
// into a tree.  Damaged bytes are refused, never followed.
//
//   menu := count:u16, item * count
//   item := style:u16, attributes:u16, id:u16, text_length:u16, text,
//           menu (when style has MIS_SUBMENU)
#pragma once

#include <string>
#include <vector>

#include "plat/win.h"

namespace plat::win::menu {

constexpr int kMaxTemplateDepth = 8;
constexpr size_t kMaxTemplateItems = 256;

struct TemplateItem {
  USHORT style = 0;
  USHORT attributes = 0;
  USHORT id = 0;
  std::string text;
  std::vector<TemplateItem> submenu;  // items of the submenu when style has MIS_SUBMENU
};

// False when the bytes are not one whole template (too short, too deep,
// too many items, bytes left over).
bool ParseTemplate(const BYTE *data, size_t size, std::vector<TemplateItem> *items);

}  // namespace plat::win::menu
