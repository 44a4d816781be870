// The writer thread: serves the writer pipe for the whole run and rewrites
// the events file from the copies that come through it, taking a backup to
// the BAK name at most once an hour.
//
// The entries of a rewrite are gathered in memory and written when WP_CLOSE
// arrives, so that a rewrite that breaks off, or whose writes fail, never
// takes the place of the previous file (the file layer keeps the old file
// when a write to its replacement failed).
#include "writer.h"

#include <cstdlib>
#include <cstring>

#include "b2base/io.h"
#include "events_file.h"
#include "io_post.h"
#include "writer_internal.h"
#include "tarvo/messages.h"

namespace {

struct WriterStart {
  HWND report;
  ULONG unused;
  PSZ name;
};

// The entries of the rewrite in progress.
struct Gathered {
  PBYTE data = nullptr;
  size_t used = 0;
  size_t capacity = 0;
};

// The tickets of the rewrite in progress that have not been redeemed yet.
struct Stashed {
  ULONG *tickets = nullptr;
  ULONG count = 0;
  ULONG capacity = 0;
};

// Tickets kept before the writer redeems them anyway, so that a huge list
// never holds more than this many at once in the process's ticket table.
constexpr ULONG kMostStashed = 65536;

constexpr size_t kFirstCapacity = 64 * 1024;
// A buffer that grew past its first size is given back after the rewrite:
// saves come minutes or hours apart, and a kept buffer of a few hundred
// kilobytes would stay resident all that time for a few page faults saved.
constexpr size_t kKeptCapacity = kFirstCapacity;
constexpr size_t kMostGathered = 1024u * 1024u * 1024u;

struct WriterState {
  HWND report = NULLHANDLE;
  PSZ name = nullptr;
  HEV write = NULLHANDLE;
  HEV timer = NULLHANDLE;
  HTIMER htimer = NULLHANDLE;
  HPIPE pipe = NULLHANDLE;
  bool open = false;  // a rewrite is in progress
  bool failing = false;  // a failed rewrite was reported and none has gone through since
  // The copies already encoded, linked through their next fields.  They
  // are freed when the rewrite ends rather than one by one while the
  // hand-over is still making copies on the main thread: both would take
  // the same allocator's lock in turns, for every record.
  PEVENT encoded = nullptr;
  Gathered gathered;
  // While the hand-over sends, the writer only keeps the tickets: the main
  // thread waits for the pipe to drain, and so for nothing but the reads,
  // and the two threads do not take turns at the ticket table for every
  // record.  The copies are redeemed and encoded once the list is through.
  Stashed stashed;
};

// Application message: a rewrite went through after failed ones.
constexpr ULONG kMsgSavedAgain = 23;

void reportError(WriterState &w, ULONG code) {
  ioPostError(w.report, UM_ERROR, ERRORMP1(MSG_SRC_SYSTEM, code), w.report);
}

// A rewrite that fails is reported once; while the cause lasts (a full
// disk) the retries at each save point fail quietly, and the first rewrite
// that goes through again says so, once.
void reportRewriteError(WriterState &w, ULONG code) {
  writerNoteRewriteError(code);
  if (!w.failing) reportError(w, code);
  w.failing = true;
}

void noteRewriteWent(WriterState &w) {
  if (!w.failing) return;
  w.failing = false;
  ioPostError(w.report, UM_ERROR, ERRORMP1(MSG_SRC_APP, kMsgSavedAgain), w.report);
}

void freeEncoded(WriterState &w) {
  while (PEVENT event = w.encoded) {
    w.encoded = event->next;
    eventFree(event);
  }
}

void releaseGathered(Gathered &g, bool keep) {
  if (!keep || g.capacity > kKeptCapacity) {
    std::free(g.data);
    g.data = nullptr;
    g.capacity = 0;
  }
  g.used = 0;
}

// Copies handed over but not taken into the rewrite: they are freed.
void dropStashed(WriterState &w) {
  Stashed &st = w.stashed;
  for (ULONG i = 0; i < st.count; ++i) eventFree(static_cast<PEVENT>(PlatTicketRedeem(st.tickets[i])));
  st.count = 0;
}

// Ends the rewrite in progress: the semaphore is posted and the outcome
// noted for the events bag.
void endRewrite(WriterState &w, bool failed) {
  w.open = false;
  dropStashed(w);
  releaseGathered(w.gathered, !failed);
  writerNoteRewrite(failed);
  // The copies go before the semaphore is posted: a save that follows at
  // once finds the writer ready for it, instead of waiting for the pipe
  // while the writer frees the previous list.
  freeEncoded(w);
  if (w.write) DosPostEventSem(w.write);
}

// Room for one more entry of the largest size; false when memory runs out.
bool makeRoom(Gathered &g, size_t entry) {
  if (g.used + entry <= g.capacity) return true;
  size_t capacity = g.capacity ? g.capacity : kFirstCapacity;
  while (capacity < g.used + entry) capacity *= 2;
  if (capacity > kMostGathered) return false;
  PBYTE data = static_cast<PBYTE>(std::realloc(g.data, capacity));
  if (!data) return false;
  g.data = data;
  g.capacity = capacity;
  return true;
}

// The copy of the file as the previous rewrite left it, once the hour is up.
void backupIfDue(WriterState &w) {
  ULONG posts = 0;
  if (!w.timer || DosQueryEventSem(w.timer, &posts) != NO_ERROR || posts == 0) return;
  DosResetEventSem(w.timer, &posts);
  PSZ backup = IOALLOCFILEBUFFER();
  if (!backup) return;
  if (IOEDITFULLNAME(w.name, const_cast<PSZ>("*.BAK"), backup) == 0) {
    ULONG rc = DosCopy(w.name, backup, DCPY_EXISTING);
    if (rc != NO_ERROR && rc != ERROR_FILE_NOT_FOUND && rc != ERROR_PATH_NOT_FOUND)
      reportError(w, rc);
  }
  std::free(backup);
}

// Copies the file that did not load whole to the BAD name before it is
// replaced.  false when it could not be kept: the rewrite must not go on.
bool keepLoadedFile(WriterState &w) {
  if (!writerTakeKeepRequest()) return true;
  PSZ kept = IOALLOCFILEBUFFER();
  ULONG rc = kept ? IOEDITFULLNAME(w.name, const_cast<PSZ>("*.BAD"), kept) : ERROR_NOT_ENOUGH_MEMORY;
  if (rc == 0) rc = DosCopy(w.name, kept, DCPY_EXISTING);
  std::free(kept);
  if (rc == NO_ERROR || rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return true;
  writerRestoreKeepRequest();
  reportRewriteError(w, rc);
  return false;
}

void onOpen(WriterState &w) {
  if (w.open) endRewrite(w, true);  // a rewrite never closed is dropped
  writerNoteRewriteError(0);
  backupIfDue(w);
  w.open = true;
  if (!keepLoadedFile(w)) {
    endRewrite(w, true);
    return;
  }
  w.gathered.used = 0;
  if (w.write) {
    ULONG posts = 0;
    DosResetEventSem(w.write, &posts);
  }
}

// Encodes one copy into the rewrite, or frees it when no rewrite is open.
void takeRecord(WriterState &w, PEVENT event) {
  if (!event) return;
  if (w.open) {
    Gathered &g = w.gathered;
    if (makeRoom(g, EVENTS_MAX_ENTRY(event->cbPath))) {
      g.used += eventsFileEncodeEntry(event, g.data + g.used);
    } else {
      reportRewriteError(w, ERROR_NOT_ENOUGH_MEMORY);
      endRewrite(w, true);
    }
  }
  if (w.open) {
    event->next = w.encoded;
    w.encoded = event;
  } else {
    eventFree(event);
  }
}

// Redeems the kept tickets in the order they came and encodes their
// copies.  A rewrite that fails on the way drops the rest (endRewrite).
void takeStashed(WriterState &w) {
  Stashed &st = w.stashed;
  for (ULONG i = 0; i < st.count; ++i) takeRecord(w, static_cast<PEVENT>(PlatTicketRedeem(st.tickets[i])));
  st.count = 0;
}

bool stash(Stashed &st, ULONG ticket) {
  if (st.count == st.capacity) {
    ULONG capacity = st.capacity ? st.capacity * 2 : 1024;
    auto *grown = static_cast<ULONG *>(std::realloc(st.tickets, capacity * sizeof(ULONG)));
    if (!grown) return false;
    st.tickets = grown;
    st.capacity = capacity;
  }
  st.tickets[st.count++] = ticket;
  return true;
}

void onRecord(WriterState &w, ULONG ticket) {
  if (!w.open) {
    eventFree(static_cast<PEVENT>(PlatTicketRedeem(ticket)));
    return;
  }
  // Without room to keep it the copy is taken at once, after those kept.
  if (w.stashed.count < kMostStashed && stash(w.stashed, ticket)) return;
  takeStashed(w);
  takeRecord(w, static_cast<PEVENT>(PlatTicketRedeem(ticket)));
}

// Writes the gathered rewrite as the new events file.  The first error is
// reported; the file layer then keeps the previous file.
void onClose(WriterState &w) {
  takeStashed(w);
  if (!w.open) {
    if (w.write) DosPostEventSem(w.write);
    return;
  }
  HFILE file = NULLHANDLE;
  ULONG rc = eventsFileCreate(w.name, &file);
  if (rc == 0) {
    ULONG written = 0;
    Gathered &g = w.gathered;
    if (g.used > 0) rc = DosWrite(file, g.data, static_cast<ULONG>(g.used), &written);
    ULONG closed = DosClose(file);
    if (rc == 0) rc = closed;
  }
  if (rc != 0)
    reportRewriteError(w, rc);
  else
    noteRewriteWent(w);
  endRewrite(w, rc != 0);
}

void onNewName(WriterState &w, ULONG ticket) {
  PSZ name = static_cast<PSZ>(PlatTicketRedeem(ticket));
  if (!name) return;
  std::free(w.name);
  w.name = name;
}

// Reads the next pipe message: one 8-byte message or a batch of them, *count
// of them in batch.  false when the client has gone.
bool readBatch(WriterState &w, BYTE *batch, ULONG *count) {
  for (;;) {
    ULONG got = 0;
    APIRET rc = DosRead(w.pipe, batch, WRITER_PIPE_INBUFFER, &got);
    if (rc == ERROR_MORE_DATA) {
      // Longer than any write of ours: the rest is read and dropped.
      do rc = DosRead(w.pipe, batch, WRITER_PIPE_INBUFFER, &got);
      while (rc == ERROR_MORE_DATA);
      if (rc != NO_ERROR) return false;
      continue;
    }
    if (rc != NO_ERROR || got == 0) return false;
    if (got % 8 != 0) continue;  // not made of messages of ours
    *count = got / 8;
    return true;
  }
}

// Acts on one message; true when it asks the writer to stop.
bool serveMessage(WriterState &w, const BYTE *message) {
  ULONG code = 0, value = 0;
  std::memcpy(&code, message, 4);
  std::memcpy(&value, message + 4, 4);
  switch (code) {
    case WP_OPEN:
      onOpen(w);
      break;
    case WP_RECORD:
      onRecord(w, value);
      break;
    case WP_CLOSE:
      onClose(w);
      break;
    case WP_NEWNAME:
      onNewName(w, value);
      break;
    case WP_ABORT:
      if (w.open) endRewrite(w, true);
      break;
    case WP_STOP:
      return true;
    default:
      break;
  }
  return false;
}

// Messages of a batch behind a stop are the stopping client's own: a
// ticket among them is redeemed and freed, nothing else is done.
void dropRest(const BYTE *batch, ULONG from, ULONG count) {
  for (ULONG i = from; i < count; ++i) {
    ULONG code = 0, value = 0;
    std::memcpy(&code, batch + 8 * i, 4);
    std::memcpy(&value, batch + 8 * i + 4, 4);
    if (code == WP_RECORD) eventFree(static_cast<PEVENT>(PlatTicketRedeem(value)));
    if (code == WP_NEWNAME) std::free(PlatTicketRedeem(value));
  }
}

// Serves one client until it closes its end (false) or asks to stop (true).
bool serveClient(WriterState &w) {
  // On the heap: the thread's stack is small.
  BYTE *batch = static_cast<BYTE *>(std::malloc(WRITER_PIPE_INBUFFER));
  if (!batch) return false;
  ULONG count = 0;
  bool stop = false;
  while (!stop && readBatch(w, batch, &count)) {
    for (ULONG i = 0; i < count && !stop; ++i) {
      stop = serveMessage(w, batch + 8 * i);
      if (stop) dropRest(batch, i + 1, count);
    }
  }
  std::free(batch);
  return stop;
}

void finish(WriterState &w) {
  if (w.open) endRewrite(w, true);
  releaseGathered(w.gathered, false);
  dropStashed(w);
  std::free(w.stashed.tickets);
  if (w.pipe) DosClose(w.pipe);
  if (w.htimer) DosStopTimer(w.htimer);
  if (w.timer) DosCloseEventSem(w.timer);
  if (w.write) DosCloseEventSem(w.write);
  std::free(w.name);
  writerNoteRunning(-1);
}

void writerThread(void *arg) {
  WriterState w;
  WriterStart *start = static_cast<WriterStart *>(arg);
  w.report = start->report;
  w.name = start->name;
  std::free(start);

  // Errors of these three are not acted on: without the write semaphore
  // the hand-over cannot probe, without the timer there is no backup.
  if (DosCreateEventSem(WRITE_SEMAPHORE_NAME, &w.write, 0, TRUE) != NO_ERROR) w.write = NULLHANDLE;
  if (DosCreateEventSem(nullptr, &w.timer, DC_SEM_SHARED, FALSE) != NO_ERROR) w.timer = NULLHANDLE;
  if (w.timer && DosStartTimer(WRITER_BACKUP_PERIOD, w.timer, &w.htimer) != NO_ERROR)
    w.htimer = NULLHANDLE;

  APIRET rc = DosCreateNPipe(WRITER_PIPE_NAME, &w.pipe, WRITER_PIPE_OPENMODE, WRITER_PIPE_PIPEMODE,
                             WRITER_PIPE_OUTBUFFER, WRITER_PIPE_INBUFFER, 0);
  if (rc != NO_ERROR) {
    // Also what a second copy of the program meets: the first one's pipe.
    w.pipe = NULLHANDLE;
    ioPostError(w.report, UM_FATALERROR, ERRORMP1(MSG_SRC_SYSTEM, rc), w.report);
    finish(w);
    return;
  }
  ioPostMsgSafe(w.report, UM_TASKSTATUS, MPFROMLONG(5), MPFROMLONG(0));

  for (;;) {
    if (DosConnectNPipe(w.pipe) != NO_ERROR) break;
    bool stop = serveClient(w);
    // A client that went away in the middle of a rewrite broke it off.
    if (w.open) endRewrite(w, true);
    DosDisConnectNPipe(w.pipe);
    if (stop) break;
  }
  finish(w);
}

}  // namespace

void writerStart(HWND ioHandler, PSZ name) {
  WriterStart *start = static_cast<WriterStart *>(std::malloc(sizeof(WriterStart)));
  if (!start) {
    std::free(name);
    ioPostError(ioHandler, UM_FATALERROR, ERRORMP1_NOMEMORY, ioHandler);
    return;
  }
  start->report = ioHandler;
  start->unused = 0;
  start->name = name;
  writerNoteRunning(+1);
  if (_beginthread(writerThread, nullptr, WRITER_THREAD_STACK, start) == -1) {
    writerNoteRunning(-1);
    std::free(name);
    std::free(start);
    ioPostError(ioHandler, UM_FATALERROR, ERRORMP1(MSG_SRC_BASE, 27), ioHandler);
  }
}
