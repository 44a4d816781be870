/*
 * Holds two process-wide registries: the table from HFILE to object, and the list of openers for
 * special name prefixes. The handle functions pass straight through to the table, while the opener
 * list is guarded by its own mutex.
 */
#include "file_object.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/handle_table.h"

namespace plat {

namespace {

HandleTable<FileObject> &table() {
  static HandleTable<FileObject> handles(0x2);
  return handles;
}

struct Opener {
  std::string prefix;
  SpecialOpener opener;
};

// Built on first use, like the list it guards, so an opener can be registered from another file's
// static initialiser.
std::mutex &openers_mutex() {
  static std::mutex m;
  return m;
}

std::vector<Opener> &openers() {
  static std::vector<Opener> list;
  return list;
}

char fold(char c) {
  if (c == '/') return '\\';
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

}  // namespace

HFILE file_handle_insert(std::shared_ptr<FileObject> object) { return table().insert(std::move(object)); }
std::shared_ptr<FileObject> file_handle_get(HFILE handle) { return table().get(handle); }
std::shared_ptr<FileObject> file_handle_remove(HFILE handle) { return table().remove(handle); }

void register_special_opener(const char *prefix, SpecialOpener opener) {
  std::lock_guard<std::mutex> lock(openers_mutex());
  openers().push_back(Opener{prefix, opener});
}

SpecialOpener find_special_opener(const char *name) {
  std::lock_guard<std::mutex> lock(openers_mutex());
  // The first registered match wins, so of two overlapping prefixes the one added earlier is
  // taken. "/pipe/x" matches "\PIPE\", since fold evens out separators and ASCII case.
  for (const Opener &entry : openers()) {
    size_t i = 0;
    for (; i < entry.prefix.size(); ++i)
      if (name[i] == '\0' || fold(name[i]) != fold(entry.prefix[i])) break;
    // Reached with i at the full length only if no character differed; a name shorter than the
    // prefix stops at its terminator and is never read beyond it.
    if (i == entry.prefix.size()) return entry.opener;
  }
  return nullptr;
}

}  // namespace plat
