// CVirtKeyboard: the text-entry screen a full-screen dialog attaches as its
// menu. A widget layout (keys, the shared edit box, the result list "list")
// drawn and driven through a UI context: the typed text filters a result
// store, the first result can show behind the typed text, only the keys of
// the letters that can come next are enabled, results page by three, and
// "StdButtonNext" is enabled only when there is something to go on with.
// GUI layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "gui/context/ui_context.h"
#include "gui/keyboard/result_list.h"
#include "gui/menus/advanced_menu_ex.h"

class CVirtKeyboard : public CAdvancedMenuEx {
 public:
  // Sends the commands of the keyboard's own layout to the keyboard.
  class LayoutConnection : public ILayoutManagerConnection {
   public:
    explicit LayoutConnection(CVirtKeyboard* keyboard) : m_keyboard(keyboard) {}
    int ButtonPressed(CADMButton* button) override { return m_keyboard->ButtonPressed(button); }
    int Invoke(const vxchar* command) override { return m_keyboard->Invoke(command); }
    int InvokeMouseDown(const vxchar* command) override { return m_keyboard->InvokeMouseDown(command); }

   private:
    CVirtKeyboard* m_keyboard;
  };

  CVirtKeyboard();
  ~CVirtKeyboard() override;

  // IAbstractMenu and the advanced menu, through the UI context.
  void DrawMenu(const vxRect& rect, CViewPort& viewport) override;
  void PreDrawMenu(const vxRect& rect, CViewPort& viewport) override { DrawMenu(rect, viewport); }
  void PostDrawMenu(const vxRect&, CViewPort&, const vxchar*) override {}
  int OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  int OnMouseMove(unsigned int flags, const vxPoint& point) override;
  int OnLButtonUp(unsigned int flags, const vxPoint& point) override;
  int OnMouseWheel(unsigned int flags, short delta, const vxPoint& point) override;
  CADMButton* FindButtonByPoint(const vxPoint& point) override;
  long CreateRegularMenu(const vxRect& rect, unsigned long flags) override;
  long UpdateRegularMenu() override { return 0; }
  int QueryRepeat(const vxchar* name) override;
  bool GetExtraRect(tagRECT& out) const override;
  int OnExtraRectArrow(unsigned long key) override;
  int OnTextArrow(unsigned long key) override;
  int OnExtraRectPressReturn() override { return 0; }
  ADM_STATE ButtonPressed(CADMButton* button) override;
  void OnPressKey(unsigned long key) override;
  int ListUp() override { return DecrementIndex(), 1; }
  int ListDown() override { return IncrementIndex(), 1; }
  int CalcControlButtonsHeightExtDel() override;

  virtual void OnLoadElements(ScrollEventType type, const ScrollEvent& event);
  virtual void OnUpdateList(ScrollEventType type, const ScrollEvent& event);
  virtual void SetT9Mode(bool on) { m_t9Mode = on; }
  virtual void SetStore(const di::IntrusivePtr<VXSearchEngineStore>& store);
  virtual void SetResultList(SEngineData* data, const vxchar* wildcard, VKeyboardItemCheck* checks);
  virtual bool IsScrollUp() { return true; }
  virtual bool IsScrollDown() { return true; }
  virtual void HideKbd();
  virtual void ShowKbd();
  virtual void HideScrollList();
  virtual void ShowScrollList();
  virtual void ChangeKbdControls(bool show);
  virtual bool OnBackspace(ADM_STATE& state);
  virtual bool OnScrollUp(ADM_STATE& state);
  virtual bool OnScrollDown(ADM_STATE& state);
  virtual bool OnCursorRight(ADM_STATE& state) { return state = 1, true; }
  virtual bool OnCursorLeft(ADM_STATE& state) { return state = 1, true; }
  virtual void SetCurrentPage(int page);
  virtual VXString& FormatOutputStr(VXString& text) { return text; }
  virtual int IncrementIndex();
  virtual int DecrementIndex();
  virtual void ClearSelection();
  virtual void SetWildcard(const vxchar* text);
  virtual void SetActualLetters(const vxchar* letters, int n);
  virtual void SetResultsNum4Draw(unsigned count, unsigned limit, bool more);
  virtual int ListSelect() { return HideKbd(), 1; }
  virtual int KeysSelect() { return ShowKbd(), 1; }

