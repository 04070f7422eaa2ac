// The program's single-byte code page (Windows-1251 with its Ukrainian
// letters) between 8-bit and 16-bit text, used wherever no code page is given.
// Foundation layer.
#pragma once

#include "foundation/vx_types.h"

vxchar ToUnicode(char c);
char FromUnicode(vxchar c);
// Convert up to and including the terminator; return the destination.
vxchar* ToUnicode(vxchar* dst, const char* src);
char* FromUnicode(char* dst, const vxchar* src);
