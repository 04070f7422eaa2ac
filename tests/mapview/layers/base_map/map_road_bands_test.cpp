// Roads as bands, checked against OpenStreetMap itself: the named streets
// of the demo's Monaco map, placed on the screen by the test's own Mercator
// from the extract, show across their centre line the fill colour of their
// class over the width the sample pack's table gives (less its casing,
// within 1 px), and the casing colour at both edges. Pictures carry
// "Data (c) OpenStreetMap contributors, ODbL 1.0".
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/frame_picture.h"
#include "../layer_fixtures.h"
#include "../map_frame_fixture.h"

namespace {

using vxtest::FrameSetting;
using vxtest::MapWorld;

struct Street {
  int cls;
  std::string name;
  std::vector<GEO_POINT> pts;
};

std::vector<Street> ReadStreets() {
  std::vector<Street> out;
  std::ifstream in(VX_MONACO_STREETS);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string cls, name, pts;
    if (!std::getline(row, cls, '\t') || !std::getline(row, name, '\t') || !std::getline(row, pts)) continue;
    Street s{std::stoi(cls), name, {}};
    std::istringstream p(pts);
    double lon = 0, lat = 0;
    char comma = 0;
    while (p >> lon >> comma >> lat) s.pts.push_back({lat, lon});
    if (s.pts.size() >= 2) out.push_back(std::move(s));
  }
  return out;
}

using Style = vxtest::RoadStyle;

// WGS 84 Mercator, true at the view's latitude, in metres from its centre.
struct Mercator {
  static constexpr double kA = 6378137.0, kE = 0.0818191908426;
  static double Y(double latDeg) {
    const double f = latDeg * M_PI / 180, s = std::sin(f);
    return std::log(std::tan(M_PI / 4 + f / 2) * std::pow((1 - kE * s) / (1 + kE * s), kE / 2));
  }
  Mercator(GEO_POINT c, double pixelsPerMetre) : centre(c) {
    const double s = std::sin(c.lat * M_PI / 180);
    k = pixelsPerMetre * kA * std::cos(c.lat * M_PI / 180) / std::sqrt(1 - kE * kE * s * s);
  }
  DBL_POINT Screen(const GEO_POINT& g) const {
    return {vxtest::kFrameWidth / 2.0 + (g.lon - centre.lon) * M_PI / 180 * k,
            vxtest::kFrameHeight / 2.0 - (Y(g.lat) - Y(centre.lat)) * k};
  }
  GEO_POINT centre;
  double k;  // pixels per radian of the unscaled plane
};

// Channel distance of two 5-5-5 pixels.
int Distance555(uint16_t a, uint16_t b) {
  int d = 0;
  for (int shift : {0, 5, 10}) d += std::abs(int(a >> shift & 31) - int(b >> shift & 31));
  return d;
}

double SegmentDistance(const DBL_POINT& p, const DBL_POINT& a, const DBL_POINT& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  const double t = len > 0 ? std::fmax(0, std::fmin(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len)) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The sample pack's view: 4 px/mm (the fixture's device) times the default
// resolution factor 6; a width unit is 0.003 mm times that factor; bands are
// widened by the pack's CoeffBroaden 2.0 below 1:3,000, by a linear share of
// it up to 1:30,000.
constexpr double kPixelsPerMm = 4.0, kResolution = 6.0;
double WidenFactor(double scale) {
  if (scale < 3000) return 2.0;
  if (scale < 30000) return 1 + (2.0 - 1) * (30000 - scale) / (30000 - 3000);
  return 1.0;
}
unsigned TablePixels(unsigned units, double scale) {
  return unsigned(units * kPixelsPerMm * 0.03 * kResolution * 0.1 * WidenFactor(scale));
}

class RoadBands : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override { ASSERT_TRUE(world.ok); }
  MapWorld world{VX_MONACO_DEMO_MAP};
  std::vector<Street> streets = ReadStreets();
  std::map<int, Style> styles = vxtest::RoadStyles(VX_STYLE_CLASSES);
};

