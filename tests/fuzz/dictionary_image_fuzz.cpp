// Fuzz target: a dictionary's ".bxml" cache copy, both as arbitrary bytes
// and as a sound copy with bytes flipped where the input says (random bytes
// alone rarely get past the image checks). A copy that restores must answer
// every query, derive its marks and switch them without crashing or
// hanging; one that does not restore leaves the dictionary empty.
// Bounded run: ctest --test-dir build-fuzz -R dictionary_image_fuzz_smoke
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/object_dictionary.h"

namespace {

const char16_t kSeed[] =
    u"<dictionary><header attrLabel=\"1\"/><objects>"
    u"<category acron=\"A\" flags=\"1010000\"><category acron=\"B\" flags=\"10000\">"
    u"<obj code=\"1\" acron=\"X\" flags=\"10001\"><attr code=\"1\"/></obj></category>"
    u"<obj code=\"2\" acron=\"Y\" flags=\"1000000\"/></category>"
    u"<category acron=\"C\" flags=\"0\"><obj code=\"200\" flags=\"10100000\"/></category></objects>"
    u"<attrDef code=\"1\" acron=\"NAME\" type=\"8\" vals=\"1;2|3\" flags=\"0\"/>"
    u"<list attr=\"ONEWAY\"><item val=\"1\" name=\"one\"/></list></dictionary>";

// The image of the seed dictionary, made once through a temporary file.
std::vector<uint8_t> SeedImage() {
  char path[] = "/tmp/dictionary_seed_XXXXXX.bxml";
  const int fd = mkstemps(path, 5);
  if (fd < 0) return {};
  close(fd);
  std::u16string wide(path, path + sizeof path - 1);
  VxDictionary d;
  d.LoadFromXml(kSeed);
  d.SetRestorePath(wide.c_str());
  d.StoreToFile();
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(path);
  // The image without the copy's checksum trailer: flips must reach the
  // image checks, not stop at the checksum.
  if (bytes.size() <= VxDictionary::kTrailerSize) __builtin_trap();  // the target would fuzz nothing but the header checks
  bytes.resize(bytes.size() - VxDictionary::kTrailerSize);
  return bytes;
}

void walk(VxDictionary& d, int cat, int depth) {
  for (int o = d.GetIndFirstObj(d.GetIndChild(cat), false); o >= 0; o = d.GetIndNextObj(o, false)) {
    d.GetCodeByInd(o);
    d.GetAcronByInd(o);
    d.GetNameByInd(o);
    d.GetIndParentCat(o);
    d.GetIndByObjAcron(d.GetAcronByInd(o));
    for (int a = d.GetIndFirstAttrObj(o); a >= 0; a = d.GetIndNextAttrObj(a)) d.GetValueByInd(a);
    d.SwitchOnDraw(o, false);
  }
  for (int c = d.GetIndFirstCat(d.GetIndChild(cat), true); c >= 0; c = d.GetIndNextCat(c, true)) walk(d, c, depth + 1);
  for (int c = d.GetIndFirstCat(d.GetIndChild(cat), false); c >= 0; c = d.GetIndNextCat(c, false)) {
    d.SwitchOnSearch(c, true);
    if (depth < 2) walk(d, c, depth + 1);
  }
}

void exercise(const uint8_t* data, size_t size) {
  VxDictionary d;
  if (!d.RestoreFromImage(data, size)) {
    if (d.GetIndFirstCat(false) >= 0) __builtin_trap();  // a failed restore is empty
    return;
  }
  for (unsigned code = 0; code < 64; ++code) {
    const int i = d.GetIndByObjCode(static_cast<unsigned short>(code));
    const int a = d.GetIndByAttrCode(static_cast<unsigned short>(code));
    int vals[4];
    d.GetListValuesByInd(a, 4, vals);
    d.GetStatusMarks(i, nullptr);
    d.GetAttrTypeByCode(static_cast<unsigned short>(code));
    d.GetMaxScaleTextureByInd(i);
    d.GetAttrFormatByInd(a);
  }
  d.GetCodeAttrLabel();
  for (int c = d.GetIndFirstCat(false); c >= 0; c = d.GetIndNextCat(c, false)) walk(d, c, 0);
  const unsigned short codes[] = {1, 2, 200, 65535};
  d.AddUsedObjs(4, codes);
  d.SwitchAllOnDraw(true);
  d.SwitchAllOnDetect(false, true);
  unsigned short* set = nullptr;
  d.CreateCodesSetByMark(VX_MARK_DRAW, &set);
  d.IsInCreatedSet(200);
  int* idx = nullptr;
  d.GetListDetectableObj(&idx);
  const int slot = d.CrtListItemSet(u"ONEWAY");
  d.GetItemNameByItenVal(slot, 1);
  d.RemoveListItemSet(slot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> seed = SeedImage();
  exercise(data, size);
  if (seed.empty()) return 0;
  // Each three input bytes: a position (16 bits) and the bits to flip there.
  std::vector<uint8_t> image = seed;
  for (size_t k = 0; k + 2 < size; k += 3) image[(data[k] | data[k + 1] << 8) % image.size()] ^= data[k + 2];
  exercise(image.data(), image.size());
  return 0;
}
