// The operations the modal loop calls on the dialog it runs, and the list of
// every live dialog that a screen-size change resizes; the GUI toolkit's
// dialogs implement them. Platform layer; engine thread only.
#pragma once

#include <cstdint>

class IAbstractVXDialog {
 public:
  // Every dialog joins the list of live dialogs for its whole life.
  IAbstractVXDialog();
  // A copy is a dialog of its own: it joins the list under its own entry.
  IAbstractVXDialog(const IAbstractVXDialog&);
  IAbstractVXDialog& operator=(const IAbstractVXDialog&) = delete;
  virtual ~IAbstractVXDialog();
  virtual void Paint() {}
  virtual void KeyDown(int /*key*/, int, int) {}
  virtual void KeyPress(int /*key*/) {}
  virtual void LButtonDown(int /*flags*/, int /*x*/, int /*y*/) {}
  virtual void LButtonUp(int /*flags*/, int /*x*/, int /*y*/) {}
  virtual void MouseMove(int /*flags*/, int /*x*/, int /*y*/) {}
  virtual void Close(int /*result*/) {}
  virtual void ProcessTimers(uint32_t /*tick*/) {}
  virtual void Resize() {}
  virtual void ReInitAfterResize() {}
  virtual void InitLayoutsMap() {}

  // Resize() on every live dialog, oldest first.
  static void ResizeAll();
  static void RepaintAll() {}
  // The newest live dialog (the one made last): what a test driver reads
  // of the screen on top; null when none lives.
  static IAbstractVXDialog* Newest() { return m_dialogs; }

 private:
  void Link();

  // m_dialogs: the newest live dialog; each links to the one made before.
  static IAbstractVXDialog* m_dialogs;
  IAbstractVXDialog* m_older = nullptr;
  IAbstractVXDialog* m_newer = nullptr;
};

// Resizes every open dialog to the new screen size; set by the toolkit.
typedef void (*VxResizeAllDialogs)();
void VxSetResizeAllDialogs(VxResizeAllDialogs resizeAll);
