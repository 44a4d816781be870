// What the display backend changes of the system values and the alarm.
#pragma once

#include "plat/win.h"

namespace plat::win {

// Sets any system value, also those the application may not set (the
// screen size, once the display knows it).  False for an unknown index.
bool SetSystemValue(LONG index, LONG value);

// How an alarm is sounded; without one, WinAlarm only records the call.
using AlarmSounder = void (*)(ULONG type);
void SetAlarmSounder(AlarmSounder sounder);

}  // namespace plat::win
