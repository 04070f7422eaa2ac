// The layout cell: numbers and percentages, alignment and colour texts,
// commands with "skip_invoke" and "_hidden", positions of "ext" cells on the
// screen, shortening a one-line text, the arrow-key ordering, and captions
// drawn where their alignment puts them. The caption tests draw with the
// hand-built square font under the name the cells ask for ("Tahoma"): 'a'
// is a square 0.75 em wide; blanks, dots, commas and backslashes are the
// empty glyph, 0.25 em wide.
#include <gtest/gtest.h>

#include <string>

#include "graphics/text/font_library.h"
#include "graphics/text/square_font.h"
#include "graphics/text/text_font.h"
#include "graphics/text/view_port.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "gui/base/font_scale.h"
#include "gui/widgets/layout_cell.h"
#include "platform/device_data.h"
#include "gui/widgets/window.h"

namespace {

std::string Narrow(const vxchar* text) { return narrow(text); }

// The constructor sets the device size and the destructor puts back a fixed 800 x 480, not the
// size found before. Tests that follow therefore start from 800 x 480, and a Screen nested in the
// scope of another one would leave 800 x 480 for the rest of the outer scope.
class Screen {
 public:
  Screen(int w, int h) { SetDeviceData(w, h, nullptr, "", nullptr); }
  ~Screen() { SetDeviceData(800, 480, nullptr, "", nullptr); }
};

// Builds a cell from name and text pairs and gives it the rectangle 10..110 by 10..50. Several
// tests count on these numbers: the points on the edges, the copied right edge of 110 and the
// background that starts at x = 10.
CLayoutCell Cell(std::initializer_list<std::pair<const char16_t*, const char16_t*>> props) {
  CPropertyContainer p;
  for (const auto& kv : props) p.SetProperty(kv.first, kv.second);
  CLayoutCell cell;
  cell.SetProps(&p);
  cell.SetRect(vxRect{10, 10, 110, 50});
  return cell;
}

TEST(LayoutCellNumbers, IntegersAndPercentages) {
  // With a percent sign the number is taken of `whole`, without one `whole` plays no part: "
  // 12.5\t" gives 13 even with a whole of 0. Halves go away from zero, so 12.5 becomes 13, -12.5
  // becomes -13, and -10% of 5, which is -0.5, becomes -1. Blanks and tabs around the number are
  // skipped, and an empty or null text is 0.
  const struct {
    const char16_t* text;
    int whole;
    int expected;
  } cases[] = {
      {u"50%", 480, 240}, {u"  12.5\t", 0, 13}, {u"-12.5", 0, -13}, {u"", 100, 0},
      {nullptr, 100, 0},  {u"10%", 800, 80},    {u"33%", 100, 33},  {u"-10%", 5, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CLayoutCell::GetInteger(c.text, c.whole), c.expected) << (c.text ? Narrow(c.text) : "null");
}

TEST(LayoutCellNumbers, AlignmentWords) {
  EXPECT_EQ(CLayoutCell::AlignFromString(u"right"), 2);
  EXPECT_EQ(CLayoutCell::AlignFromString(u"Center"), 1);
  EXPECT_EQ(CLayoutCell::AlignFromString(u"left"), 0);
  // The two directions have different words for the centre: "middle" counts only vertically and
  // "center" only horizontally. In the wrong direction each one falls back to 0, the same as an
  // unknown word or null.
  EXPECT_EQ(CLayoutCell::AlignFromString(u"middle"), 0);
  EXPECT_EQ(CLayoutCell::AlignFromString(nullptr), 0);
  EXPECT_EQ(CLayoutCell::VAlignFromString(u"BOTTOM"), 2);
  EXPECT_EQ(CLayoutCell::VAlignFromString(u"middle"), 1);
  EXPECT_EQ(CLayoutCell::VAlignFromString(u"center"), 0);
  EXPECT_EQ(CLayoutCell::VAlignFromString(nullptr), 0);
}

TEST(LayoutCellNumbers, ColourTexts) {
  EXPECT_EQ(CLayoutCell::ColorFromString(u"#FF8000"), 0x0080FFu) << "red in the low byte";
  EXPECT_EQ(CLayoutCell::ColorFromString(u"#0000f8"), 0xF80000u);
  EXPECT_EQ(CLayoutCell::ColorFromString(u"FF8000"), 0xFFFFFFu) << "no '#': white";
  EXPECT_EQ(CLayoutCell::ColorFromString(u"#FF80001"), 0xFFFFFFu) << "not 7 characters: white";
  EXPECT_EQ(CLayoutCell::ColorFromString(nullptr), 0xFFFFFFu);
  // The pairs are read one by one, so a bad pair does not spoil the others: "GG" gives red 0xFF,
  // "00" green 0 and "10" blue 0x10, which with red lowest is 0x1000FF.
  EXPECT_EQ(CLayoutCell::ColorFromString(u"#GG0010"), 0x1000FFu) << "a pair that does not parse is 255";
}

TEST(LayoutCellNumbers, FontSizesFollowTheScreen) {
  {
    Screen portrait(480, 800);
    EXPECT_EQ(GetPropFontSize(12), 22);
  }
  Screen landscape(800, 480);
  // 12 x 800 / 350 is 27.4, cut to 27.
  EXPECT_EQ(GetPropFontSize(12), 27);
}

TEST(LayoutCellCommands, SkipInvokeAndHidden) {
  // Only the exact text "skip_invoke" takes the command away. A command ending in "_hidden" counts
  // as one only if the second argument of IsCommandCell is true, but GetCommand hands it out in
  // both cases with its ending still on. "_hidden" alone is an ordinary command, not an ending.
  const struct {
    const char16_t* invoke;
    bool withHidden, withoutHidden;
    const char* command;
  } cases[] = {
      {u"skip_invoke", false, false, ""},
      {u"open_menu", true, true, "open_menu"},
      {u"open_hidden", true, false, "open_hidden"},
      {u"_hidden", true, true, "_hidden"},
      {nullptr, false, false, ""},
  };
  for (const auto& c : cases) {
    CLayoutCell cell = c.invoke ? Cell({{u"invoke", c.invoke}}) : Cell({});
    const std::string what = c.invoke ? Narrow(c.invoke) : "no invoke";
    EXPECT_EQ(cell.IsCommandCell(nullptr, true), c.withHidden) << what;
    EXPECT_EQ(cell.IsCommandCell(nullptr, false), c.withoutHidden) << what;
    // Both outputs are filled beforehand, so the rows without a command prove that GetCommand
    // empties its output and does not just leave it alone.
    VXString command(u"left over");
    cell.GetCommand(command);
    EXPECT_EQ(Narrow(command.c_str()), c.command) << what;
    vxchar out[256] = u"left over";
    // A null point means that no position is tested, so the command comes back wherever the cell
    // lies.
    cell.GetCommand(out, nullptr);
    EXPECT_EQ(Narrow(out), c.command) << what;
  }
}

TEST(LayoutCellCommands, OnlyAPointStrictlyInsideFindsTheCommand) {
  CLayoutCell cell = Cell({{u"invoke", u"go"}});
  // All four edges are outside, the left and top ones too: x = 10 and x = 110 miss, 11 and 109
  // hit. This is narrower than the usual rule where left and top belong to the rectangle.
  const struct {
    vxPoint pt;
    bool inside;
  } cases[] = {{{50, 30}, true}, {{10, 30}, false}, {{110, 30}, false}, {{50, 10}, false},
               {{50, 50}, false}, {{11, 11}, true}, {{109, 49}, true}};
  for (const auto& c : cases) {
    vxchar out[256] = u"x";
    cell.GetCommand(out, &c.pt);
    EXPECT_EQ(Narrow(out), c.inside ? "go" : "") << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(cell.IsCommandCell(&c.pt, true), c.inside) << c.pt.x << "," << c.pt.y;
  }
}

TEST(LayoutCellPlace, ExtCellsArePlacedOnTheScreenNotTheOwner) {
  Screen screen(800, 480);
  // Percentages of x and cx are of the screen width, those of y and cy of its height: left is 10%
  // of 800 = 80, right 80 + 400 = 480, top 12, bottom 12 + 240 = 252. The rectangle that Cell()
  // sets at 10,10 is not added.
  CLayoutCell cell = Cell({{u"type", u"ext"}, {u"x", u"10%"}, {u"cx", u"50%"}, {u"y", u"12"}, {u"cy", u"50%"}});
  EXPECT_EQ(cell.GetType(), CLayoutCell::kExt);
  const vxRect r = cell.GetRectByProps();
  EXPECT_EQ(r.left, 80);
  EXPECT_EQ(r.right, 480);
  EXPECT_EQ(r.top, 12);
  EXPECT_EQ(r.bottom, 252);
}

TEST(LayoutCellPlace, TypeWordsAndCopies) {
  EXPECT_EQ(Cell({{u"type", u"TEXT"}}).GetType(), CLayoutCell::kText);
  EXPECT_EQ(Cell({{u"type", u"extrc"}}).GetType(), CLayoutCell::kExtRect);
  EXPECT_EQ(Cell({}).GetType(), CLayoutCell::kPlain);
  const CLayoutCell original = Cell({{u"type", u"text"}, {u"text", u"Hello"}});
  const CLayoutCell copy(original);
  EXPECT_EQ(copy.GetType(), CLayoutCell::kText);
  EXPECT_EQ(Narrow(copy.GetText().c_str()), "Hello");
  EXPECT_EQ(copy.GetRect().right, 110);
}

TEST(LayoutCellArrows, NearestRowFirstVerticallySameRowFirstHorizontally) {
  // The comparator answers whether its first button is the better target from `ref` for the given
  // key code. For up and down the row distance weighs 4096 times the column distance; for left and
  // right the row distance keeps that weight, so a button in the same row wins over a nearer
  // column elsewhere.
  const tagRECT ref{100, 100, 150, 130};
  const tagRECT below{100, 200, 150, 230};
  const tagRECT nearerRowAside{300, 140, 350, 170};
  const tagRECT above{100, 0, 150, 30};
  const c_closest_button down{ref, 40};
  EXPECT_TRUE(down(nearerRowAside, below)) << "409600 against 163840 + 200";
  EXPECT_TRUE(down(below, above)) << "a button above the reference counts as far away";
  const c_closest_button up{ref, 38};
  EXPECT_TRUE(up(above, below));

  const tagRECT sameRow{200, 100, 250, 130};
  const tagRECT closerOtherRow{160, 300, 210, 330};
  const tagRECT toTheLeft{0, 100, 50, 130};
  const c_closest_button right{ref, 39};
  EXPECT_TRUE(right(sameRow, closerOtherRow)) << "100 against 60 + 200 x 4096";
  EXPECT_TRUE(right(sameRow, toTheLeft)) << "behind the reference: 4096 is added";
  const c_closest_button left{ref, 37};
  EXPECT_TRUE(left(toTheLeft, sameRow));
  // With any other key neither button comes before the other. Answering true both ways would break
  // the strict ordering that sorting algorithms require.
  const c_closest_button other{ref, 13};
  EXPECT_FALSE(other(sameRow, below));
  EXPECT_FALSE(other(below, sameRow));
}

class CellDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> bytes = vxtest::SquareLibrary({u"Tahoma"});
    lib = internal_parseFontLibrary(bytes.data(), bytes.size());
    // A failed ASSERT in SetUp keeps the test body from running, but TearDown is still called.
    ASSERT_NE(lib, nullptr);
    viewport.vp = CreateViewport(lib, kW, kH);
    ASSERT_NE(viewport.vp, nullptr);
    FillViewport(viewport.vp, 0);
    ASSERT_EQ(SetFont(viewport.vp, u"Tahoma", 0, 0, 0, 0, 16.0, 100.0, 0.0, 0.0, 0), 1);
  }
  void TearDown() override {
    // The viewport was created from the library, so it goes first. The member outlives TearDown,
    // so its pointer is cleared to keep it from pointing at a deleted viewport.
    DeleteViewport(viewport.vp);
    viewport.vp = nullptr;
    DeleteFontLibrary(lib);
  }
  // The box of the pixels in the colour, or an empty box.
  tagRECT Where(uint32_t colour) const {
    // The box starts inside out, so a colour that is nowhere leaves left (240) greater than right
    // (-1); the tests use left <= right as "found". Right and bottom are the last pixels
    // themselves, not one past them.
    tagRECT box{kW, kH, -1, -1};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (VxDeviceToColor(GetViewportLine(viewport.vp, y)[x]) == colour) {
          box.left = std::min<vxlong>(box.left, x);
          box.top = std::min<vxlong>(box.top, y);
          box.right = std::max<vxlong>(box.right, x);
          box.bottom = std::max<vxlong>(box.bottom, y);
        }
    return box;
  }

