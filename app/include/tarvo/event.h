/* The event record and the event list.
 *
 * An EVENT is a 144-byte fixed part, stored byte for byte in the events
 * file, followed in memory by the list link and five strings the record
 * owns.  A new record holds its four in-place strings at full size; copies
 * and loaded records hold them at the length of their text, and a longer
 * text is put in through eventSetString or eventStringRoom, which grow them.  The event list hangs off a dummy head record and is kept in
 * non-increasing order of nextTime at minute resolution: the latest
 * occurrence first, the most overdue last. */
#ifndef TARVO_EVENT_H
#define TARVO_EVENT_H

#include "b2base.h"
#include "plat/types.h"

/* Event types: ids of the strings that name them. */
#define IDS_TYPE_NONE 399
#define IDS_TYPE_PROGRAM 400
#define IDS_TYPE_MESSAGE 401
#define IDS_TYPE_DDE 402
#define IDS_TYPE_SYSTEM 403

/* Frequencies. */
#define IDS_FREQ_NONE 409
#define IDS_FREQ_ONETIME 410
#define IDS_FREQ_MINUTES 411
#define IDS_FREQ_HOURS 412
#define IDS_FREQ_WEEKDAYS 413
#define IDS_FREQ_DAYS 414
#define IDS_FREQ_WEEKS 415
#define IDS_FREQ_MONTHS 416
#define IDS_FREQ_YEARS 417

/* Session types of Program events. */
#define IDS_SESSION_NONE 419
#define IDS_SESSION_DEFAULT 420
#define IDS_SESSION_OS2FULL 421
#define IDS_SESSION_OS2WINDOW 422
#define IDS_SESSION_PM 423
#define IDS_SESSION_DOSFULL 424
#define IDS_SESSION_DOSWINDOW 425

/* Flag bits; all others are 0. */
#define EVF_EDITED 0x0040  /* a window's copy has changes not handed on yet */
#define EVF_DELETED 0x0080 /* no longer pending; purge removes it */
#define EVF_POSTED 0x0100  /* fired and shown on the posted-events desktop */

#define EVENT_FIXED_SIZE 144 /* bytes of the fixed part */
#define EVENT_CB_TITLE 512
#define EVENT_CB_PARAMETERS 512

typedef struct _EVENT {
  /* The fixed part, 144 bytes, no padding. */
  ULONG count;       /* the N of every N minutes ... years */
  ULONG frequency;   /* IDS_FREQ_... */
  DATETIME nextTime; /* next occurrence; day, month, year, hours, minutes count */
  DATETIME created;  /* when the record was first created */
  DATETIME lastFired; /* last firing; date 0/0/0 = never */
  ULONG session;     /* IDS_SESSION_... */
  ULONG type;        /* IDS_TYPE_... */
  ULONG flags;       /* EVF_... */
  ULONG key;         /* identity; 0 = not yet assigned */
  STYLE style;       /* how title and text are shown; style.lcid STYLE_UNSET until set */
  ULONG checksum;    /* kept by the events file; meaningless in memory */
  /* In memory only. */
  struct _EVENT *next; /* following record of the list, or null */
  PSZ title;           /* at most EVENT_CB_TITLE bytes */
  PSZ program;         /* at most cbPath bytes */
  PSZ parameters;      /* at most EVENT_CB_PARAMETERS bytes */
  PSZ workingDir;      /* at most cbPath bytes, no trailing backslash */
  PSZ message;         /* heap string of any length, replaced whole; null reads as "" */
  ULONG cbPath;        /* limit of program and workingDir: the system's maximum path length */
  ULONG cbHeld[4];     /* bytes allocated for title, program, parameters, workingDir */
  ULONG cbInline;      /* bytes behind the record, in its own allocation, where a copy keeps them */
  void *block;         /* the block of many records this one was made in, or null (eventBlocksMake) */
} EVENT, *PEVENT;

/* The four strings held in place, as eventSetString and eventStringRoom
 * name them (also the index into cbHeld). */
