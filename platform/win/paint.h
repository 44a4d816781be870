// Update regions, WM_PAINT and the presentation spaces of windows.
#pragma once

#include <cstdint>

#include "retrieve.h"
#include "window.h"

namespace plat::win {

// With TreeMutex() held.  Invalidation adds rect (window coordinates) to a
// visible window's region and wakes its queue; the children get their part
// with include_children or when the window lacks WS_CLIPCHILDREN.
void InvalidateLocked(Window &window, const RECTL &rect, bool include_children);
// rect null: all of it.
void ValidateLocked(Window &window, const RECTL *rect, bool include_children);
// The regions of the window and all its descendants (it is being hidden).
void DropUpdateLocked(Window &window);

// Without the lock: rect null is the whole window.
void InvalidateWindow(const std::shared_ptr<Window> &window, const RECTL *rect, bool include_children);

// Retrieval: WM_PAINT for the first window of the queue that needs it
// (parents before children, topmost top-level window first).
bool TakePaint(MessageQueue &queue, const MessageFilter &filter, QMSG *out);
// Dispatching WM_PAINT: the serial before the call, and afterwards the
// validation of a window that did not validate.
uint64_t UpdateSerialOf(const std::shared_ptr<Window> &window);
void AfterPaint(const std::shared_ptr<Window> &window, uint64_t serial_before);

// Shows what was drawn through spaces of WinGetPS still held (a queue ran
// out of messages).
void FlushHeldSpaces();

}  // namespace plat::win
