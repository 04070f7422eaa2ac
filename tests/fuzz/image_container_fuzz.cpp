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
#include "fuzz/stored_zip.h"
#include "support/memory_zip.h"

namespace {

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const uint8_t flags = data[8];
  const std::string rest(reinterpret_cast<const char*>(data) + 9, size - 9);
  const size_t half = rest.size() / 2;
  vxfuzz::Entry entries[2] = {{"general/a.bmp", rest.substr(0, half), 0}, {"general/a_mask.bmp", rest.substr(half), 0}};
  for (int i = 0; i < 2; ++i)
    entries[i].announced = flags & (1 << i) ? Word(data + 4 * i) : uint32_t(entries[i].data.size());
  vxtest::MemoryZip zip(vxfuzz::Archive(entries, 2));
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
