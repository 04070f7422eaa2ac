// VXDialog, the root of every screen that is not the map: rectangle, result
// code, state flags, timers, the parent and child links and the platform's
// system dialog that runs its modal loop; and CFullScreenDialog, the dialog
// over the whole screen with the values all of them share and its swipe
// gestures. GUI layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "graphics/text/view_port.h"
#include "gui/base/gui_types.h"
#include "platform/system_dialog.h"

struct FONT_LIBRARY;

struct DlgTimer {
  uint32_t id;
  uint32_t period;
  uint32_t last;
};

class VXDialog : public IVXSystemDialogClient {
 public:
  VXDialog(void* hwnd, FONT_LIBRARY* flib);
  VXDialog(const vxRect& rect, void* hwnd, FONT_LIBRARY* flib);
  // A copy takes the rectangle and the window handle (as both handles) and
  // starts closed, like a new dialog: no timers, links or run are shared.
  VXDialog(const VXDialog& other);
  VXDialog& operator=(const VXDialog&) = delete;
  ~VXDialog() override;

  // What the modal loop calls (the platform's entry points).
  void Activate(int state, void* parent, int minimized) override {
    OnActivate(static_cast<unsigned>(state), parent, minimized);
  }
  void Destroy() override;
  void KeyDown(int key, int a, int b) override;
  void KeyPress(int ch) override;
  void LButtonDown(int flags, int x, int y) override;
  void LButtonUp(int flags, int x, int y) override;
  void MouseMove(int flags, int x, int y) override;
  void Paint() override;
  void ProcessTimers(uint32_t tick) override { RunTimers(tick); }
  void Close(int code) override;
  int InitDialog() override { return OnInitDialog(); }
  void SetHwnd(void* hwnd) override { m_hwnd = hwnd; }
  // The full screen, in pixels.
  void Resize() override;
  void ReInitAfterResize() override {}
  void InitLayoutsMap() override {}
  void SystemDialogDeleted() override { m_systemDialog = nullptr; }
  VIEWPORT* GetCurrentViewport() override { return cur_vp.vp; }
  void HandOverViewport(VIEWPORT* viewport) override;

  // The input the platform's loop does not deliver; the same input rule.
  virtual int KeyUp(unsigned int key, unsigned int a, unsigned int b);
  virtual int MouseWheel(unsigned int flags, short delta, tagPOINT point);
  virtual void Resize(int l, int t, int r, int b, bool percent) { SetDlgRect(l, t, r, b, percent); }
  virtual void Resize(int cx, int cy, bool percent) { SetDlgSize(cx, cy, percent); }

  // 1 when a timer fired.
  int RunTimers(uint32_t tick);
  virtual int DoDraw();
  virtual bool GetFullScreen() const { return m_fullScreen; }
  virtual vxRect GetDlgRect() const { return m_rect; }
  virtual void* GetHwnd() const { return m_hwnd; }
  virtual void* GetParentHwnd() const { return m_parentHwnd; }
  virtual VXDialog* GetParent() const { return m_parent; }

  virtual int OnActivate(unsigned int, void*, int) { return 0; }
  virtual int OnDestroy() { return 0; }
  virtual int OnSize(unsigned int, int, int) { return 0; }
  virtual int OnKeyDown(unsigned int, unsigned int, unsigned int) { return 0; }
  virtual int OnKeyUp(unsigned int, unsigned int, unsigned int) { return 0; }
  virtual int OnKeyPress(unsigned int) { return 0; }
  virtual int OnTimer(unsigned int) { return 0; }
  virtual int OnPaint() { return 0; }
  virtual int OnLButtonUp(unsigned int, const vxPoint&) { return 0; }
  // A tap anywhere closes a bare dialog, keeping its result code.
  virtual int OnLButtonDown(unsigned int, const vxPoint&);
  virtual int OnMouseMove(unsigned int, const vxPoint&) { return 0; }
  virtual int OnMouseWheel(unsigned int, short, const vxPoint&) { return 0; }
  virtual int OnClose() { return 0; }
  virtual int OnKillFocus(void*) { return 1; }
  virtual void OnOK();
  virtual void OnCancel();
  // 0 aborts a modal run before it starts.
  virtual int OnInitDialog() { return 1; }
  virtual void SetFullScreen(bool full);
  virtual void SetParentHwnd(void* hwnd) { m_parentHwnd = hwnd; }
  virtual int DoModal();
  // Runs inside the loop of whoever delivers it input; 1 when it already
  // takes input. Counted as open until Close.
  virtual int Show();
  virtual int DoModal(VXDialog* parent);
  virtual int Create();