  void SetContext(VXUIContext* context) { m_context = context; }
  // The row maker of the result list bound by CreateRegularMenu.
  void SetElementManager(const di::IntrusivePtr<VirtKeyboardElemManager>& manager) { m_elementManager = manager; }
  VXUIContext* GetContext() const { return m_context; }
  ILayoutManagerConnection* GetConnection() { return &m_connection; }
  void ReinitEditbox();
  void OnTextChanged(VXEditBox* box);
  void SetText(const vxchar* text);
  VXString GetTypedText() const;
  const SEngineDataItem* GetSelectedItem() const;
  void GetSelectedResultIndex(int& row, int& index) const;
  void CheckEnableNextButton();
  void OnListItemSelected(ScrollEventType type, const ScrollEvent& event);
  int Invoke(const vxchar* command);
  int InvokeMouseDown(const vxchar*) { return 0; }
  void SetBGText(unsigned offset, unsigned prefix);
  void SetBGTextOverride(const vxchar* text) { m_bgTextOverride = text ? text : u""; }
  void UpdateKeyboardWindow(const vxchar* name);
  void UpdateTexts();
  void SetCallButton(const vxchar* name) { m_callButton = name ? name : u""; }
  int SelectCallButton();
  void SetHelpText(const vxchar* text) { m_helpText = text ? text : u""; }
  const VXString& GetHelpText() const { return m_helpText; }
  void SetKbdControls(const vxchar* show, const vxchar* hide) { m_showControl = show, m_hideControl = hide; }
  int GetResultsInList() const;
  bool IsScroll() const;
  int GetCurrentPage() const { return m_pageStart; }
  int GetTimeInterval() const { return m_timeInterval; }
  bool GetT9Mode() const { return m_t9Mode; }
  int GetNextEnabled() const { return m_nextEnabled; }
  int GetDefRows() const { return m_defRows; }
  VXScrollList* GetList() const { return m_list.get(); }
  VXEditBox* GetEditBox() const { return m_editBox.get(); }
  // The place of a result text in its row, drawn with "..." where it is cut.
  vxRect CutStrWithDots(CViewPort& port, VXString& text, int& x, int start, int fontSize, int row,
                        unsigned long colour, int maxRight);
  void SetTextRect(const vxRect& rect) { m_textRect = rect; }
  // Hooks for derived keyboards.
  virtual void ResetPosition() {}
  virtual void SetSelectedResultIndex(int, int = 0) {}

 protected:
  // Results of the store; 0 without one.
  int ResultCount() const;
  bool HasEngineData() const;
  void SetDefRowNum();

  VXUIContext* m_context = nullptr;
  di::IntrusivePtr<VXEditBox> m_editBox;
  di::IntrusivePtr<VXScrollList> m_list;
  bool m_layoutReady = false;
  vxRect m_menuRect{0, 0, 0, 0};
  unsigned long m_menuFlags = 0;
  int32_t m_nextEnabled = 0;
  VXString m_callButton{u"Button_Done"};
  VXString m_showControl, m_hideControl;
  VXString m_bgTextOverride;
  vxRect m_extraRect{0, 0, 0, 0};
  vxRect m_textRect{0, 0, 0, 0};
  int32_t m_perPage = 1;
  int32_t m_pageStart = 0;
  int32_t m_rowHeight = 30;
  int32_t m_defRows = 3;
  int32_t m_timeInterval = 300;
  bool m_t9Mode = false;
  vxPoint m_swipeStart{-10000, -10000};
  bool m_swipeTracking = false;
  LayoutConnection m_connection{this};
  di::IntrusivePtr<VirtKeyboardElemManager> m_elementManager;
  di::IntrusivePtr<VXSearchEngineStore> m_store;
  VXString m_helpText;
};
