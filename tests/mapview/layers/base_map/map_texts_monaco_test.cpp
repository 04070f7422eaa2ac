// Monaco's street and place names through the texts drawer, flat and
// tilted, by day and night, turned along their streets or level: against a
// reference in the test, no two placed boxes overlap (exact intersection of
// the turned rectangles), and every name offered in view is placed unless a
// rule drops it (far horizon, longer than its street, out of the view) or
// its box comes within a mask cell of an earlier one. The frames are left as
// PNG for review (Data (c) OpenStreetMap contributors, ODbL 1.0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "device/record/dev_record.h"
#include "foundation/geometry/coord_codec.h"
#include "foundation/geometry/mask_map.h"
#include "graphics/frame_picture.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "graphics/viewport/viewport.h"
#include "mapview/draw/monaco_lines.h"
#include "mapview/layers/base_map/map_texts.h"
#include "mapview/layers/base_map/monaco_names.h"
#include "projection/map_projection.h"
#include "resources/object_attribute.h"

namespace {

constexpr int kW = 640, kH = 480, kCell = 8;


struct Candidate {
  size_t name;
  tagPOINT anchor;
  cDirectTool dir;
  unsigned length = 0;  // 0: a point text
  tagRECT box{};
  tagPOINT pivot{0, 0};  // where a turned text turns
  bool placed = false;
};

struct Frame {
  bool tilted, night, horizontal;
  double turn;  // degrees the map is turned on the screen
};

void PlaceMonaco(const Frame& f, const std::string& picture) {
  vxtest::FontFile fonts(VX_SYSTEM_VXF);
  ASSERT_NE(fonts.library, nullptr);
  static const std::vector<vxtest::MapName> names = vxtest::MapNames(VX_MONACO_MAP);
  ASSERT_GT(names.size(), 200u);
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  device.SetCoeffFont(0.45);  // 8 points: an 11-pixel font
  device.FillSurface(f.night ? 0x00302020 : 0x00F0F0E8);
  VxProjection projection(false);
  const tagPOINT pivot{kW / 2, kH * 2 / 3};
  projection.SetScreenGeo(&pivot);
  projection.SetScreenResolutionMm(3.0);
  unsigned scale = 4000;
  GEO_POINT centre{43.7384, 7.4246};
  double rotation = 0, pitch = f.tilted ? 50 : 0;
  projection.SetProjCamera(&scale, &centre, &rotation, &pitch);
  VX_VIEW_SETTINGS settings;
  settings.windowRight = kW;
  settings.windowBottom = kH;
  settings.detailLevel = VX_DRAW_FULL;
  settings.effectiveScale = scale;
  settings.textMargin = 2;
  settings.textBackgroundColour = f.night ? 0x00000000 : 0x00FFFFFF;
  settings.horizontalTexts = f.horizontal;
  settings.fontCoeff = 1.0;
  settings.paletteType = f.night ? VX_PALETTE_NIGHT : VX_PALETTE_DAY;
  settings.textHorizon.farHorizonY = f.tilted ? int(projection.GetLean()->GetScreenHorizont()) + 40 : 0;
  settings.drawnMapFrame = cFrame(-2147483647, -2147483647, 2147483647, 2147483647);
  cMaskMap mask(3);
  cFrame screen(0, 0, kW, kH);
  mask.setMapFrame(&screen);
  VX_VIEW_OBJ_SET set;
  set.device = &device;
  set.settings = &settings;
  set.projection = &projection;
  set.mask = &mask;
  VxTextsDraw texts(nullptr);
  texts.Start(set);

  const uint32_t ink = f.night ? 0x00E0E0E0 : 0x00202020;
  std::vector<Candidate> offered;
  for (const vxtest::NameOnScreen& on : vxtest::NamesOnScreen(names, projection, pivot, f.turn, kW, kH)) {
    const size_t i = on.name;
    const std::vector<tagPOINT>& pts = on.pts;
    VX_ATTRIBUTE attrs[3] = {};
    attrs[0].code = VX_TEXT_ATTR_TEXT, attrs[0].value.type = VX_ATTR_TEXT, attrs[0].value.v.s = names[i].name.c_str();
    attrs[1].code = VX_TEXT_ATTR_SIZE, attrs[1].value.type = VX_ATTR_INT, attrs[1].value.v.l = 8;
    attrs[2].code = VX_TEXT_ATTR_COLOUR, attrs[2].value.type = VX_ATTR_INT, attrs[2].value.v.l = vxlong(ink);
    Candidate cand;
    cand.name = i;
    VX_TEXT_DRAW_PARAMS t;  // the reference's own measure of the box
    t.size = 8;
    t.margin = 2;
    t.align = 8;
    t.haloColour = settings.textBackgroundColour;
    if (names[i].line && pts.size() >= 2) {
      unsigned seg = 0, total = 0;
      const unsigned at = cCoordTool::getCenterPoint(unsigned(pts.size()), pts.data(), &cand.anchor, &seg, &total);
      if (at >= pts.size() - 1) continue;
      int dx = pts[at + 1].x - pts[at].x, dy = pts[at + 1].y - pts[at].y;
      if (dx <= 0) dx = -dx, dy = -dy;
      if (f.horizontal) cand.dir.setDir(0, int(std::sqrt(double(dx) * dx + double(dy) * dy)));
      else cand.dir.setDir(-dy, dx);
      if (dx == 0 && dy == 0) cand.dir.setDir(0, 1);
      cand.length = total;
      const tagPOINT off{0, vx_trunc_int32(device.MMetersToScreenPics(8 * -0.5) - 4)};
      tagPOINT shift;
      cand.dir.rotateBack(&off, &shift);
      const tagSIZE offset{shift.x, shift.y};
      device.FillTextParam(&cand.anchor, &offset, &t, names[i].name.c_str(), nullptr);
      const size_t before = texts.Records().size();
      texts.PlaceLineText(set, pts.data(), unsigned(pts.size()), attrs, 3, i);
      cand.placed = texts.Records().size() > before;
    } else {
      cand.anchor = pts[0];
      device.FillTextParam(&cand.anchor, nullptr, &t, names[i].name.c_str(), nullptr);
      const size_t before = texts.Records().size();
      texts.PlaceText(set, &cand.anchor, nullptr, 0, attrs, 3, i);
      cand.placed = texts.Records().size() > before;
    }
    // Bottom-aligned: the text stands above its anchor.
    const vxlong h = t.bounds.bottom - t.bounds.top - 2 * t.margin;
    cand.box = {t.bounds.left, t.bounds.top - h, t.bounds.right, t.bounds.bottom - h};
    cand.pivot = {t.x + t.anchorX, t.y + t.anchorY};
    offered.push_back(cand);
  }

  // No two placed boxes share area.
  std::vector<vxtest::Quad> placed;
  std::vector<size_t> order;
  for (const VX_MAP_TEXT_RECORD& r : texts.Records())
    placed.push_back(vxtest::TurnedQuad(r.params.bounds, TurnPoint(r.params), r.params.angle != 0 ? &r.direction : nullptr));
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j)
      EXPECT_FALSE(vxtest::QuadsOverlap(placed[i], placed[j])) << picture << ": " << i << " and " << j;
  // Every dropped name has its reason.
  size_t earlier = 0, dropped = 0;
  for (const Candidate& cand : offered) {
    if (cand.placed) {
      ++earlier;
      continue;
    }
    ++dropped;
    const tagRECT& b = cand.box;
    const bool outside = b.left < 0 || b.top < 0 || b.right > kW || b.bottom > kH;
    const bool tooLong = cand.length && unsigned(b.right - b.left) > cand.length;
    const bool far = cand.anchor.y < settings.textHorizon.farHorizonY;
    const double angle = cand.length && !f.horizontal ? 1 : 0;
    // Two boxes share a cell when they come within a cell of each other on
    // both sides of the grid: within two cells.
    const vxtest::Quad mine = vxtest::TurnedQuad(b, cand.pivot, angle != 0 ? &cand.dir : nullptr, 2 * kCell);
    bool near = false;
    const double ax = cand.anchor.x, ay = cand.anchor.y;
    const vxtest::Quad anchorCell{{{ax - kCell, ay - kCell}, {ax + kCell, ay - kCell}, {ax + kCell, ay + kCell}, {ax - kCell, ay + kCell}}};
    for (size_t j = 0; j < earlier && !near; ++j) near = vxtest::QuadsOverlap(mine, placed[j]) || vxtest::QuadsOverlap(anchorCell, placed[j]);
    EXPECT_TRUE(outside || tooLong || far || near)
        << picture << ": " << std::string(names[cand.name].name.begin(), names[cand.name].name.end());
  }
  EXPECT_GT(placed.size(), 30u) << picture;
  EXPECT_GT(dropped, 0u) << picture;

