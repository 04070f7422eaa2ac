// The self-drawn message box: its layout for one, two and three buttons with
// the rectangles computed here from the percentages of an 800 x 480 screen,
// which button is highlighted, the time-out on the tick seam (timeout 3
// closes on the seventh tick of 500 ms with the default code), no bar and
// no timer without a time-out, strict button hits, and each box drawn and
// saved as PNG with its button, bar and outline pixels checked.
#include <gtest/gtest.h>

#include <string>

#include "gui/dialogs/message_box.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "platform/device_data.h"
#include "support/modal_ticks.h"

namespace {

const int W = 800, H = 480;
const uint32_t kGrey = 0xB4B4B4, kRed = 0xC80000, kBlack = 0;

vxRect Box(int x, int y, int w, int h) {
  const int left = x * W / 100, top = y * H / 100;
  return vxRect{left, top, left + w * W / 100, top + h * H / 100};
}

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(W, H, nullptr, nullptr, nullptr);
    VXDialog::SetBuffViewPort(frame.Port().vp);
  }
  void TearDown() override { VXDialog::SetBuffViewPort(nullptr); }

  guitest::SoftwareFrame frame{W, H, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

// Counts the time-out ticks the box takes.
class CountedBox : public VXMessageDlg {
 public:
  using VXMessageDlg::VXMessageDlg;
  int OnInitDialog() override {
    opened = vxtest::TestTick();
    return VXMessageDlg::OnInitDialog();
  }
  int OnTimer(unsigned int id) override {
    ++ticks;
    lastTick = vxtest::TestTick();
    return VXMessageDlg::OnTimer(id);
  }
  int ticks = 0;
  uint32_t opened = 0, lastTick = 0;
};

TEST_F(MessageBoxes, TheLayoutAndTheHighlightForOneTwoAndThreeButtons) {
  const vxRect none{0, 0, 0, 0};
  const struct {
    const char* what;
    const vxchar *t1, *t2, *t3;
    int defaultCode;
    vxRect rects[3];
    int states[3];
  } cases[] = {
      {"three, default 3", u"Yes", u"No", u"Later", 3, {Box(4, 85, 25, 10), Box(37, 85, 25, 10), Box(70, 85, 25, 10)},
       {0, 0, 1}},
      {"three, default 0", u"Yes", u"No", u"Later", 0, {Box(4, 85, 25, 10), Box(37, 85, 25, 10), Box(70, 85, 25, 10)},
       {0, 0, 0}},
      {"two, default 2", u"Yes", u"No", u"", 2, {Box(10, 85, 30, 10), Box(60, 85, 30, 10), none}, {0, 1, 0}},
      {"two, default 1, null third", u"Yes", u"No", nullptr, 1, {Box(10, 85, 30, 10), Box(60, 85, 30, 10), none},
       {1, 0, 0}},
      {"one, default 7", u"OK", u"", u"", 7, {Box(35, 85, 30, 10), none, none}, {1, 0, 0}},
      {"one, a third text without a second counts as three", u"A", nullptr, u"C", 1,
       {Box(4, 85, 25, 10), Box(37, 85, 25, 10), Box(70, 85, 25, 10)}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    VXMessageDlg dlg(nullptr, 0, u"Message", u"Caption", c.defaultCode, c.t1, c.t2, c.t3);
    EXPECT_EQ(dlg.OnInitDialog(), 1);
    for (int i = 0; i < 3; ++i) {
      const VXButton& b = dlg.Button(i);
      const vxRect& r = c.rects[i];
      EXPECT_EQ(b.created, r.right != 0) << c.what << " button " << i + 1;
      EXPECT_EQ(b.rect.left, r.left) << c.what << " button " << i + 1;
      EXPECT_EQ(b.rect.top, r.top) << c.what << " button " << i + 1;
      EXPECT_EQ(b.rect.right, r.right) << c.what << " button " << i + 1;
      EXPECT_EQ(b.rect.bottom, r.bottom) << c.what << " button " << i + 1;
      EXPECT_EQ(b.state, c.states[i]) << c.what << " button " << i + 1;
      if (b.created) EXPECT_EQ(b.value, i + 1) << c.what;
    }
    const vxRect m = Box(6, 10, 88, 50);
    EXPECT_EQ(dlg.MessageText().rect.left, m.left);
    EXPECT_EQ(dlg.MessageText().rect.bottom, m.bottom);
    EXPECT_EQ(dlg.CaptionText().format, 6);
    EXPECT_EQ(dlg.CaptionText().rect.right, Box(5, 0, 90, 10).right);
    EXPECT_FALSE(dlg.Progress().created) << "no time-out";
    EXPECT_FALSE(dlg.HasTimer(VXMessageDlg::kTimer));
  }
  VXMessageDlg uncaptioned(nullptr, 0, u"Message", u"", 1, u"OK", nullptr, nullptr);
  uncaptioned.OnInitDialog();
  EXPECT_FALSE(uncaptioned.CaptionText().created);
}

TEST_F(MessageBoxes, ATimeoutOfThreeClosesOnTheSeventhTickWithTheDefaultCode) {
  vxtest::ModalTicks ticks(501);  // a 500 ms timer is due once more than 500 ms passed
  CountedBox box(nullptr, 3, u"Leave the route?", u"Route", 3, u"Yes", u"No", u"Later");
  std::string png;
  ticks.beforePass = [&](int pass) {
    if (pass == 2) {
      EXPECT_TRUE(box.Progress().created);
      EXPECT_EQ(box.Progress().maximum, 6);
      const vxRect bar = Box(5, 70, 90, 10);
      EXPECT_EQ(box.Progress().rect.left, bar.left);
      EXPECT_EQ(box.Progress().rect.bottom, bar.bottom);
      EXPECT_TRUE(box.HasTimer(VXMessageDlg::kTimer));
    }
  };
  ticks.Start();
  EXPECT_EQ(box.DoModal(), 3);
  EXPECT_EQ(box.ticks, 7);
  EXPECT_EQ(box.Progress().value, 7);
  const uint32_t elapsed = box.lastTick - box.opened;
  EXPECT_GE(elapsed, 3500u);
  EXPECT_LT(elapsed, 4500u) << "the seam's first timer pass comes one step after the opening";
}

TEST_F(MessageBoxes, VXMessageBoxTimesOutWithTheDefaultCodeOfTwoButtons) {
  vxtest::ModalTicks ticks(501);  // a 500 ms timer is due once more than 500 ms passed
  ticks.Start();
  EXPECT_EQ(VXMessageBox(nullptr, 1, u"Jam ahead", u"Traffic", 2, u"Avoid", u"Keep", nullptr), 2);
  EXPECT_EQ(ticks.Passes(), 4) << "pass 0 and three ticks: the third is above the maximum 2";
}

TEST_F(MessageBoxes, WithoutATimeoutOnlyAButtonEndsTheBox) {
  for (int timeout : {0, -4}) {
    vxtest::ModalTicks ticks(501);  // a 500 ms timer is due once more than 500 ms passed
    CountedBox box(nullptr, timeout, u"Saved", u"", 1, u"OK", u"Again", nullptr);
    const vxRect again = Box(60, 85, 30, 10);
    ticks.beforePass = [&](int pass) {
      if (pass == 20) vxtest::PostTap((again.left + again.right) / 2, (again.top + again.bottom) / 2);
    };
    ticks.Start();
    EXPECT_EQ(box.DoModal(), 2) << timeout;
    EXPECT_EQ(box.ticks, 0) << "no timer";
    EXPECT_FALSE(box.Progress().created);
    EXPECT_GT(ticks.Passes(), 20) << "ten seconds passed without a close";
  }
}

TEST_F(MessageBoxes, ATapOnAButtonsBorderIsNoHit) {
  const vxRect yes = Box(10, 85, 30, 10);
  const int midY = (yes.top + yes.bottom) / 2, midX = (yes.left + yes.right) / 2;
  const struct {
    const char* what;
    vxPoint point;
    int result;
  } cases[] = {
      {"left border", {yes.left, midY}, 2},        {"right border", {yes.right, midY}, 2},
      {"top border", {midX, yes.top}, 2},          {"bottom border", {midX, yes.bottom}, 2},
      {"just inside the left", {yes.left + 1, midY}, 1}, {"just inside the bottom", {midX, yes.bottom - 1}, 1},
      {"between the buttons", {(yes.right + Box(60, 85, 30, 10).left) / 2, midY}, 2},
  };
  for (const auto& c : cases) {
    VXMessageDlg dlg(nullptr, 0, u"m", u"c", 2, u"Yes", u"No", nullptr);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.OnLButtonUp(0, c.point), 1);
    EXPECT_EQ(dlg.GetResult(), c.result) << c.what << " (2 is the starting result)";
    EXPECT_EQ(dlg.OnLButtonDown(0, c.point), 0);
  }
}

// The ring of a button at the middle of its left edge, the grey inside just
// below its top edge, the progress bar's outline, fill and empty part, and
// the outline around the message.
TEST_F(MessageBoxes, EachBoxDrawnWithItsButtonsBarAndOutline) {
  const struct {
    const char* png;
    int timeout, defaultCode, position;
    const vxchar *t1, *t2, *t3;
    vxRect rects[3];
    int states[3];
  } cases[] = {
      {"msgbox_one.png", 0, 1, 0, u"OK", nullptr, nullptr, {Box(35, 85, 30, 10), {}, {}}, {1, 0, 0}},
      {"msgbox_two.png", 5, 2, 4, u"Yes", u"No", nullptr, {Box(10, 85, 30, 10), Box(60, 85, 30, 10), {}}, {0, 1, 0}},
      {"msgbox_three.png", 3, 0, 6, u"Yes", u"No", u"Later",
       {Box(4, 85, 25, 10), Box(37, 85, 25, 10), Box(70, 85, 25, 10)}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    CountedBox box(nullptr, c.timeout, u"The route was made again around the jam.", u"Route", c.defaultCode, c.t1,
                   c.t2, c.t3);
    box.OnInitDialog();
    for (int i = 0; i < c.position; ++i) box.OnTimer(VXMessageDlg::kTimer);  // paints each time
    box.OnPaint();
    frame.Save(c.png);
    EXPECT_TRUE(guitest::Near(frame.At(2, 2), kGrey)) << c.png << " background";
    for (int i = 0; i < 3; ++i) {
      const vxRect& r = c.rects[i];
      if (r.right == 0) continue;
      const int midY = (r.top + r.bottom) / 2;
      const uint32_t ring = c.states[i] == 1 ? kRed : kBlack;
      EXPECT_TRUE(guitest::Near(frame.At(r.left, midY), ring)) << c.png << " button " << i + 1 << std::hex << " "
                                                               << frame.At(r.left, midY);
      EXPECT_TRUE(guitest::Near(frame.At(r.left + 1, midY), ring)) << c.png << " button " << i + 1;
      EXPECT_TRUE(guitest::Near(frame.At(r.left + 12, r.top + 3), kGrey)) << c.png << " button " << i + 1;
      EXPECT_TRUE(guitest::Near(frame.At(r.left - 3, midY), kGrey)) << c.png << " beside button " << i + 1;
    }
    const vxRect bar = Box(5, 70, 90, 10);
    const int barY = (bar.top + bar.bottom) / 2;
    if (c.timeout > 0) {
      const int fillEnd = bar.left + c.position * (bar.right - bar.left - 2) / (2 * c.timeout);
      EXPECT_TRUE(guitest::Near(frame.At(bar.left, barY), kBlack)) << c.png;
      EXPECT_TRUE(guitest::Near(frame.At(bar.left + 1, barY), kBlack)) << c.png;
      EXPECT_TRUE(guitest::Near(frame.At(bar.left + 3, barY), kRed)) << c.png << " filled";
      EXPECT_TRUE(guitest::Near(frame.At(fillEnd - 2, barY), kRed)) << c.png << " filled to its position";
      if (fillEnd + 3 < bar.right - 2)
        EXPECT_TRUE(guitest::Near(frame.At(fillEnd + 3, barY), kGrey)) << c.png << " empty beyond";
    } else {
      EXPECT_TRUE(guitest::Near(frame.At(bar.left + 3, barY), kGrey)) << c.png << " no bar";
    }
    EXPECT_TRUE(guitest::Near(frame.At(W * 5 / 100, H * 40 / 100), kBlack)) << c.png << " the message's outline";
    EXPECT_TRUE(guitest::Near(frame.At(W * 95 / 100, H * 40 / 100), kBlack)) << c.png;
    EXPECT_TRUE(guitest::Near(frame.At(W * 50 / 100, H * 65 / 100), kBlack)) << c.png;
  }
}

}  // namespace
