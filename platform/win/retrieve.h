// Taking messages out of a queue: the filter of WinGetMsg / WinPeekMsg and
// the retrieval that WinGetMsg, WinPeekMsg and the test pump share.
#pragma once

#include <vector>

#include "queue.h"

namespace plat::win {

struct MessageFilter {
  bool any_window = true;
  std::vector<HWND> windows;  // the filter window and its descendants
  ULONG first = 0;
  ULONG last = 0;

  bool MessageMatches(ULONG msg) const {
    if (first == 0 && last == 0) return true;
    if (first <= last) return msg >= first && msg <= last;
    return msg >= first || msg <= last;
  }
  bool WindowMatches(HWND hwnd) const;
};

// The filter for a window (0: any) and a message range.  False when the
// filter window does not exist.
bool MakeFilter(HWND hwnd, ULONG first, ULONG last, MessageFilter *filter);

enum class Found { Nothing, Message, Quit };

struct RetrieveOptions {
  bool remove = true;
  bool wait = true;
  bool stop_at_quit = false;  // leave WM_QUIT in the queue (the test pump)
};

// Runs the sends waiting for the calling thread, then takes the first
// posted message, WM_QUIT or due timer that the filter lets through;
// waits for one when asked.  *ran counts the sends run.
Found Retrieve(MessageQueue &queue, const MessageFilter &filter, const RetrieveOptions &options, QMSG *out,
               ULONG *ran);

}  // namespace plat::win
