// What the display backend changes of the system values and the alarm.
#pragma once

#include "plat/win.h"

namespace plat::win {

// Sets any system value, also those the application may not set (the
// screen size, once the display knows it).  False for an unknown index.
// Sizes of the layer's parts are given at 96 dpi and told to the program
// times the screen's scale.
bool SetSystemValue(LONG index, LONG value);
// Sizes the parts for a new scale of the screen.
void ApplyScaleToSystemValues(double scale);
// Sets the screen's scale (kept within 1..4) for fonts and parts alike.
void ApplyScreenScale(double scale);

// How an alarm is sounded; without one, WinAlarm only records the call.
using AlarmSounder = void (*)(ULONG type);
void SetAlarmSounder(AlarmSounder sounder);

}  // namespace plat::win
