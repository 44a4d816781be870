// Everything an HFILE can stand for: a disk file or one end of a named pipe.
//
// DosRead, DosWrite and DosClose find the object behind the handle and call
// it; DosOpen hands names under a registered prefix (such as "\PIPE\") to the
// opener of that prefix instead of the file system.
#pragma once

#include <memory>

#include "plat/types.h"

namespace plat {

class FileObject {
 public:
  virtual ~FileObject() = default;
  virtual APIRET read(void *buffer, ULONG length, ULONG *actual) = 0;
  virtual APIRET write(const void *buffer, ULONG length, ULONG *actual) = 0;
  // Called once by DosClose; the object is dropped from the table afterwards.
  virtual APIRET close() = 0;
};

HFILE file_handle_insert(std::shared_ptr<FileObject> object);
std::shared_ptr<FileObject> file_handle_get(HFILE handle);
std::shared_ptr<FileObject> file_handle_remove(HFILE handle);

// Opens the named object for DosOpen.  name is the whole name as given.
using SpecialOpener = APIRET (*)(const char *name, ULONG openFlags, ULONG openMode,
                                 std::shared_ptr<FileObject> *object, ULONG *action);
// prefix is matched case-insensitively, with either separator.
void register_special_opener(const char *prefix, SpecialOpener opener);
SpecialOpener find_special_opener(const char *name);

}  // namespace plat
