// A frame of the Monaco map drawn straight from the enumeration's records,
// flat (integer polylines and polygons in pixels) and tilted (perspective
// forms), left as PNG pictures for review under the test's temporary folder.
// Every point drawn flat lies within the frame; both pictures show the map.
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/catalog/catalog_fixture.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/clipping/map_objects.h"
#include "mapdata/document/map_document.h"
#include "mapdata/frame/frame_enum.h"
#include "support/png_file.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// These two are at once the screen frame, the pixel buffer and the PNG size, and kW is also the
// row stride in Put, so they have to agree everywhere.
constexpr int kW = 800, kH = 600;
constexpr uint32_t kBackground = 0xF4F0E8, kArea = 0xC8D8B8, kLine = 0x505060, kPoint = 0xD02020;
constexpr const char* kAttribution = "Data (c) OpenStreetMap contributors, ODbL 1.0";

// A software canvas that takes points in screen coordinates. Set frame before drawing: Put shifts
// by its corner, and Area and Check read it too.
struct Picture {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kW) * kH, kBackground);
  cFrame frame;  // the screen frame the picture shows
  size_t outside = 0;

  // Floor, not truncation, keeps points just left of or above the frame out: x = -0.4 gives column
  // -1 and is dropped, where a plain cast would put it in column 0.
  void Put(double x, double y, uint32_t c) {
    const int px = int(std::floor(x)) - frame.x1, py = int(std::floor(y)) - frame.y1;
    if (px >= 0 && py >= 0 && px < kW && py < kH) pixels[size_t(py) * kW + px] = c;
  }
  void Line(const tagPOINT& a, const tagPOINT& b, uint32_t c) {
    // One step more than the longer axis keeps samples less than a pixel apart, and keeps the
    // divisor above zero when both ends coincide. From (0,0) to (3,1) there are 4 steps, with x at
    // 0, 0.75, 1.5, 2.25 and 3.
    const int steps = int(std::max(std::labs(long(b.x) - a.x), std::labs(long(b.y) - a.y))) + 1;
    for (int i = 0; i <= steps; ++i)
      Put(a.x + (double(b.x) - a.x) * i / steps, a.y + (double(b.y) - a.y) * i / steps, c);
  }
  // Even-odd fill of the rings at pixel centres, then their outlines.
  void Area(const tagPOINT* pts, const vxulong* counts, vxulong rings) {
    for (int row = 0; row < kH; ++row) {
      const double y = frame.y1 + row + 0.5;
      std::vector<double> xs;
      size_t at = 0;
      // The rings lie one after another in pts, and at is the start of the current one. Edges join
      // neighbours within a ring only, so a ring must end on its first point to be closed.
      for (vxulong r = 0; r < rings; at += counts[r++])
        for (vxulong i = 0; i + 1 < counts[r]; ++i) {
          const tagPOINT &a = pts[at + i], &b = pts[at + i + 1];
          // Only an edge with its ends on different sides of the row counts, so a level edge never
          // reaches the division. An edge from (0,0) to (10,4) crosses y = 1.5 at x = 3.75.
          if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y));
        }
      // Crossings of all rings are sorted together, which is what leaves holes empty: an outline
      // crossed at 0 and 10 and a hole at 4 and 6 fill 0 to 4 and 6 to 10.
      std::sort(xs.begin(), xs.end());
      // Each span starts at the first pixel centre at or past its left crossing: 3.75 gives 4.5,
      // as the centre 3.5 lies outside.
      for (size_t k = 0; k + 1 < xs.size(); k += 2)
        for (double x = std::ceil(xs[k] - 0.5) + 0.5; x < xs[k + 1]; ++x) Put(x, y, kArea);
    }
    // The outline also shows areas too thin to hold a pixel centre.
    Lines(pts, counts, rings, 0x90A080);
  }
  void Lines(const tagPOINT* pts, const vxulong* counts, vxulong lines, uint32_t c) {
    size_t at = 0;
    for (vxulong l = 0; l < lines; at += counts[l++])
      for (vxulong i = 0; i + 1 < counts[l]; ++i) Line(pts[at + i], pts[at + i + 1], c);
  }
  // Adds one for each point beyond the tolerance. In the 800 by 600 frame, x from -1 to 801 and y
  // from -1 to 701 pass.
  void Check(const tagPOINT* pts, vxulong n) {
    for (vxulong i = 0; i < n; ++i)
      outside += pts[i].x < frame.x1 - 1 || pts[i].x > frame.x2 + 1 || pts[i].y < frame.y1 - 1 ||
                 pts[i].y > frame.y2 + 101;
  }
  double Covered() const {
    return double(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != kBackground; })) /
           double(pixels.size());
  }
};

