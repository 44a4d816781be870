// The compiled dialog template (resource type RT_DIALOG): what the resource
// compiler writes and the dialog manager reads.  Positions and sizes are in
// dialog units, x and y of the lower left corner from the lower left corner
// of the owner (the dialog) or of the dialog's parent.  All integers are
// little-endian.
//
//   header, 12 bytes
//     0  4  magic "DLGT"
//     4  2  version (1)
//     6  2  number of controls (the dialog itself not counted), at most 255
//     8  4  the dialog frame's creation flags (FCF_)
//   the dialog window, then each control, in the order of the template
//   (the order of creation and of the Tab cycle):
//     class       u8: 0 a class named by `class name`, 1-10 a standard
//                 class (see ControlClass)
//     reserved    u8, 0
//     id          u16
//     x, y        s16 each
//     cx, cy      s16 each, not negative
//     style       u32
//     class name  str8: 1-63 printable characters for class 0, else empty
//     text        str16: at most 1023 bytes, no zero byte
//     presparams  u8 count (at most 16), then each: type u32, value str8
//     control data str8
//   str8 = u8 length and bytes; str16 = u16 length and bytes.
//
// This file is compiled into the platform layer and the resource compiler;
// it depends on nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::dlgfile {

inline constexpr unsigned char kMagic[4] = {'D', 'L', 'G', 'T'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 12;
inline constexpr size_t kMaxControls = 255;
inline constexpr size_t kMaxText = 1023;
inline constexpr size_t kMaxClassName = 63;
inline constexpr size_t kMaxPresParams = 16;
inline constexpr size_t kMaxTemplateSize = 64u << 10;

// The standard window classes by number.
enum class ControlClass : uint8_t {
  custom = 0,
  frame = 1,
  combobox = 2,
  button = 3,
  menu = 4,
  static_text = 5,
  entryfield = 6,
  listbox = 7,
  scrollbar = 8,
  titlebar = 9,
  mle = 10,
};
inline constexpr uint8_t kLastClass = 10;

struct PresParam {
  uint32_t type = 0;
  std::string value;  // the bytes the window gets: a 4-byte value, or text and its zero
};

struct Item {
  ControlClass window_class = ControlClass::custom;
  std::string class_name;  // custom classes only
  std::string text;
  uint16_t id = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  std::vector<PresParam> presparams;
  std::string control_data;
};

struct Template {
  uint32_t frame_flags = 0;
  Item dialog;  // class frame
  std::vector<Item> controls;
};

// Builds the bytes of a template; false with a reason when it breaks a rule
// of the format (the reader's rules).
bool build(const Template &dialog, std::string *out, std::string *error);

// Checks and reads a whole template.  False with a reason for anything
// outside the format.
bool parse(const unsigned char *data, size_t size, Template *out, std::string *error);

}  // namespace plat::dlgfile
