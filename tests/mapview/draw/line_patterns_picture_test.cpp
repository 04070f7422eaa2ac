// The sample pack's line patterns drawn along the real lines of the Monaco
// map, read through the cell queries: flat and on the tilted plane, saved
// as PNG pictures for review (pictures/line_patterns_monaco_*.png in the
// test temporary folder, with the data's attribution beside them).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "datafiles/zip_reader.h"
#include "foundation/containers/record_array.h"
#include "graphics/frame_picture.h"
#include "mapview/draw/parsed_line_draw.h"
#include "mapview/draw/monaco_lines.h"
#include "mapview/draw/raster_fixture.h"

namespace {

// Right for ASCII only, since each byte becomes one UTF-16 unit with no UTF-8 decoding.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A style of -1 means the pack gives none, and it is handed to the drawer as it stands.
struct Pattern {
  std::u16string text;
  int style = -1;
};

// The value of name="..." in one element of a pack document.
std::u16string Attribute(const std::u16string& element, const std::u16string& name) {
  // The leading space makes the whole name match, so "Str" is not found at the end of a longer
  // attribute name.
  const size_t at = element.find(u" " + name + u"=\"");
  if (at == std::u16string::npos) return u"";
  // The 3 covers the space, the equals sign and the opening quote: for "Style" the value starts 5
  // + 3 = 8 characters after the match.
  const size_t from = at + name.size() + 3;
  return element.substr(from, element.find(u'"', from) - from);
}

// Object class -> pattern, from the pack's "line_patterns.xml".
std::map<int, Pattern> PackPatterns() {
  VxDataReaderZip zip;
  cMemStruct bytes(2, 4096);
  const std::u16string pack = Wide(std::string(VX_WORKSPACE_DATA) + "/Resources.rsr");
  std::map<int, Pattern> out;
  // A pack that cannot be opened or read gives an empty map, which the test's pattern count then
  // rejects.
  if (!zip.Open(pack.c_str()) || !zip.Extract(0, "line_patterns.xml", 0, 0, &bytes, true, nullptr)) return out;
  // Built from a bare pointer, the string ends at the first zero unit, so the extracted text has
  // to be zero-terminated UTF-16.
  const std::u16string doc(reinterpret_cast<const char16_t*>(bytes.getAll(nullptr)));
  for (size_t at = doc.find(u"<pattern "); at != std::u16string::npos; at = doc.find(u"<pattern ", at + 1)) {
    const std::u16string element = doc.substr(at, doc.find(u"/>", at) - at);
    const std::u16string cls = Attribute(element, u"ObjClass"), style = Attribute(element, u"Style");
    Pattern p{Attribute(element, u"Str"), style.empty() ? -1 : std::stoi(std::string(style.begin(), style.end()))};
    // std::stoi throws on an empty class, so each pattern needs a numeric ObjClass; a repeated
    // class keeps its last pattern.
    out[std::stoi(std::string(cls.begin(), cls.end()))] = p;
  }
  return out;
}

// One object's polylines for the drawer: plane pixels, and the screen
// points they project to.
class LineSource : public VxLinePolylineSource {
 public:
  // Only a reference to the plane points is kept, so the caller's vector must outlive this source.
  // With no lean the screen points equal the plane points.
  LineSource(const std::vector<FLT_POINT>& plane, const VxProjection::VxLean* lean) : m_plane(plane) {
    for (const FLT_POINT& p : plane) {
      DBL_POINT s = {p.x, p.y};
      if (lean) lean->PlaneToScreen(p.x, p.y, &s);
      // Converting a double that the integer type cannot hold is undefined, so far-off projected
      // points are limited first: 3e9 becomes 1000000.
      m_screen.push_back({vxlong(std::clamp(s.x, -1e6, 1e6)), vxlong(std::clamp(s.y, -1e6, 1e6))});
    }
    m_size = uint32_t(plane.size());
  }
  int GetScreenPolyline(uint32_t* n, uint32_t* parts, const tagPOINT** xy, const uint32_t** sizes) override {
    *n = m_size, *parts = 1, *xy = m_screen.data(), *sizes = &m_size;
    return 1;
  }
  int GetRealPolyline(uint32_t* n, uint32_t* parts, const FLT_POINT** xy, const uint32_t** sizes) override {
    *n = m_size, *parts = 1, *xy = m_plane.data(), *sizes = &m_size;
    return 1;
  }
  bool HasLevels() override { return false; }
  int GetLevelPolyline(uint32_t*, uint32_t*, const tagPOINT**, const uint32_t**, const int**) override { return 0; }

