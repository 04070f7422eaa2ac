// The first-run test over the stored program version, a body of CVxCommand.
#include "platform/command_interface.h"
#include "platform/device_data.h"

namespace {

const vxchar kFirstVersionWithSettings[] = u"7.3.";

bool IsDigit(vxchar c) { return c >= u'0' && c <= u'9'; }

// Compares the digit runs starting at a and b as numbers of any length
// (leading zeros skipped, then the longer run is the bigger one, then the
// units decide) and moves both past their runs.
int CompareNumbers(const vxchar*& a, const vxchar*& b) {
  while (*a == u'0' && IsDigit(a[1])) ++a;
  while (*b == u'0' && IsDigit(b[1])) ++b;
  const vxchar* aEnd = a;
  const vxchar* bEnd = b;
  while (IsDigit(*aEnd)) ++aEnd;
  while (IsDigit(*bEnd)) ++bEnd;
  int order = (aEnd - a > bEnd - b) - (aEnd - a < bEnd - b);
  for (; order == 0 && a < aEnd; ++a, ++b) order = (*a > *b) - (*a < *b);
  a = aEnd;
  b = bEnd;
  return order;
}

// Version order: numbers compared as numbers, every other unit as a code
// unit, and a text that is a proper prefix of the other is the smaller. A
// plain unit-by-unit order would put "10.0" before "7.3." and make every
// start of such a version a first run.
int CompareVersions(const vxchar* a, const vxchar* b) {
  while (*a || *b) {
    if (IsDigit(*a) && IsDigit(*b)) {
      if (const int order = CompareNumbers(a, b)) return order;
      continue;
    }
    if (*a != *b) return *a < *b ? -1 : 1;  // an ended text (0) is the smaller
    ++a;
    ++b;
  }
  return 0;
}

bool SameText(const vxchar* a, const vxchar* b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

}  // namespace

bool CVxCommand::GetFirstRun(const vxchar* version) {
  const vxchar* text = version ? version : m_programVersion.c_str();
  const vxchar* running = VXGetProgramVersion();
  if (running && SameText(text, running)) return false;
  return CompareVersions(text, kFirstVersionWithSettings) < 0;
}

void CVxCommand::SetFirstRun(bool firstRun) {
  if (firstRun) {
    m_programVersion = u"1";
    return;
  }
  const vxchar* running = VXGetProgramVersion();
  m_programVersion = running ? running : u"";
}
