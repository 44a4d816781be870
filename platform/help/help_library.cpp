/*
 * Finds help libraries by name, reads and parses them whole, and answers lookups across those that
 * opened. open_libraries splits the list of names, settles on one file for each and hands it to
 * read_library; what succeeds is collected in the order named. A LibrarySet then holds that
 * vector, and its order matters, because lookups return the first match from the front. The index
 * and contents are built anew on each call as panels of link items, so they can be laid out like a
 * panel from a file.
 */
#include "help_library.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "platform/dos/path_map.h"
#include "plat/help.h"

namespace plat::help {

namespace {

// A colon counts too, so "C:x.hlp" is used as given and not looked for along HELP.
bool has_directory_part(const std::string &name) {
  return name.find_first_of("\\/:") != std::string::npos;
}

// Any run of blanks and tabs separates names, also at the ends: "  a.hlp  b.hlp " gives two.
// Blanks alone give an empty list, which open_libraries reports as an error.
std::vector<std::string> split_blanks(const std::string &names) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < names.size()) {
    size_t a = names.find_first_not_of(" \t", i);
    if (a == std::string::npos) break;
    size_t b = names.find_first_of(" \t", a);
    if (b == std::string::npos) b = names.size();
    out.push_back(names.substr(a, b - a));
    i = b;
  }
  return out;
}

// The candidates for one name: itself, or every HELP directory with it.
std::vector<std::string> candidates(const std::string &name) {
  if (has_directory_part(name)) return {name};
  std::vector<std::string> out;
  std::string list;
  // Without a path list the result is empty, and the caller's prepared "not found" message stands.
  if (environment_path_list("HELP", &list))
    for (const std::string &dir : split_path_list(list, true)) out.push_back(dir + "\\" + name);
  return out;
}

}  // namespace

ULONG read_library(const std::string &name, OpenLibrary *out, std::string *detail) {
  ResolvedName resolved;
  if (resolve_name(name, &resolved) != NO_ERROR || !resolved.exists || resolved.directory) {
    *detail = name + ": not found";
    return HMERR_OPEN_LIB_FILE;
  }
  std::ifstream in(resolved.host, std::ios::binary);
  if (!in) {
    *detail = resolved.name + ": cannot be read";
    return HMERR_OPEN_LIB_FILE;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // The size is checked before the buffer is allocated, so an oversized file costs no memory. A
  // failed tellg() gives -1, which is reported as a read error and not as a bad library.
  if (size < 0 || size > static_cast<std::streamoff>(helpfile::kMaxFileSize)) {
    *detail = resolved.name + ": " + (size < 0 ? "cannot be read" : "too large for a help library");
    return size < 0 ? HMERR_OPEN_LIB_FILE : HMERR_INVALID_LIB_FILE;
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    *detail = resolved.name + ": cannot be read";
    return HMERR_OPEN_LIB_FILE;
  }
  std::string why;
  if (!helpfile::parse(bytes.data(), bytes.size(), &out->library, &why)) {
    *detail = resolved.name + ": " + why;
    return HMERR_INVALID_LIB_FILE;
  }
  // The name is set last, once the file has parsed.
  out->name = resolved.name;
  return 0;
}

// For "a.hlp b.hlp c.hlp" with b missing and c unsound, out holds a alone, while the result and
// *detail speak of b, the first failure.
ULONG open_libraries(const std::string &names, std::vector<OpenLibrary> *out, std::string *detail) {
  out->clear();
  std::vector<std::string> list = split_blanks(names);
  if (list.empty()) {
    *detail = "no help library named";
    return HMERR_OPEN_LIB_FILE;
  }
  ULONG first_error = 0;
  for (const std::string &name : list) {
    // Begins as a failure, so a name with no existing candidate is reported without a separate
    // case.
    ULONG rc = HMERR_OPEN_LIB_FILE;
    std::string why = name + ": not found on the HELP path";
    for (const std::string &candidate : candidates(name)) {
      ResolvedName resolved;
      if (resolve_name(candidate, &resolved) != NO_ERROR || !resolved.exists) continue;
      OpenLibrary library;
      rc = read_library(candidate, &library, &why);
      if (rc == 0) out->push_back(std::move(library));
      break;  // the first file of the name is the library, sound or not
    }
    if (rc != 0 && first_error == 0) {
      first_error = rc;
      *detail = why;
    }
  }
  return first_error;
}

// The pointer leads into the set's own libraries and is good only until the next assign().
const helpfile::Panel *LibrarySet::panel(USHORT id) const {
  for (const OpenLibrary &l : libraries_)
    if (const helpfile::Panel *p = helpfile::find_panel(l.library, id)) return p;
  return nullptr;
}

const helpfile::Panel *LibrarySet::panel_by_title(const std::string &title) const {
  for (const OpenLibrary &l : libraries_)
    for (const helpfile::Panel &p : l.library.panels)
      if (strcasecmp(p.title.c_str(), title.c_str()) == 0) return &p;
  return nullptr;
}

USHORT LibrarySet::help_for_help() const {
  for (const OpenLibrary &l : libraries_)
    if (l.library.help_for_help != 0) return l.library.help_for_help;
  return 0;
}

helpfile::Panel LibrarySet::index_panel() const {
  // Every panel is listed by its title, beside the entries the libraries
  // add (other words for the same topics).
  std::vector<helpfile::IndexEntry> entries;
  for (const OpenLibrary &l : libraries_) {
    entries.insert(entries.end(), l.library.index.begin(), l.library.index.end());
    for (const helpfile::Panel &p : l.library.panels) entries.push_back({p.title, p.id});
  }
  // std::unique drops only neighbours, so the sort has to come first. A panel "Keys" with id 1502
  // and an index entry "Keys" for 1502 become one line; "Keys" for another panel stays, because
  // both text and target are compared.
  helpfile::sort_index(&entries);
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const helpfile::IndexEntry &a, const helpfile::IndexEntry &b) {
                              return a.panel == b.panel && a.text == b.text;
                            }),
                entries.end());
  helpfile::Panel index;
  index.title = "Index";
  for (const helpfile::IndexEntry &e : entries) {
    helpfile::Block b;
    b.kind = helpfile::BlockKind::item;
    // The whole entry is one link, target first and then the text shown.
    b.spans.push_back({e.panel, e.text});
    index.blocks.push_back(std::move(b));
  }
  return index;
}

// Unlike the index, nothing is sorted or merged here: panels keep the order of their libraries and
// their place within them.
helpfile::Panel LibrarySet::contents_panel() const {
  helpfile::Panel contents;
  contents.title = "Contents";
  for (const OpenLibrary &l : libraries_)
    for (const helpfile::Panel &p : l.library.panels) {
      helpfile::Block b;
      b.kind = helpfile::BlockKind::item;
      b.spans.push_back({p.id, p.title});
      contents.blocks.push_back(std::move(b));
    }
  return contents;
}

}  // namespace plat::help