  // The centre of this viewport, 120,60, is also the centre of the 20..220 by 10..110 cell in the
  // alignment test, which compares against these two numbers.
  static constexpr int kW = 240, kH = 120;
  Screen screen{800, 480};
  FONT_LIBRARY* lib = nullptr;
  CViewPort viewport;
};

// Font size 4 is 4 x 800 / 350 = 9 pixels of text, 14.4 with the line
// factor: an "aa" caption is well inside a quarter of the 200 x 100 cell.
TEST_F(CellDrawing, CaptionsSitWhereTheirAlignmentPutsThem) {
  const struct {
    const char16_t* align;
    const char16_t* valign;
    bool right, bottom;
  } cases[] = {
      {nullptr, nullptr, false, false},
      {u"right", u"top", true, false},
      {u"left", u"bottom", false, true},
      {u"right", u"bottom", true, true},
  };
  for (const auto& c : cases) {
    // Without a fresh background the caption of the previous row would still be there and widen
    // the box.
    FillViewport(viewport.vp, 0);
    CPropertyContainer p;
    p.SetProperty(u"type", u"text");
    p.SetProperty(u"text", u"aa");
    p.SetProperty(u"textcolor", u"#0000F8");
    p.SetProperty(u"fontsize", u"4");
    // A null entry leaves the property unset, so the first row covers the defaults, left and top.
    if (c.align) p.SetProperty(u"align", c.align);
    if (c.valign) p.SetProperty(u"valign", c.valign);
    CLayoutCell cell;
    cell.SetProps(&p);
    cell.SetRect(vxRect{20, 10, 220, 110});
    cell.DrawWindow(di::IntrusivePtr<VXWindow>(), viewport);
    const tagRECT box = Where(0xF80000);
    const std::string what = std::string(c.align ? "h" : "-") + (c.right ? "R" : "L") + (c.bottom ? "B" : "T");
    ASSERT_LE(box.left, box.right) << what << ": the caption is drawn";
    EXPECT_GE(box.left, 22) << what << ": inside the 2-pixel margin";
    // The cell ends before x = 220; less the margin of 2, the last pixel a caption may use is 217.
    EXPECT_LE(box.right, 217) << what;
    // Both ends of the caption are held against the centre, so it has to lie wholly in its own
    // half; a caption across the middle fails one of the two checks.
    EXPECT_EQ(box.left > 120, c.right) << what;
    EXPECT_EQ(box.right > 120, c.right) << what;
    EXPECT_EQ(box.top > 60, c.bottom) << what;
  }
}

