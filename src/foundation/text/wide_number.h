// Number parsers over 16-bit text: reals, 32-bit integers with saturation,
// and the "%i" reader. They never fail loudly; the end pointer (and the
// error code of vxwcstod_ex) tells what was read. Foundation layer.
#pragma once

#include "foundation/vx_types.h"

// The error code of vxwcstod_ex for a range error or a text without digits.
constexpr int kVxRangeError = 34;

// end may be null. When the decimal exponent is far out of range the result
// is +infinity whatever the sign and *end is left unwritten.
double vxwcstod_ex(const vxchar* text, vxchar** end, int* error);
double vxwcstod(const vxchar* text, vxchar** end);
vxlong vxwcstol(const vxchar* text, vxchar** end, int base);
vxulong vxwcstoul(const vxchar* text, vxchar** end, int base);
// Reads the text as "%i" does (decimal, 0x hex or 0 octal); 0 without a number.
int vxwtoi(const vxchar* text);
