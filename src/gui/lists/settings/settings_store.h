// The settings list as a scroll list's store, and the element manager that
// makes each item's row of its kind from the item's layout (or the kind's
// default one, with the orientation suffix) and binds its model. GUI layer;
// engine thread.
#pragma once

#include "foundation/storage/settings_list.h"
#include "gui/lists/list_store.h"

class VXSettingListStore : public VXListStore {
 public:
  // The list is not owned and must outlive the store.
  explicit VXSettingListStore(VXSetingsList* list) : m_list(list) {}

  int GetSize() override;
  // A new model on every call, for the row to own; null for an item kind
  // without one or an index outside the list.
  VXDataModel* GetDataModel(int index) override;
  // The changed flag, once set by a new value, stays set; 0 for an index
  // outside the list.
  int CheckItem(int index, bool value, bool toggle) override;
  // Null outside the list.
  VXSetting* GetSetting(int index);

 private:
  VXSetingsList* m_list;
};

class VXSettingsElementManager : public VXElementManager {
 public:
  explicit VXSettingsElementManager(VXListStore* store = nullptr) : m_store(store) {}

  // Takes the model: it goes to the row, or is deleted when no row is made.
  di::IntrusivePtr<VXWindow> CreateElement(VXWindow* list, VXDataModel* model) override;
  // Settings rows are not pooled: a row goes with its last reference.
  void ReleaseElement(const di::IntrusivePtr<VXWindow>&) override {}

  void SetStore(VXListStore* store) { m_store = store; }
  VXListStore* GetStore() const { return m_store.get(); }

 private:
  di::IntrusivePtr<VXListStore> m_store;
};
