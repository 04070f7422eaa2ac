// The settings list as scroll-list rows for the options dialog: a store that
// hands out one model per setting in order, and the element manager that
// makes a row per setting, a group row with one sub-row per choice for check
// and radio lists. The plain rows stand in until the settings row classes
// replace them. GUI layer; engine thread.
#pragma once

#include "foundation/storage/settings_list.h"
#include "gui/lists/list_store.h"
#include "gui/lists/scroll_list.h"

class VXSettingListStore : public VXListStore {
 public:
  explicit VXSettingListStore(VXSetingsList* settings) : m_settings(settings) {}

  int GetSize() override { return m_settings ? static_cast<int>(m_settings->Size()) : 0; }
  VXDataModel* GetDataModel(int i) override;
  // Booleans and choices toggle (or take value); 1 when the setting changed.
  int CheckItem(int i, bool value, bool toggle) override;
  // Null outside the list.
  VXSetting* GetSetting(int i);

 private:
  VXSetingsList* m_settings;
};

// The model of one row: the setting's key as the row's text, with its value.
class VXSettingRowModel : public VXDataModel {
 public:
  VXSettingRowModel(VXSetting* setting, int index) : m_setting(setting), m_index(index) {}
  void UpdateContent(VXWindow* row) override;
  VXSetting* GetSetting() const { return m_setting; }
  int GetIndex() const { return m_index; }

 private:
  VXSetting* m_setting;
  int m_index;
};

// Rows are made afresh for every setting: no pool.
class VXSettingsElementManager : public VXElementManager {
 public:
  explicit VXSettingsElementManager(const di::IntrusivePtr<VXSettingListStore>& store) : m_store(store) {}
  di::IntrusivePtr<VXWindow> CreateElement(VXWindow* list, VXDataModel* model) override;
  void ReleaseElement(const di::IntrusivePtr<VXWindow>&) override {}

 private:
  di::IntrusivePtr<VXSettingListStore> m_store;
};