  texts.Draw(set);
  const std::string path = vxtest::PicturePath(picture);
  vxtest::SaveFrame(device.GetViewport(), path);
  std::ofstream(path.substr(0, path.size() - 4) + ".txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
}

TEST(MapTextsMonaco, FlatAndTiltedByDayAndNightTurnedAndLevel) {
  PlaceMonaco({false, false, false, 0}, "map_texts_monaco_flat_day");
  PlaceMonaco({false, true, true, 30}, "map_texts_monaco_flat_night_level");
  PlaceMonaco({true, false, false, 30}, "map_texts_monaco_tilted_day");
  PlaceMonaco({true, true, true, 0}, "map_texts_monaco_tilted_night_level");
}

// The device keeps what it measured: each of Monaco's names, measured again
// in any font, size and style, gets the sizes the graphics library's own
// measure gives it on a fresh viewport, whatever was measured in between.
TEST(MapTextsMonaco, KeptMeasuresEqualFreshOnes) {
  vxtest::FontFile fonts(VX_SYSTEM_VXF);
  ASSERT_NE(fonts.library, nullptr);
  std::vector<std::u16string> texts;
  for (const vxtest::MapName& n : vxtest::MapNames(VX_MONACO_MAP)) texts.push_back(n.name);
  ASSERT_GT(texts.size(), 200u);
  // Tagged and multi-line texts, and lengths cutting a text short.
  texts.insert(texts.end(), {u"<b>Monte</b> Carlo", u"Port\nHercule", u"Avenue\nde la Costa"});
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  device.SetCoeffFont(0.45);
  VIEWPORT* fresh = CreateViewport(fonts.library, 64, 64);
  ASSERT_NE(fresh, nullptr);
  const struct Style {
    const vxchar* font;
    int size, bold, italic, halo, length;
  } styles[] = {{u"Arial", 8, 0, 0, 0, -1},  {u"Tahoma", 8, 0, 0, 0, -1}, {u"Arial", 8, 1, 0, 0, -1},
                {u"Arial", 8, 0, 1, 0, -1},  {u"Arial", 8, 0, 0, 1, -1},  {u"Tahoma", 11, 1, 1, 1, -1},
                {u"Arial", 5, 0, 0, 0, -1},  {u"Tahoma", 20, 0, 0, 1, -1}, {u"arial", 8, 0, 0, 0, 4},
                {u"Courier", 8, 0, 0, 0, -1}};
  unsigned measured = 0;
  // Each text in every style one after the other, so that a measure kept
  // for one style would be found for the next if the styles were confused.
  for (int round = 0; round < 2; ++round)
    for (const std::u16string& text : texts)
      for (const Style& st : styles)
        for (int again = 0; again < 2; ++again) {
          VX_TEXT_DRAW_PARAMS t;
          t.fontName = st.font;
          t.size = st.size, t.bold = st.bold, t.italic = st.italic, t.halo = st.halo, t.length = st.length;
          const tagPOINT at{100, 200};
          device.FillTextParam(&at, nullptr, &t, text.c_str(), nullptr);
          ASSERT_EQ(SetFont(fresh, st.font, st.bold, st.italic, 0, st.halo, st.size * device.GetCoeffFont(), 0.0, 0),
                    1);
          tagSIZE extent{0, 0}, extra{0, 0};
          ASSERT_EQ(AATextExtentEx(fresh, &extent, &extra, text.c_str(), st.length), 1);
          const std::string what = std::string(text.begin(), text.end()) + " size " + std::to_string(st.size);
          EXPECT_EQ(t.bounds.right - t.bounds.left, extent.cx) << what;
          EXPECT_EQ(t.bounds.bottom - t.bounds.top, extent.cy) << what;
          EXPECT_EQ(t.extraW, extra.cx) << what;
          EXPECT_EQ(t.extraH, extra.cy) << what;
          ++measured;
        }
  EXPECT_EQ(measured, 2 * 2 * std::size(styles) * texts.size());
  DeleteViewport(fresh);
}

}  // namespace
