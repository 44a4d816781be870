// The date names of B2BASE, ids 500-537.  Until the library's string table
// is loaded through the resource services, the names are held here.
#include "time/tme_names.h"

#include <cstring>

#include "b2base/tme.h"

namespace {

constexpr const char *kNames[IDS_TME_LAST - IDS_TME_FIRST + 1] = {
    // 500-506: short weekday names, used by the calendar control.
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
    // 507-513: weekday names.
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
    "Saturday",
    // 514-525: month names.
    "January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December",
    // 526-537: short month names.
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
    "Dec"};

}  // namespace

ULONG tmeLoadBaseString(HWND /*hwnd*/, ULONG id, LONG cb, PSZ buffer) {
  if (!buffer || cb <= 0) return 0;
  buffer[0] = '\0';
  if (id < IDS_TME_FIRST || id > IDS_TME_LAST) return 0;
  const char *name = kNames[id - IDS_TME_FIRST];
  size_t length = std::strlen(name);
  if (length > static_cast<size_t>(cb) - 1) length = static_cast<size_t>(cb) - 1;
  std::memcpy(buffer, name, length);
  buffer[length] = '\0';
  return static_cast<ULONG>(length);
}
