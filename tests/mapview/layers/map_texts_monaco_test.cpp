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
#include "device/record/work_space_link.h"
#include "foundation/geometry/coord_codec.h"
#include "foundation/geometry/mask_map.h"
#include "graphics/frame_picture.h"
#include "graphics/text/font_library.h"
#include "mapview/draw/monaco_lines.h"
#include "mapview/layers/map_texts.h"
#include "projection/map_projection.h"
#include "resources/object_attribute.h"

namespace {

constexpr int kW = 640, kH = 480, kCell = 8;

class FontFile : public IVxDevWorkSpace {
 public:
  FontFile() : library(LoadFontLibrary(VX_SYSTEM_VXF)) { VxSetDevWorkSpace(this); }
  ~FontFile() override {
    VxSetDevWorkSpace(nullptr);
    DeleteFontLibrary(library);
  }
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return library; }
  FONT_LIBRARY* library;
};

struct Quad {
  DBL_POINT p[4];
};

// The box as the mask turns it: about (x, y - height / 2), by the direction.
Quad Turned(const tagRECT& b, const tagPOINT& anchor, double angle, const cDirectTool& dir, double grow = 0) {
  const double x1 = b.left - grow, y1 = b.top - grow, x2 = b.right + grow, y2 = b.bottom + grow;
  Quad q{{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}};
  if (angle == 0) return q;
  const double ox = anchor.x, oy = anchor.y - (b.bottom - b.top) / 2;
  for (DBL_POINT& p : q.p) {
    const double dx = p.x - ox, dy = p.y - oy;
    p = {ox + dx * dir.cosine + dy * dir.sine, oy + dy * dir.cosine - dx * dir.sine};
  }
  return q;
}

// Separating axes of two convex quads: true when they share area.
bool Overlap(const Quad& a, const Quad& b) {
  for (const Quad* q : {&a, &b})
    for (int i = 0; i < 4; ++i) {
      const DBL_POINT &p = q->p[i], &r = q->p[(i + 1) % 4];
      const double nx = r.y - p.y, ny = p.x - r.x;
      double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
      for (const DBL_POINT& v : a.p) amin = std::min(amin, v.x * nx + v.y * ny), amax = std::max(amax, v.x * nx + v.y * ny);
      for (const DBL_POINT& v : b.p) bmin = std::min(bmin, v.x * nx + v.y * ny), bmax = std::max(bmax, v.x * nx + v.y * ny);
      if (amax <= bmin + 1e-9 || bmax <= amin + 1e-9) return false;
    }
  return true;
}

struct Candidate {
  size_t name;
  tagPOINT anchor;
  cDirectTool dir;
  unsigned length = 0;  // 0: a point text
  tagRECT box{};
  bool placed = false;
};

struct Frame {
  bool tilted, night, horizontal;
  double turn;  // degrees the map is turned on the screen
};

void PlaceMonaco(const Frame& f, const std::string& picture) {
  FontFile fonts;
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

  // Map units to the plane around the middle of the old town, turned; then
  // to the screen through the tilted view.
  const double k = projection.MetersToScreen(1.0) / names[0].unitsPerMetre, c = std::cos(f.turn * M_PI / 180),
               s = std::sin(f.turn * M_PI / 180);
  std::vector<vxlong> xs, ys;
  for (const auto& n : names) xs.push_back(n.units[0].x), ys.push_back(n.units[0].y);
  std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
  std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
  const double mx = xs[xs.size() / 2], my = ys[ys.size() / 2];
  auto toScreen = [&](const tagPOINT& u, tagPOINT* out) {
    const double dx = (u.x - mx) * k, dy = -(u.y - my) * k;
    const tagPOINT plane{vxlong(pivot.x + dx * c - dy * s), vxlong(pivot.y + dx * s + dy * c)};
    if (!f.tilted) return *out = plane, true;
    return projection.GetLean()->PlaneToScreen(&plane, 0, out, static_cast<double*>(nullptr)) != 0;
  };

  const uint32_t ink = f.night ? 0x00E0E0E0 : 0x00202020;
  std::vector<Candidate> offered;
  for (size_t i = 0; i < names.size(); ++i) {
    std::vector<tagPOINT> pts;
    bool ok = true;
    for (const tagPOINT& u : names[i].units) {
      tagPOINT p;
      ok = ok && toScreen(u, &p);
      pts.push_back(p);
    }
    if (!ok) continue;
    bool near = false;
    for (const tagPOINT& p : pts) near = near || (p.x > -200 && p.x < kW + 200 && p.y > -200 && p.y < kH + 200);
    if (!near) continue;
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
    offered.push_back(cand);
  }

  // No two placed boxes share area.
  std::vector<Quad> placed;
  std::vector<size_t> order;
  for (const VX_MAP_TEXT_RECORD& r : texts.Records())
    placed.push_back(Turned(r.params.bounds, {r.params.x, r.params.y}, r.params.angle, r.direction));
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j)
      EXPECT_FALSE(Overlap(placed[i], placed[j])) << picture << ": " << i << " and " << j;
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
    const Quad mine = Turned(b, cand.anchor, angle, cand.dir, 2 * kCell);
    bool near = false;
    const double ax = cand.anchor.x, ay = cand.anchor.y;
    const Quad anchorCell{{{ax - kCell, ay - kCell}, {ax + kCell, ay - kCell}, {ax + kCell, ay + kCell}, {ax - kCell, ay + kCell}}};
    for (size_t j = 0; j < earlier && !near; ++j) near = Overlap(mine, placed[j]) || Overlap(anchorCell, placed[j]);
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

}  // namespace