  int SetDlgRectNoOnSize(int l, int t, int r, int b, bool percent);
  int SetDlgRect(int l, int t, int r, int b, bool percent);
  int SetDlgRect(const vxRect& rect, bool percent) { return SetDlgRect(rect.left, rect.top, rect.right, rect.bottom, percent); }
  int SetDlgSize(int cx, int cy, bool percent) { return SetDlgRect(m_rect.left, m_rect.top, m_rect.left + cx, m_rect.top + cy, percent); }
  // In pixels and without the change test: OnSize, then Paint.
  void SetDlgSize(tagSIZE size, bool);
  // Moves the top-left corner, keeping the size.
  void SetDlgPoint(int x, int y, bool);
  void SetDlgPoint(tagPOINT point, bool flag) { SetDlgPoint(point.x, point.y, flag); }
  // 1 set, 0 when a timer of that id exists (its period stays).
  int SetTimer(unsigned int id, unsigned int periodMs);
  int KillTimer(unsigned int id);
  bool HasTimer(unsigned int id) const { return m_timers.count(id) != 0; }
  void SetWait(int ms);
  bool IsWaiting();
  void PrepareViewPort(CViewPort& vp, int mode, unsigned long color, const vxRect* rect);
  int GetResult() const { return m_result; }
  bool IsAlive() const { return m_alive; }
  bool IsEnabled() const { return m_enabled; }
  ISystemDialog* GetSystemDialog() const { return m_systemDialog; }

  // Points cur_vp at the frame viewport, owning neither it nor its fonts.
  static void SetBuffViewPort(VIEWPORT* viewport);
  static CViewPort cur_vp;
  static VIEWPORT* back_vp;
  static FONT_LIBRARY* m_flib;
  static int dialogscounter;

 protected:
  int m_result = 2;

 private:
  int Run(void* hwnd);
  void OpenSystemDialog(void* hwnd);
  // The input rule: passed to the child when there is one, else 0 not
  // taken, 1 swallowed, or the handler's result.
  template <class ToChild, class Handler>
  int Dispatch(ToChild toChild, Handler handler);

  vxRect m_rect;
  uint32_t m_waitUntil = 0;
  bool m_waiting = false;
  bool m_enabled = false;
  bool m_alive = false;
  // Counted in dialogscounter for the run under way, so that however often
  // the dialog is closed it is counted down once.
  bool m_counted = false;
  vx_map<uint32_t, DlgTimer*> m_timers;
  VXDialog* m_parent = nullptr;
  VXDialog* m_child = nullptr;
  bool m_fullScreen = false;
  ISystemDialog* m_systemDialog = nullptr;
  void* m_hwnd;
  void* m_parentHwnd;
};

// The dialog over the whole screen. The gesture and the rectangles are one
// set for all full-screen dialogs at once.
class CFullScreenDialog : public VXDialog {
 public:
  explicit CFullScreenDialog(void* hwnd);
  ~CFullScreenDialog() override = default;
  int OnDestroy() override { return 1; }
  int OnInitDialog() override { return 1; }
  using VXDialog::OnActivate;
  // Beside the form Activate calls; nothing overrides it.
  virtual int OnActivate(unsigned int, void*, bool) { return 1; }

  static void SetCurGesture(unsigned long gesture) { s_gesture = gesture; }
  static unsigned long GetCurGesture() { return s_gesture; }
  static void SetUpdRect(const tagRECT& rect) { s_updRect = rect; }
  static tagRECT GetUpdRect() { return s_updRect; }
  static void SetKbdRect(const tagRECT& rect) { s_kbdRect = rect; }
  static tagRECT GetKbdRect() { return s_kbdRect; }
  static void SetSelRect(const tagRECT& rect) { s_selRect = rect; }
  static tagRECT GetSelRect() { return s_selRect; }
  static bool IsKbdRect();

  // The swipe from one touch point to another: 1 up, 2 down, 4 left,
  // 8 right, a vertical and a horizontal bit together on a diagonal; 0 for
  // a short move or a point beyond the screen.
  static unsigned GetGesture(const vxPoint& from, const vxPoint& to);
  // Where context menus open, in percent of the screen or in its pixels.
  static tagRECT GetCMRect(bool inPixels);

 private:
  static unsigned long s_gesture;
  static tagRECT s_updRect;
  static tagRECT s_kbdRect;
  static tagRECT s_selRect;
};

// Lets the platform resize every live dialog when the screen size changes.
void VxRegisterDialogs();
