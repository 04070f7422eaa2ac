// VXScrollList ("ScrollList"): the list widget of the layouts. It shows a
// store's items as rows an element manager makes, keeps every row it made
// in three rings (above the view, displayed, below) and moves rows between
// them instead of making or deleting windows, loads items in batches,
// opens a group row in place of the other rows, keeps a selection, follows
// the finger pixel by pixel through a shared off-screen buffer and flings
// with a decaying speed. GUI layer; engine thread, except the fling stopper
// (a system-message handler on the posting thread) which only raises a
// flag the fling loop reads.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/memory/memory_manager.h"
#include "graphics/text/view_port.h"
#include "graphics/viewport/viewport.h"
#include "gui/context/ui_context.h"
#include "gui/lists/list_store.h"
#include "gui/lists/scroll_area.h"

class VXScrollList;

// 0 and 1 are never raised; 2 asks for more items, 3 says the list was laid out.
enum ScrollEventType { ScrollEventType_0 = 0, ScrollEventType_1 = 1, ScrollEventLoadMore = 2, ScrollEventUpdated = 3 };

struct ScrollEvent {
  di::IntrusivePtr<VXScrollList> list;
  di::IntrusivePtr<VXListStore> store;
  int32_t index = -1;
  // The row a selection event is about; null for the others.
  di::IntrusivePtr<VXWindow> row;
};

typedef std::function<void(ScrollEventType, const ScrollEvent&)> ScrollEventHandler;

// One sample of the finger's movement.
struct MOVE_ {
  uint32_t time;  // since the previous sample, ms
  int32_t dist;   // absolute vertical distance, px
  double speed;   // px/s
};

class VXScrollList : public VXScrollArea, public VxTimerNotifierEx {
 public:
  VXScrollList(VXUIContext* context, VXWindow* parent);
  ~VXScrollList() override;

