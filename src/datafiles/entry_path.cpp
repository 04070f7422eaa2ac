// Safe entry names.
#include "datafiles/entry_path.h"

#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/text/text_convert.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool VxIsSafeEntryName(const char* name) {
  if (!name || !name[0] || IsSeparator(name[0]) || (name[0] && name[1] == ':')) return false;
  for (const char* part = name; *part;) {
    size_t n = 0;
    while (part[n] && !IsSeparator(part[n])) {
      if (static_cast<unsigned char>(part[n]) < 0x20) return false;
      ++n;
    }
    if (n == 2 && part[0] == '.' && part[1] == '.') return false;
    part += n;
    if (*part) ++part;
  }
  return true;
}

bool VxEntryPathInFolder(const vxchar* folder, const char* name, VXString* out) {
  if (!VxIsSafeEntryName(name)) {
    trace("entry name %s would leave its folder", name ? name : "(null)");
    return false;
  }
  const int kUnits = 1024;
  vxchar wide[kUnits];
  if (str2wide(1251, name, -1, wide, kUnits) < 0) return false;
  VXString path(folder ? folder : u"");
  if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += u'/';
  path += wide;
  *out = path;
  return true;
}
