// Event records: creation with their initial values, copying, duplication
// and freeing.  A record owns its five strings; the four fixed-size ones are
// overwritten in place, the message is replaced whole.
#include <cstdlib>
#include <cstring>

#include "core/core_services.h"
#include "tarvo/event.h"
#include "tarvo/messages.h"

namespace {

PSZ allocString(size_t cb) {
  PSZ text = static_cast<PSZ>(coreAlloc(cb));
  if (text) text[0] = '\0';
  return text;
}

PSZ duplicateString(PCSZ source) {
  size_t cb = std::strlen(source) + 1;
  PSZ text = static_cast<PSZ>(coreAlloc(cb));
  if (text) std::memcpy(text, source, cb);
  return text;
}

// Copies as much of source as a buffer of cb bytes holds, always terminated.
void copyBounded(PSZ dest, size_t cb, PCSZ source) {
  if (!dest || cb == 0) return;
  if (!source) source = "";
  size_t length = strnlen(source, cb - 1);
  std::memcpy(dest, source, length);
  dest[length] = '\0';
}

}  // namespace

PEVENT eventCreate(void) {
  ULONG cbPath = coreQueryMaxPathLength();
  if (cbPath == 0) cbPath = 1;

  PEVENT event = static_cast<PEVENT>(coreAlloc(sizeof(EVENT)));
  if (!event) return nullptr;
  // Every byte of the fixed part not set below is 0; lastFired reads as
  // "never fired".
  std::memset(event, 0, sizeof(EVENT));
  event->cbPath = cbPath;

  if (!(event->title = allocString(EVENT_CB_TITLE)) ||
      !(event->program = allocString(cbPath)) ||
      !(event->workingDir = allocString(cbPath)) ||
      !(event->parameters = allocString(EVENT_CB_PARAMETERS)) ||
      !(event->message = duplicateString(""))) {
    eventFree(event);
    return nullptr;
  }

  event->count = 1;
  event->frequency = IDS_FREQ_NONE;
  event->session = IDS_SESSION_NONE;
  event->type = IDS_TYPE_NONE;
  event->style.lcid = STYLE_UNSET;
  coreQueryDateTime(&event->nextTime);
  event->created = event->nextTime;
  return event;
}

PEVENT eventCopyInto(PEVENT dest, PEVENT src) {
  if (!dest || !src || dest == src) return dest;
  std::memcpy(dest, src, EVENT_FIXED_SIZE);
  copyBounded(dest->title, EVENT_CB_TITLE, src->title);
  copyBounded(dest->program, dest->cbPath, src->program);
  copyBounded(dest->parameters, EVENT_CB_PARAMETERS, src->parameters);
  copyBounded(dest->workingDir, dest->cbPath, src->workingDir);
  std::free(dest->message);
  dest->message = duplicateString(eventMessage(src));
  return dest;
}

PEVENT eventDuplicate(HWND hwnd, PEVENT src) {
  PEVENT copy = eventCreate();
  if (!copy) {
    corePostError(hwnd, ERRORMP1_NOMEMORY);
    return nullptr;
  }
  return eventCopyInto(copy, src);
}

void eventFree(PEVENT event) {
  if (!event) return;
  std::free(event->title);
  std::free(event->program);
  std::free(event->parameters);
  std::free(event->workingDir);
  std::free(event->message);
  std::free(event);
}
