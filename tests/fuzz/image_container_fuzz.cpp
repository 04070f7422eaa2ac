// Fuzz target: the image container over an archive of mutated pictures. The
// input gives the sizes the central directory announces for two entries
// ("a.bmp" and its companion "a_mask.bmp") and their bytes; the archive is
// written here, stored and with true checksums, so the readers meet any
// announced size and any bitmap bytes. Every read must end in a bitmap (an
// empty one for what cannot be read), with no huge allocation.
// Build and run (bounded) in a clang tree:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j8 --target image_container_fuzz
//   ctest --test-dir build-fuzz -R image_container_fuzz_smoke   (20 s)
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "gui/images/image_container.h"
#include "gui/xml/lang_pack_archive.h"
#include "platform/device_data.h"
#include "support/memory_zip.h"

namespace {

void Put16(std::string* out, uint32_t v) { out->append({char(v & 0xFF), char(v >> 8 & 0xFF)}); }
void Put32(std::string* out, uint32_t v) { Put16(out, v & 0xFFFF), Put16(out, v >> 16); }

struct Entry {
  std::string name, data;
  uint32_t announced;
};

// A stored archive whose directory announces each entry's size as given.
std::string Archive(const Entry* entries, int n) {
  std::string out, directory;
  for (int i = 0; i < n; ++i) {
    const Entry& e = entries[i];
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size()));
    const uint32_t offset = uint32_t(out.size()), size = uint32_t(e.data.size());
    Put32(&out, 0x04034b50), Put16(&out, 10), Put16(&out, 0), Put16(&out, 0), Put32(&out, 0);
    Put32(&out, crc), Put32(&out, size), Put32(&out, size), Put16(&out, uint32_t(e.name.size())), Put16(&out, 0);
    out += e.name + e.data;
    Put32(&directory, 0x02014b50), Put16(&directory, 20), Put16(&directory, 10), Put16(&directory, 0);
    Put16(&directory, 0), Put32(&directory, 0), Put32(&directory, crc), Put32(&directory, size);
    Put32(&directory, e.announced), Put16(&directory, uint32_t(e.name.size())), Put16(&directory, 0);
    Put16(&directory, 0), Put16(&directory, 0), Put16(&directory, 0), Put32(&directory, 0), Put32(&directory, offset);
    directory += e.name;
  }
  const uint32_t start = uint32_t(out.size());
  out += directory;
  Put32(&out, 0x06054b50), Put16(&out, 0), Put16(&out, 0), Put16(&out, uint32_t(n)), Put16(&out, uint32_t(n));
  Put32(&out, uint32_t(directory.size())), Put32(&out, start), Put16(&out, 0);
  return out;
}

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const uint8_t flags = data[8];
  const std::string rest(reinterpret_cast<const char*>(data) + 9, size - 9);
  const size_t half = rest.size() / 2;
  Entry entries[2] = {{"general/a.bmp", rest.substr(0, half), 0}, {"general/a_mask.bmp", rest.substr(half), 0}};
  for (int i = 0; i < 2; ++i)
    entries[i].announced = flags & (1 << i) ? Word(data + 4 * i) : uint32_t(entries[i].data.size());
  vxtest::MemoryZip zip(Archive(entries, 2));
  if (zip.Handle() == nullptr) return 0;
  SetDeviceData(320, 240, nullptr, nullptr, nullptr);
  VxSetLangPackZip(zip.Handle());
  {
    CImageContainer images;
    if (images.GetImageByName(u"general/a.bmp") == nullptr) __builtin_trap();
    RegisterPackImages(&images);
    VXBmp* bmp = images.LoadBmp(u"a", flags >> 2 & 3);
    VXBmp* mask = images.LoadMaskBmp(u"a");
    if (bmp && GetBmpWidth(bmp->m_bmp) < 0) __builtin_trap();
    if (mask && GetBmpHeight(mask->m_bmp) < 0) __builtin_trap();
    images.GetMenuItemImage2(u"a", u"a_mask", flags >> 4 & 3);
  }
  VxSetLangPackZip(nullptr);
  return 0;
}
