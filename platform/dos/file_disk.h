// A disk file behind an HFILE.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "file_object.h"
#include "file_share.h"
#include "file_staged.h"
#include "plat/dos.h"

namespace plat {

class DiskFile : public FileObject {
 public:
  // Either fd (a file opened in place) or staged (a replacement written
  // aside, which DosClose puts in place) is given.  name is the last
  // component, for the file's attributes.
  DiskFile(int fd, std::unique_ptr<StagedFile> staged, ULONG access, std::string name,
           ShareEntry share);
  ~DiskFile() override;

  APIRET read(void *buffer, ULONG length, ULONG *actual) override;
  APIRET write(const void *buffer, ULONG length, ULONG *actual) override;
  // A replacement in which any write failed is dropped, keeping the old file;
  // the close then answers that write's error.
  APIRET close() override;
  APIRET seek(LONG distance, ULONG method, ULONG *position);
  APIRET status(FILESTATUS3 *out);

 private:
  std::mutex mutex_;
  int fd_;
  std::unique_ptr<StagedFile> staged_;
  ULONG access_;
  std::string name_;
  ShareEntry share_;
  APIRET failure_ = NO_ERROR;  // first failed write of a replacement
  bool closed_ = false;
};

}  // namespace plat
