// VXUIContext: the layout manager of a dialog page or panel. So far: the
// root of the loaded layout, the focus, the rectangle to redraw, loading a
// named layout from the language pack, and handing the commands nobody
// handled to its connection. GUI layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/base/gui_types.h"
#include "gui/widgets/window.h"

class CADMButton;

// The owner's command entry; each operation gives non-zero when handled.
class ILayoutManagerConnection {
 public:
  virtual ~ILayoutManagerConnection() = default;
  virtual int ButtonPressed(CADMButton* button) = 0;
  virtual int Invoke(const vxchar* command) = 0;
  virtual int InvokeMouseDown(const vxchar* command) = 0;
};

class VXUIContext {
 public:
  VXUIContext() = default;
  virtual ~VXUIContext();
  VXUIContext(const VXUIContext&) = delete;
  VXUIContext& operator=(const VXUIContext&) = delete;

  // 1 loaded / 0 failed. A layout whose "ref" chain comes back to a layout
  // still loading fails instead of recursing.
  int LoadFromLayout(di::IntrusivePtr<VXWindow> target, const VXString& name);
  // A new bare root with the layout in it, or null.
  di::IntrusivePtr<VXWindow> LoadFromLayout(const VXString& name);

  void SetConnection(ILayoutManagerConnection* connection);
  ILayoutManagerConnection* GetConnection() const { return m_connection; }
  void InvalidateRect(const vxRect& rect);
  bool UnhandledEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& sender, void* data);

  VXWindow* GetRoot() const { return m_root.get(); }
  void SetRoot(const di::IntrusivePtr<VXWindow>& root) { m_root = root; }
  VXWindow* GetFocus() const { return m_focus.get(); }
  void SetFocus(const di::IntrusivePtr<VXWindow>& focus) { m_focus = focus; }
  const vxRect& DrawRect() const { return m_drawRect; }
  virtual void SetDrawRect(const vxRect* rect);

  static vxRect m_drawRectExt;

 private:
  di::IntrusivePtr<VXWindow> m_root;
  di::IntrusivePtr<VXWindow> m_focus;
  vxRect m_drawRect = {0, 0, 0, 0};
  ILayoutManagerConnection* m_connection = nullptr;
  // The layouts being read into this context's windows, innermost last.
  vx_vector<VXString> m_loading;
};