#define EVS_TITLE 0
#define EVS_PROGRAM 1
#define EVS_PARAMETERS 2
#define EVS_WORKINGDIR 3

B2BASE_STATIC_ASSERT(offsetof(EVENT, count) == 0, "EVENT count at 0");
B2BASE_STATIC_ASSERT(offsetof(EVENT, frequency) == 4, "EVENT frequency at 4");
B2BASE_STATIC_ASSERT(offsetof(EVENT, nextTime) == 8, "EVENT nextTime at 8");
B2BASE_STATIC_ASSERT(offsetof(EVENT, created) == 20, "EVENT created at 20");
B2BASE_STATIC_ASSERT(offsetof(EVENT, lastFired) == 32, "EVENT lastFired at 32");
B2BASE_STATIC_ASSERT(offsetof(EVENT, session) == 44, "EVENT session at 44");
B2BASE_STATIC_ASSERT(offsetof(EVENT, type) == 48, "EVENT type at 48");
B2BASE_STATIC_ASSERT(offsetof(EVENT, flags) == 52, "EVENT flags at 52");
B2BASE_STATIC_ASSERT(offsetof(EVENT, key) == 56, "EVENT key at 56");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style) == 60, "EVENT style at 60");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.faceName) == 60, "EVENT faceName at 60");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.spacing) == 92, "EVENT spacing at 92");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.pointSize) == 96, "EVENT pointSize at 96");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.selection) == 98, "EVENT selection at 98");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.reserved) == 100, "EVENT style reserved at 100");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.rightMargin) == 104, "EVENT rightMargin at 104");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.leftMargin) == 108, "EVENT leftMargin at 108");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.alignment) == 112, "EVENT alignment at 112");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.tabWidth) == 116, "EVENT tabWidth at 116");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.charWidth) == 120, "EVENT charWidth at 120");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.lineHeight) == 124, "EVENT lineHeight at 124");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.descender) == 128, "EVENT descender at 128");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.lcid) == 132, "EVENT style marker at 132");
B2BASE_STATIC_ASSERT(offsetof(EVENT, style.match) == 136, "EVENT match at 136");
B2BASE_STATIC_ASSERT(offsetof(EVENT, checksum) == 140, "EVENT checksum at 140");
B2BASE_STATIC_ASSERT(offsetof(EVENT, next) == EVENT_FIXED_SIZE, "fixed part is 144 bytes");

#ifdef __cplusplus
#include <type_traits>
static_assert(std::is_standard_layout_v<EVENT> && std::is_trivially_copyable_v<EVENT>,
              "the fixed part is copied and stored as bytes");
#endif

/* Record operations.  "None" is a null pointer. */

/* A new record: empty strings, count 1, codes 409/419/399, flags and key 0,
 * style unset, nextTime and created now, lastFired never.  Null when memory
 * runs out (everything taken so far is given back; nothing is reported). */
PEVENT eventCreate(void);
/* Copies the fixed part (not next) and the five strings of src into dest,
 * growing dest's strings where src's are longer (a string that cannot grow
 * keeps what fits); dest's message is replaced by a copy of src's (null when
 * that copy cannot be had).  Nothing happens when either is null.  Returns
 * dest. */
PEVENT eventCopyInto(PEVENT dest, PEVENT src);
/* A new record equal to src, every string held at its length; it asks the
 * system nothing.  Null when memory runs out (nothing is reported). */
PEVENT eventClone(const EVENT *src);
/* A new record with model's fixed part (not next) and path limit, its four
 * strings empty with room for cb[i] bytes each (cut to their limits) in the
 * record's own allocation, its message none.  Asks the system nothing;
 * null when memory runs out.  For readers that fill the record in. */
PEVENT eventCreateLike(const EVENT *model, const ULONG cb[4]);
/* eventClone, and when no copy can be made, posts UM_ERROR with the
 * system's code 8 to hwnd and returns null. */
