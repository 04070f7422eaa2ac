// Text at the host boundary.
#include "shell/host_text.h"

#include <cstring>

#include "foundation/text/code_page.h"

void VxNarrowUnits(const vxchar* units, size_t count, char out[260]) {
  std::memset(out, 0, 260);
  if (count > 259) count = 259;
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<char>(units[i] & 0xFF);
}

std::string VxToModifiedUtf8(const char* text) {
  std::string out;
  for (; *text; ++text) {
    unsigned unit = ToUnicode(*text);
    if (unit != 0 && unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}
