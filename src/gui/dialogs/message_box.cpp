// VXMessageDlg and its controls: the layout in percent, the time-out ticks,
// the button hits and the drawing.
#include "gui/dialogs/message_box.h"

#include "graphics/shapes/rectangles.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/viewport.h"
#include "gui/base/font_scale.h"

namespace {

const unsigned long kGrey = 0xB4B4B4, kRed = 0xC80000, kBlack = 0;
const int kRadius = 10;

// Signed division toward zero, as the layout table is meant.
int Percent(int percent, int size) { return percent * size / 100; }

void SetTahoma(VIEWPORT* vp, unsigned long colour) {
  SetFont(vp, u"Tahoma", 0, 0, 0, 0, GetPropFontSize(22), 0.0, colour);
}

bool StrictlyInside(const vxRect& r, const vxPoint& p) {
  return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

}  // namespace

void VXControl::_Create(VIEWPORT* vp, int x, int y, int w, int h, const vxchar* t, int v) {
  rect = vxRect{x, y, x + w, y + h};
  created = true;
  viewport = vp;
  text = t ? t : u"";
  value = v;
}

void VXButton::DoDraw(VIEWPORT* vp, int l, int t, int r, int b, const vxchar*, int32_t s) {
  if (vp == nullptr) return;
  unsigned long textColour = kBlack;
  if (s == kHighlighted) {
    RoundRectangle(vp, l, t, r, b, kRadius, kRed);
    RoundRectangle(vp, l + 2, t + 2, r - 2, b - 2, kRadius, kGrey);
    textColour = kRed;
  } else {
    RoundRectangle(vp, l, t, r, b, kRadius, kBlack);
    if (s == kMarked) RoundRectangle(vp, l + 1, t + 1, r - 1, b - 1, kRadius, kRed);
    else RoundRectangle(vp, l + 2, t + 2, r - 2, b - 2, kRadius, kGrey);
  }
  SetTahoma(vp, textColour);
  AATextOutRect(vp, rect, text.c_str(), -1, 30, textColour, 0, 0, 0, 0, 0);
}

void VXText::DoDraw() {
  if (viewport == nullptr) return;
  SetTahoma(viewport, static_cast<unsigned long>(value));
  AATextOutRect(viewport, rect, text.c_str(), -1, static_cast<unsigned>(format), static_cast<unsigned long>(value), 0,
                0, 0, 0, 0);
}

void VXProgressBar::DoDraw(VIEWPORT* vp, int l, int t, int r, int b) {
  if (!created || vp == nullptr) return;
  Rectangle(vp, l, t, r, b, kGrey);
  HollowRectangle(vp, l, t, r, b, kBlack);
  HollowRectangle(vp, l + 1, t + 1, r - 1, b - 1, kBlack);
  // A maximum of 0 (no time-out) leaves the bar empty instead of dividing.
  if (maximum > 0) Rectangle(vp, l + 2, t + 2, l + value * (r - l - 2) / maximum, b - 2, kRed);
}

VXMessageDlg::VXMessageDlg(void* hwnd, int timeout, const vxchar* message, const vxchar* caption, int defaultCode,
                           const vxchar* text1, const vxchar* text2, const vxchar* text3)
    : VXDialog(hwnd, nullptr),
      m_message(message ? message : u""),
      m_caption(caption ? caption : u""),
      m_text1(text1 ? text1 : u""),
      m_text2(text2 ? text2 : u""),
      m_text3(text3 ? text3 : u""),
      m_defaultCode(defaultCode),
      m_timeout(timeout) {
  m_progress.maximum = 2 * timeout;
  SetFullScreen(true);
}

void VXMessageDlg::LayOutButtons(int w, int h) {
  VIEWPORT* vp = GetCurrentViewport();
  const int y = Percent(85, h), bh = Percent(10, h);
  if (!m_text3.empty()) {
    m_button1._Create(vp, Percent(4, w), y, Percent(25, w), bh, m_text1.c_str(), 1);
    m_button2._Create(vp, Percent(37, w), y, Percent(25, w), bh, m_text2.c_str(), 2);
    m_button3._Create(vp, Percent(70, w), y, Percent(25, w), bh, m_text3.c_str(), 3);
  } else if (!m_text2.empty()) {
    m_button1._Create(vp, Percent(10, w), y, Percent(30, w), bh, m_text1.c_str(), 1);
    m_button2._Create(vp, Percent(60, w), y, Percent(30, w), bh, m_text2.c_str(), 2);
  } else {
    m_button1._Create(vp, Percent(35, w), y, Percent(30, w), bh, m_text1.c_str(), 1);
    m_button1.state = VXButton::kHighlighted;
    return;
  }
  for (VXButton* b : {&m_button1, &m_button2, &m_button3})
    if (b->created && b->value == m_defaultCode) b->state = VXButton::kHighlighted;
}

int VXMessageDlg::OnInitDialog() {
  const vxRect r = GetDlgRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  VIEWPORT* vp = GetCurrentViewport();
  LayOutButtons(w, h);
  if (m_timeout > 0) {
    m_progress._Create(vp, Percent(5, w), Percent(70, h), Percent(90, w), Percent(10, h), u"", 0);
    SetTimer(kTimer, kTimerPeriod);
  }
  m_messageText._Create(vp, Percent(6, w), Percent(10, h), Percent(88, w), Percent(50, h), m_message.c_str(), 0);
  m_messageText.format = 0;
  if (!m_caption.empty()) {
    m_captionText._Create(vp, Percent(5, w), 0, Percent(90, w), Percent(10, h), m_caption.c_str(), 0);
    m_captionText.format = 6;
  }
  return 1;
}

int VXMessageDlg::OnTimer(unsigned int) {
  if (++m_progress.value > m_progress.maximum) Close(m_defaultCode);
  Paint();
  return 1;
}

int VXMessageDlg::OnLButtonUp(unsigned int, const vxPoint& point) {
  for (const VXButton* b : {&m_button1, &m_button2, &m_button3})
    if (StrictlyInside(b->rect, point)) {
      Close(b->value);
      break;
    }
  return 1;
}

int VXMessageDlg::OnPaint() {
  VIEWPORT* vp = GetCurrentViewport();
  if (vp == nullptr) return 1;
  FillViewport(vp, kGrey);
  for (VXControl* c : {static_cast<VXControl*>(&m_button1), static_cast<VXControl*>(&m_button2),
                       static_cast<VXControl*>(&m_button3), static_cast<VXControl*>(&m_progress),
                       static_cast<VXControl*>(&m_messageText), static_cast<VXControl*>(&m_captionText)})
    if (c->created) c->DoDraw();
  const vxRect r = GetDlgRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  HollowRectangle(vp, Percent(5, w), Percent(10, h) + GetPropFontSize(24), Percent(95, w), Percent(65, h), kBlack);
  return 1;
}

int VXMessageBox(void* hwnd, int timeout, const vxchar* message, const vxchar* caption, int defaultCode,
                 const vxchar* text1, const vxchar* text2, const vxchar* text3) {
  VXMessageDlg dlg(hwnd, timeout, message, caption, defaultCode, text1, text2, text3);
  return dlg.DoModal();
}
