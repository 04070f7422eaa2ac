// The operations the modal loop calls on the dialog it runs; the GUI
// toolkit's dialogs implement them. Platform layer.
#pragma once

#include <cstdint>

class IAbstractVXDialog {
 public:
  virtual ~IAbstractVXDialog() = default;
  virtual void Paint() {}
  virtual void KeyDown(int /*key*/, int, int) {}
  virtual void KeyPress(int /*key*/) {}
  virtual void LButtonDown(int /*flags*/, int /*x*/, int /*y*/) {}
  virtual void LButtonUp(int /*flags*/, int /*x*/, int /*y*/) {}
  virtual void MouseMove(int /*flags*/, int /*x*/, int /*y*/) {}
  virtual void Close(int /*result*/) {}
  virtual void ProcessTimers(uint32_t /*tick*/) {}
  virtual void ReInitAfterResize() {}
};

// Resizes every open dialog to the new screen size; set by the toolkit.
typedef void (*VxResizeAllDialogs)();
void VxSetResizeAllDialogs(VxResizeAllDialogs resizeAll);
