// VXUIContext: the layout manager of a dialog page or panel. It loads a named
// layout into a widget tree and owns its root, keeps the focus, collects the
// rectangle to redraw, turns touches into press, drag and release on the
// widgets, forwards keys with auto-repeat, ticks its timer listeners and
// hands the commands nobody handled to its connection, moves the selection
// with the arrow keys, and shows the on-screen keyboard: the registry of the
// language pack's keyboards, the language and type shared by all contexts,
// the cache of built keyboard windows and the edit box they type into. GUI
// layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/listener_slots.h"
#include "foundation/text/wide_string.h"
#include "gui/base/gui_types.h"
#include "gui/context/abstract_menu.h"
#include "gui/context/keyboard_desc.h"
#include "gui/widgets/edit_box.h"
#include "gui/widgets/window.h"

// The owner's command entry; each operation gives non-zero when handled.
class ILayoutManagerConnection {
 public:
  virtual ~ILayoutManagerConnection() = default;
  virtual int ButtonPressed(CADMButton* button) = 0;
  virtual int Invoke(const vxchar* command) = 0;
  virtual int InvokeMouseDown(const vxchar* command) = 0;
};

// A timer listener of a context; non-zero asks for a redraw.
class VxTimerNotifierEx : public VxDelegate {
 public:
  virtual int OnClientTimer(unsigned int id) = 0;
};

class VXUIContext : public IAbstractMenu {
 public:
  VXUIContext();
  ~VXUIContext() override;
  VXUIContext(const VXUIContext&) = delete;
  VXUIContext& operator=(const VXUIContext&) = delete;

  void DrawMenu(const vxRect& rect, CViewPort& viewport) override;
  void PreDrawMenu(const vxRect& rect, CViewPort& viewport) override { DrawMenu(rect, viewport); }
  void PostDrawMenu(const vxRect&, CViewPort&, const vxchar*) override {}
  int OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  int OnMouseMove(unsigned int flags, const vxPoint& point) override;
  int OnLButtonUp(unsigned int flags, const vxPoint& point) override;
  CADMButton* GetActiveButton() override { return nullptr; }
  CADMButton* GetSelectedButton() override { return nullptr; }
  void SetActiveButton(CADMButton*) override {}
  void SetSelectedButton(CADMButton*) override {}
  int ExecuteButton(CADMButton* button) override;
  int OnMouseWheel(unsigned int, short, const vxPoint&) override { return 0; }
  bool IsSelectedItemInPoint(const vxPoint& point) override;
  vxRect GetDrawRect() override;
  virtual void SetExtDrawRect(const vxRect* rect);
  // All zero while no extended redraw rectangle is set.
  static const vxRect& GetExtDrawRect() { return m_drawRectExt; }
  virtual void SetDrawRect(const vxRect* rect);
  virtual void OnKeyPressed(unsigned long key, bool replace);
  virtual void OnKeyDown(unsigned long key);
  virtual bool OnTimer(unsigned int id);
  // Every "extRC" cell of the tree reports its rectangle now, before the
  // tree is drawn.
  virtual void SetExtRects();

  // 0 built / 1 failed.
  int CreateLayout(const vxchar* name, const vxRect& rect);
  // 1 loaded / 0 failed. A layout whose "ref" chain comes back to a layout
  // still loading fails instead of recursing.
  int LoadFromLayout(di::IntrusivePtr<VXWindow> target, const VXString& name);
  // A new bare root with the layout in it, or null.
  di::IntrusivePtr<VXWindow> LoadFromLayout(const VXString& name);

