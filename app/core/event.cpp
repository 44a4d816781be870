// Event records: creation with their initial values, copying, duplication
// and freeing.  A record owns its five strings; the four held in place are
// overwritten there and grow when a longer text comes in, the message is
// replaced whole.  A new record holds them at full size, so that whoever
// fills one in place finds the room the record promises; copies hold them
// at the length of their text, which is what a long list of events costs.
// Records made many at once (a loaded file, the copies of a save) are made
// in blocks, each with its strings and message right behind it; they are
// freed one by one like any other, and a block goes back with its last.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core_services.h"
#include "tarvo/event.h"
#include "tarvo/messages.h"

namespace {

constexpr ULONG kStrings = 4;

PSZ *stringOf(PEVENT event, ULONG which) {
  switch (which) {
    case EVS_TITLE: return &event->title;
    case EVS_PROGRAM: return &event->program;
    case EVS_PARAMETERS: return &event->parameters;
    default: return &event->workingDir;
  }
}

PCSZ textOf(const EVENT *event, ULONG which) {
  PCSZ text = *stringOf(const_cast<PEVENT>(event), which);
  return text ? text : "";
}

// A copy keeps its four strings in the record's own allocation, right
// behind it; a string that grows moves out into one of its own.
bool isInline(const EVENT *event, PCSZ text) {
  auto at = reinterpret_cast<uintptr_t>(text);
  auto from = reinterpret_cast<uintptr_t>(event + 1);
  return at >= from && at < from + event->cbInline;
}

void freeString(const EVENT *event, PSZ text) {
  if (!isInline(event, text)) std::free(text);
}

// A block of records begins with the count of what still holds it: one for
// each record not yet freed, and while the maker makes records in it, a
// large hold of its own less the records made, so that records freed on
// another thread meanwhile never bring the count to 0.  A record costs no
// atomic operation when it is made, one when it is freed.
struct BlockHead {
  std::atomic<ULONG> holders;
};
constexpr ULONG kMakerHold = 0x40000000;
constexpr size_t kAlign = alignof(EVENT);
constexpr ULONG kBlockHead = (sizeof(BlockHead) + kAlign - 1) / kAlign * kAlign;

void releaseBlock(void *block, ULONG holds) {
  auto *head = static_cast<BlockHead *>(block);
  if (head->holders.fetch_sub(holds, std::memory_order_acq_rel) == holds) {
    head->~BlockHead();
    std::free(block);
  }
}

void leaveBlock(EVENTBLOCKS *blocks) {
  if (!blocks->block) return;
  releaseBlock(blocks->block, kMakerHold - blocks->made);
  blocks->block = nullptr;
  blocks->made = 0;
}

// A new block with room for at least need bytes of records.
bool enterBlock(EVENTBLOCKS *blocks, size_t need) {
  size_t size = blocks->next;
  if (size < kBlockHead + need) size = kBlockHead + need;
  if (size > 0xFFFFFFF0u) return false;
  PBYTE block = static_cast<PBYTE>(coreAlloc(size));
  if (!block) return false;
  leaveBlock(blocks);
  new (block) BlockHead{kMakerHold};
  blocks->block = block;
  blocks->size = static_cast<ULONG>(size);
  blocks->used = kBlockHead;
  blocks->made = 0;
  ULONG doubled = blocks->next > blocks->most / 2 ? blocks->most : blocks->next * 2;
  blocks->next = doubled;
  return true;
}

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

// The most bytes a string may hold with a path limit of cbPath (as
// eventStringLimit answers for a record), without a record to ask.
inline ULONG limitFor(ULONG which, ULONG cbPath) {
  ULONG limit = which == EVS_TITLE || which == EVS_PARAMETERS ? EVENT_CB_TITLE : cbPath;
  return limit ? limit : 1;
}
static_assert(EVENT_CB_TITLE == EVENT_CB_PARAMETERS, "title and parameters share one limit");

inline ULONG pathLimitOf(const EVENT *event) { return event->cbPath ? event->cbPath : 1; }

// The bytes a text takes in the string, its zero included, within the
// string's limit.
ULONG boundedSizeFor(ULONG which, ULONG cbPath, PCSZ text) {
  return static_cast<ULONG>(strnlen(text, limitFor(which, cbPath) - 1)) + 1;
}

ULONG boundedSize(const EVENT *event, ULONG which, PCSZ text) {
  return boundedSizeFor(which, event->cbPath, text);
}

// Copies as much of source as cb bytes hold, always terminated.
void copyBounded(PSZ dest, size_t cb, PCSZ source) {
  if (!dest || cb == 0) return;
  if (!source) source = "";
  size_t length = strnlen(source, cb - 1);
  std::memmove(dest, source, length);
  dest[length] = '\0';
}

// Puts the text in, growing the string when it must; a string that cannot
// grow keeps as much as it holds.
void copyString(PEVENT dest, ULONG which, PCSZ text) {
  ULONG needed = boundedSize(dest, which, text);
  PSZ buffer = eventStringRoom(dest, which, needed);
  if (buffer)
    copyBounded(buffer, needed, text);
  else
    copyBounded(*stringOf(dest, which), dest->cbHeld[which], text);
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
  for (ULONG i = 0; i < kStrings; ++i) event->cbHeld[i] = eventStringLimit(event, i);

  event->count = 1;
  event->frequency = IDS_FREQ_NONE;
  event->session = IDS_SESSION_NONE;
  event->type = IDS_TYPE_NONE;
  event->style.lcid = STYLE_UNSET;
  coreQueryDateTime(&event->nextTime);
  event->created = event->nextTime;
  return event;
}

ULONG eventStringLimit(const EVENT *event, ULONG which) { return limitFor(which, event->cbPath); }

PSZ eventStringRoom(PEVENT event, ULONG which, ULONG cb) {
  if (!event || which >= kStrings) return nullptr;
  ULONG limit = eventStringLimit(event, which);
  if (cb == 0) cb = 1;
  if (cb > limit) cb = limit;
  PSZ *string = stringOf(event, which);
  if (*string && event->cbHeld[which] >= cb) return *string;
  PSZ grown = static_cast<PSZ>(coreAlloc(cb));
  if (!grown) return nullptr;
  copyBounded(grown, cb, *string);
  freeString(event, *string);
  *string = grown;
  event->cbHeld[which] = cb;
  return grown;
}

ULONG eventSetString(PEVENT event, ULONG which, PCSZ text) {
  if (!event || which >= kStrings) return ERROR_INVALID_PARAMETER;
  if (!text) text = "";
  ULONG needed = boundedSize(event, which, text);
  PSZ buffer = eventStringRoom(event, which, needed);
  if (!buffer) return ERROR_NOT_ENOUGH_MEMORY;
  copyBounded(buffer, needed, text);
  return NO_ERROR;
}

PEVENT eventCopyInto(PEVENT dest, PEVENT src) {
  if (!dest || !src || dest == src) return dest;
  std::memcpy(dest, src, EVENT_FIXED_SIZE);
  for (ULONG i = 0; i < kStrings; ++i) copyString(dest, i, textOf(src, i));
  eventReplaceMessage(dest, duplicateString(eventMessage(src)));
  return dest;
}

// One allocation for the record and its four strings: a list of thousands
// of copies costs the allocator a fraction of the calls.
PEVENT eventCreateLike(const EVENT *model, const ULONG cb[4]) {
  if (!model) return nullptr;
  ULONG cbPath = pathLimitOf(model);
  ULONG sizes[kStrings];
  size_t cbStrings = 0;
  for (ULONG i = 0; i < kStrings; ++i) {
    ULONG limit = limitFor(i, cbPath);
    sizes[i] = eventBlocksWithin(cb[i], limit);
    cbStrings += sizes[i];
  }
  PEVENT event = static_cast<PEVENT>(coreAlloc(sizeof(EVENT) + cbStrings));
  if (!event) return nullptr;
  std::memcpy(event, model, EVENT_FIXED_SIZE);
  std::memset(reinterpret_cast<char *>(event) + EVENT_FIXED_SIZE, 0, sizeof(EVENT) - EVENT_FIXED_SIZE);
  event->cbPath = cbPath;
  event->cbInline = static_cast<ULONG>(cbStrings);
  PSZ place = reinterpret_cast<PSZ>(event + 1);
  for (ULONG i = 0; i < kStrings; ++i) {
    place[0] = '\0';
    *stringOf(event, i) = place;
    event->cbHeld[i] = sizes[i];
    place += sizes[i];
  }
  return event;
}

PEVENT eventClone(const EVENT *src) {
  if (!src) return nullptr;
  ULONG cbPath = pathLimitOf(src);
  ULONG sizes[kStrings];
  for (ULONG i = 0; i < kStrings; ++i) sizes[i] = boundedSizeFor(i, cbPath, textOf(src, i));
  PEVENT copy = eventCreateLike(src, sizes);
  if (!copy) return nullptr;
  for (ULONG i = 0; i < kStrings; ++i) {
    PSZ place = *stringOf(copy, i);
    std::memcpy(place, textOf(src, i), sizes[i] - 1);  // the lengths are known
    place[sizes[i] - 1] = '\0';
  }
  // As when copying into a record: a message that cannot be copied leaves
  // none, which reads as "".
  copy->message = duplicateString(eventMessage(src));
  return copy;
}

PEVENT eventDuplicate(HWND hwnd, PEVENT src) {
  PEVENT copy = src ? eventClone(src) : eventCreate();
  if (!copy) corePostError(hwnd, ERRORMP1_NOMEMORY);
  return copy;
}

void eventFree(PEVENT event) {
  if (!event) return;
  freeString(event, event->title);
  freeString(event, event->program);
  freeString(event, event->parameters);
  freeString(event, event->workingDir);
  freeString(event, event->message);
  if (event->block)
    releaseBlock(event->block, 1);
  else
    std::free(event);
}

void eventReplaceMessage(PEVENT event, PSZ text) {
  if (!event) {
    std::free(text);
    return;
  }
  freeString(event, event->message);
  event->message = text;
}

void eventBlocksBegin(EVENTBLOCKS *blocks, ULONG first, ULONG most) {
  std::memset(blocks, 0, sizeof *blocks);
  blocks->next = first > kBlockHead ? first : kBlockHead + 1;
  blocks->most = most > blocks->next ? most : blocks->next;
}

void eventBlocksEnd(EVENTBLOCKS *blocks) {
  leaveBlock(blocks);
  blocks->used = blocks->size = 0;
}

PEVENT eventBlocksMake(EVENTBLOCKS *blocks, const EVENT *model, const ULONG cb[5]) {
  if (!model) return nullptr;
  return eventBlocksMakeFixed(blocks, reinterpret_cast<const BYTE *>(model), model->cbPath, cb);
}

static_assert(kAlign == EVENT_BLOCK_ALIGN, "records in a block are placed at the record's alignment");

PBYTE eventBlocksTakeNew(EVENTBLOCKS *blocks, size_t need) {
  if (!blocks || !enterBlock(blocks, need)) return nullptr;
  PBYTE place = blocks->block + blocks->used;
  blocks->used += static_cast<ULONG>(need);
  ++blocks->made;
  return place;
}

PEVENT eventBlocksMakeFixed(EVENTBLOCKS *blocks, const BYTE *fixed, ULONG cbPath, const ULONG cb[5]) {
  if (!fixed) return nullptr;
  PEVENT event = eventBlocksPlace(blocks, cbPath, cb);
  if (!event) return nullptr;
  std::memcpy(event, fixed, EVENT_FIXED_SIZE);
  // Each string empty until it is filled.
  event->title[0] = event->program[0] = event->parameters[0] = event->workingDir[0] = event->message[0] = '\0';
  return event;
}

PEVENT eventBlocksClone(EVENTBLOCKS *blocks, const EVENT *src) {
  if (!src) return nullptr;
  ULONG cbPath = pathLimitOf(src);
  ULONG sizes[kStrings + 1];
  for (ULONG i = 0; i < kStrings; ++i) sizes[i] = boundedSizeFor(i, cbPath, textOf(src, i));
  PCSZ message = eventMessage(src);
  size_t cbMessage = std::strlen(message) + 1;
  if (cbMessage > 0xFFFFFFF0u) return nullptr;
  sizes[kStrings] = static_cast<ULONG>(cbMessage);
  PEVENT copy = eventBlocksMake(blocks, src, sizes);
  if (!copy) return nullptr;
  for (ULONG i = 0; i < kStrings; ++i) {
    PSZ place = *stringOf(copy, i);
    std::memcpy(place, textOf(src, i), sizes[i] - 1);
    place[sizes[i] - 1] = '\0';
  }
  std::memcpy(copy->message, message, cbMessage);
  return copy;
}
