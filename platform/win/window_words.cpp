// Window words.  Offsets 0 and up address the class's window data: each
// 4-byte offset is one slot of the record wide enough for a pointer, so
// code that keeps pointers at offsets 0, 4 and 8 works on a 64-bit build.
// Negative offsets name typed fields of the record.
#include "queue.h"
#include "window.h"

namespace plat::win {
namespace {

// The access size a caller asks for. It decides both the bounds check and how much of a slot is
// read or replaced.
enum class Width { UShort, ULong, Ptr };

// A pointer counts as 4 bytes, since offsets follow the 4-byte layout even though its slot holds
// all of it. With 8 bytes of window data, pointers fit at offsets 0 and 4, while 8 is refused
// because 8 + 4 > 8.
size_t BytesOf(Width width) { return width == Width::UShort ? 2 : 4; }

// Where a word lives, checked against the window's data size; null when
// the offset and width do not address a word.
uintptr_t *UserSlot(Window &window, LONG index, Width width, unsigned *shift) {
  // Not negative here: SetWord and QueryWord send negative offsets to the system words.
  size_t offset = static_cast<size_t>(index);
  // WinCreateWindow rounds the slot count up, so an offset that passes has a slot. With 6 bytes of
  // data there are two slots: a USHORT at 4 passes (4 + 2 = 6), a ULONG at 4 does not.
  if (offset + BytesOf(width) > window.window_class->cb_window_data) return nullptr;
  size_t within = offset % 4;
  // Only a USHORT may start in mid-slot, and only at its upper half: offset 6 gives slot 1 with a
  // shift of 16.
  if (within != 0 && !(width == Width::UShort && within == 2)) return nullptr;
  *shift = static_cast<unsigned>(within * 8);
  return &window.words[offset / 4];
}

// A USHORT or ULONG write leaves nothing above the slot's low 32 bits, so a pointer kept there
// does not survive it whole.
bool SetUserWord(Window &window, LONG index, Width width, uintptr_t value) {
  unsigned shift = 0;
  uintptr_t *slot = UserSlot(window, index, width, &shift);
  if (!slot) return false;
  if (width == Width::UShort) {
    // Keeps the other half of the slot's 32 bits.
    uintptr_t low32 = *slot & 0xFFFFFFFFu;
    // With 0x11112222 in the slot, writing 0xABCD at shift 16 clears to 0x00002222 and ends as
    // 0xABCD2222.
    low32 = (low32 & ~(uintptr_t{0xFFFF} << shift)) | ((value & 0xFFFF) << shift);
    *slot = low32;
  } else {
    *slot = value;
  }
  return true;
}

bool QueryUserWord(Window &window, LONG index, Width width, uintptr_t *value) {
  unsigned shift = 0;
  uintptr_t *slot = UserSlot(window, index, width, &shift);
  if (!slot) return false;
  switch (width) {
    case Width::UShort:
      *value = (*slot >> shift) & 0xFFFF;
      break;
    case Width::ULong:
      *value = *slot & 0xFFFFFFFFu;
      break;
    case Width::Ptr:
      *value = *slot;
      break;
  }
  return true;
}

USHORT *SystemUShort(Window &window, LONG index) {
  switch (index) {
    case QWS_ID:
      return &window.id;
    case QWS_XRESTORE:
    case QWS_YRESTORE:
    case QWS_CXRESTORE:
    case QWS_CYRESTORE:
      // Relies on the four offsets stepping down by one from QWS_XRESTORE, which yields 0 to 3 in
      // the order WinCreateWindow fills: x, y, cx, cy.
      return &window.restore[QWS_XRESTORE - index];
    case QWS_XMINIMIZE:
    case QWS_YMINIMIZE:
      return &window.minimize[QWS_XMINIMIZE - index];
    default:
      return nullptr;
  }
}

bool SetSystemWord(Window &window, LONG index, Width width, uintptr_t value) {
  if (USHORT *field = SystemUShort(window, index)) {
    if (width != Width::UShort) return false;
    *field = static_cast<USHORT>(value);
    return true;
  }
  // Replaces the whole style and nothing more: unlike WinEnableWindow, it sends no WM_ENABLE.
  if (index == QWL_STYLE && width == Width::ULong) {
    window.style = static_cast<ULONG>(value);
    return true;
  }
  // A null procedure is refused, as in WinSubclassWindow.
  if (index == QWP_PFNWP && width == Width::Ptr && value) {
    window.proc = reinterpret_cast<PFNWP>(value);
    return true;
  }
  return false;  // QWL_HMQ is read only; anything else is unknown
}

bool QuerySystemWord(Window &window, LONG index, Width width, uintptr_t *value) {
  if (USHORT *field = SystemUShort(window, index)) {
    // Reading is laxer than writing: a ULONG query gets the field zero-extended, while
    // SetSystemWord takes only a USHORT.
    if (width == Width::Ptr) return false;
    *value = *field;
    return true;
  }
  if (index == QWL_STYLE && width == Width::ULong) {
    *value = window.style;
    return true;
  }
  if (index == QWL_HMQ && width == Width::ULong) {
    *value = window.queue ? window.queue->hmq : 0;
    return true;
  }
  if (index == QWP_PFNWP && width == Width::Ptr) {
    *value = reinterpret_cast<uintptr_t>(window.proc.load());
    return true;
  }
  return false;
}

// Holds the tree mutex across the access, because the helpers below it touch the record without
// locking.
bool SetWord(HWND hwnd, LONG index, Width width, uintptr_t value) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window || IsRoot(hwnd)) return false;
  std::lock_guard<std::mutex> lock(TreeMutex());
  return index >= 0 ? SetUserWord(*window, index, width, value) : SetSystemWord(*window, index, width, value);
}

// A refused offset, an unknown window and a stored zero all give 0, so the caller cannot tell them
// apart.
uintptr_t QueryWord(HWND hwnd, LONG index, Width width) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return 0;
  uintptr_t value = 0;
  std::lock_guard<std::mutex> lock(TreeMutex());
  bool found = index >= 0 ? QueryUserWord(*window, index, width, &value)
                          : QuerySystemWord(*window, index, width, &value);
  return found ? value : 0;
}

}  // namespace
}  // namespace plat::win

using namespace plat::win;

extern "C" {

BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  return SetWord(hwnd, index, Width::Ptr, reinterpret_cast<uintptr_t>(p)) ? TRUE : FALSE;
}

PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index) {
  return reinterpret_cast<PVOID>(QueryWord(hwnd, index, Width::Ptr));
}

BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  return SetWord(hwnd, index, Width::ULong, ul) ? TRUE : FALSE;
}

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index) {
  return static_cast<ULONG>(QueryWord(hwnd, index, Width::ULong));
}

BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  return SetWord(hwnd, index, Width::UShort, us) ? TRUE : FALSE;
}

// From a slot holding 0xABCD2222, offset 0 reads 0x2222 and offset 2 reads 0xABCD.
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index) {
  return static_cast<USHORT>(QueryWord(hwnd, index, Width::UShort));
}

}  // extern "C"
