// The code-page converter. The 8-bit result buffer is sized for three bytes
// per unit, the longest UTF-8 form of one 16-bit unit, so no character is cut.
#include "foundation/text/code_converter.h"

#include "foundation/text/string_proc.h"

namespace {

// Characters of text before its terminator, but at most n (n = 0: no limit).
template <class C>
unsigned boundedLength(const C* text, unsigned n) {
  unsigned len = 0;
  while (text[len] && (n == 0 || len < n)) ++len;
  return len;
}

const char kNoBytes[1] = {0};
const vxchar kNoUnits[1] = {0};

}  // namespace

cConvSU::cConvSU() : m_bytes(1, 256), m_units(2, 256) {}

cConvSU::~cConvSU() = default;

const char* cConvSU::UStrToSStr(unsigned codepage, const vxchar* text, unsigned n) {
  text = text ? text : kNoUnits;
  unsigned len = boundedLength(text, n);
  m_bytes.erase();
  m_units.erase();
  vxchar* units = reinterpret_cast<vxchar*>(m_units.addAsWString(len, nullptr, text, 0));
  uint64_t room = 3ull * len + 1;
  char* out = room <= UINT32_MAX ? reinterpret_cast<char*>(m_bytes.addEx(static_cast<unsigned>(room))) : nullptr;
  if (!units || !out) return kNoBytes;
  return cStrProc::WCharsToChars(codepage, units, out, static_cast<unsigned>(room));
}

const vxchar* cConvSU::SStrToUStr(unsigned codepage, const char* text, unsigned n) {
  text = text ? text : kNoBytes;
  unsigned len = boundedLength(text, n);
  m_bytes.erase();
  m_units.erase();
  char* bytes = reinterpret_cast<char*>(m_bytes.addAsString(len, nullptr, text, 0));
  vxchar* out = reinterpret_cast<vxchar*>(m_units.addEx(len + 1));
  if (!bytes || !out) return kNoUnits;
  return cStrProc::CharsToWChars(codepage, bytes, out, len + 1);
}
