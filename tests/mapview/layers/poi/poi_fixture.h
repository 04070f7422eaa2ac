// The POI layer's test bench: a 400 x 300 device on the square font with a
// POI picture "pin" (10 x 20), a flat camera over Monaco, presentation rules
// of the test's own, and draw items placed by hand on the screen; and the
// greedy reference of the declutter, written from the rules (priority
// order, an object hidden when its point or any of its boxes shares a
// 4-pixel cell with an object drawn before). Test support for the POI
// layer's tests and benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "device/record/dev_record.h"
#include "device/record/text_fixture.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/poi/draw_poi.h"
#include "projection/map_projection.h"
#include "resources/presentation.h"

namespace vxtest {

// The square font and one POI picture container holding "pin" as handle 7.
class PoiWorkSpace : public SquareFontWorkSpace {
 public:
  PoiWorkSpace() {
    pin = CreateBmp();
    pin->width = 10;
    pin->height = 20;
    pin->bitCount = 16;
    pin->bytesPerLine = BytesPerLine(10, 16);
    pin->pixels = static_cast<uint8_t*>(jMemCalloc(size_t(pin->bytesPerLine) * 20, 1));
  }
  ~PoiWorkSpace() override { DeleteBmp(pin); }
  VxBmpContainer* GetPoiBmpContainer(VxWorkSpace*) override { return reinterpret_cast<VxBmpContainer*>(16); }
  BMP* GetBmpByHandle(VxBmpContainer*, unsigned handle) override { return handle == 7 ? pin : nullptr; }
  BMP* GetBmpByName(VxBmpContainer*, const vxchar* name, unsigned* handle) override {
    const bool known = std::u16string(name) == u"pin";
    *handle = known ? 7 : unsigned(-1);
    return known ? pin : nullptr;
  }
  BMP* pin;
};

// Marker boxes are margin + size / 2 around the point; the pin stands on
// its point, 10 wide and 20 high.
constexpr int kPoiW = 400, kPoiH = 300;
constexpr uint16_t kSmall = 1, kMedium = 2, kLarge = 3, kPinLabel = 4, kMany = 5, kPin = 6;
constexpr int kManyElements = 40, kManyStep = 9;

inline std::u16string PoiRules() {
  std::u16string many;
  for (int i = 0; i < kManyElements; ++i) {
    std::u16string digits;
    for (int v = i * kManyStep; digits.empty() || v; v /= 10) digits.insert(digits.begin(), char16_t(u'0' + v % 10));
    many += u"<mrk SizeMrk=\"8\" ShtMrkX=\"" + digits + u"\"/>";
  }
  return u"<presentation><defaults CodeObj=\"1\" Marg=\"0\" CodeMrk=\"97\" FontMrk=\"Square\"/>"
         u"<obj CodeObj=\"1\"><par Marg=\"0\"/><var SclMin=\"0\" SclMax=\"1000000\"><mrk SizeMrk=\"8\"/></var></obj>"
         u"<obj CodeObj=\"2\"><par Marg=\"0\"/><var SclMin=\"0\" SclMax=\"1000000\"><mrk SizeMrk=\"12\"/></var></obj>"
         u"<obj CodeObj=\"3\"><par Marg=\"0\"/><var SclMin=\"0\" SclMax=\"1000000\"><mrk SizeMrk=\"20\"/></var></obj>"
         u"<obj CodeObj=\"4\"><par Marg=\"0\"/><var SclMin=\"0\" SclMax=\"1000000\"><pict PictName=\"pin\"/>"
         u"<txt Str=\"aa\" FontTxt=\"Square\" SizeTxt=\"10\" ColorFor=\"0x000000\" ColorBkg=\"0xFFFFFF\"/></var></obj>"
         u"<obj CodeObj=\"5\"><par Marg=\"0\"/><var SclMin=\"0\" SclMax=\"1000000\">" +
         many + u"</var></obj>"
         u"<obj CodeObj=\"6\"><var SclMin=\"0\" SclMax=\"1000000\"><pict PictName=\"pin\"/></var></obj>"
         u"</presentation>";
}

// The boxes a code's elements occupy around a point (kPinLabel's label
// left out: the reference tests use markers and pins only).
inline std::vector<cFrame> PoiBoxes(uint16_t code, tagPOINT p) {
  const int half = code == kSmall ? 4 : code == kMedium ? 6 : 10;
  if (code == kPin || code == kPinLabel) return {cFrame(p.x - 5, p.y - 20, p.x + 5, p.y)};
  if (code == kMany) {
    std::vector<cFrame> out;
    for (int i = 0; i < kManyElements; ++i) out.push_back(cFrame(p.x + i * kManyStep - 4, p.y - 4, p.x + i * kManyStep + 4, p.y + 4));
    return out;
  }
  return {cFrame(p.x - half, p.y - half, p.x + half, p.y + half)};
}

struct RefPoi {
  uint64_t id;
  uint16_t code;
  tagPOINT at;
  uint32_t maxScale, bonus;
};

// The 4-pixel cells of a box (both edges count) within the view.
inline std::set<std::pair<int, int>> Cells(const cFrame& b, const cFrame& view) {
  std::set<std::pair<int, int>> out;
  const int x1 = std::max(b.x1, view.x1), y1 = std::max(b.y1, view.y1);
  const int x2 = std::min(b.x2, view.x2), y2 = std::min(b.y2, view.y2);
  if (x1 >= x2 || y1 >= y2) return out;
  for (int r = (y1 - view.y1) >> 2; r <= (y2 - view.y1) >> 2; ++r)
    for (int c = (x1 - view.x1) >> 2; c <= (x2 - view.x1) >> 2; ++c) out.insert({c, r});
  return out;
}

// The drawn ids in drawing order: pairwise tests against every object drawn
// before, no mask.
inline std::vector<uint64_t> GreedyReference(std::vector<RefPoi> pois, const cFrame& view) {
  std::stable_sort(pois.begin(), pois.end(), [](const RefPoi& a, const RefPoi& b) {
    if (a.maxScale != b.maxScale) return a.maxScale > b.maxScale;
    if (a.bonus != b.bonus) return a.bonus > b.bonus;
    return a.id > b.id;
  });
  std::vector<uint64_t> drawn;
  std::vector<std::set<std::pair<int, int>>> taken;
  for (const RefPoi& p : pois) {
    std::set<std::pair<int, int>> mine;
    for (const cFrame& b : PoiBoxes(p.code, p.at)) {
      const auto c = Cells(b, view);
      mine.insert(c.begin(), c.end());
    }
    const bool pointInside = view.x1 < p.at.x && p.at.x < view.x2 && view.y1 < p.at.y && p.at.y < view.y2;
    const std::pair<int, int> pointCell{(p.at.x - view.x1) >> 2, (p.at.y - view.y1) >> 2};
    bool hidden = false;
    for (const auto& other : taken) {
      if (pointInside && other.count(pointCell)) hidden = true;
      for (const auto& c : mine)
        if (other.count(c)) hidden = true;
      if (hidden) break;
    }
    if (hidden) continue;
    drawn.push_back(p.id);
    taken.push_back(mine);
  }
  return drawn;
}

// A device, a flat camera over Monaco at 1:20000 and the layer without
// resources or enumeration: the items are placed by hand.
class PoiBench {
 public:
  explicit PoiBench(int w = kPoiW, int h = kPoiH) : width(w), height(h) {
    device.Initialize(nullptr, unsigned(w), unsigned(h), 3.0, 0);
    device.FillSurface(0x00FFFFFF);
    const tagPOINT pivot{w / 2, h / 2};
    projection.SetScreenGeo(&pivot);
    projection.SetScreenResolutionMm(3.0);
    settings.windowRight = w;
    settings.windowBottom = h;
    settings.planeFrame = cFrame(0, 0, w, h);
    Camera(20000, 0, 0);
    settings.detailLevel = VX_DRAW_FULL;
    settings.paletteType = VX_PALETTE_DAY;
    const std::u16string rules = PoiRules();
    loaded = pres.LoadFromXml(rules.c_str()) == 1;
  }
  void Camera(unsigned scale, double rotation, double pitch, GEO_POINT centre = {43.7384, 7.4246}) {
    projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
    projection.ApplyParams();
    settings.currentScale = settings.effectiveScale = scale;
    if (pitch > 0) {
      const cFrame screen(0, 0, width, height);
      projection.GetLean()->SetClipWindow(&screen, &screen, &settings.planeFrame);
    }
    settings.tilted = pitch > 0 ? 1 : 0;
  }
  void Add(const RefPoi& p) {
    VX_POI_DRAW_ITEM item;
    item.objectId = p.id;
    item.kindBonus = p.bonus;
    item.screen = p.at;
    projection.ScreenToGeo(&p.at, &item.geo);
    item.presentationIndex = uint32_t(pres.GetObjPresInd(VxPresentation::kAnyScale, p.code));
    item.elementIndex = pres.GetPresIndByObjInd(int(item.presentationIndex), settings.currentScale, 0, nullptr,
                                                nullptr, nullptr);
    item.typeCode = p.code;
    item.presentation = &pres;
    item.depth = double(height - p.at.y);
    item.maxScale = p.maxScale;
    layer.Items().addOne(nullptr, &item);
  }
  std::vector<uint64_t> Walk(const std::vector<RefPoi>& pois) {
    layer.Reset();
    for (const RefPoi& p : pois) Add(p);
    layer.DrawItems(&device, &settings, &projection);
    return Ids(layer.Drawn());
  }
  static std::vector<uint64_t> Ids(const vx_vector<uint64_t>& v) { return std::vector<uint64_t>(v.begin(), v.end()); }
  std::vector<uint64_t> Cluttered() const { return Ids(layer.Cluttered()); }
  uint16_t At(int x, int y) { return GetViewportLine(device.GetViewport(), y)[x]; }

  int width, height;
  PoiWorkSpace ws;
  VxDevRecord device;
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  VxPresentation pres;
  VxDrawPoi layer{nullptr, nullptr};
  bool loaded = false;
};

}  // namespace vxtest