TEST_F(CellDrawing, OnlyTextCellsDrawACaptionAndTheBackgroundComesFirst) {
  for (const char16_t* type : {u"", u"text"}) {
    FillViewport(viewport.vp, 0);
    CLayoutCell cell =
        Cell({{u"type", type}, {u"text", u"aa"}, {u"bgcolor", u"#00F800"}, {u"textcolor", u"#0000F8"}});
    cell.DrawWindow(di::IntrusivePtr<VXWindow>(), viewport);
    const bool text = type[0] != 0;
    // The background has to appear for both types. Were it painted after the caption, the
    // caption's colour would be gone and the text row would fail the next check.
    EXPECT_EQ(Where(0x00F800).left, 10) << "background";
    EXPECT_EQ(Where(0xF80000).left <= Where(0xF80000).right, text) << (text ? "text cell" : "plain cell");
  }
}

TEST_F(CellDrawing, ShorteningKeepsTheTextUpToItsLastSeparator) {
  // At 16 pixels 'a' is 12 pixels wide, every other character 4.
  const struct {
    const char16_t* text;
    int width;
    // A cut keeps the separator it was made at, and the next one starts by dropping it. The result
    // may still be too wide: "aaa ..." takes 36 + 16 = 52 pixels in a width of 50, but there is
    // nowhere left to cut.
    const char* expected;
  } cases[] = {
      {u"aaa,aaa", 60, "aaa, ..."},           // 76 wide; one cut at the comma: 56
      {u"aaa,aaa", 50, "aaa ..."},            // 56 is still too wide: cut again, no separator left
      {u"aaaaaa", 50, "aaaaaa"},              // no separator: back whole, too wide
      {u"aa\\aa,aaaaaa", 80, "aa\\aa, ..."},  // the comma comes first in the separators: 72
      {u"aa\\aa,aaaaaa", 50, "aa\\ ..."},     // then the backslash: 44
      {u"aaa", 50, "aaa"},                    // fits as it is
  };
  for (const auto& c : cases) {
    const VXString got =
        CLayoutCell::CutStringByRect(viewport, c.text, vxRect{0, 0, c.width, 20}, u",\\", u" ...");
    EXPECT_EQ(Narrow(got.c_str()), c.expected) << Narrow(c.text);
  }
  EXPECT_TRUE(CLayoutCell::CutStringByRect(viewport, nullptr, vxRect{0, 0, 5, 5}, u",", u"..").empty());
}

TEST_F(CellDrawing, FittingASizeToARectangle) {
  const vxRect tall{0, 0, 200, 100};
  EXPECT_EQ(CLayoutCell::CalcTextHeightByRect(viewport, nullptr, tall, 12), 0u);
  EXPECT_EQ(CLayoutCell::CalcTextHeightByRect(viewport, u"aa", tall, 1), 1u);
  EXPECT_EQ(CLayoutCell::CalcTextHeightByRect(viewport, u"aa", tall, 4), 4u) << "one small line fits";
  // A long text in a flat rectangle comes down in size, never below 1.
  const unsigned long fitted =
      CLayoutCell::CalcTextHeightByRect(viewport, u"aaaa aaaa aaaa aaaa", vxRect{0, 0, 60, 12}, 12);
  EXPECT_GE(fitted, 1u);
  EXPECT_LT(fitted, 12u);
  // Size 1 is the floor and is returned even if the text does not fit; any larger result must keep
  // the full text height within the 12 pixels of the rectangle.
  EXPECT_TRUE(fitted == 1 || CalcTextFullHeight(viewport, u"aaaa aaaa aaaa aaaa", vxRect{0, 0, 60, 12}, fitted) <= 12);
}

}  // namespace
