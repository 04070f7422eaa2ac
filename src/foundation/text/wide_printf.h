// The program's own formatted print for 16-bit text. It differs from the C
// library on purpose (exact halves round up, three exponent digits, s/c take
// 16-bit text while S/C/h take 8-bit text); stored texts depend on it.
// Foundation layer.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "foundation/vx_types.h"

// The record read by '%Z': a length in bytes, a maximum length and the text
// ('%wZ': 16-bit units, length / 2 of them; '%Z': bytes).
struct VXCountedString {
  uint16_t length;
  uint16_t maximum_length;
  const void* text;
};

// Return the units written plus one (the terminator counts), or -1 when the
// destination or the format is null.
int vxvswprintf(vxchar* dst, const vxchar* format, va_list args);
int vxswprintf(vxchar* dst, const vxchar* format, ...);
// As above, storing at most size units, the terminator included.
int vxvsnwprintf(vxchar* dst, size_t size, const vxchar* format, va_list args);
int vxvfwprintf(FILE* file, const vxchar* format, va_list args);
int vxfwprintf(FILE* file, const vxchar* format, ...);
vxchar* vxitow(int value, vxchar* dst, int radix);
