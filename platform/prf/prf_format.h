// The text form of a profile file, and its contents in memory.
//
//   # comment
//   ["Tarvo"]
//   "EventsDemo" = "C:\\EVENTS\\TARVO.DAT"
//   "Version" = hex 2d 01 00 00
//   "SWP" = hex 00 10 00 00 2c 01 00 00 90 01 00 00 64 00 00 00
//       c8 00 00 00 03 00 00 80 01 00 00 80 00 00 00 00
//       00 00 00 00
//
// A section is an application; each line under it a key and its value.  A
// value in quotes is a text and is stored with a terminating zero; "hex" is
// followed by the bytes of any other value, and continues on indented lines.
// In quotes, \\ is a backslash, \" a quote and \xHH the byte HH; the writer
// uses \xHH for control characters and for the code page 437 bytes 0x80 to
// 0xFF, so the file stays plain ASCII.  Names are quoted the same way (a
// hand-written name may go without quotes).  Lines that start with # are
// comments and are not kept when the file is rewritten.
//
// The reader never fails: a line it can't read is skipped, a section whose
// header is damaged is skipped up to the next sound header, and the result
// says whether anything was skipped.
//
// This file depends on nothing else of the layer (the fuzz target builds it
// alone).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plat::prf {

inline constexpr size_t kMaxValue = 65535;
inline constexpr size_t kMaxName = 1023;
inline constexpr size_t kMaxFileSize = 16u << 20;

struct Entry {
  std::string key;
  std::string value;  // bytes
};

struct Application {
  std::string name;
  std::vector<Entry> entries;
};

// Applications and keys in the order they were first written.
struct Contents {
  std::vector<Application> apps;

  const std::string *find(const std::string &app, const std::string &key) const;
  const Application *find_app(const std::string &app) const;
  void set(const std::string &app, const std::string &key, const std::string &value);
  // Both answer whether anything was removed.
  bool remove_key(const std::string &app, const std::string &key);
  bool remove_app(const std::string &app);

  // Zero-terminated names, ended by one more zero.
  std::string app_names() const;
  bool key_names(const std::string &app, std::string *out) const;
};

// Reads the text; answers false when any part of it was damaged.
bool parse(const char *data, size_t size, Contents *out);
std::string serialize(const Contents &contents);

}  // namespace plat::prf
