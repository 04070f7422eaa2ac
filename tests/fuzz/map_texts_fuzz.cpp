// libFuzzer target for the map texts: the bytes are the text attributes of
// a few objects (shield forms, fonts, alignments, sizes, angles, offsets,
// scale limits) with their anchors, line directions and lengths, placed on
// the square font into a small view with its label mask, painted, then kept
// through a panned frame. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target map_texts_fuzz
//   build-fuzz/tests/fuzz/map_texts_fuzz -max_total_time=20
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "device/record/dev_record.h"
#include "device/record/work_space_link.h"
#include "foundation/geometry/mask_map.h"
#include "graphics/text/font_library.h"
#include "graphics/text/square_font.h"
#include "mapview/layers/base_map/map_texts.h"
#include "projection/map_projection.h"
#include "resources/object_attribute.h"

namespace {

class Fonts : public IVxDevWorkSpace {
 public:
  Fonts() {
    const std::vector<uint8_t> bytes = vxtest::SquareLibrary();
    library = internal_parseFontLibrary(bytes.data(), bytes.size());
    VxSetDevWorkSpace(this);
  }
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return library; }
  FONT_LIBRARY* library = nullptr;
};

const uint16_t kCodes[] = {VX_TEXT_ATTR_ANGLE,  VX_TEXT_ATTR_SCALE_MIN, VX_TEXT_ATTR_SCALE_MAX, VX_TEXT_ATTR_OFFSET,
                           VX_TEXT_ATTR_SIZE,   VX_TEXT_ATTR_HORIZONTAL, VX_TEXT_ATTR_VERTICAL, VX_TEXT_ATTR_TEXT,
                           VX_TEXT_ATTR_FONT,   VX_TEXT_ATTR_STYLE,      VX_TEXT_ATTR_COLOUR,   9};
// Texts are spelt from these, so shields and their separators come often.
const char16_t kLetters[] = u"~r~0F9aA b#";

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t byte() { return n ? (--n, *p++) : 0; }
  int32_t word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return int32_t(v);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fonts fonts;
  Reader in{data, size};
  VxDevRecord device;
  if (device.Initialize(nullptr, 160, 120, 3.0, 0) != 1) return 0;
  device.SetCoeffFont(0.5);
  VxProjection projection(false);
  const tagPOINT pivot{80, 80};
  projection.SetScreenGeo(&pivot);
  projection.SetScreenResolutionMm(3.0);
  unsigned scale = 5000;
  GEO_POINT centre{43.73, 7.42};
  double rotation = 0, pitch = (in.byte() & 1) ? 50 : 0;
  projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
  VX_VIEW_SETTINGS settings;
  settings.windowRight = 160;
  settings.windowBottom = 120;
  settings.effectiveScale = 5000;
  settings.textMargin = 2;
  settings.drawnMapFrame = cFrame(-2147483647, -2147483647, 2147483647, 2147483647);
  cMaskMap mask(3);
  cFrame screen(0, 0, 160, 120);
  mask.setMapFrame(&screen);
  VX_VIEW_OBJ_SET set;
  set.device = &device;
  set.settings = &settings;
  set.projection = &projection;
  set.mask = &mask;
  VxTextsDraw texts(nullptr);
  texts.SetSuppressedNames(u"b#", nullptr);
  texts.Start(set);
  std::vector<std::u16string> strings;
  strings.reserve(64);
  for (int object = 0; object < 8 && in.n; ++object) {
    std::vector<VX_ATTRIBUTE> attrs;
    for (int k = in.byte() % 8; k >= 0 && in.n; --k) {
      VX_ATTRIBUTE a{};
      a.code = kCodes[in.byte() % (sizeof kCodes / sizeof kCodes[0])];
      const uint8_t kind = in.byte() % 4;
      if (a.code == VX_TEXT_ATTR_TEXT || a.code == VX_TEXT_ATTR_FONT) {
        std::u16string s = a.code == VX_TEXT_ATTR_FONT && (kind & 1) ? u"Square" : u"";
        for (int len = in.byte() % 12; len > 0; --len) s += kLetters[in.byte() % (sizeof kLetters / 2 - 1)];
        strings.push_back(s);
        a.value.type = kind == 3 ? VX_ATTR_COUNTED : VX_ATTR_TEXT;
        if (kind == 3) strings.back().insert(strings.back().begin(), char16_t(strings.back().size()));
        a.value.v.s = strings.back().c_str();
      } else if (kind == 0) {
        a.value.type = VX_ATTR_REAL;
        a.value.v.d = double(in.word()) / 65536.0;
      } else {
        a.value.type = kind == 1 ? VX_ATTR_RAW4 : VX_ATTR_INT;
        a.value.v.l = in.word();
      }
      attrs.push_back(a);
    }
    tagPOINT anchor{int8_t(in.byte()) + 80, int8_t(in.byte()) + 60};
    cDirectTool dir;
    const int dx = int8_t(in.byte()), dy = int8_t(in.byte());
    dir.setDir(dx, dy);
    dir.setDirFix(dx, dy);
    const unsigned length = in.byte() * 4u;
    texts.PlaceText(set, &anchor, length ? &dir : nullptr, length, attrs.data(), unsigned(attrs.size()),
                    uint64_t(in.byte() % 4));
  }
  texts.Draw(set);
  // The next frame a little further on keeps what it can.
  centre.lon += 0.0005;
  projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
  mask.setMapFrame(&screen);
  texts.Start(set);
  texts.Draw(set);
  return 0;
}
