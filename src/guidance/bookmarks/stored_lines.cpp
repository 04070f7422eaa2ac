#include "guidance/bookmarks/stored_lines.h"

#include <cstdarg>
#include <cstring>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/binary_file.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/text_convert.h"

namespace {

const vxchar kBrokenBar = 0x00A6;

bool HighSurrogate(vxchar c) { return c >= 0xD800 && c < 0xDC00; }
bool LowSurrogate(vxchar c) { return c >= 0xDC00 && c < 0xE000; }

bool TempPathOf(const vxchar* path, vxchar* out, int size) {
  return VxFailOnNoMemory("name the temporary file", [&] { return cBinaryFile(path, 0).MakeTmpPathU(out, size); }) != 0;
}

}  // namespace

bool VxReadStoredLine(FILE* f, VxStoredLine& line) {
  if (!std::fgets(line, sizeof line, f)) return false;
  const size_t n = std::strlen(line);
  if (n > 0 && line[n - 1] != '\n') {
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
    }
  }
  return true;
}

// Each character is converted alone and its bytes looked at: a single-byte
// code page keeps the low byte of a unit outside it, so a letter may come
// out as a separator or a line break.
void VxAppendStoredName(vx_vector<char>& out, const vxchar* name, unsigned codepage, unsigned budget,
                        const VxStoredNameRules& rules) {
  if (!name) return;
  unsigned used = 0;
  for (const vxchar* p = name; *p;) {
    // A surrogate pair is one character: both units or neither.
    const int count = HighSurrogate(p[0]) && LowSurrogate(p[1]) ? 2 : 1;
    char bytes[16];
    int n = wide2str(codepage, p, count, bytes, sizeof bytes);
    if (n == 1 && (bytes[0] == '\n' || bytes[0] == '\r')) bytes[0] = ' ';
    if (n == 1 && bytes[0] == '\0') bytes[0] = '?';
    if (n == 1 && bytes[0] == '|' && rules.barToBrokenBar) n = wide2str(codepage, &kBrokenBar, 1, bytes, sizeof bytes);
    const bool blank = p == name && n > 0 && bytes[0] == '#' && rules.blankBeforeHash;
    if (n < 0 || used + unsigned(n) + (blank ? 1 : 0) > budget) return;
    if (blank) out.push_back(' '), ++used;
    out.insert(out.end(), bytes, bytes + n);
    used += unsigned(n);
    p += count;
  }
}

void VxAppendStored(vx_vector<char>& out, const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    const size_t at = out.size();
    out.resize(at + size_t(n) + 1);
    std::vsnprintf(out.data() + at, size_t(n) + 1, format, again);
    out.pop_back();
  }
  va_end(again);
}

void VxStoredNameFrom(const char* text, int bytes, unsigned codepage, vxchar (&name)[kVxStoredNameMax + 1]) {
  name[0] = 0;
  str2wide(codepage, text, bytes, name, kVxStoredNameMax + 1);
}

bool VxSaveStoredText(const vxchar* path, const vx_vector<char>& text) {
  vxchar temp[520];
  return path && TempPathOf(path, temp, 520) && VxDurableReplace(temp, path, text.data(), text.size());
}

// A temporary that cannot be named now is cleared by a later read: it is
// never read in place of the file. The file is tried first by its own name
// without allocating, so that no memory never reads as no file.
FILE* VxOpenStoredFile(const vxchar* path, const vxchar* mode) {
  if (!path) return nullptr;
  vxchar temp[520];
  if (TempPathOf(path, temp, 520)) VxDurableRecover(temp, path);
  char system[1024], narrowMode[8];
  unsigned i = 0;
  for (; mode[i] && i + 1 < sizeof narrowMode; ++i) narrowMode[i] = char(mode[i]);
  narrowMode[i] = 0;
  if (VxPathToSystem(path, system, sizeof system))
    if (FILE* f = std::fopen(system, narrowMode)) return f;
  return vxwfopen(path, mode);
}
