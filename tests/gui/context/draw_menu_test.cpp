// A page drawn with DrawMenu into a real viewport: each cell's background
// at its centre and its border at its edge are the colours its properties
// give, a cell outside the clip rectangle is not drawn, and an empty
// rectangle draws the whole root. The frames are left as PNG for review.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text/view_port.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "gui/context/ui_context.h"
#include "gui/widgets/image_label.h"
#include "support/png_file.h"
#include "support/temp_dir.h"

namespace {

const int kW = 200, kH = 100;

class Page {
 public:
  Page() {
    di::IntrusivePtr<VXWindow> root(new VXWindow(&context, nullptr));
    root->SetSize(kW, kH);
    VXWindow* a = Cell(root.get(), u"#F80000", u"3", u"#0000F8");
    VXWindow* b = Cell(root.get(), u"#00F800", nullptr, nullptr);
    // The root's own layout first (it stacks its children at its corner),
    // then the cells where this page wants them.
    root->RecalculateChildRects();
    Place(a, 10, 10);
    Place(b, 100, 10);
    context.SetRoot(root);
  }
  static void Place(VXWindow* w, int x, int y) {
    w->SetPosition(vxPoint{x, y});
    w->SetSize(80, 50);
  }
  VXWindow* Cell(VXWindow* root, const char16_t* bg, const char16_t* border, const char16_t* borderColour) {
    VXImageLabel* cell = new VXImageLabel(&context, root);
    root->AddChild(cell);
    cell->SetProperty(u"bgcolor", bg);
    if (border) cell->SetProperty(u"border", border);
    if (borderColour) cell->SetProperty(u"bordercolor", borderColour);
    return cell;
  }
  VXUIContext context;
};

// The colour (0x00BBGGRR) at a pixel.
uint32_t At(VIEWPORT* vp, int x, int y) { return VxDeviceToColor(GetViewportLine(vp, y)[x]); }

void Save(VIEWPORT* vp, const std::string& name) {
  std::vector<uint32_t> host(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) host[y * kW + x] = VxDeviceToHost(GetViewportLine(vp, y)[x]);
  const char* tmp = std::getenv("VX_TEST_TMP");
  if (tmp) vxtest::WritePng(std::string(tmp) + "/" + name, kW, kH, host.data());
}

TEST(DrawMenu, CellsShowTheirColoursAtCentreAndBorder) {
  Page page;
  CViewPort viewport(CreateViewport(nullptr, kW, kH), false, true);
  ASSERT_NE(viewport.vp, nullptr);
  FillViewport(viewport.vp, 0);
  page.context.DrawMenu(vxRect{0, 0, 0, 0}, viewport);
  Save(viewport.vp, "draw_menu_page.png");
  const struct {
    int x, y;
    uint32_t colour;
    const char* what;
  } probes[] = {
      {50, 35, 0x0000F8, "first cell's centre: red"},     {10, 35, 0xF80000, "its left border: blue"},
      {11, 35, 0x0000F8, "any border width is one pixel"}, {90, 35, 0xF80000, "its right border, on the edge"},
      {50, 60, 0xF80000, "its bottom border"},            {50, 59, 0x0000F8, "above the bottom border"},
      {140, 35, 0x00F800, "second cell's centre: green"},
      {100, 35, 0x00F800, "second cell, no border"},      {95, 35, 0, "between the cells: untouched"},
      {50, 80, 0, "below the cells: untouched"},
  };
  for (const auto& p : probes) EXPECT_EQ(At(viewport.vp, p.x, p.y), p.colour) << p.what;
}

TEST(DrawMenu, ACellOutsideTheClipRectangleIsNotDrawn) {
  Page page;
  CViewPort viewport(CreateViewport(nullptr, kW, kH), false, true);
  ASSERT_NE(viewport.vp, nullptr);
  FillViewport(viewport.vp, 0);
  // Only the second cell overlaps; touching the first along its edge is no overlap.
  page.context.DrawMenu(vxRect{90, 0, 200, 100}, viewport);
  Save(viewport.vp, "draw_menu_clipped.png");
  EXPECT_EQ(At(viewport.vp, 50, 35), 0u);
  EXPECT_EQ(At(viewport.vp, 140, 35), 0x00F800u);
}

}  // namespace
