#include "controller/texts/file_list.h"

#include <cstdio>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/wide_file.h"
#include "platform/folders.h"

namespace {

// Larger than any list of file names; a bigger file is not taken in whole.
const long kLargest = 16L << 20;

struct OpenFile {
  FILE* f;
  ~OpenFile() {
    if (f) std::fclose(f);
  }
};

// The items after the header line, in file order; an unpaired last one is
// left out, as is text after the last terminator.
void ParseItems(const vxchar* units, size_t count, vx_vector<VXString>& out) {
  if (count < 3 || units[0] != u'V' || units[1] != u'X' || units[2] != u'1') return;
  size_t at = 3;
  while (at < count && units[at] != u'\n') ++at;
  if (at == count) return;
  size_t start = ++at;
  for (; at < count; ++at) {
    if (units[at] != u'\n' && units[at] != 0) continue;
    out.push_back(VXString(vx_wstring(units + start, units + at)));
    start = at + 1;
  }
  if (out.size() % 2) out.pop_back();
}

}  // namespace

int LoadFileList(vx_vector<VXString>* items) {
  if (!items) return -1;
  vxchar path[VX_PATH_UNITS];
  AddDocumentsFolder(path, u"filelist");
  OpenFile file{vxwfopen(path, u"rb")};
  if (!file.f) return -1;
  long length = 0;
  if (std::fseek(file.f, 0, SEEK_END) == 0) length = std::ftell(file.f);
  std::rewind(file.f);
  if (length < 0 || length > kLargest) {
    trace(u"filelist: %s is too large to read", path);
    return -2;
  }
  const size_t want = size_t(length) / 2;
  unsigned char* bytes = static_cast<unsigned char*>(vx_malloc(want * 2 + 2));
  if (!bytes) return -2;
  const size_t got = std::fread(bytes, 2, want, file.f);
  const int result = VxFailOnNoMemory("read the file list", [&] {
    vx_vector<VXString> found;
    if (got == want) {
      vx_vector<vxchar> units(want);
      // Stored in the device's byte order, which is little-endian.
      for (size_t i = 0; i < want; ++i) units[i] = vxchar(bytes[2 * i] | bytes[2 * i + 1] << 8);
      ParseItems(units.data(), want, found);
    }
    items->reserve(items->size() + found.size());
    items->insert(items->end(), found.begin(), found.end());
    return 1;
  });
  vx_free(bytes);
  if (!result) return -2;
  return int(items->size() / 2);
}
