// The help libraries of a help instance: finding them on the HELP path,
// reading them whole (bounded and checked), and the views built from them
// (index, contents).
#pragma once

#include <string>
#include <vector>

#include "help_format.h"
#include "plat/types.h"

namespace plat::help {

struct OpenLibrary {
  std::string name;  // fully qualified program name of the file
  helpfile::Library library;
};

// Reads one library file by its program name ("C:\x\tarvo.hlp" or a Linux
// path).  0, HMERR_OPEN_LIB_FILE when it cannot be found or read, or
// HMERR_INVALID_LIB_FILE when it is not a sound help library; *detail says
// why.
ULONG read_library(const std::string &name, OpenLibrary *out, std::string *detail);

// Opens the libraries named, separated by blanks.  A name with a drive or
// a directory is used as given; a bare name is searched in the directories
// of HELP (which falls back to the program's data directory).  Libraries
// that open are kept even when others fail; the result is that of the
// first failure, else 0.  No name at all is HMERR_OPEN_LIB_FILE.
ULONG open_libraries(const std::string &names, std::vector<OpenLibrary> *out, std::string *detail);

class LibrarySet {
 public:
  void assign(std::vector<OpenLibrary> libraries) { libraries_ = std::move(libraries); }
  bool empty() const { return libraries_.empty(); }
  const std::vector<OpenLibrary> &libraries() const { return libraries_; }

  // The first library's panel of that id.
  const helpfile::Panel *panel(USHORT id) const;
  // A panel by its title, without regard to case.
  const helpfile::Panel *panel_by_title(const std::string &title) const;
  // The first library's help-for-help panel, 0 when none has one.
  USHORT help_for_help() const;

  // The index (every panel's title and every index entry of every
  // library, sorted, each once) and the contents (every panel in the
  // libraries' order), as panels of links.
  helpfile::Panel index_panel() const;
  helpfile::Panel contents_panel() const;

 private:
  std::vector<OpenLibrary> libraries_;
};

}  // namespace plat::help
