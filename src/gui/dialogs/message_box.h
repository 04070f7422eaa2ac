// VXMessageDlg, the self-drawn message box (caption, message, one to three
// buttons, a time-out bar), its drawn controls laid out in percent of the
// box (plain records, not windows), and VXMessageBox, which runs one
// modally. GUI layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "gui/dialogs/dialog.h"

class VXControl {
 public:
  virtual ~VXControl() = default;
  virtual void DoDraw() {}

  void _Create(VIEWPORT* vp, int x, int y, int w, int h, const vxchar* text, int value);

  vxRect rect{0, 0, 0, 0};
  bool created = false;
  VIEWPORT* viewport = nullptr;
  VXString text;
  // A button's code, a text's colour, a progress bar's position.
  int32_t value = 0;
};

class VXButton : public VXControl {
 public:
  enum State : int32_t { kNormal = 0, kHighlighted = 1, kMarked = 2 };

  void DoDraw() override { DoDraw(viewport, rect.left, rect.top, rect.right, rect.bottom, text.c_str(), state); }
  // The frame at the given corners; the control's own text in its rectangle.
  void DoDraw(VIEWPORT* vp, int l, int t, int r, int b, const vxchar* text, int32_t state);

  int32_t state = kNormal;
};

class VXText : public VXControl {
 public:
  void DoDraw() override;

  // Alignment flags of the rectangle text output.
  int32_t format = 0;
};

class VXProgressBar : public VXControl {
 public:
  void DoDraw() override { DoDraw(viewport, rect.left, rect.top, rect.right, rect.bottom); }
  void DoDraw(VIEWPORT* vp, int l, int t, int r, int b);

  int32_t maximum = 0;
};

class VXMessageDlg : public VXDialog {
 public:
  static constexpr unsigned int kTimer = 777;
  static constexpr unsigned int kTimerPeriod = 500;

  VXMessageDlg(void* hwnd, int timeout, const vxchar* message, const vxchar* caption, int defaultCode,
               const vxchar* text1, const vxchar* text2, const vxchar* text3);
  ~VXMessageDlg() override = default;

  int OnSize(unsigned int, int, int) override { return 1; }
  int OnTimer(unsigned int id) override;
  int OnPaint() override;
  int OnLButtonUp(unsigned int flags, const vxPoint& point) override;
  // A tap does not close the box the way it closes a bare dialog.
  int OnLButtonDown(unsigned int, const vxPoint&) override { return 0; }
  int OnInitDialog() override;

  const VXProgressBar& Progress() const { return m_progress; }
  const VXButton& Button(int i) const { return i == 0 ? m_button1 : i == 1 ? m_button2 : m_button3; }
  const VXText& MessageText() const { return m_messageText; }
  const VXText& CaptionText() const { return m_captionText; }

 private:
  void LayOutButtons(int w, int h);

  VXProgressBar m_progress;
  VXButton m_button1, m_button2, m_button3;
  VXString m_message, m_caption;
  VXString m_text1, m_text2, m_text3;
  VXText m_messageText, m_captionText;
  int32_t m_defaultCode;
  // Seconds; 0 or less: none.
  int32_t m_timeout;
};

// The code of the button tapped, or defaultCode when the time ran out.
int VXMessageBox(void* hwnd, int timeout, const vxchar* message, const vxchar* caption, int defaultCode,
                 const vxchar* text1, const vxchar* text2, const vxchar* text3);
