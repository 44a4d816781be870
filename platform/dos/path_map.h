// Drive-letter names over the Linux file system: the one place that turns a
// name the program gives into a Linux path, and a Linux path back into the
// name the program shows.
//
// Drives.  C: is the Linux root "/".  The variable PLAT_DRIVES maps others,
// "D=/mnt/data;E=/media/usb" ("D:=" is accepted too, and C= moves drive C:);
// entries that are not a letter and an absolute path are ignored.  It is
// read once, at the first use of a name.
//
// Names.  Program names are code page 437 text, Linux names UTF-8.  A
// program name is an optional "X:", then components separated by "\" or
// "/".  Without a drive, a name that begins with "/" is an absolute Linux
// path and one that begins with "\" starts at the root of the default drive;
// any other name goes on from the current directory of its drive.  "." and
// ".." are taken lexically; ".." stops at the root of the drive.  Existing
// components are found without regard to case; the exact case wins, and of
// several that differ only in case the first in byte order.  A component
// that does not exist keeps the case it was given.
//
// The fully qualified form has an upper-case drive letter and the real case
// of every existing component: "C:\home\me\EVENTS.DAT".  It must fit in
// kMaxPath bytes with its terminating zero, so that every name the program
// stores is one the original platform could hold.
//
// The current directory of each drive and the default drive belong to the
// process; the Linux working directory follows the default drive's current
// directory so that started programs inherit it.  All of this is thread safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plat/types.h"

namespace plat {

inline constexpr size_t kMaxPath = 260;       // with the terminating zero
inline constexpr size_t kMaxComponent = 255;  // characters of one component

struct ResolvedName {
  std::string host;         // absolute Linux path
  std::string name;         // fully qualified program name
  std::string parent_host;  // Linux path of the directory holding it
  std::string last;         // last component, real case when it exists ("" at a root)
  std::string given_last;   // last component as given
  int drive = 0;            // 1 = A
  bool exists = false;      // the last component exists (links followed)
  bool directory = false;   // it exists and is a directory
  bool trailing_separator = false;  // the name ended with "\" or "/"
};

enum class Lookup {
  kStrict,    // every directory on the way must exist: else ERROR_PATH_NOT_FOUND
  kTolerant,  // missing directories keep their given case (names only)
};

// Errors: ERROR_FILE_NOT_FOUND for an empty name, ERROR_FILENAME_EXCED_RANGE
// when the name or its qualified form is too long, ERROR_INVALID_DRIVE for
// an unmapped drive, ERROR_PATH_NOT_FOUND when a directory on the way is
// missing (kStrict) or when a Linux path lies on no drive.
APIRET resolve_name(std::string_view name, ResolvedName *out, Lookup lookup = Lookup::kStrict);

// The program name of an absolute Linux path (lexically normalised), on the
// drive whose root holds it most closely.  ERROR_PATH_NOT_FOUND when no
// drive holds it, ERROR_INVALID_NAME when a component cannot be written in
// code page 437, ERROR_FILENAME_EXCED_RANGE when too long.
APIRET host_to_name(std::string_view host, std::string *name);

// ERROR_INVALID_NAME unless component can be created: no control
// characters, none of < > : " | * ? and not "." or "..".
APIRET check_new_component(std::string_view component);

// Finds a directory entry by name without regard to case (exact case first).
// On success *real is the entry's Linux name.
bool find_entry(const std::string &directory_host, std::string_view component_cp437,
                std::string *real);

// Current directories.  drive 0 is the default drive.
ULONG default_drive();
ULONG drive_map();  // bit 0 = A
APIRET set_default_drive(ULONG drive);
// The directory without drive and leading backslash ("" at the root).
APIRET current_directory(ULONG drive, std::string *directory);
// Makes the resolved directory the current one of its drive.
void set_current_directory(const ResolvedName &directory);
// Linux path of the current directory of the default drive.
std::string current_host_directory();
// Linux paths of every drive's current directory.
std::vector<std::string> current_host_directories();

// Entries of a path list: ";" between drive paths, or ":" between Linux paths
// (an entry that begins with "/" is split at ":").  Empty entries drop out.
// A list from the environment is UTF-8 and its entries come back as program
// names (code page 437); those that cannot be written so drop out.
std::vector<std::string> split_path_list(std::string_view list, bool from_environment);
// The value of a path variable; HELP and DPATH stand for the program's data
// directory when they are not set.  False when the variable is not set.
bool environment_path_list(const char *variable, std::string *list);

// Reads PLAT_DRIVES again and starts every drive afresh from the Linux working
// directory.  For tests.
void reload_drives();

}  // namespace plat
