// The list model of the widget toolkit: the store that counts a list's items
// and hands out one data model per item, the listener it tells of changes,
// and the element manager that turns a data model into a row window and
// takes rows back. GUI layer; engine thread.
#pragma once

#include "gui/base/ref_count.h"
#include "gui/widgets/window.h"

// What a store tells its one listener. Not owned through this interface, so
// it has no virtual destructor.
class VXListStoreEvents {
 public:
  // The items were removed or replaced.
  virtual void StoreEventClear() = 0;
  // Items from start on were appended.
  virtual void StoreEventAdd(int start, int count) = 0;
  // count more items may be shown.
  virtual void StoreEventAdd(int count) = 0;
  virtual void StoreEventUpdate(int, int) = 0;

 protected:
  ~VXListStoreEvents() = default;
};

class VXListStore : public di::RefCountObject {
 public:
  virtual int GetSize() { return 0; }
  // A new model the row it is given to owns; null for a row without one.
  virtual VXDataModel* GetDataModel(int) { return nullptr; }
  virtual void RemoveAll() {}
  virtual int CheckItem(int, bool, bool) { return 0; }

  // One listener: a second one replaces the first.
  void AddListener(VXListStoreEvents* listener) { m_listener = listener; }
  // Only the stored listener is removed.
  void RemoveListener(VXListStoreEvents* listener) {
    if (m_listener == listener) m_listener = nullptr;
  }
  VXListStoreEvents* GetListener() const { return m_listener; }

 protected:
  VXListStoreEvents* m_listener = nullptr;
};

class VXElementManager : public di::RefCountObject {
 public:
  // Null when no window could be made.
  virtual di::IntrusivePtr<VXWindow> CreateElement(VXWindow* list, VXDataModel* model) = 0;
  virtual void ReleaseElement(const di::IntrusivePtr<VXWindow>& row) = 0;
};
