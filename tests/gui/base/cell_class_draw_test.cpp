// Style classes drawn in a software viewport and on the OpenGL ES device on
// Mesa: each fill at its centre (and a gradient at both ends), the border
// inside the rectangle over the fill, round corners left clear, a border
// without fill framing on both devices, and the selection marks. The frames
// are left as PNG.
#include <gtest/gtest.h>

#include "gui/base/cell_class.h"
#include "gui/base/property_container.h"
#include "gui/draw_frames.h"
#include "platform/device_data.h"

namespace {

// Draws style classes into a small frame and samples single pixels. Read turns attribute lists
// into a class, DrawRect paints it into kRect, and Check compares the probes of a case with the
// frame. Cases() feeds both devices, so software and OpenGL are held to the same expectations. The
// rectangle leaves a margin of 10 pixels on all sides, which lets probes look just outside it.
// Selection marks and transparency are checked in software alone.
const int kW = 120, kH = 60;
const tagRECT kRect{10, 10, 110, 50};
const uint32_t kBack = 0x000000;

typedef std::vector<std::pair<const char16_t*, const char16_t*>> Attributes;

// The class is returned by value while its property container ends with this function, so the
// class must not depend on the container afterwards.
CLayoutCellClass Read(const Attributes& attributes) {
  CPropertyContainer props;
  for (const auto& a : attributes) props.SetProperty(a.first, a.second);
  CLayoutCellClass cls;
  cls.SetProps(&props);
  return cls;
}

// A plain aggregate: a probe written with three values gets the default tolerance, and the
// gradient probes give 24 as a fourth.
struct Probe {
  int x, y;
  uint32_t colour;
  int tolerance = 8;  // a gradient's ends are a step or two into the blend
};

struct Case {
  const char* name;
  Attributes attributes;
  std::vector<Probe> probes;
};

// Colours 0x00BBGGRR as the classes write them ("#RRGGBB").
const uint32_t kRed = 0x0000F8, kBlue = 0xF80000, kYellow = 0x00F8F8;

// The expected colours use 0xF8, the highest channel value that survives the five-bit pixel
// format. A border of 2 covers x = 10 and 11, so x = 12 is fill again. With "fillvert" 1 the
// gradient runs from left to right, without it from top to bottom; the probes at the two ends tell
// these apart.
std::vector<Case> Cases() {
  return {
      {"solid", {{u"bgcolor", u"#F80000"}}, {{60, 30, kRed}, {10, 30, kRed}, {9, 30, kBack}}},
      {"bordered", {{u"bgcolor", u"#F80000"}, {u"border", u"2"}, {u"bordercolor", u"#0000F8"}},
       {{60, 30, kRed}, {10, 30, kBlue}, {11, 30, kBlue}, {12, 30, kRed}, {60, 10, kBlue}}},
      {"vgrad", {{u"bgcolor", u"#F80000"}, {u"bgcolor2", u"#0000F8"}, {u"fillvert", u"1"}},
       {{11, 30, kRed, 24}, {108, 30, kBlue, 24}}},
      {"hgrad", {{u"bgcolor", u"#F80000"}, {u"bgcolor2", u"#0000F8"}}, {{60, 11, kRed, 24}, {60, 48, kBlue, 24}}},
      {"rounded", {{u"bgcolor", u"#0000F8"}, {u"roundrad", u"10"}}, {{60, 30, kBlue}, {10, 10, kBack}}},
      {"frame", {{u"border", u"3"}, {u"bordercolor", u"#F8F800"}},
       {{10, 30, kYellow}, {12, 30, kYellow}, {13, 30, kBack}, {60, 30, kBack}}},
      {"none", {}, {{60, 30, kBack}, {10, 30, kBack}}},
  };
}

// The accessor takes the frame as void*, so one loop serves two unrelated frame types. The
// caller's lambda must cast back to exactly the type whose address is passed as frame.
void Check(const char* device, const Case& c, uint32_t (*at)(void*, int, int), void* frame) {
  for (const Probe& p : c.probes) {
    const uint32_t got = at(frame, p.x, p.y);
    EXPECT_TRUE(guitest::Near(got, p.colour, p.tolerance)) << device << " " << c.name << " at " << p.x << "," << p.y << ": "
                                              << std::hex << got << " not " << p.colour;
  }
}

class ClassDrawing : public ::testing::Test {
 protected:
  // Corner radii are scaled by the screen size when a class is read, so the size is fixed before
  // each test and does not depend on what ran earlier.
  void SetUp() override { SetDeviceData(800, 480, nullptr, nullptr, nullptr); }
};

TEST_F(ClassDrawing, FillsAndBordersInSoftware) {
  for (const Case& c : Cases()) {
    guitest::SoftwareFrame frame(kW, kH, kBack);
    Read(c.attributes).DrawRect(kRect, frame.Port());
    frame.Save(std::string("class_soft_") + c.name + ".png");
    Check("software", c, [](void* f, int x, int y) { return static_cast<guitest::SoftwareFrame*>(f)->At(x, y); }, &frame);
  }
}

TEST_F(ClassDrawing, FillsAndBordersOnOpenGL) {
  guitest::GLFrame frame(kW, kH);
  // Without a working device there is nothing to draw on, so the test stops here before using the
  // frame.
  ASSERT_TRUE(frame.Ok());
  for (const Case& c : Cases()) {
    // One frame serves all the cases, so each starts again from the background; otherwise "none",
    // which expects black, would find the drawing of the case before it.
    frame.Begin(kBack);
    Read(c.attributes).DrawRect(kRect, frame.Port());
    frame.End();
    frame.Save(std::string("class_gl_") + c.name + ".png");
    Check("OpenGL", c, [](void* f, int x, int y) { return static_cast<guitest::GLFrame*>(f)->At(x, y); }, &frame);
  }
}

TEST_F(ClassDrawing, TransparentFillsLetTheBackgroundThrough) {
  // The second case is a gradient between two equal colours: it takes the gradient path, yet the
  // centre should look like the plain fill.
  const Attributes cases[] = {{{u"bgcolor", u"#F80000"}, {u"alpha", u"128"}},
                              {{u"bgcolor", u"#F80000"}, {u"bgcolor2", u"#F80000"}, {u"alpha", u"128"}}};
  for (const Attributes& attributes : cases) {
    // Red over a blue background at alpha 128: about half of each should remain, so both channels
    // must exceed 0x40. An opaque fill would lose the blue and a skipped one would have no red.
    guitest::SoftwareFrame frame(kW, kH, 0xF80000);
    Read(attributes).DrawRect(kRect, frame.Port());
    const uint32_t centre = frame.At(60, 30);
    EXPECT_GT(centre & 0xFF, 0x40u);
    // The shift binds tighter than the mask, so this is the blue byte.
    EXPECT_GT(centre >> 16 & 0xFF, 0x40u);
  }
}

TEST_F(ClassDrawing, SelectionMarks) {
  CLayoutCellClass cls = Read({{u"selcolor", u"#00F800"}, {u"bordercolor", u"#0000F8"}});
  guitest::SoftwareFrame open(kW, kH, kBack);
  cls.DrawSelection2DC(kRect, open.Port(), false);
  open.Save("class_selection.png");
  // Unfilled, the mark is a two-pixel frame in the selection colour and the inside stays clear.
  // Filled, the inside takes the selection colour and the edge takes the border colour.
  EXPECT_EQ(open.At(10, 30), 0x00F800u);
  EXPECT_EQ(open.At(11, 30), 0x00F800u);
  EXPECT_EQ(open.At(12, 30), kBack);
  EXPECT_EQ(open.At(60, 30), kBack);
  guitest::SoftwareFrame filled(kW, kH, kBack);
  cls.DrawSelection2DC(kRect, filled.Port(), true);
  filled.Save("class_selection_filled.png");
  EXPECT_EQ(filled.At(10, 30), kBlue);
  EXPECT_EQ(filled.At(60, 30), 0x00F800u);
}

}  // namespace
