// Loading the events file at start-up: the I/O handler opens the file, the
// reader thread reads it at idle priority and posts every record to the
// main client, which routes it to the events bag.  Start-up step 2
// (UM_TASKSTATUS 2) tells the main client that loading has finished.
#include <cstdlib>

#include "events_file.h"
#include "io_handler.h"
#include "io_thread.h"
#include "io_post.h"
#include "writer_internal.h"
#include "tarvo/messages.h"

namespace {

struct ReaderStart {
  HWND report;  // the main client
  HFILE file;
  ULONG unused;
};

constexpr ULONG kLoadingFinished = 2;
constexpr ULONG kUnrecognisedFile = 5;  // application message: not an events file
constexpr ULONG kNoThread = 27;         // support library message: no thread

void post(HWND to, ULONG msg, MPARAM mp1, MPARAM mp2) { ioPostMsgSafe(to, msg, mp1, mp2); }

void postFinished(HWND main) { post(main, UM_TASKSTATUS, MPFROMSHORT(kLoadingFinished), 0); }

bool readEntriesLike(HWND main, EVENTSSOURCE *file, ULONG version, const EVENT *blank,
                     EVENTBLOCKS *blocks) {
  for (;;) {
    // A record that cannot be made answers 8, reported as the system's
    // lack of memory like a record that cannot be created.
    PEVENT event = nullptr;
    ULONG rc = eventsSourceReadMade(file, blocks, blank, version, &event);
    if (rc == EVENTS_EOF) return true;
    if (rc != 0) {
      ioPostError(main, UM_FATALERROR, ERRORMP1(MSG_SRC_SYSTEM, rc), main);
      return false;
    }
    // The bag owns the record from here on; one that cannot be posted is
    // lost to the list, so loading counts as incomplete.
    if (!ioPostMsgSafe(main, UM_ADDEVENT, MPFROMP(event), 0)) {
      eventFree(event);
      ioPostError(main, UM_FATALERROR, ERRORMP1_NOMEMORY, main);
      return false;
    }
    if (ULONG pause = ioReaderPacing()) DosSleep(pause);
  }
}

// Reads every entry into a record made like one new record, so that each
// starts as a new record does, without asking the system for the path
// length and the time again.  The records are made in blocks of
// kReaderBlock bytes, each holding its strings at their stored length: a
// small block lets the memory of the loaded list go back bit by bit as its
// records are replaced and purged.  True when the whole file was read.
constexpr ULONG kReaderBlock = 64 * 1024;

bool readEntries(HWND main, EVENTSSOURCE *file, ULONG version) {
  PEVENT blank = eventCreate();
  EVENTBLOCKS blocks;
  eventBlocksBegin(&blocks, kReaderBlock, kReaderBlock);
  bool whole = blank && readEntriesLike(main, file, version, blank, &blocks);
  if (!blank) ioPostError(main, UM_FATALERROR, ERRORMP1_NOMEMORY, main);
  eventBlocksEnd(&blocks);
  eventFree(blank);
  return whole;
}

void readerThread(void *arg) {
  ReaderStart *start = static_cast<ReaderStart *>(arg);
  HWND main = start->report;
  HFILE file = start->file;
  std::free(start);

  DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, PRTYD_MAXIMUM, 0);
  // Without memory for the buffer the file is read as it is asked for.
  EVENTSSOURCE source;
  eventsSourceOpen(&source, file);
  ULONG version = eventsSourceReadVersion(&source);
  if (version == EVENTS_VERSION_NONE) {
    // The list starts empty; the file is kept aside before the first save
    // replaces it, since it may be some other file given by mistake.
    writerKeepLoadedFile();
    ioPostError(main, UM_ERROR, ERRORMP1(MSG_SRC_APP, kUnrecognisedFile), main);
  } else {
    if (!readEntries(main, &source, version)) writerKeepLoadedFile();
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, 0);
  }
  eventsSourceClose(&source);
  postFinished(main);
  DosClose(file);
  ioNoteThread(-1);
}

}  // namespace

void ioStartLoading(HWND handler, HWND main) {
  PSZ name = static_cast<PSZ>(PVOIDFROMMP(WinSendMsg(main, UM_QUERYCONFIG, MPFROMSHORT(CI_EVENTSFILE), 0)));
  if (!name) {
    ioPostError(main, UM_ERROR, ERRORMP1_NOMEMORY, handler);
    return;
  }
  ReaderStart *start = static_cast<ReaderStart *>(std::malloc(sizeof(ReaderStart)));
  if (!start) {
    std::free(name);
    ioPostError(main, UM_ERROR, ERRORMP1_NOMEMORY, handler);
    return;
  }
  DosError(FERR_DISABLEHARDERR);
  HFILE file = NULLHANDLE;
  ULONG action = 0;
  APIRET rc = DosOpen(name, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_FLAGS_FAIL_ON_ERROR | OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYWRITE |
                          OPEN_ACCESS_READONLY,
                      nullptr);
  std::free(name);

  if (rc == NO_ERROR) {
    start->report = main;
    start->file = file;
    start->unused = 0;
    ioNoteThread(+1);
    if (_beginthread(readerThread, nullptr, IO_READER_STACK, start) == -1) {
      ioNoteThread(-1);
      DosClose(file);
      std::free(start);
      ioPostError(main, UM_FATALERROR, ERRORMP1(MSG_SRC_BASE, kNoThread), handler);
    }
    return;
  }
  std::free(start);
  // Nothing to load: the first save creates the file.
  postFinished(main);
  if (rc != ERROR_FILE_NOT_FOUND && rc != ERROR_OPEN_FAILED)
    ioPostError(main, UM_FATALERROR, ERRORMP1(MSG_SRC_SYSTEM, rc), handler);
}