PEVENT eventDuplicate(HWND hwnd, PEVENT src);
/* The most bytes the string may hold, its zero included: EVENT_CB_TITLE,
 * EVENT_CB_PARAMETERS, or cbPath for program and working directory. */
ULONG eventStringLimit(const EVENT *event, ULONG which);
/* The string's buffer with room for at least cb bytes (cut to its limit),
 * its text kept; it grows when it held less.  Null when memory runs out: the
 * string stays as it was.  For callers that fill the buffer themselves. */
PSZ eventStringRoom(PEVENT event, ULONG which, ULONG cb);
/* Puts text (null reads as "") into the string, cut to its limit, growing
 * the string as needed.  0, or 8 when memory runs out (string unchanged). */
ULONG eventSetString(PEVENT event, ULONG which, PCSZ text);
/* Frees the record with its strings; null is ignored. */
void eventFree(PEVENT event);

/* Many records at once: the reader of the events file and the save make
 * thousands of records in a row, and one allocation each would cost more
 * than reading or writing the bytes.  They are made in large blocks
 * instead, each record with its strings and message right behind it.  Every
 * record still goes its own way afterwards: eventFree frees it alone (on
 * any thread), its strings grow out of the block when edited, and a block
 * is given back once the maker has let go of it and its last record is
 * freed. */
typedef struct _EVENTBLOCKS {
  PBYTE block; /* the block records are made in now; null before the first */
  ULONG used;  /* bytes of it taken */
  ULONG size;  /* bytes it holds */
  ULONG made;  /* records made in it */
  ULONG next;  /* bytes the next block takes */
  ULONG most;  /* the largest block */
} EVENTBLOCKS;

/* Blocks of first bytes, doubling up to most (first when most is less). */
void eventBlocksBegin(EVENTBLOCKS *blocks, ULONG first, ULONG most);
/* A record in the blocks with model's fixed part (not next) and path limit,
 * its four strings empty with room for cb[i] bytes each (cut to their
 * limits) and its message empty with room for cb[4] bytes, all in the
 * block.  Asks the system nothing; null when memory runs out. */
PEVENT eventBlocksMake(EVENTBLOCKS *blocks, const EVENT *model, const ULONG cb[5]);
/* The same with the fixed part taken from EVENT_FIXED_SIZE bytes as the
 * events file stores them, and the path limit cbPath. */
PEVENT eventBlocksMakeFixed(EVENTBLOCKS *blocks, const BYTE *fixed, ULONG cbPath, const ULONG cb[5]);
/* Room for need bytes (a multiple of EVENT_BLOCK_ALIGN) at the start of a
 * new block, taken for one record; null when memory runs out.  For
 * eventBlocksPlace, when the current block is full. */
PBYTE eventBlocksTakeNew(EVENTBLOCKS *blocks, size_t need);
#define EVENT_BLOCK_ALIGN 8 /* records in a block lie at multiples of this */

/* A string's room: its length cut to the limit, at least one byte. */
static inline ULONG eventBlocksWithin(ULONG cb, ULONG limit) { return cb == 0 ? 1 : cb > limit ? limit : cb; }

/* Room in the blocks for a record that the caller fills in: its memory
 * part is set as eventBlocksMakeFixed sets it (path limit, the five strings
 * one behind the other from (PSZ)(record + 1) in the order title, program,
 * parameters, working directory, message, with room for cb[i] bytes each
 * cut to their limits), while the fixed part and the strings' bytes are
 * left for the caller to put in.  For a reader that copies an entry's
 * bytes straight from the file into place.  Null when memory runs out.
 * Inline, since a reader makes one record per entry of a file: a call
 * would cost a good part of what making the record does. */