  void SetConnection(ILayoutManagerConnection* connection);
  ILayoutManagerConnection* GetConnection() const { return m_connection; }
  void InvalidateRect(const vxRect& rect);
  bool UpdateFocus(VXWindow* window);
  bool UpdateFocus();
  void SetAnyCellActive();
  bool HasActiveCell() const { return static_cast<bool>(m_focus); }
  VXWindow* GetActiveWindow();
  void ClearSelection();
  bool ExecuteSelectedCell(VXWindowEvent event);
  bool UnhandledEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& sender, void* data);
  void EnableByInvoke(const vxchar* command, bool enable) const;
  void UpdateTexts();
  static VXString FormatTemplateAlign(const vxchar* name);
  void AddListener(VxTimerNotifierEx* listener);
  void RemoveListener(VxTimerNotifierEx* listener);

  VXWindow* GetRoot() const { return m_root.get(); }
  // The tree given up lets go of the shared keyboard and edit box first.
  void SetRoot(const di::IntrusivePtr<VXWindow>& root);
  VXWindow* GetFocus() const { return m_focus.get(); }
  void SetFocus(const di::IntrusivePtr<VXWindow>& focus) { m_focus = focus; }
  // The window that takes key presses and repeats (the keyboard's edit box).
  void SetKeyReceiver(const di::IntrusivePtr<VXWindow>& receiver) { m_keyReceiver = receiver; }
  VXWindow* GetKeyReceiver() const { return m_keyReceiver.get(); }
  // The window of this context's tree that shows a keyboard.
  void SetKeyboardHost(const di::IntrusivePtr<VXWindow>& host) { m_keyboardHost = host; }
  VXWindow* GetKeyboardHost() const { return m_keyboardHost.get(); }

  // Moves the selection for 37 left, 38 up, 39 right, 40 down; true when
  // the move wrapped round an edge. With wrap false a wrapped move leaves
  // nothing selected, for the caller to select outside this tree.
  bool OnArrow(unsigned long key, bool wrap);

  // The keyboard registry, rebuilt from the language manager's "Keyboard"
  // documents in name order.
  static void RegisterKeyboards();
  static vx_vector<KeyboardDesc>& Keyboards();
  // First of the current language and type, or null.
  static const KeyboardDesc* GetKeyboardDesk();
  static const KeyboardDesc* GetKeyboardDeskByMask(unsigned long mask, const vxchar* type);
  // The next of the current language after the type's, wrapping.
  static const KeyboardDesc* GetNextKeyboardDesk(const vxchar* type);
  static const VXAbstractKeyboard::Binding& GetKeyboardBinding(const VXString& language, const VXString& type);
  // The cached window of the type's keyboard (of the current language, else
  // of any, else the first); a layout that fails to load is not cached.
  static di::IntrusivePtr<VXWindow> GetKeyboard(VXUIContext* context, const vxchar* type);
  void ShowKeyboard();
  void HideKeyboard();
  bool IsKeyboardHidden() const;
  void HideKeyPressedView();
  // A new type takes down the keyboard this context shows and shows the new
  // one when it was visible; null or the current type changes nothing.
  void SetKeyboardType(const vxchar* type);
  // Every live context, in creation order, switches to the type; then it is
  // the current type (empty for null) and the notifier hears it.
  static void SetDefaultKeyboardType(const vxchar* type);
  void SetKeyboardLanguage(const VXString& language);
  void OnSetKeyboardType(const vxchar* type);
  // The page's "editbox" becomes the shared edit box, with the text typed so
  // far, and the key receiver of this context and of the keyboard's.
  void ReinitEditBox(VXEditBoxChanged onChanged);
  static const VXString& GetKeyboardType();
  static const VXString& GetPrevKeyboardType();
  static const VXString& GetKeyboardLanguage();
  static void SetChangeKBDNotifier(IChangeKBDNotifier* notifier);
  static VXEditBox* GetSharedEditBox();
  typedef vx_map<VXString, di::IntrusivePtr<VXWindow>> KeyboardCache;
  // Built keyboard windows by layout name; emptied with the last context.
  static KeyboardCache& s_keyboards();
  const vxRect& DrawRect() const { return m_drawRect; }
  const VXString& LayoutName() const { return m_layoutName; }
  bool InHandler() const { return m_inHandler; }
  static unsigned LiveContexts();

  static vxRect m_drawRectExt;
  static uint32_t m_dwKeyDownCode;
  static uint32_t m_dwKeyDownTimer;
  static uint32_t m_dwKeyDownTimerDelay;

 private:
  // Sets the in-handler flag for the life of a pointer handler.
  struct HandlerScope {
    explicit HandlerScope(VXUIContext* c) : context(c) { c->m_inHandler = true; }
    ~HandlerScope() { context->m_inHandler = false; }
    VXUIContext* context;
  };
  static void StopKeyRepeat();
  // Cached keyboards and the shared edit box in the tree leave it, so that
  // none keeps a freed parent or this context.
  void ReleaseTree();
  // The shared windows that still name this context name none.
  void ForgetSharedWindows();
  static vx_vector<VXWindow*> SharedWindows();
  // Every live context, in creation order.
  static vx_vector<VXUIContext*>& Objects();

  di::IntrusivePtr<VXWindow> m_root;
  di::IntrusivePtr<VXWindow> m_focus;
  di::IntrusivePtr<VXWindow> m_keyboardHost;
  di::IntrusivePtr<VXWindow> m_keyReceiver;
  di::IntrusivePtr<VXWindow> m_dragWindow;
  vxRect m_drawRect = {0, 0, 0, 0};
  vxPoint m_pressPoint = {0, 0};
  bool m_dragging = false;
  VXString m_layoutName;
  bool m_inHandler = false;
  ILayoutManagerConnection* m_connection = nullptr;
  cListeners m_timerListeners;
  // The layouts being read into this context's windows, innermost last.
  vx_vector<VXString> m_loading;
};
