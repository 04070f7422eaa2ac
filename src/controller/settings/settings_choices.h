// The value tables behind the generated choices of the settings tree (COM
// speeds, map scales, time-zone offsets, screen diagonals, distances and
// speeds of the warnings) and the rules that pick a choice for a value;
// the tree and the applying of a list share them. Controller layer.
#pragma once

#include "foundation/text/wide_string.h"

namespace VxSettingChoices {

// In list order; the speed codes 1..9 name them in another order.
constexpr int kComSpeedCount = 9;
extern const int kComSpeeds[kComSpeedCount];
// Position of a stored speed code, and the code a position stores.
int ComSpeedPosition(int code);
int ComSpeedCode(int position);

constexpr int kScaleCount = 18;
extern const int kScaleLabels[kScaleCount];
// The choice whose bounds hold the scale; -1 when none does.
int ScaleChoice(double scale);

constexpr int kGmtCount = 34;
extern const double kGmtOffsets[kGmtCount];
VXString GmtLabel(double hours);
// Minutes east of GMT of a choice (0 is the system's time zone: 1000).
int GmtMinutes(int position);
// The choice of a minutes value, 0 ("sync_gps_system") when none matches.
int GmtChoice(int minutes);

constexpr int kDiagonalCount = 26;
extern const double kDiagonals[kDiagonalCount];
// The first diagonal the screen lies below the mean of it and the next
// one, else the last.
int DiagonalChoice(double inches);

constexpr int kRecalcCount = 7;
extern const int kRecalcMetres[kRecalcCount];
// The value of each choice; the first one (0) warns of nothing.
constexpr int kApproachCount = 7;
extern const int kApproachValues[kApproachCount];
constexpr int kSpeedWarnCount = 8;
extern const int kSpeedWarnValues[kSpeedWarnCount];
// The choice of a warning value: the first below 1, else the equal one;
// -1 when none is equal.
int WarningChoice(const int* values, int count, int value);

// The system's time zone for the GPS time synchronisation.
constexpr int kSystemTimeZone = 1000;

}  // namespace VxSettingChoices