class FramePictures : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running on a document that did not open.
  void SetUp() override {
    const auto read = dir.path() / "read", write = dir.path() / "write";
    std::filesystem::create_directories(read);
    std::filesystem::create_directories(write);
    std::filesystem::copy_file(VX_MONACO_MAP, read / "monaco.vxmap");
    int rebuilt = 0;
    ASSERT_EQ(doc.Initialize(vxtest::AnyWorkSpace(), vxtest::Wide(read.string()).c_str(),
                             vxtest::Wide(write.string()).c_str(), &rebuilt),
              1);
    // Street scale over the harbour.
    const unsigned scale = 6000;
    const GEO_POINT centre{43.7347, 7.4206};
    const double none = 0;
    proj.SetProjCamera(&scale, &centre, &none, &none);
    const tagPOINT pivot{kW / 2, kH / 2};
    proj.SetScreenGeo(&pivot);
  }

  // The projection is shared between calls and keeps its pitch, so each call sets its own, zero
  // included. A tilted view also gets its clip window before the enumeration starts.
  Picture Draw(double pitch) {
    Picture pic;
    pic.frame = cFrame(0, 0, kW, kH);
    proj.SetProjCamera(nullptr, nullptr, nullptr, &pitch);
    if (pitch != 0) {
      cFrame plane;
      EXPECT_EQ(proj.GetLean()->SetClipWindow(&pic.frame, &pic.frame, &plane), 1);
    }
    VxFrameEnum e(&proj);
    e.SetMapCatalog(doc.GetCatalog());
    const VX_FILTER_METRIC_PARAMS filter{1, 1, 0, 0};
    e.SetFilterSizes(&filter);
    EXPECT_GT(e.InitByFrame(0, &pic.frame, &pic.frame, 0xFFFFFFFF, 0), 0);
    // Areas first, then lines and points over them, as a map is drawn.
    for (int pass = 0; pass < 2; ++pass) {
      CFrameObject obj;
      int newCell = 0;
      while (e.GetNextObject(&obj, &newCell)) DrawObject(e, pass, pitch != 0, &pic);
      // One walk uses the enumeration up, so it is started again for the next pass. The start
      // after the last pass is ended by the reset below the loop.
      e.ResetEnum();
      e.InitByFrame(0, &pic.frame, &pic.frame, 0xFFFFFFFF, 0);
    }
    e.ResetEnum();
    return pic;
  }

  // Draws the object the enumerator stands on if its kind belongs to this pass. A record that
  // gives no geometry is skipped without failing the test.
  static void DrawObject(VxFrameEnum& e, int pass, bool tilted, Picture* pic) {
    vxulong n = 0, parts = 0, *counts = nullptr;
    tagPOINT* pts = nullptr;
    int* heights = nullptr;
    DBL_SIZE* scales = nullptr;
    if (pass == 0 && e.GetKind() == VX_RECORD_AREA) {
      const int ok = tilted ? e.GetPolyPolygone3D(&n, &parts, &pts, &counts, true)
                            : e.GetPolyPolygone2D(&n, &parts, &pts, &counts, true);
      if (!ok) return;
      // Only flat points are held against the frame, so outside stays 0 in a tilted picture.
      if (!tilted) pic->Check(pts, n);
      pic->Area(pts, counts, parts);
    } else if (pass == 1 && e.GetKind() == VX_RECORD_LINE) {
      const int ok = tilted ? e.GetPolyPolyline3D(&n, &parts, &pts, &counts, false, true, &heights, &scales)
                            : e.GetPolyPolyline2D(&n, &parts, &pts, &counts, true, &heights);
      if (!ok) return;
      if (!tilted) pic->Check(pts, n);
      pic->Lines(pts, counts, parts, kLine);
    } else if (pass == 1 && e.GetKind() == VX_RECORD_POINT) {
      tagPOINT p;
      if (!e.GetPoint3D(&p)) return;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) pic->Put(p.x + dx, p.y + dy, kPoint);
    }
  }

  // Members are destroyed in reverse order, so the document goes before the folder it was opened
  // on.
  vxtest::TempDir dir;
  VxDocument doc;
  VxProjection proj{false};
};

TEST_F(FramePictures, FlatAndTiltedFramesAreDrawnFromTheRecords) {
  const Picture flat = Draw(0), tilted = Draw(55);
  EXPECT_EQ(flat.outside, 0u);
  // Of 480000 pixels, more than 24000 must differ from the background here, and more than 9600 in
  // the tilted picture.
  EXPECT_GT(flat.Covered(), 0.05);
  EXPECT_GT(tilted.Covered(), 0.02);
  const std::string a = vxtest::PicturePath("frame_monaco_flat"), b = vxtest::PicturePath("frame_monaco_tilted");
  EXPECT_TRUE(vxtest::WritePng(a, kW, kH, flat.pixels.data(), kAttribution));
  EXPECT_TRUE(vxtest::WritePng(b, kW, kH, tilted.pixels.data(), kAttribution));
  std::printf("flat %.0f%% covered, tilted %.0f%%: %s, %s\n", 100 * flat.Covered(), 100 * tilted.Covered(), a.c_str(),
              b.c_str());
}

}  // namespace
