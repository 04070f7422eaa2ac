// Every primitive, given coordinates far beyond the viewport on every side
// and output rectangles inside it, writes only inside the output rectangle
// (the checks hold under AddressSanitizer too: nothing lands outside the
// buffer).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "foundation/geometry/direction_tool.h"
#include "graphics/lines/glued_lines.h"
#include "graphics/shapes/gradients.h"
#include "graphics/lines/lines.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/viewport/viewport.h"

namespace {

// Runs 3000 rounds in which one randomly chosen primitive draws into a cleared 40 by 30 viewport,
// then scans the pixels and demands zeros outside the output rectangle. One generator with a fixed
// seed supplies shapes, widths, modes and rectangles. The entries of draws hold the viewport and
// the glued line by reference, so state such as polygon points lives on between rounds; each round
// therefore sets pixels, mask, anti-aliasing, line width and output rectangle before it draws.
constexpr int kW = 40, kH = 30;

struct Rng {
  std::mt19937 gen{37};
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
  // Mostly near the viewport, sometimes very far.
  int Coord(int size) { return Int(0, 9) == 0 ? Int(-3000000, 3000000) : Int(-size, 2 * size); }
};

TEST(DrawingBounds, PrimitivesStayInsideTheOutputRectangle) {
  Rng r;
  VIEWPORT* vp = CreateViewport(nullptr, kW, kH);
  cWideLine glued;
  using Draw = std::function<void()>;
  auto x = [&] { return r.Coord(kW); };
  auto y = [&] { return r.Coord(kH); };
  // The order in which a call's arguments are evaluated is up to the compiler, so the same seed
  // may give other shapes under another compiler.
  std::vector<Draw> draws = {
      [&] { NotAALine(vp, x(), y(), x(), y(), 0x00FFFFFF); },
      [&] { AALine(vp, x(), y(), x(), y(), 0x00FFFFFF); },
      [&] { AALine(vp, x() * 0.9, y() * 1.1, x() * 0.7, y() * 1.3, 0x00FFFFFF); },
      [&] { AAWideLine5(vp, x(), y(), x(), y(), r.Int(1, 30), 0x00FFFFFF); },
      [&] { NotAAWideLine2(vp, x(), y(), x(), y(), r.Int(1, 30), 0x00FFFFFF); },
      [&] { NotAAWideLine5(vp, x(), y(), x(), y(), r.Int(1, 30), 0x00FFFFFF); },
      [&] { AAWideLineBeg2(vp, x(), y(), x(), y(), x(), y()); },
      [&] { AAWideLineBeg5(vp, x(), y(), x(), y(), x(), y()); },
      [&] { AAWideLineEnd4(vp, x(), y(), x(), y()); },
      [&] { Circle3(vp, x(), y(), r.Int(1, 60), 0x00FFFFFF); },
      [&] { NotAACircle3(vp, x(), y(), r.Int(1, 60), 0x00FFFFFF); },
      [&] { AACircle3(vp, x(), y(), r.Int(1, 60), 0x00FFFFFF, uint8_t(r.Int(0, 15))); },
      [&] {
        ResetPolygon(vp);
        // Flag 1 falls where i is divisible by 4, so nine points get the flags 2, 1, 2, 2, 2, 1,
        // 2, 2, 2: several contours, some short, and a list that can begin with an edge that has
        // no start.
        for (int i = r.Int(2, 9); i > 0; --i) AddToPolygon(vp, x(), y(), uint8_t(i % 4 ? 2 : 1));
        DrawPolyLine(vp, r.Int(-1, 12), 0x00FFFFFF);
        FillPolygon(vp, 0x00FFFFFF, uint8_t(r.Int(0, 3)));
        FillMask(vp, 1);
      },
      [&] { Rectangle(vp, x(), y(), x(), y(), 0x00FFFFFF); },
      [&] { XORRectangle(vp, x(), y(), x(), y(), 0x00FFFFFF); },
      [&] { HollowAlphaRectangle(vp, x(), y(), x(), y(), 0x00FFFFFF, 100); },
      [&] { AlphaRoundRectangle(vp, x(), y(), x(), y(), r.Int(0, 12), 0x00FFFFFF, 300); },
      [&] { HollowAlphaRoundRectangle(vp, x(), y(), x(), y(), r.Int(0, 12), 0x00FFFFFF, 128); },
      [&] { RoundVertGradient(vp, x(), y(), x(), y(), r.Int(0, 12), 0x00FFFFFF, 0x00FF00FF); },
      [&] { RoundHorizAlphaGradient(vp, x(), y(), x(), y(), r.Int(0, 12), 0x00FFFFFF, 0x00FF00FF, 0, 256); },
      [&] { VertAlphaGradient(vp, x(), y(), x(), y(), 0x00FFFFFF, 0x00FF00FF, 256, 10); },
      [&] {
        glued.Clear();
        glued.AddGlued_Start(0x00FFFFFF, 0x00FF00FF);
        for (int i = 0; i < 3; ++i) {
          tagPOINT a{8 * x(), 8 * y()}, b{8 * x(), 8 * y()}, q[4];
          // Far ends are skipped: the limit of 1048576 eighths is 131072 pixels, while near ends
          // stay within 640 eighths. q is used only after a successful build, since a skipped
          // segment leaves it unset.
          if (std::abs(a.x) > 1 << 20 || std::abs(b.x) > 1 << 20 || std::abs(a.y) > 1 << 20 || std::abs(b.y) > 1 << 20 ||
              !glued.intern_CrtFourAngle(&a, &b, r.Int(1, 20), nullptr, nullptr, q, nullptr))
            continue;
          cDirectTool d;
          d.setDirFix(b.x - a.x, b.y - a.y);
          glued.AddGlued_Continue(q, &d);
        }
        r.Int(0, 1) ? glued.DrawAll(vp) : glued.DrawAllAA(vp);
      },
  };
  int drew = 0;
  for (int round = 0; round < 3000; ++round) {
    FillViewport(vp, 0);
    ResetMask(vp, r.Int(0, 1));
    UseMask(vp, r.Int(0, 3) == 0);
    EnableAntialiasing(vp, r.Int(0, 1) != 0);
    SetLineWidth(vp, r.Int(0, 12));
    // About two rounds in three use the whole viewport. Otherwise left is at most 15 and right at
    // least 20, top at most 10 and bottom at least 15, so the rectangle is never empty.
    tagRECT o = r.Int(0, 2) ? tagRECT{0, 0, kW, kH} : tagRECT{r.Int(0, 15), r.Int(0, 10), r.Int(20, kW), r.Int(15, kH)};
    SetViewportOutRect(vp, o);
    size_t which = size_t(r.Int(0, int(draws.size()) - 1));
    draws[which]();
    // The rectangles' clip box lets the row and column at the output
    // rectangle's right and bottom edge through (when inside the viewport).
    int right = std::min<int>(o.right, kW - 1), bottom = std::min<int>(o.bottom, kH - 1);
    bool any = false;
    // Row kH is scanned too: the pixel buffer holds one row more than the picture, and as bottom
    // is at most 29 that row must stay zero.
    for (int py = 0; py <= kH; ++py) {
      for (int px = 0; px < kW; ++px) {
        bool inside = px >= o.left && px <= right && py >= o.top && py <= bottom;
        any = any || vp->pixels[py * kW + px] != 0;
        if (!inside) {
          ASSERT_EQ(vp->pixels[py * kW + px], 0) << "primitive " << which << " at " << px << "," << py;
        }
      }
    }
    drew += any;
  }
  // Without this count the test would also pass if nothing were drawn at all.
  EXPECT_GT(drew, 1000);
  DeleteViewport(vp);
}

}  // namespace
