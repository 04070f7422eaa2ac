// VXWindow: the reference-counted node of the widget tree, with its child
// ring, sizes and box model, state flags, visitor traversals,
// event bubbling, the element factory and the generic load from a layout
// element. GUI layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/base/gui_types.h"
#include "gui/base/ref_count.h"

class CLayoutCellClass;
class CViewPort;
class VXImageLabel;
class VXUIContext;
class VXWindow;
class VXXMLDocument;

enum VXWindowEvent { VXWindowEvent_Press = 0, VXWindowEvent_Click = 1 };

// A list row's data model, owned by the window it is attached to: it fills
// the row with its item's texts and images and carries out the item's
// actions (the main one from the row's "image" child or a second click on
// the active row, the second one from its "action" child).
class VXDataModel {
 public:
  virtual ~VXDataModel() = default;
  virtual void SetActionByImage(bool byImage) { m_actionByImage = byImage; }
  virtual bool IsActionByImage() const { return m_actionByImage; }
  virtual void Action(VXWindow*) {}
  virtual void ActionAdv(VXWindow*) {}
  virtual void SetWindow(VXWindow*) {}
  virtual void UpdateContent(VXWindow* row) = 0;
  // A layout of the item's own for its row; null or empty: the manager's.
  virtual const vxchar* GetLayoutName() const { return nullptr; }

 private:
  bool m_actionByImage = false;
};

// One size of a widget: kind 0 pixels, 1 fraction of the parent's outer
// size, 2 fraction of the root's.
struct VXWindowSize {
  int32_t kind = 1;
  float value = -1.0f;
};

VXWindowSize StringToSize(const VXString& text);
// A size in pixels truncated toward zero; layout numbers come from language
// packs, so what lies beyond the 32-bit range is clamped to it (NaN is 0).
int32_t TruncateSize(double pixels);

struct VXWindowStyle {
  VXWindowSize width;
  VXWindowSize height;
  VXString className;

  const CLayoutCellClass* GetNormalClass() const;
  const CLayoutCellClass* GetSelectedClass() const;
  const CLayoutCellClass* GetDisabledClass() const;
};

// From the inside out: content, padding, border, outer rectangle.
struct VXWindowBoxModel {
  vxRect content = {0, 0, 0, 0};
  vxRect padding = {0, 0, 0, 0};
  vxRect border = {0, 0, 0, 0};
  vxRect outer = {0, 0, 0, 0};

  void SetSizeByMargins(int32_t w, int32_t h, const VXWindowStyle& style);
  void SetSizeByContent(int32_t w, int32_t h, const VXWindowStyle& style);
  void SetPosByMargins(int32_t x, int32_t y, const VXWindowStyle& style);
};

// Codes of the visitor: 0 into the children, 1 stop here, 2 go on without
// this window.
class IWindowVisitor {
 public:
  virtual ~IWindowVisitor() = default;
  virtual int32_t BeforeChildren(VXWindow&) { return 0; }
  virtual int32_t AfterChildren(VXWindow&) { return 2; }
  // 1 for the drawing visitors, which lists that draw their own rows take
  // as leaves; 0 for the others.
  virtual int32_t Kind() const { return 0; }
};

class VXWindow : public di::RefCountObject {
 public:
  typedef VXWindow* (*Factory)(VXUIContext*, VXWindow*);
  typedef vx_map<VXString, Factory> LoadMap;

  // Visitors that test a point strictly inside the border rectangle of a
  // visible, enabled window, accepting where Act says so.
  class PointVisitor : public IWindowVisitor {
   public:
    explicit PointVisitor(const vxPoint& point) : m_point(point) {}
    int32_t BeforeChildren(VXWindow& w) override;
    int32_t AfterChildren(VXWindow& w) override { return Act(w) ? 1 : 2; }
    virtual bool Act(VXWindow& w) = 0;

   protected:
    vxPoint m_point;
  };

  VXWindow(VXUIContext* context, VXWindow* parent);
  ~VXWindow() override;