  void Reset(bool deep) override;
  void ClearSelection() override;
  int LoadFromXml(VXXMLDocument* doc) override;
  bool Update() override;
  void DrawMenu(const vxRect& rect, CViewPort& viewport) override;
  bool OnDragStart(const vxPoint& point) override;
  void OnDragMove(const vxPoint& point) override;
  void OnDragSuccess(const vxPoint& point, const di::IntrusivePtr<VXWindow>& target) override;
  VXWindow* Traverse(IWindowVisitor& visitor) override;
  // Touches find the rows' children where the rows now stand.
  VXWindow* InverseTraverse(IWindowVisitor& visitor) override;
  bool HandleEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& source, void* data) override;
  virtual void OnLoadElements(ScrollEventType type, const ScrollEvent& event);
  int OnClientTimer(unsigned int id) override;

  // Store and rows.
  void SetStore(const di::IntrusivePtr<VXListStore>& store);
  void SetElementManager(const di::IntrusivePtr<VXElementManager>& manager);
  VXListStore* GetStore() const { return m_store.get(); }
  void SetEventHandler(ScrollEventType type, ScrollEventHandler handler) { m_handlers[type & 3] = std::move(handler); }
  void CreateElements();
  void AddElements(int start, int count);
  void AddElements(int count);
  int CalcNum2Add() const;
  bool HasNextElement();
  di::IntrusivePtr<VXWindow> GetNextElement();
  di::IntrusivePtr<VXWindow> GetPrevElement();
  int GetIndex(const VXWindow* row) const;
  int CalcNumDisplayedElements() const { return static_cast<int>(m_children.Size()); }
  void UpdateChildsContent();
  bool IsActiveItemVisible() const;
  int64_t LengthAllItems() const;
  bool IsShortList() const;
  bool IsVerticalSizeLargeHeight();
  int32_t LoadedCount() const { return m_loaded; }
  const di::ring::Ring<VXWindow>& RowsAbove() const { return m_above; }
  const di::ring::Ring<VXWindow>& RowsBelow() const { return m_below; }

  // Groups.
  void OnOpenGroup(VXWindow* group);
  void OnCloseGroup();
  void OnCmdClose();
  // Nothing unless the index names a group row.
  void OpenGroup(int index);
  void CloseGroup();
  bool IsGroupOpen() const { return m_groupOpen; }
  // Links row into the displayed rows right after pos.
  void InsertRowAfter(VXWindow* pos, VXWindow* row);
  // Takes the row out of whichever of the list's rings holds it.
  void UnlinkRow(VXWindow* row);

  // Selection and keys.
  void SelectFirst();
  void SelectNext();
  void SelectPrev();
  void SetActiveIndex(int n);
  void ScrollSelected2Top();
  void SetSelectedWindow(di::IntrusivePtr<VXWindow> row) { m_pressed = row; }
  VXWindow* GetSelectedWindow() const { return m_pressed.get(); }
  void SetActiveRow(const di::IntrusivePtr<VXWindow>& row) { m_active = row; }
  VXWindow* GetActiveRow() const { return m_active.get(); }
  void SetSelectFirst(bool on) { m_selectFirst = on; }
  int OnClick(const di::IntrusivePtr<VXWindow>& source);
  void ScrollDown();
  void ScrollUp();

  // Kinetic scrolling.
  void InitAutoScroll();
  bool IsAutoScroll() const { return m_flingState != 0; }
  bool IsShortScroll() const { return m_dragShift > -7 && m_dragShift < 7; }
  bool IsShortAllShift() const { return m_totalDrag < 7; }
  bool IsCanAction() const { return m_busy == 0 && IsShortAllShift(); }
  bool IsShortClick(uint32_t t) const;
  void AddMoving(int y, uint32_t t);
  void AddMoving(uint32_t t);
  bool TryStartAutoScroll();
  bool IsCanRunAutoScroll();
  void StartAutoScroll(uint32_t t);
  bool NextScrollParams(double seconds, double& speed, double& shift);
  int AutoScroll(uint32_t t);
  bool StopScroll(bool byTouch);
  bool OnAutoScrollTop();
  int AutoActiveItem();
  void OnEndDrop();
  int RestrictScrollShift(int d) const;
  void ShiftChilds(int d);
  int ScrollUp_Cont(int d);
  int ScrollDown_Cont(int d);
  vxRect GetChildsRect() const;
  vxRect GetChildItemsRect() const;
  void SetSmoothMode(bool smooth) { m_smooth = smooth; }
  void EnableFling(bool on) { m_flingEnabled = on; }
  int32_t GetPendingShift() const { return m_shift; }
  int32_t GetPhase() const { return m_phase; }
  int32_t GetBusy() const { return m_busy; }
  uint32_t GetClickSuppression() const { return m_suppress; }
  double GetReleaseSpeed() const { return m_releaseSpeed; }
  double GetCurrentSpeed() const { return m_speed; }
  const vx_vector<MOVE_>& Samples() const { return m_samples; }
  // The list whose fling runs, null when none.
  static VXScrollList* RunningList();

  // Drawing.
  void DrawContent(const vxRect& rect, CViewPort& viewport);
  void DrawItemsContent(const vxRect& rect, const vxRect& listRect, CViewPort& viewport);
  void DrawHeaderHooter(CViewPort& viewport);
  void SetViewPort(VIEWPORT* vp) { m_vp = vp; }
  static void DeleteScrollBuff();

 private:
  typedef di::ring::Ring<VXWindow> Rows;
  class StoreListener : public VXListStoreEvents {
   public:
    explicit StoreListener(VXScrollList* list) : m_list(list) {}
    void StoreEventClear() override;
    void StoreEventAdd(int start, int count) override;
    void StoreEventAdd(int count) override;
    void StoreEventUpdate(int, int) override {}

   private:
    VXScrollList* m_list;
  };

  static void MoveAll(Rows& from, Rows& to);
  void ReleaseAll(Rows& rows);
  int32_t Height() const { return m_box.content.bottom - m_box.content.top; }
  int32_t RowsHeight() const;
  VXWindow* RowOf(VXWindow* source);
  // The row at that index as GetIndex counts, or null.
  VXWindow* RowAt(int index) const;
  bool Raise(ScrollEventType type);
  void ResetDrawRect();
  void FitRow(VXWindow* row);
  void MoveAboveToTop();
  int32_t Corner() const;
  void DrawEdges(CViewPort& vp, const vxRect& r, bool top, bool bottom);
  void DrawDelimiter(VIEWPORT* vp, int y);
  void DrawItem(VXWindow* row, int offset);
  void PaintRows();
  void AddToBuff(VXWindow* row, bool atBottom);
  void DeleteFromBuff(int height);
  void CopyBuffToVP(CViewPort& target);
  bool InitAutoScrollBuff(VIEWPORT* target);
  bool RowsBeyond(double speed) const;
  void Smoothing(vx_vector<MOVE_>& samples) const;
  bool ProcessRelease();
  void FlingLoop();

  // The list's own fields.
  int32_t m_busy = 0;
  di::IntrusivePtr<VXWindow> m_active;
  di::IntrusivePtr<VXWindow> m_pressed;
  di::IntrusivePtr<VXListStore> m_store;
  di::IntrusivePtr<VXElementManager> m_manager;
  StoreListener m_listener{this};
  ScrollEventHandler m_handlers[4];
  Rows m_above;
  Rows m_below;
  uint32_t m_delimiterColor = 0;
  VXString m_headerClass, m_footerClass;
  int32_t m_loaded = 0;
  Rows m_savedAbove, m_savedBelow, m_savedBefore, m_savedAfter;
  bool m_groupOpen = false;
  VIEWPORT* m_vp = nullptr;
  bool m_selectFirst = false;
  di::IntrusivePtr<VXWindow> m_pressSource;

  // Kinetic state.
  uint32_t m_suppress = 0;
  int32_t m_phase = 0;
  bool m_canScroll = true;
  bool m_smooth = true;
  uint32_t m_keyColor = 0xFF00FF;
  int32_t m_shift = 0;
  int32_t m_dragShift = 0;
  uint32_t m_totalDrag = 0;
  int32_t m_flingState = 0;
  uint32_t m_releaseTime = 0;
  uint32_t m_flingStart = 0;
  uint32_t m_pressTime = 0;
  double m_speed = 0, m_initialSpeed = 0;
  double m_prevStep = 0;
  uint32_t m_durationLimit = 1500;
  bool m_flingEnabled = true;
  uint32_t m_lastStep = 0;
  vxRect m_bufRect = {0, 0, 0, 0};
  bool m_bufDirty = true;
  vx_vector<MOVE_> m_samples;
  int32_t m_segY = 0;
  uint32_t m_segTick = 0;
  int32_t m_lastY = 0;
  uint32_t m_lastTick = 0;
  int32_t m_direction = 0;
  double m_releaseSpeed = 0;
  bool m_releaseHandled = false;
  bool m_pressPending = false;
  vxPoint m_pressPoint = {0, 0};
  vxPoint m_lastPoint = {0, 0};
};

// The row windows of one layout, pooled when a list lets them go: the last
// one released is served first, without loading its layout again.
class VXLayoutElementManager : public VXElementManager {
 public:
  explicit VXLayoutElementManager(const vxchar* layout) : m_layout(layout ? layout : u"") {}
  ~VXLayoutElementManager() override { m_pool.Clear(); }

  di::IntrusivePtr<VXWindow> CreateElement(VXWindow* list, VXDataModel* model) override;
  void ReleaseElement(const di::IntrusivePtr<VXWindow>& row) override;
  virtual di::IntrusivePtr<VXWindow> CreateListWindow(VXWindow* list);
  size_t PoolSize() const { return m_pool.Size(); }

 private:
  VXString m_layout;
  di::ring::Ring<VXWindow> m_pool;
};
