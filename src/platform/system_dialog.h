// The system dialog that carries a program dialog through its modal loop,
// and the count of open system dialogs behind isInStartMenu. Platform layer;
// engine thread only.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "platform/modal_dialog.h"

struct VIEWPORT;
struct DlgTimer;

// What a system dialog asks of the program dialog beyond the modal loop's
// operations; the GUI toolkit's dialogs implement it.
class IVXSystemDialogClient : public IAbstractVXDialog {
 public:
  virtual int InitDialog() { return 1; }
  virtual void Activate(int, void* /*parent*/, int) {}
  virtual void SetHwnd(void*) {}
  virtual void Destroy() {}
  virtual void SystemDialogDeleted() {}
  virtual VIEWPORT* GetCurrentViewport() { return nullptr; }
  // Hands a drawn viewport to the host; the drawing library, above this
  // layer, belongs to the dialog.
  virtual void HandOverViewport(VIEWPORT*) {}
};

class ISystemDialog {
 public:
  virtual ~ISystemDialog() = default;
  virtual int NeedDraw() = 0;
  virtual int DoDraw(VIEWPORT* viewport) = 0;
  virtual unsigned DoModal(void* parent) = 0;
  virtual int Show(void* parent) = 0;
  virtual void EndDialog(unsigned code) = 0;
  virtual void SetTitle(const vxchar* title) = 0;
  virtual void SetFullScreen(bool full) = 0;
  virtual int OnSize(unsigned type, int width, int height) = 0;
};

class CVXSystemDialog : public ISystemDialog {
 public:
  explicit CVXSystemDialog(IVXSystemDialogClient& dialog);
  ~CVXSystemDialog() override;
  int NeedDraw() override;
  int DoDraw(VIEWPORT* viewport) override;
  unsigned DoModal(void* parent) override;
  int Show(void*) override { return 0; }
  void EndDialog(unsigned code) override;
  void SetTitle(const vxchar*) override {}
  void SetFullScreen(bool) override {}
  int OnSize(unsigned, int, int) override { return 1; }

  // An object released after the modal loop ends; the dialog owns it.
  class Attachment {
   public:
    virtual ~Attachment() = default;
  };
  void Attach(Attachment* attachment);

 private:
  IVXSystemDialogClient& m_dialog;
  vx_map<uint32_t, DlgTimer*> m_timers;
  Attachment* m_attachment = nullptr;
  uint32_t m_result = 0;
};

// The parent is not used; the caller deletes the dialog when done.
ISystemDialog* CreateSystemDialog(void* parent, IVXSystemDialogClient& dialog);
// The number of system dialogs that exist, non-zero while any does.
int isInStartMenu();
