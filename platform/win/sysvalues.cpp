// System values and the alarm.
#include "sysvalues.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/core/screen_scale.h"
#include "test_records.h"

namespace plat::win {
namespace {

// The sizes of the layer's own parts, which grow with the screen's scale;
// every other value (times, counts, the screen's own size) does not.
bool Scaled(LONG index) {
  // An index missing here is told unscaled; the pointer size and the double-click distances, for
  // example, stay as set.
  switch (index) {
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER:
    case SV_CXBORDER:
    case SV_CYBORDER:
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME:
    case SV_CXVSCROLL:
    case SV_CYHSCROLL:
    case SV_CYVSCROLLARROW:
    case SV_CXHSCROLLARROW:
    case SV_CXVSLIDER:
    case SV_CYHSLIDER:
    case SV_CXMINTRACK:
    case SV_CYMINTRACK:
    case SV_CYTITLEBAR:
    case SV_CYMENU:
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON:
    case SV_CXICON:
    case SV_CYICON:
      return true;
    default:
      return false;
  }
}

// Holds each value twice: values is what was set, shown is derived from it and scale. Whoever
// changes values or scale must call Show or ShowAll under the same lock, or queries go on
// returning the old figure.
struct SystemValues {
  std::mutex mutex;
  std::array<LONG, SV_CSYSVALUES> values{};  // at 96 dpi
  std::array<LONG, SV_CSYSVALUES> shown{};   // what the program is told
  double scale = 1.0;

  void Show(LONG index) {
    // Computed from the 96 dpi value each time, so rounding does not build up over several scale
    // changes. A size border of 4 at scale 1.25 is shown as 5; a border of 1 at 1.5 rounds to 2.
    shown[index] = Scaled(index) && scale != 1.0 ? LONG(std::lround(values[index] * scale)) : values[index];
  }
  void ShowAll() {
    for (LONG i = 0; i < SV_CSYSVALUES; ++i) Show(i);
  }

  // Both arrays start zeroed, so an index not assigned here reads as 0. ShowAll must come last,
  // since it copies the finished values.
  SystemValues() {
    // The layer's own metrics; win.h lists them.
    values[SV_SWAPBUTTON] = 0;
    values[SV_DBLCLKTIME] = 500;
    values[SV_CXDBLCLK] = 4;
    values[SV_CYDBLCLK] = 4;
    values[SV_CXSIZEBORDER] = 4;
    values[SV_CYSIZEBORDER] = 4;
    values[SV_ALARM] = 1;
    values[SV_CURSORRATE] = 500;
    values[SV_FIRSTSCROLLRATE] = 200;
    values[SV_SCROLLRATE] = 50;
    values[SV_CXBORDER] = 1;
    values[SV_CYBORDER] = 1;
    values[SV_CXDLGFRAME] = 3;
    values[SV_CYDLGFRAME] = 3;
    values[SV_CXVSCROLL] = 16;
    values[SV_CYHSCROLL] = 16;
    values[SV_CYVSCROLLARROW] = 16;
    values[SV_CXHSCROLLARROW] = 16;
    values[SV_CXPOINTER] = 32;
    values[SV_CYPOINTER] = 32;
    values[SV_CXSCREEN] = 1024;
    values[SV_CYSCREEN] = 768;
    values[SV_CXFULLSCREEN] = 1024;
    values[SV_CYFULLSCREEN] = 768;
    values[SV_MOUSEPRESENT] = 1;
    values[SV_CMOUSEBUTTONS] = 3;
    values[SV_CXMINTRACK] = 100;
    values[SV_CYMINTRACK] = 40;
    values[SV_CXVSLIDER] = 16;
    values[SV_CYHSLIDER] = 16;
    values[SV_CYTITLEBAR] = 20;
    values[SV_KEYBOARDPRESENT] = 1;
    values[SV_CXMINMAXBUTTON] = 20;
    values[SV_CYMINMAXBUTTON] = 20;
    values[SV_CYMENU] = 20;
    values[SV_CXICON] = 32;
    values[SV_CYICON] = 32;
    ShowAll();
  }
};

SystemValues &Values() {
  // Allocated once and not deleted, so threads still running while the process ends can go on
  // using it.
  static auto *values = new SystemValues;
  return *values;
}

// Guards the array accesses; SV_CSYSVALUES itself is already out of range.
bool Known(LONG index) { return index >= 0 && index < SV_CSYSVALUES; }

// The user's preferences, which the application may change.
bool Settable(LONG index) {
  // Limits WinSetSysValue only; SetSystemValue accepts every known index.
  switch (index) {
    case SV_ALARM:
    case SV_SWAPBUTTON:
    case SV_DBLCLKTIME:
    case SV_CXDBLCLK:
    case SV_CYDBLCLK:
    case SV_CURSORRATE:
    case SV_FIRSTSCROLLRATE:
    case SV_SCROLLRATE:
      return true;
    default:
      return false;
  }
}

// Atomic because it is set and read without a lock; null means no sound.
std::atomic<AlarmSounder> g_sounder{nullptr};

TestRecords<PLATALARMCALL> &Alarms() {
  static auto *records = new TestRecords<PLATALARMCALL>;
  return *records;
}

}  // namespace

// The value is taken at 96 dpi: a title bar set to 20 at scale 2 is told to the program as 40.
bool SetSystemValue(LONG index, LONG value) {
  if (!Known(index)) return false;
  SystemValues &system = Values();
  std::lock_guard<std::mutex> lock(system.mutex);
  system.values[index] = value;
  system.Show(index);
  return true;
}

void ApplyScaleToSystemValues(double scale) {
  SystemValues &system = Values();
  std::lock_guard<std::mutex> lock(system.mutex);
  system.scale = scale;
  system.ShowAll();
}

void ApplyScreenScale(double scale) {
  plat::set_screen_scale(scale);
  // Reads the scale back instead of passing the argument on, so the parts follow the scale that
  // was actually kept, as the fonts do.
  ApplyScaleToSystemValues(plat::screen_scale());
}

void SetAlarmSounder(AlarmSounder sounder) { g_sounder = sounder; }

}  // namespace plat::win

