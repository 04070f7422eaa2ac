// cConvSU: converts 8-bit text of a code page to 16-bit text and back,
// keeping each result in a buffer of its own that stays valid until the next
// conversion through the same object. Foundation layer.
#pragma once

#include "foundation/containers/record_array.h"
#include "foundation/vx_types.h"

class cConvSU {
 public:
  cConvSU();
  ~cConvSU();
  cConvSU(const cConvSU&) = delete;
  cConvSU& operator=(const cConvSU&) = delete;

  // n = 0 means the whole text; a null text counts as empty.
  const char* UStrToSStr(unsigned codepage, const vxchar* text, unsigned n);
  const char* TStrToSStr(unsigned codepage, const vxchar* text, unsigned n) { return UStrToSStr(codepage, text, n); }
  const vxchar* SStrToUStr(unsigned codepage, const char* text, unsigned n);
  const vxchar* SStrToTStr(unsigned codepage, const char* text, unsigned n) { return SStrToUStr(codepage, text, n); }
  // The system's text type is already 16-bit: the text itself.
  const vxchar* TStrToUStr(unsigned, const vxchar* text, unsigned) { return text; }
  const vxchar* UStrToTStr(unsigned, const vxchar* text, unsigned) { return text; }

 private:
  cMemStruct m_bytes;
  cMemStruct m_units;
};
