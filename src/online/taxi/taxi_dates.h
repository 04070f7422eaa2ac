// The taxi feature's dates: OLE automation day counts (days since
// 1899-12-30, the time of day as the fraction) from calendar fields, from
// the text a user types, and as the dialogs show them. Online services.
#pragma once

#include "foundation/text/wide_string.h"

// False, out unchanged, before 1970; month 1 to 12 is the caller's to check.
bool time2ole(int year, int month, int day, int hour, int minute, int second, double& out);
// "dd.mm.yyyy hh:mm" (also "-" or "/", also time first) or "hh:mm" today,
// the seconds of now; an empty or null text is 0 (now). False, out
// unchanged, for a text that does not parse, a past year or a field out of
// its range.
bool ParseDateTime(const vxchar* text, double& out);
VXString DoubleTimeToString_Taxi(double date);