 private:
  const std::vector<FLT_POINT>& m_plane;
  std::vector<tagPOINT> m_screen;
  uint32_t m_size = 0;
};

void Picture(const std::vector<vxtest::MapLine>& lines, const std::map<int, Pattern>& patterns, double pitch,
             const std::string& name) {
  constexpr int kW = 800, kH = 600;
  vxtest::RasterCanvas canvas(kW, kH, pitch);
  // The fill comes before the background is read back from pixel 0, which gives the colour in the
  // canvas's own pixel form.
  FillViewport(canvas.vp(), 0xE9EFF2);
  canvas.background = canvas.vp()->pixels[0];
  // The lines' box fitted into the view.
  int64_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const vxtest::MapLine& l : lines)
    for (const tagPOINT& p : l.units) {
      x0 = std::min<int64_t>(x0, p.x), x1 = std::max<int64_t>(x1, p.x);
      y0 = std::min<int64_t>(y0, p.y), y1 = std::max<int64_t>(y1, p.y);
    }
  // The smaller ratio keeps the shape and leaves 20 pixels on each side: a box of 7600 by 2800
  // gives 0.1 and 0.2, so 0.1 is used. The floor of 1 avoids dividing by zero when the box has no
  // width or height.
  const double k = std::min((kW - 40.0) / double(std::max<int64_t>(1, x1 - x0)),
                            (kH - 40.0) / double(std::max<int64_t>(1, y1 - y0)));
  VX_PARSED_LINE_VIEW view;
  view.roadPixelUnit = 0.1;
  view.tilted = pitch > 0;
  const VxProjection::VxLean* lean = pitch > 0 ? canvas.projection.GetLean() : nullptr;
  int drawn[2] = {0, 0};
  for (int pass = 0; pass < 2; ++pass)  // the other lines first, the patterned ones over them
    for (const vxtest::MapLine& l : lines) {
      const auto pattern = patterns.find(l.cls);
      if ((pattern != patterns.end()) != (pass == 1)) continue;
      std::vector<FLT_POINT> plane;
      // Y is flipped because map units grow upwards and pixel rows downwards: y0 lands on row 580.
      for (const tagPOINT& p : l.units)
        plane.push_back({float(20 + (p.x - x0) * k), float(kH - 20 - (p.y - y0) * k)});
      LineSource source(plane, lean);
      VxParsedLineDrawer drawer(&source, nullptr);
      drawer.SetView(view);
      if (pass == 0)
        drawer.DrawParsedNameLine(canvas.set, u"#rB0B0B0;w10", -1, -1, -1, -1);
      else
        drawer.DrawParsedNameLine(canvas.set, pattern->second.text.c_str(), pattern->second.style, -1, -1, -1);
      ++drawn[pass];
    }
  EXPECT_GT(drawn[0], 100) << name;
  EXPECT_GT(drawn[1], 20) << name;
  // At least a fiftieth of the frame, 9600 pixels, must be exceeded.
  EXPECT_GT(canvas.CoveredCount(), kW * kH / 50) << name;
  vxtest::SaveFrame(canvas.vp(), vxtest::PicturePath(name));
  // The last 4 characters, the picture's extension, are replaced so the attribution sits beside it
  // under the same name.
  std::ofstream(vxtest::PicturePath(name).substr(0, vxtest::PicturePath(name).size() - 4) + ".txt")
      << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
}

TEST(LinePatterns, PackPatternsAlongMonacoLinesFlatAndTilted) {
  const std::map<int, Pattern> patterns = PackPatterns();
  ASSERT_GE(patterns.size(), 4u);
  const std::vector<vxtest::MapLine> lines = vxtest::MapLines(VX_MONACO_MAP);
  ASSERT_GT(lines.size(), 200u);
  Picture(lines, patterns, 0, "line_patterns_monaco_flat");
  Picture(lines, patterns, 55, "line_patterns_monaco_tilted");
}

}  // namespace
