// The hand-over: the events bag's save, on the main thread.  It sends a
// duplicate of every record through the writer pipe and returns without
// waiting for the disk; it blocks only while the pipe's buffer is full.
#include <atomic>
#include <cstdlib>

#include "io_post.h"
#include "writer.h"
#include "writer_internal.h"
#include "tarvo/messages.h"

namespace {

std::atomic<ULONG> g_lastRewriteFailed{0};
std::atomic<ULONG> g_lastRewriteError{0};
std::atomic<int> g_writersRunning{0};
std::atomic<bool> g_keepLoadedFile{false};

constexpr ULONG kFirstWaitMs = 2000;
constexpr ULONG kLaterWaitMs = 250;
constexpr int kLaterAttempts = 2;

// The copies of a save are made in blocks of 64 KB: a list of 10,000
// events crosses in about fifty allocations instead of one per record (and
// three), and the blocks stay below the size from which the allocator maps
// each block on its own, which would cost every save fresh pages.
constexpr ULONG kFirstCopyBlock = 64 * 1024;
constexpr ULONG kLargestCopyBlock = 64 * 1024;

constexpr ULONG kPipeOpenMode = OPEN_FLAGS_WRITE_THROUGH | OPEN_SHARE_DENYREAD | OPEN_ACCESS_WRITEONLY;

APIRET openOnce(PHFILE pipe) {
  ULONG action = 0;
  return DosOpen(WRITER_PIPE_NAME, pipe, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                 kPipeOpenMode, nullptr);
}

bool worthWaiting(APIRET rc) {
  return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND || rc == ERROR_PIPE_BUSY;
}

// A missing pipe may still be on its way (the writer thread is starting);
// a busy one is finishing the previous client.
void waitFor(APIRET rc, ULONG ms) {
  if (rc == ERROR_PIPE_BUSY)
    DosWaitNPipe(WRITER_PIPE_NAME, ms);
  else
    DosSleep(ms);
}

// Probes the write semaphore.  true while a rewrite is in progress; else
// *sem is the open semaphore (or none when it cannot be opened).
bool rewriteInProgress(HEV *sem) {
  *sem = NULLHANDLE;
  HEV hev = NULLHANDLE;
  if (DosOpenEventSem(WRITE_SEMAPHORE_NAME, &hev) != NO_ERROR) return false;
  if (DosWaitEventSem(hev, 1) == ERROR_TIMEOUT) {
    DosCloseEventSem(hev);
    return true;
  }
  *sem = hev;
  return false;
}

// Gives the semaphore back; posted again when the writer will not do it
// (the hand-over failed after resetting it).
void releaseSemaphore(HEV sem, bool post) {
  if (!sem) return;
  if (post) DosPostEventSem(sem);
  DosCloseEventSem(sem);
}

// Messages that never reached the writer: their copies are still ours.
void dropBatch(WriterBatch *batch) {
  for (ULONG i = 0; i < batch->count; ++i)
    if (batch->words[2 * i] == WP_RECORD) eventFree(static_cast<PEVENT>(PlatTicketRedeem(batch->words[2 * i + 1])));
  batch->count = 0;
}

// Adds one record to the batch; false when it could not be sent (reported).
bool sendRecord(HWND report, HFILE pipe, WriterBatch *batch, EVENTBLOCKS *blocks, PEVENT record,
                APIRET *rc) {
  PEVENT copy = eventBlocksClone(blocks, record);
  if (!copy) {
    ioPostError(report, UM_ERROR, ERRORMP1_NOMEMORY, report);
    *rc = ERROR_NOT_ENOUGH_MEMORY;
    return false;
  }
  ULONG ticket = PlatTicketIssue(copy);
  if (!ticket) {
    eventFree(copy);
    ioPostError(report, UM_ERROR, ERRORMP1_NOMEMORY, report);
    *rc = ERROR_NOT_ENOUGH_MEMORY;
    return false;
  }
  *rc = writerBatchAdd(pipe, batch, WP_RECORD, ticket);
  if (*rc != NO_ERROR) {
    eventFree(static_cast<PEVENT>(PlatTicketRedeem(ticket)));
    dropBatch(batch);
    ioPostError(report, UM_ERROR, ERRORMP1(MSG_SRC_SYSTEM, *rc), report);
    return false;
  }
  return true;
}

// Sends the batch with its last message: 0 when the writer has it all.
APIRET sendLast(HFILE pipe, WriterBatch *batch, ULONG code) {
  APIRET rc = writerBatchAdd(pipe, batch, code, 0);
  if (rc == NO_ERROR) rc = writerBatchFlush(pipe, batch);
  if (rc != NO_ERROR) dropBatch(batch);
  return rc;
}

}  // namespace

ULONG writerOpenPipe(PHFILE pipe) {
  APIRET rc = openOnce(pipe);
  if (rc == NO_ERROR || !worthWaiting(rc)) return rc;
  waitFor(rc, kFirstWaitMs);
  rc = openOnce(pipe);
  for (int attempt = 0; attempt < kLaterAttempts && worthWaiting(rc); ++attempt) {
    waitFor(rc, kLaterWaitMs);
    rc = openOnce(pipe);
  }
  return rc;
}

ULONG writerSend(HFILE pipe, ULONG code, ULONG value) {
  ULONG message[2] = {code, value};
  ULONG written = 0;
  return DosWrite(pipe, message, sizeof message, &written);
}

