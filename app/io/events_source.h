// Reading the events file through a buffer: the reader thread asks for a
// few bytes at a time (a fixed part, five lengths, five strings), and each
// of those would otherwise be a read of its own from the disk.
#pragma once

#include "os2plat.h"

// Bytes the reader's buffer holds.
#define EVENTS_SOURCE_BUFFER 65536

typedef struct _EVENTSSOURCE {
  HFILE file;
  PBYTE buffer; // null: every read goes to the file as it is asked for
  ULONG size;   // bytes the buffer holds
  ULONG start;  // first byte not yet taken
  ULONG end;    // end of the bytes read ahead
} EVENTSSOURCE;

// A source that reads ahead through a buffer of its own.  0, or 8 when the
// buffer cannot be had (the source then reads as eventsSourceDirect does).
ULONG eventsSourceOpen(EVENTSSOURCE *source, HFILE file);
// A source that reads nothing ahead: the file stands where the last read
// left it.
void eventsSourceDirect(EVENTSSOURCE *source, HFILE file);
// Gives back the buffer; the file stays open.
void eventsSourceClose(EVENTSSOURCE *source);

// Exactly length bytes, as IOREADBUFFER answers: 0; EVENTS_EOF when not
// one byte was left; 13 when the file ended part of the way; the read's
// own error otherwise.
ULONG eventsSourceRead(EVENTSSOURCE *source, PVOID dest, ULONG length);
// Puts at least length bytes (as many as the buffer holds) one behind the
// other in the buffer from source->start, so that an entry can be taken
// from there in one piece; fewer at the end of the file, none without a
// buffer.  0, or the read's error.  The bytes at hand are then
// source->end - source->start; nothing is taken.
ULONG eventsSourceGather(EVENTSSOURCE *source, ULONG length);