using namespace plat::win;

extern "C" {

LONG APIENTRY WinQuerySysValue(HWND, LONG iSysValue) {
  // An unknown index gives 0, which a caller cannot tell from a value that is 0.
  if (!Known(iSysValue)) return 0;
  SystemValues &system = Values();
  std::lock_guard<std::mutex> lock(system.mutex);
  return system.shown[iSysValue];
}

BOOL APIENTRY WinSetSysValue(HWND, LONG iSysValue, LONG lValue) {
  if (!Settable(iSysValue)) return FALSE;
  return SetSystemValue(iSysValue, lValue) ? TRUE : FALSE;
}

BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType) {
  if (rgfType != WA_WARNING && rgfType != WA_NOTE && rgfType != WA_ERROR) return FALSE;
  // The query releases the values' lock before returning, so the sounder below runs without it and
  // may itself query system values.
  bool sound = WinQuerySysValue(HWND_DESKTOP, SV_ALARM) != 0;
  // Recorded even with the alarm switched off; the last field tells whether it was to sound.
  Alarms().Add(PLATALARMCALL{hwndDesktop, rgfType, static_cast<BOOL>(sound ? TRUE : FALSE)});
  if (sound) {
    // Loaded once, so the pointer tested is the one called even if SetAlarmSounder changes it
    // meanwhile.
    if (AlarmSounder sounder = g_sounder.load()) sounder(rgfType);
  }
  return TRUE;
}

ULONG PlatTestQueryAlarmCount(void) { return Alarms().Count(); }

BOOL PlatTestQueryAlarmCall(ULONG index, PPLATALARMCALL pCall) {
  if (!pCall) return FALSE;
  // Copies the record out under the records' lock, as a later alarm may drop it. Index 0 is the
  // oldest one still kept.
  return Alarms().At(index, [pCall](const PLATALARMCALL &call) { *pCall = call; }) ? TRUE : FALSE;
}

void PlatTestResetAlarms(void) { Alarms().Clear(); }

ULONG PlatTestSetScreenScale(ULONG ulHundredths) {
  // Rounded because the product may fall just below the whole number: 1.15 * 100 would truncate to
  // 114. Passing the returned value back in restores the earlier scale to the nearest hundredth.
  const ULONG before = ULONG(std::lround(plat::screen_scale() * 100));
  ApplyScreenScale(ulHundredths / 100.0);
  return before;
}

}  // extern "C"
