// Splitting a double time (days since 1899-12-30) into calendar fields, and
// its local-time text. Foundation layer, beside the clock of local_clock.h.
#pragma once

#include "foundation/text/wide_string.h"

struct vx_datetime {
  int year;
  int month;  // 1..12
  int day;
  int hour;
  int minute;
  int second;
};

// 1 and the fields; 0 with every field 0 for a time before 1970-01-01 or one
// too large to be a date (every fourth year is a leap year: right to 2099).
int ole2time(double time, int* year, int* month, int* day, int* hour, int* minute, int* second);
int ole2time(double time, vx_datetime& out);

// The time shifted to the local zone: "hh:mm" with timeOnly, else
// "dd.mm.yyyy hh:mm:ss".
VXString DoubleTimeToString(double time, bool timeOnly);