  virtual VXWindow* GetWin2FocusUpd() { return nullptr; }
  virtual void Reset(bool children);
  virtual void ClearSelection();
  virtual bool CanActivated() const { return false; }
  virtual bool CanSelected() const { return false; }
  virtual bool IsDrag() const { return false; }
  virtual void OnSelected(bool) {}
  virtual void OnActive(bool) {}
  virtual void OnShow(bool) {}
  // 1 loaded, 0 failed.
  virtual int LoadFromXml(VXXMLDocument* doc);
  virtual bool Update();
  virtual void UpdateContent();
  virtual void DrawMenu(const vxRect&, CViewPort&) {}
  virtual bool OnDragStart(const vxPoint&) { return false; }
  virtual void OnDragMove(const vxPoint&) {}
  virtual void OnDragSuccess(const vxPoint&, const di::IntrusivePtr<VXWindow>&) {}
  virtual void OnDragFail() {}
  virtual bool OnMouseMove(const vxPoint&) { return false; }
  virtual bool OnMouseOver(bool, const vxPoint&) { return false; }
  virtual void OnKeyPressed(unsigned long, bool) {}
  virtual bool OnLButtonDown(unsigned int, const vxPoint&) { return false; }
  virtual bool OnLButtonUp(unsigned int, const vxPoint&) { return false; }
  virtual bool OnExecute(VXWindowEvent) { return false; }
  virtual VXWindow* Traverse(IWindowVisitor& visitor);
  virtual VXWindow* InverseTraverse(IWindowVisitor& visitor);
  virtual bool HandleEvent(VXWindowEvent, const di::IntrusivePtr<VXWindow>&, void*) { return false; }
  virtual void RecalculateChildRects();
  virtual VXImageLabel* ToImageLabel() { return nullptr; }

  void SetSize(int32_t w, int32_t h);
  void SetPosition(const vxPoint& p);
  int32_t GetDesiredWidth() const;
  int32_t GetDesiredHeight() const;
  void Invalidate();
  void SetSelected(bool selected);
  void SetActive(bool active);
  void SetVisible(bool visible);
  void SetEnable(bool enabled);
  void SetSkipKeySelection(bool skip) { m_skipKeySelection = skip; }
  bool IsSkipKeySelection() const;
  VXWindow* GetChildByName(const vxchar* name, bool = false);
  int ProcessEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& sender, void* data);
  // Appends child at the end of the ring, which then holds it.
  void AddChild(VXWindow* child);

  VXWindow* GetParent() const { return m_parent; }
  // For a pooled row handed to another list; the ring links stay the caller's.
  void SetParent(VXWindow* parent) { m_parent = parent; }
  VXUIContext* GetContext() const { return m_context; }
  // The window and its children move to another context (null: none), as a
  // shared keyboard does between the pages that show it.
  void SetContext(VXUIContext* context);
  void InvalidateLayout() { m_layoutValid = false; }
  VXWindow* FirstChild() const { return m_children.First(); }
  VXWindow* LastChild() const { return m_children.Last(); }
  VXWindow* NextSibling() const { return m_next; }
  VXWindow* PrevSibling() const { return m_prev; }
  const VXString& GetName() const { return m_name; }
  const VXWindowStyle& GetStyle() const { return m_style; }
  const VXWindowBoxModel& GetBoxModel() const { return m_box; }
  const vxRect& GetRect() const { return m_box.outer; }
  void SetDataModel(VXDataModel* model);
  VXDataModel* GetDataModel() const { return m_dataModel; }

  bool IsVisible() const { return m_visible; }
  bool IsEnabled() const { return m_enabled; }
  bool IsActive() const { return m_active; }
  bool IsSelected() const { return m_selected; }
  bool IsLayoutValid() const { return m_layoutValid; }
  bool IsContentUpdated() const { return m_contentUpdated; }
  void SetContentUpdated(bool updated) { m_contentUpdated = updated; }

  static LoadMap& s_LoadMap();

  // Links of the parent's child ring.
  VXWindow* m_prev = nullptr;
  VXWindow* m_next = nullptr;

 protected:
  void ReadStyle(VXXMLDocument* doc);
  int LoadChildren(VXXMLDocument* doc);
  int LoadReference(VXXMLDocument* doc, const VXString& ref);
  friend void VXWindowRemoveFromRing(VXWindow* window);

  VXWindow* m_parent;
  VXWindowStyle m_style;
  VXWindowBoxModel m_box;
  VXUIContext* m_context;
  VXDataModel* m_dataModel = nullptr;
  VXString m_name;
  bool m_visible = true;
  bool m_enabled = true;
  bool m_active = false;
  bool m_selected = false;
  bool m_layoutValid = false;
  bool m_contentUpdated = false;
  bool m_skipKeySelection = false;
  di::ring::Ring<VXWindow> m_children;
};

// Unlinks the window from its parent's ring and releases the ring's reference.
void VXWindowRemoveFromRing(VXWindow* window);

template <class T>
VXWindow* Create(VXUIContext* context, VXWindow* parent) {
  return new T(context, parent);
}
