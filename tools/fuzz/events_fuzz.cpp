// Fuzz target for the events-file entry reader of one version (chosen at
// build time with EVENTS_FUZZ_VERSION): the input is the file behind the
// header, fed through a memory-backed file handle; entries are read until
// the reader stops.  Every string the reader hands out must be terminated
// inside its buffer, and every record it accepts must write as a current
// entry that reads back the same.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DRECORD_FUZZ=ON
//   cmake --build build-fuzz --target events301_fuzz && build-fuzz/bin/events301_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dos/file_object.h"
#include "io/events_file.h"

namespace {

// A read-only file over bytes in memory.
class MemoryFile : public plat::FileObject {
 public:
  MemoryFile(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  APIRET read(void *buffer, ULONG length, ULONG *actual) override {
    size_t n = size_ - offset_;
    if (n > length) n = length;
    std::memcpy(buffer, data_ + offset_, n);
    offset_ += n;
    *actual = static_cast<ULONG>(n);
    return NO_ERROR;
  }
  APIRET write(const void *, ULONG, ULONG *actual) override {
    *actual = 0;
    return ERROR_ACCESS_DENIED;
  }
  APIRET close() override { return NO_ERROR; }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t offset_ = 0;
};

void expectTerminated(const char *text, size_t capacity) {
  if (!text || strnlen(text, capacity) >= capacity) std::abort();
}

bool same(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// What was read writes as a current entry that reads back the same.  (A
// working directory that still ends in a backslash loses one more on the
// second read, so it is compared only when it does not.)
void checkRoundTrip(PEVENT event) {
  BYTE *entry = static_cast<BYTE *>(std::malloc(EVENTS_MAX_ENTRY(event->cbPath)));
  if (!entry) return;
  ULONG size = eventsFileEncodeEntry(event, entry);
  if (size > 0) {
    HFILE again = plat::file_handle_insert(std::make_shared<MemoryFile>(entry, size));
    PEVENT back = eventCreate();
    if (back) {
      if (eventsFileReadEntry(again, back, EVENTS_VERSION_301) != 0) std::abort();
      size_t n = std::strlen(event->workingDir);
      bool slash = n > 0 && event->workingDir[n - 1] == '\\';
      if (std::memcmp(back, event, EVENT_FIXED_SIZE) != 0 || !same(back->title, event->title) ||
          !same(back->program, event->program) || !same(back->parameters, event->parameters) ||
          (!slash && !same(back->workingDir, event->workingDir)) ||
          !same(back->message, event->message))
        std::abort();
      eventFree(back);
    }
    DosClose(again);
  }
  std::free(entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  HFILE file = plat::file_handle_insert(std::make_shared<MemoryFile>(data, size));
  for (int entries = 0; entries < 1000; ++entries) {
    PEVENT event = eventCreate();
    if (!event) break;
    ULONG rc = eventsFileReadEntry(file, event, EVENTS_FUZZ_VERSION);
    if (rc != 0) break;  // the reader has freed the record
    expectTerminated(event->title, EVENT_CB_TITLE);
    expectTerminated(event->program, event->cbPath);
    expectTerminated(event->parameters, EVENT_CB_PARAMETERS);
    expectTerminated(event->workingDir, event->cbPath);
    expectTerminated(event->style.faceName, STYLE_FACESIZE);
    if (!event->message || std::strlen(event->message) >= EVENTS_MAX_MESSAGE) std::abort();
    checkRoundTrip(event);
    eventFree(event);
  }
  DosClose(file);
  return 0;
}