static inline PEVENT eventBlocksPlace(EVENTBLOCKS *blocks, ULONG cbPath, const ULONG cb[5]) {
  if (!blocks) return 0;
  if (cbPath == 0) cbPath = 1;
  const ULONG title = eventBlocksWithin(cb[EVS_TITLE], EVENT_CB_TITLE);
  const ULONG program = eventBlocksWithin(cb[EVS_PROGRAM], cbPath);
  const ULONG parameters = eventBlocksWithin(cb[EVS_PARAMETERS], EVENT_CB_PARAMETERS);
  const ULONG workingDir = eventBlocksWithin(cb[EVS_WORKINGDIR], cbPath);
  const ULONG message = cb[4] == 0 ? 1 : cb[4];
  const size_t cbStrings = (size_t)title + program + parameters + workingDir + message;
  const size_t need = (sizeof(EVENT) + cbStrings + EVENT_BLOCK_ALIGN - 1) & ~(size_t)(EVENT_BLOCK_ALIGN - 1);
  PBYTE at;
  if (__builtin_expect(blocks->block && blocks->used + need <= blocks->size, 1)) {
    at = blocks->block + blocks->used;
    blocks->used += (ULONG)need;
    ++blocks->made;
  } else if (!(at = eventBlocksTakeNew(blocks, need))) {
    return 0;
  }
  PEVENT event = (PEVENT)at;
  event->next = 0;
  event->cbPath = cbPath;
  event->cbInline = (ULONG)cbStrings;
  event->block = blocks->block;
  /* The strings one behind the other in the order the events file keeps
   * them. */
  PSZ place = (PSZ)(event + 1);
  event->title = place;
  event->program = place += title;
  event->parameters = place += program;
  event->workingDir = place += parameters;
  event->message = place + workingDir;
  event->cbHeld[EVS_TITLE] = title;
  event->cbHeld[EVS_PROGRAM] = program;
  event->cbHeld[EVS_PARAMETERS] = parameters;
  event->cbHeld[EVS_WORKINGDIR] = workingDir;
  return event;
}
/* A record in the blocks equal to src, every string at its length.  Null
 * when memory runs out (nothing is reported). */
PEVENT eventBlocksClone(EVENTBLOCKS *blocks, const EVENT *src);
/* The maker lets go: the current block is freed with its last record (at
 * once when it holds none).  The blocks can be begun again. */
void eventBlocksEnd(EVENTBLOCKS *blocks);
/* Gives the record's message up for text (a heap string that free()
 * releases, or null), freeing the old one unless it lives in the record's
 * own memory. */
void eventReplaceMessage(PEVENT event, PSZ text);

/* List operations, all on the dummy head. */

/* Number of records without EVF_DELETED. */
ULONG eventCountPending(PEVENT head);
/* Sets EVF_DELETED on every record with the key; returns the last of them in
 * list order, or null. */
PEVENT eventMarkDeleted(ULONG key, PEVENT head);
/* The largest key of all records, deleted ones included; 0 for none. */
ULONG eventHighestKey(PEVENT head);
/* Clears EVF_POSTED on every record with the key. */
void eventClearPosted(ULONG key, PEVENT head);
/* Unlinks and frees every deleted record that is not posted or has an empty
 * message; a deleted record still shown with a message text stays.  0. */
ULONG eventPurge(PEVENT head);
/* Links the record in front of the first record that is strictly earlier
 * (behind all of the same minute); the list owns it from then on.  Returns
 * its predecessor. */
PEVENT eventInsertInOrder(PEVENT event, PEVENT head);

/* Asks for the memory of the records behind record while it is worked on:
 * a list lies all over the heap, and a walk that copies every record would
 * otherwise wait for memory at each step.  The next record's message, and
 * the record after it, are asked for. */
static inline void eventPrefetchFollowing(const EVENT *record) {
  const EVENT *next = record ? record->next : 0;
  if (!next) return;
  if (next->message) __builtin_prefetch(next->message);
  if (const EVENT *after = next->next) {
    __builtin_prefetch(after);
    __builtin_prefetch((const char *)after + 64);
    __builtin_prefetch((const char *)after + 128);
    __builtin_prefetch((const char *)after + 192);
  }
}

/* The message text, "" for none. */
static inline PCSZ eventMessage(const EVENT *event) {
  return event && event->message ? event->message : "";
}

#endif