ULONG writerBatchFlush(HFILE pipe, WriterBatch *batch) {
  if (batch->count == 0) return NO_ERROR;
  ULONG written = 0;
  APIRET rc = DosWrite(pipe, batch->words, batch->count * 8, &written);
  if (rc == NO_ERROR) batch->count = 0;
  return rc;
}

ULONG writerBatchAdd(HFILE pipe, WriterBatch *batch, ULONG code, ULONG value) {
  if (batch->count == WRITER_BATCH_MESSAGES) {
    APIRET rc = writerBatchFlush(pipe, batch);
    if (rc != NO_ERROR) return rc;
  }
  batch->words[2 * batch->count] = code;
  batch->words[2 * batch->count + 1] = value;
  ++batch->count;
  return NO_ERROR;
}

void writerNoteRewrite(bool failed) { g_lastRewriteFailed.store(failed ? 1 : 0); }
void writerKeepLoadedFile(void) { g_keepLoadedFile.store(true); }
bool writerTakeKeepRequest(void) { return g_keepLoadedFile.exchange(false); }
void writerRestoreKeepRequest(void) { g_keepLoadedFile.store(true); }
void writerNoteRunning(int change) { g_writersRunning.fetch_add(change); }
int writerRunning(void) { return g_writersRunning.load(); }

ULONG writerLastRewriteFailed(void) { return g_lastRewriteFailed.load(); }

void writerNoteRewriteError(ULONG code) { g_lastRewriteError.store(code); }
ULONG writerLastRewriteError(void) { return g_lastRewriteFailed.load() ? g_lastRewriteError.load() : 0; }

ULONG writerHandOver(HWND report, PEVENT head) {
  HEV sem = NULLHANDLE;
  if (rewriteInProgress(&sem)) return 0;

  HFILE pipe = NULLHANDLE;
  APIRET rc = writerOpenPipe(&pipe);
  if (rc != NO_ERROR) {
    releaseSemaphore(sem, false);
    ioPostError(report, UM_FATALERROR, ERRORMP1(MSG_SRC_SYSTEM, rc), report);
    return 0;
  }

  // Reset here, before WP_OPEN, rather than only when the writer gets to
  // WP_OPEN: whoever waits on the semaphore after this hand-over returned
  // waits for the rewrite it started, never for the posted state of the
  // moment before.
  if (sem) {
    ULONG posts = 0;
    DosResetEventSem(sem, &posts);
  }
  // The records cross in batches: a pipe write per record would cost the
  // main thread a system call each and fill the pipe's buffer with
  // thousands of tiny messages.
  WriterBatch batch;
  batch.count = 0;
  rc = writerBatchAdd(pipe, &batch, WP_OPEN, 0);
  // The copies are the writer's alone: it never sees a record of the list,
  // so the main thread may change the list while the rewrite goes on.
  EVENTBLOCKS blocks;
  eventBlocksBegin(&blocks, kFirstCopyBlock, kLargestCopyBlock);
  bool whole = true;
  if (head) eventPrefetchFollowing(head);
  for (PEVENT record = head ? head->next : nullptr; whole && record; record = record->next) {
    eventPrefetchFollowing(record);
    whole = sendRecord(report, pipe, &batch, &blocks, record, &rc);
  }
  eventBlocksEnd(&blocks);

  bool writerHasIt = false;
  if (whole) {
    rc = sendLast(pipe, &batch, WP_CLOSE);
    writerHasIt = rc == NO_ERROR;
    if (!writerHasIt) {
      whole = false;
      ioPostError(report, UM_ERROR, ERRORMP1(MSG_SRC_SYSTEM, rc), report);
    }
  } else if (rc == ERROR_NOT_ENOUGH_MEMORY) {
    // Not the whole list: the writer drops the rewrite and keeps the file.
    writerHasIt = sendLast(pipe, &batch, WP_ABORT) == NO_ERROR;
  }
  DosClose(pipe);
  // When the writer did not get the end of the rewrite it may never post
  // the semaphore; it gives up a rewrite whose client went away, so the
  // semaphore is posted here.
  releaseSemaphore(sem, !writerHasIt);
  return whole ? 1 : 0;
}

ULONG writerStop(ULONG timeoutMs) {
  HFILE pipe = NULLHANDLE;
  APIRET rc = writerOpenPipe(&pipe);
  if (rc != NO_ERROR) return rc;
  writerSend(pipe, WP_STOP, 0);
  DosClose(pipe);
  for (ULONG waited = 0; writerRunning() > 0; waited += 5) {
    if (waited >= timeoutMs) return ERROR_TIMEOUT;
    DosSleep(5);
  }
  return NO_ERROR;
}

ULONG writerNewName(PSZ name) {
  HFILE pipe = NULLHANDLE;
  APIRET rc = writerOpenPipe(&pipe);
  if (rc != NO_ERROR) {
    std::free(name);
    return rc;
  }
  ULONG ticket = PlatTicketIssue(name);
  rc = ticket ? writerSend(pipe, WP_NEWNAME, ticket) : ERROR_NOT_ENOUGH_MEMORY;
  if (rc != NO_ERROR) std::free(ticket ? PlatTicketRedeem(ticket) : name);
  DosClose(pipe);
  return rc;
}
