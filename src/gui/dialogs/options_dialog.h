// COptionsDlg: a settings list shown as the rows of a menu page's "list":
// booleans and choice lists toggle in place, texts and numbers are typed in
// the text-entry dialog, groups open as sub-lists, action rows end the
// dialog with their text. The caller reads the changed settings, the close
// code and the result text after the run. GUI layer; engine thread.
#pragma once

#include "gui/lists/settings/settings_store.h"
#include "gui/lists/scroll_list.h"
#include "gui/menus/menu_dialog.h"

class COptionsDlg : public CVXMenu2 {
 public:
  COptionsDlg(void* hwnd, const vxchar* pageName, bool);
  ~COptionsDlg() override;

  virtual void OnCmdEdit();
  // Closing a settings dialog accepts it: close code 1.
  virtual void OnCmdClose();
  virtual void OnCmdBack();
  virtual void OnCmdNext() { OnCmdClose(); }
  virtual void OnCmdAction();
  // Binds the page's "list" to the settings; 0 when there is none to bind.
  virtual int Init();
  virtual void EditStart(VXSetting* setting);

  int OnSize(unsigned int type, int cx, int cy) override;
  int OnKeyDown(unsigned int key, unsigned int a, unsigned int b) override;
  void OnOK() override { OnCmdEdit(); }
  int OnInitDialog() override;
  void OnPressReturn() override;
  int OnADMItemSelected(CADMButton* button) override;
  void OnExecSkippedCommand() override;
  void OnCloseDlg() override;

  void SetSettings(VXSetingsList* settings);
  void AddItem2List(int, const VXString& a, const VXString& b, int count);
  int GetFocusedItemNdx() const;
  VXSetting* GetFocusedSetting(int& index) const;
  void UpdateCheckList();

  void SetOpenGroup(int index) { m_openGroup = index; }
  void SetRawTitles(bool raw) { m_rawTitles = raw; }
  bool IsChanged() const { return m_changed; }
  int GetResultValue() const { return m_resultValue; }
  VXScrollList* GetList() const { return m_list.get(); }
  const vx_vector<VXString>& GetPairs() const { return m_pairs; }

 protected:
  void OpenStartGroup();

  di::IntrusivePtr<VXScrollList> m_list;
  di::IntrusivePtr<VXSettingListStore> m_store;
  di::IntrusivePtr<VXSettingsElementManager> m_elementManager;
  int m_resultValue = 0;
  bool m_changed = false;
  bool m_listKeys = true;
  vx_vector<VXString> m_pairs;
  VXString m_pageName;
  int m_openGroup = -1;
  bool m_rawTitles = false;
};

// A typed number read as the settings dialog stores it: "%d" into 32 bits,
// "%lf" finite; false (out untouched) when the text does not read so.
bool ParseSettingInt(const VXString& text, int& out);
bool ParseSettingReal(const VXString& text, double& out);
