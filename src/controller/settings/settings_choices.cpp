/*
 * Translates stored values into positions in a choice list and back, with fixed rules for the COM
 * speed codes and searches through constant tables for the rest. Positions count from 0; in the
 * time-zone list 0 is taken by the system's zone, so the offsets begin at 1. A value that fits no
 * choice gives -1 or a fallback position, depending on the function. No state is kept, so calls
 * need no order.
 */
#include "controller/settings/settings_choices.h"

#include <cmath>
#include <cstdint>

namespace VxSettingChoices {

const int kComSpeeds[kComSpeedCount] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};

// Speed code 9 (19200) was added after the others and sits at position 5.
int ComSpeedPosition(int code) {
  // Codes 1 to 5 sit one place lower, and 6 to 8 keep their number because 9 fills position 5:
  // code 6 is position 6, 38400.
  if (code <= 0) return 0;
  if (code <= 5) return code - 1;
  if (code == 9) return 5;
  return code;
}

int ComSpeedCode(int position) {
  if (position <= 4) return position + 1;
  if (position == 5) return 9;
  return position;
}

const int kScaleLabels[kScaleCount] = {1000,   2000,   5000,    10000,   20000,   25000,    50000,    75000,    100000,
                                       200000, 250000, 500000, 750000, 1000000, 2000000, 5000000, 10000000, 250000000};

int ScaleChoice(double scale) {
  for (int i = 0; i < kScaleCount; ++i) {
    // Bounds lie midway between neighbouring labels, the upper one excluded: 2000 holds scales
    // from 1500 to below 3500.
    const int64_t low = i == 0 ? 0 : (int64_t(kScaleLabels[i - 1]) + kScaleLabels[i]) / 2;
    const int64_t high = i + 1 == kScaleCount ? 1000000000 : (int64_t(kScaleLabels[i]) + kScaleLabels[i + 1]) / 2;
    if (scale >= double(low) && scale < double(high)) return i;
  }
  return -1;
}

const double kGmtOffsets[kGmtCount] = {-12, -11, -10, -9, -8, -7, -6, -5, -4.5, -4, -3.5, -3, -2, -1, 0, 1, 2,
                                       3,   3.5, 4,   4.5, 5, 5.5, 5.75, 6, 6.5, 7, 8, 9, 9.5, 10, 11, 12, 13};

VXString GmtLabel(double hours) {
  VXString label;
  if (hours == 0) return VXString(u"GMT");
  // Truncation towards zero keeps hours and minutes apart for both signs: -4.5 gives (GMT-04:30).
  const double whole = std::trunc(hours);
  if (hours < 0)
    label.Format(u"(GMT-%02d:%02d)", int(-whole), int((whole - hours) * 60));
  else
    label.Format(u"(GMT+%02d:%02d)", int(whole), int((hours - whole) * 60));
  return label;
}

int GmtMinutes(int position) {
  if (position <= 0 || position > kGmtCount) return kSystemTimeZone;
  return int(kGmtOffsets[position - 1] * 60);
}

int GmtChoice(int minutes) {
  // Offsets are whole quarter hours, exact in binary, so comparing with == works.
  for (int i = 0; i < kGmtCount; ++i)
    if (kGmtOffsets[i] * 60 == minutes) return i + 1;
  return 0;
}

const double kDiagonals[kDiagonalCount] = {1.2, 1.5, 2.0, 2.5, 2.8, 3.0, 3.2, 3.5, 3.7,  3.8,  4.0,  5.0,  5.4,
                                           7.0, 8.0, 10.0, 12.0, 14.0, 15.0, 17.0, 19.0, 21.0, 24.0, 32.0, 40.0, 52.0};

int DiagonalChoice(double inches) {
  for (int i = 0; i + 1 < kDiagonalCount; ++i)
    if (inches < (kDiagonals[i] + kDiagonals[i + 1]) / 2) return i;
  return kDiagonalCount - 1;
}

const int kRecalcMetres[kRecalcCount] = {30, 50, 100, 200, 300, 400, 500};
const int kApproachValues[kApproachCount] = {0, 50, 100, 200, 300, 400, 500};
const int kSpeedWarnValues[kSpeedWarnCount] = {0, 5, 10, 15, 20, 30, 40, 60};

int WarningChoice(const int* values, int count, int value) {
  if (value < 1) return 0;
  for (int i = 1; i < count; ++i)
    if (values[i] == value) return i;
  return -1;
}

}  // namespace VxSettingChoices
