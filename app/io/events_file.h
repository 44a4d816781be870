// The events file: a 22-byte header that names the version, then one entry
// per event.  Version 301 is written and read; versions 30 and 23 of older
// installations are read and converted, so the next save writes them as 301.
//
// A 301 entry is the 144-byte fixed part of the EVENT, five 32-bit lengths
// (title, program, parameters, working directory, message; each counts its
// terminating zero) and the five strings with their zeros.  Version 30 has a
// 118-byte record and 16-bit lengths, version 23 a 46-byte record, 16-bit
// lengths and no checksum.  All numbers are little-endian.
#pragma once

#include "events_source.h"
#include "os2plat.h"
#include "tarvo/event.h"

#define EVENTS_HEADER_SIZE 22
#define EVENTS_HEADER_301 "Tarvo - Events v3.0.1"
#define EVENTS_HEADER_30 "Tarvo - Events {v3.0}"
#define EVENTS_HEADER_23 "Tarvo - Time Database"

#define EVENTS_VERSION_NONE 0
#define EVENTS_VERSION_301 301
#define EVENTS_VERSION_30 30
#define EVENTS_VERSION_23 23

#define EVENTS_LENGTHS_301 20
#define EVENTS_RECORD_30 118
#define EVENTS_RECORD_23 46
#define EVENTS_LENGTHS_OLD 10

// Upper limits of the stored lengths (terminating zero included); program
// and working directory are limited by the record's path buffers.
#define EVENTS_MAX_TITLE EVENT_CB_TITLE
#define EVENTS_MAX_PARAMETERS EVENT_CB_PARAMETERS
#define EVENTS_MAX_MESSAGE 0x4000

// The largest entry the writer produces with a path length of cbPath.
#define EVENTS_MAX_ENTRY(cbPath)                                                      \
  (EVENT_FIXED_SIZE + EVENTS_LENGTHS_301 + EVENTS_MAX_TITLE + EVENTS_MAX_PARAMETERS + \
   EVENTS_MAX_MESSAGE + 2 * (cbPath))

// What reading an entry answers at the end of the file.
#define EVENTS_EOF ((ULONG)-1)

// Creates (or empties) the file and writes the 301 header.  0, or the first
// failing call's error; the file is closed again when the header fails.
ULONG eventsFileCreate(PCSZ name, PHFILE file);

// Writes one entry, with the checksum stored in the record first.  A record
// that is deleted and not posted is not written (0).  Strings longer than
// the reader accepts are cut to its limits, so every file written here can
// be read back.  0, or the error of the failing DosWrite.
ULONG eventsFileWriteEntry(HFILE file, PEVENT event);

// The bytes of one 301 entry, for writers that gather several entries
// into one write.  Answers the number of bytes put into buffer (0 for a
// record that is not written); buffer holds EVENTS_MAX_ENTRY(cbPath).
ULONG eventsFileEncodeEntry(PEVENT event, PBYTE buffer);

// The version that the first 22 bytes name, or EVENTS_VERSION_NONE.
ULONG eventsFileRecognise(const BYTE header[EVENTS_HEADER_SIZE]);
// Reads the header from the file and recognises it; a file shorter than the
// header is not recognised.
ULONG eventsFileReadVersion(HFILE file);

// Reads one entry of the version into a new record.  0: the caller keeps
// the filled record.  EVENTS_EOF at the end of the file, which only comes
// between two entries; 13 for invalid data (the file ending anywhere inside
// an entry, lengths out of range, checksum wrong), 8 when memory runs out, or
// the system's read error: the record has been freed.
ULONG eventsFileReadEntry(HFILE file, PEVENT event, ULONG version);

// The same two reads through a source (io/events_source.h); a buffered
// source reads the file in large pieces.
ULONG eventsSourceReadVersion(EVENTSSOURCE *source);
ULONG eventsSourceReadEntry(EVENTSSOURCE *source, PEVENT event, ULONG version);
// Reads one entry into a new record made like blank (its fixed part as new
// records have it, its path limit), which holds the strings at their
// stored lengths in its own allocation.  Answers as eventsSourceReadEntry;
// *made is the caller's on 0, null otherwise.
ULONG eventsSourceReadNew(EVENTSSOURCE *source, const EVENT *blank, ULONG version, PEVENT *made);
// The same, the records made in blocks (tarvo/event.h) when blocks is not
// null: what the reader thread uses for a whole file.  A current-version
// entry that lies whole in the source's buffer is taken from there in one
// piece; the record holds its strings and message in its block.
ULONG eventsSourceReadMade(EVENTSSOURCE *source, EVENTBLOCKS *blocks, const EVENT *blank, ULONG version,
                           PEVENT *made);
// The record part of an entry of the version (the fixed part for 301, the
// shorter records of 30 and 23) converted into the event, the stored
// checksum in event->checksum; the strings are left alone.  0, or
// ERROR_INVALID_DATA for an unknown version.  The record holds
// eventsFileRecordSize(version) bytes (0 for an unknown version).
ULONG eventsFileDecodeRecord(const BYTE *record, ULONG version, PEVENT event);
ULONG eventsFileRecordSize(ULONG version);

// The 32-bit sum of the fixed part (with its checksum field counted as 0)
// and of the five strings' bytes up to their zeros.
ULONG eventsFileChecksum(const EVENT *event);
