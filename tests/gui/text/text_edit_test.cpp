// The text edit model: its operations as a table of cases (clamping, the
// two modes, backspace and replace at the cursor, emptying), the hit test
// (strict edges, hits that outlive the text), and the drawing into a real
// viewport with the graphics tests' fonts, single-line and wrapped, left as
// PNG: the cursor mark is found in the frame at the column this test's sum
// of the font's advance widths puts it, and the lines shown follow the
// cursor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/text/text_font.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "gui/text/text_edit.h"
#include "support/wide_text.h"

namespace {

struct EditCase {
  const char* what;
  std::function<void(CTextEdit&)> run;
  std::u16string text;
  int cursor;
  TE_MODE mode;
};

void Set(CTextEdit& e, const char16_t* text, int cursor, TE_MODE mode = TE_MODE_INSERT) {
  e.SetText(text);
  e.SetCursorPos(cursor);
  e.SetMode(mode);
}

TEST(TextEditModel, TheOperationsAtTheirEdges) {
  const EditCase cases[] = {
      {"a new model is empty", [](CTextEdit&) {}, u"", 0, TE_MODE_INSERT},
      {"cursor -3 clamps to 0", [](CTextEdit& e) { Set(e, u"abcd", -3); }, u"abcd", 0, TE_MODE_INSERT},
      {"cursor past the end clamps", [](CTextEdit& e) { Set(e, u"abcd", 9); }, u"abcd", 4, TE_MODE_INSERT},
      {"SetText null", [](CTextEdit& e) { Set(e, u"abc", 1); e.SetText(nullptr); }, u"", 0, TE_MODE_INSERT},
      {"SetText puts the cursor at the end and keeps the mode",
       [](CTextEdit& e) { e.SetMode(TE_MODE_OVERWRITE); e.SetText(u"xyz"); }, u"xyz", 3, TE_MODE_OVERWRITE},
      {"SetText of its own buffer keeps the text",
       [](CTextEdit& e) { Set(e, u"keep", 1); e.SetText(e.GetText().c_str()); }, u"keep", 4, TE_MODE_INSERT},
      {"Backspace at 0 only resets the mode",
       [](CTextEdit& e) { Set(e, u"ab", 0, TE_MODE_OVERWRITE); e.Backspace(); }, u"ab", 0, TE_MODE_INSERT},
      {"Backspace in the middle", [](CTextEdit& e) { Set(e, u"abcd", 2); e.Backspace(); }, u"acd", 1, TE_MODE_INSERT},
      {"Replace the last typed", [](CTextEdit& e) { Set(e, u"ab", 2); e.Replace(u'x'); }, u"ax", 2, TE_MODE_INSERT},
      {"Replace at 0", [](CTextEdit& e) { Set(e, u"ab", 0); e.Replace(u'x'); }, u"ab", 0, TE_MODE_INSERT},
      {"Insert in the middle", [](CTextEdit& e) { Set(e, u"ac", 1); e.Insert(u'b'); }, u"abc", 2, TE_MODE_INSERT},
      {"+= inserts in mode 0", [](CTextEdit& e) { Set(e, u"ab", 1); e += u'x'; }, u"axb", 2, TE_MODE_INSERT},
      {"+= at the end in mode 1 appends a blank and overwrites it",
       [](CTextEdit& e) { Set(e, u"ab", 2, TE_MODE_OVERWRITE); e += u'c'; }, u"abc", 2, TE_MODE_OVERWRITE},
      {"+= at 0 in mode 1 overwrites",
       [](CTextEdit& e) { Set(e, u"ab", 0, TE_MODE_OVERWRITE); e += u'c'; }, u"cb", 0, TE_MODE_OVERWRITE},
      {"Empty resets all", [](CTextEdit& e) { Set(e, u"ab", 1, TE_MODE_OVERWRITE); e.SetData(7); e.Empty(); }, u"",
       0, TE_MODE_INSERT},
  };
  for (const EditCase& c : cases) {
    CTextEdit e;
    c.run(e);
    EXPECT_EQ(std::u16string(e.GetText().c_str()), c.text) << c.what;
    EXPECT_EQ(e.GetLength(), int(c.text.size())) << c.what;
    EXPECT_EQ(e.GetCursorPos(), c.cursor) << c.what;
    EXPECT_EQ(e.GetMode(), c.mode) << c.what;
  }
  CTextEdit e;
  e.SetData(0xDEADBEEFu);
  EXPECT_EQ(e.GetData(), 0xDEADBEEFu);
  e.Empty();
  EXPECT_EQ(e.GetData(), 0u);
}

TEST(TextEditModel, PrefixFit) {
  const double w[] = {3, 4, 5};
  EXPECT_EQ(CTextEdit::PosSumLess(w, 3, 2.9), 0);
  EXPECT_EQ(CTextEdit::PosSumLess(w, 3, 7), 2) << "a sum equal to the limit fits";
  EXPECT_EQ(CTextEdit::PosSumLess(w, 3, 100), 3);
  EXPECT_EQ(CTextEdit::PosSumLess(w, 0, 100), 0);
}

// The drawing tests: a software viewport with the graphics tests' fonts,
// white text on black, the font set at the height the drawing asks for.
class TextEditDrawing : public ::testing::Test {
 protected:
  static const int kW = 200, kH = 120, kFont = 12;
  void SetUp() override {
    ASSERT_TRUE(fonts.Ok());
    SetFont(frame.Port().vp, u"Tahoma", 0, 0, 0, 0, kFont * 1.6, 0.0, 0xFFFFFF);
    SetTextColor(frame.Port().vp, 0xFFFFFF);
  }
  double Width(char16_t c) { return GetCharWidth(frame.Port().vp, static_cast<vxchar>(c)); }
  double Sum(const std::u16string& s, size_t from, size_t to) {
    double x = 0;
    for (size_t i = from; i < to; ++i) x += Width(s[i]);
    return x;
  }
  int LineHeight(const std::u16string& s) {
    return frame.Port().GetTextExtent(s.c_str(), int(s.size()), nullptr).cy;
  }
  // The columns with ink in the band of rows above the x-height of the
  // line at top: the only glyph of the test texts that reaches up there
  // is the mark.
  std::vector<int> MarkColumns(int top, int height) {
    std::vector<int> cols;
    for (int x = 0; x < kW; ++x)
      for (int y = top; y < top + height * 3 / 10 && y < kH; ++y)
        if ((frame.At(x, y) & 0xFF) > 0x80) {
          cols.push_back(x);
          break;
        }
    return cols;
  }
  // The mark drawn between the characters before it and those after: its
  // ink starts within the width of the mark after their sum.
  void ExpectMarkAt(int top, int height, double x, const char* what) {
    const std::vector<int> cols = MarkColumns(top, height);
    ASSERT_FALSE(cols.empty()) << what;
    EXPECT_GE(cols.front(), int(x) - 1) << what;
    EXPECT_LE(cols.back(), int(x + Width(u'|')) + 1) << what;
  }
  guitest::SoftwareFrame frame{kW, kH, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

// Round lower-case letters only: nothing rises above the x-height but the mark.
const std::u16string kLong = u"summer ocean waves move across a sun worn sea race";

TEST_F(TextEditDrawing, SingleLineShowsTheTailOrTheHeadAtTheCursor) {
  const vxRect rect{10, 10, 130, 40};
  CTextEdit e;
  e.SetText(kLong.c_str());
  e.Draw(rect, frame.Port(), kFont, 1);
  frame.Save("text_edit_tail.png");
  // The tail: as many characters from the end as fit in the width less 10.
  size_t start = kLong.size();
  double sum = 0;
  while (start > 0 && sum + Width(kLong[start - 1]) <= 120 - 10) sum += Width(kLong[--start]);
  const int h = LineHeight(kLong);
  ExpectMarkAt(rect.top, h, rect.left + sum, "the mark after the tail");
  const auto& hits = e.GetHits();
  ASSERT_EQ(hits.size(), kLong.size() - start + 1);
  EXPECT_EQ(hits.front().pos, int(start));
  EXPECT_EQ(hits.back().pos, int(kLong.size()));
  EXPECT_EQ(hits.back().right, rect.right);
  EXPECT_EQ(e.HitTest(vxPoint{rect.right - 1, rect.top + h / 2}), int(kLong.size())) << "right of the text";

  e.SetCursorPos(0);
  FillViewport(frame.Port().vp, 0);
  e.Draw(rect, frame.Port(), kFont, 1);
  frame.Save("text_edit_head.png");
  ExpectMarkAt(rect.top, h, rect.left, "the mark at the head");
  EXPECT_EQ(e.GetHits().front().pos, 0);
  size_t n = 0;
  sum = 0;
  while (n < kLong.size() && sum + Width(kLong[n]) <= 120 - 6) sum += Width(kLong[n++]);
  EXPECT_EQ(e.GetHits().back().pos, int(n)) << "the head holds what fits the width less 6";
}

TEST_F(TextEditDrawing, WrappedLinesFollowTheCursor) {
  const vxRect rect{10, 5, 110, 115};
  const int h = LineHeight(kLong);
  // The test's own line breaks: each line as many characters as fit 94.
  std::vector<size_t> lines{0};
  while (lines.back() < kLong.size()) {
    size_t p = lines.back(), k = 0;
    double sum = 0;
    while (p + k < kLong.size() && sum + Width(kLong[p + k]) <= 100 - 6) sum += Width(kLong[p + k++]);
    lines.push_back(p + (k ? k : 1));
  }
  const int count = int(lines.size()) - 1;
  ASSERT_GT(count, 3);
  CTextEdit e;
  e.SetText(kLong.c_str());
  e.Draw(rect, frame.Port(), kFont, 2);
  frame.Save("text_edit_wrapped_end.png");
  // The cursor at the end: the last two lines, the mark after the last.
  ASSERT_FALSE(e.GetHits().empty());
  EXPECT_EQ(e.GetHits().front().pos, int(lines[count - 2]));
  ExpectMarkAt(rect.top + h, h, rect.left + Sum(kLong, lines[count - 1], kLong.size()), "after the last line");
  EXPECT_TRUE(MarkColumns(rect.top, h).empty()) << "no mark on the line above";

  // The cursor on line 0's boundary belongs to line 0: lines 0 and 1 shown.
  FillViewport(frame.Port().vp, 0);
  e.SetCursorPos(int(lines[1]));
  e.Draw(rect, frame.Port(), kFont, 2);
  frame.Save("text_edit_wrapped_top.png");
  EXPECT_EQ(e.GetHits().front().pos, 0);
  EXPECT_EQ(e.GetHits().back().pos, int(lines[2]));
  ExpectMarkAt(rect.top, h, rect.left + Sum(kLong, 0, lines[1]), "at the end of line 0");
  EXPECT_TRUE(MarkColumns(rect.top + h, h).empty());
  // A tap in the second line's first character selects its position.
  const double x1 = rect.left + Width(kLong[lines[1]]) / 2;
  EXPECT_EQ(e.HitTest(vxPoint{int(x1), rect.top + h + h / 2}), int(lines[1]));
}

TEST_F(TextEditDrawing, EmptyTextAndNoLines) {
  CTextEdit e;
  e.Draw(vxRect{10, 10, 110, 40}, frame.Port(), kFont, 1);
  frame.Save("text_edit_empty.png");
  ExpectMarkAt(10, LineHeight(u"x"), 10, "the lone mark");
  EXPECT_TRUE(e.GetHits().empty());
  for (int x = 0; x < kW; x += 7) EXPECT_EQ(e.HitTest(vxPoint{x, 20}), -1);

  e.SetText(u"some");
  FillViewport(frame.Port().vp, 0);
  e.Draw(vxRect{10, 10, 110, 40}, frame.Port(), kFont, 0);
  EXPECT_TRUE(e.GetHits().empty()) << "maxLines 0";
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(frame.At(x, y), 0u) << "nothing drawn";
}

TEST_F(TextEditDrawing, HitsOnSharedEdgesAndAfterTheTextChanged) {
  CTextEdit e;
  e.SetText(u"moon");
  const vxRect rect{10, 10, 190, 40};
  e.Draw(rect, frame.Port(), kFont, 1);
  const vx_vector<CTextEdit::HIT> hits = e.GetHits();
  ASSERT_EQ(hits.size(), 5u);
  const int y = (hits[0].top + hits[0].bottom) / 2;
  EXPECT_EQ(hits[0].right, hits[1].left);
  EXPECT_EQ(e.HitTest(vxPoint{hits[1].left, y}), -1) << "a shared edge hits neither";
  EXPECT_EQ(e.HitTest(vxPoint{hits[2].left + 1, y}), 2);
  EXPECT_EQ(e.HitTest(vxPoint{hits[2].left + 1, hits[2].top}), -1) << "the top edge is outside";
  // Cleared since the frame: the hits stay, a position beyond the text
  // puts the cursor at its end.
  e.Empty();
  EXPECT_EQ(e.HitTest(vxPoint{hits[3].left + 1, y}), 0);
  e.SetText(u"mo");
  EXPECT_EQ(e.HitTest(vxPoint{hits[3].left + 1, y}), 2);
  EXPECT_EQ(e.HitTest(vxPoint{hits[1].left + 1, y}), 1) << "a position the text still has";
}

}  // namespace