// One street's band measured across its longest clear segment, in a frame
// centred on that segment's midpoint: the fill run through the centre and
// what lies just beyond it on either side.
TEST_P(RoadBands, NamedStreetsAreBandsOfTheirClassWidthWithCasing) {
  const unsigned scale = GetParam();
  const double pixelsPerMetre = kPixelsPerMm * kResolution * 1000.0 / scale;
  world.layer->SetTextsLink(nullptr);
  std::set<std::string> measured, wrong, oneSided;
  std::string faults;
  for (const Street& s : streets) {
    const auto style = styles.find(s.cls);
    if (s.name.empty() || style == styles.end() || measured.count(s.name) || wrong.count(s.name)) continue;
    const double w = TablePixels(style->second.width, scale);
    if (w < 8) continue;  // paths: a pixel of fill between their casings
    // The longest segment, placed around its own midpoint.
    size_t best = 0;
    double bestLen = 0;
    const Mercator probe(s.pts[0], pixelsPerMetre);
    for (size_t k = 0; k + 1 < s.pts.size(); ++k) {
      const DBL_POINT a = probe.Screen(s.pts[k]), b = probe.Screen(s.pts[k + 1]);
      if (std::hypot(b.x - a.x, b.y - a.y) > bestLen) bestLen = std::hypot(b.x - a.x, b.y - a.y), best = k;
    }
    if (bestLen < 4 * w) continue;
    const GEO_POINT mid{(s.pts[best].lat + s.pts[best + 1].lat) / 2, (s.pts[best].lon + s.pts[best + 1].lon) / 2};
    const Mercator m(mid, pixelsPerMetre);
    const DBL_POINT a = m.Screen(s.pts[best]), b = m.Screen(s.pts[best + 1]), c = m.Screen(mid);
    // Clear of every other road of the extract by its band and a margin.
    bool clear = true;
    for (const Street& o : streets) {
      if (&o == &s || !clear) continue;
      const auto os = styles.find(o.cls);
      const double reach = (w + (os == styles.end() ? 0 : TablePixels(os->second.width, scale))) / 2 + 6;
      for (size_t k = 0; k + 1 < o.pts.size() && clear; ++k)
        clear = SegmentDistance(c, m.Screen(o.pts[k]), m.Screen(o.pts[k + 1])) >= reach;
    }
    for (size_t k = 0; k + 1 < s.pts.size() && clear; ++k)
      if (k != best) clear = SegmentDistance(c, m.Screen(s.pts[k]), m.Screen(s.pts[k + 1])) >= w / 2 + 6;
    if (!clear) continue;

    FrameSetting f;
    f.scale = scale, f.centre = mid;
    const std::vector<uint16_t> px = world.Draw(f);
    // Across the line along the screen axis nearer its normal, in whole
    // pixels: a band of width w spans w / cos of the line's slope there.
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const bool column = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
    const double slope = (column ? std::fabs(b.x - a.x) : std::fabs(b.y - a.y)) / len;
    const uint16_t fill = vxtest::Pixel555(style->second.fore), casing = vxtest::Pixel555(style->second.back);
    // Nine scan lines a pixel apart along the street, averaged: one line's
    // whole pixels give its width only to within a pixel.
    double fillSum = 0;
    int centred = 0, cased = 0;
    for (int k = -4; k <= 4; ++k) {
      const long cx = std::lround(c.x + k * (b.x - a.x) / len), cy = std::lround(c.y + k * (b.y - a.y) / len);
      auto at = [&](long t) {
        const long x = column ? cx : cx + t, y = column ? cy + t : cy;
        return px[size_t(y) * vxtest::kFrameWidth + size_t(x)];
      };
      if (at(0) != fill) continue;
      long lo = 0, hi = 0;
      while (lo > -2 * w && at(lo - 1) == fill) --lo;
      while (hi < 2 * w && at(hi + 1) == fill) ++hi;
      ++centred;
      fillSum += double(hi - lo + 1) * slope;
      // The casing just past each end of the fill, within two pixels: nearer
      // the casing colour than what lies beside the road (its edges are
      // smoothed into the fill and into what lies beside).
      auto edge = [&](long from, long step) {
        const uint16_t beside = at(from + 6 * step);
        for (long n = 1; n <= 2; ++n) {
          const uint16_t p = at(from + n * step);
          if (p != fill && Distance555(p, casing) < Distance555(p, beside)) return true;
        }
        return false;
      };
      cased += edge(lo, -1) && edge(hi, 1);
    }
    const double band = centred ? fillSum / centred : 0;
    const bool edges = cased * 2 > centred;
    // The casing, a pixel smoothed into the fill on either side, lies within
    // the table's width: the plain fill spans that width less a pixel.
    const bool ok = centred == 9 && std::fabs(band - (w - 1)) <= 1.0;
    if (ok && !edges) oneSided.insert(s.name);
    (ok ? measured : wrong).insert(s.name);
    if (!ok && faults.size() < 600)
      faults += s.name + " (class " + std::to_string(s.cls) + "): " + (centred == 9 ? "" : "no fill at the centre, ") +
                "fill " + std::to_string(band) + " px of " + std::to_string(w) + "" + "; ";
    if (measured.size() == 1 && ok && edges)
      vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath("road_bands_" + std::to_string(scale)));
  }
  EXPECT_GE(measured.size(), 24u) << "named streets measured at 1:" << scale;
  // Known: the smoothed border pass leaves some bands a pixel narrow or
  // without their casing on one side (about one street in twelve, and one
  // in seven); these bounds keep that from growing.
  EXPECT_LE(wrong.size() * 10, measured.size() + wrong.size()) << wrong.size() << " streets off: " << faults;
  EXPECT_LE(oneSided.size() * 5, measured.size()) << oneSided.size() << " of " << measured.size()
                                                  << " streets with a casing on one side only";
}

INSTANTIATE_TEST_SUITE_P(StreetScales, RoadBands, ::testing::Values(2000u, 5000u));

}  // namespace
