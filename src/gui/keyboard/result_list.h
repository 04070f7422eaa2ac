// The result list under the on-screen keyboard: the store of the name
// search engine's results with a check state and an image per row, the data
// model that fills a row (number, texts, check or radio picture, a colour
// bar by the item's value), and the element manager with its row window.
// GUI layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/lists/scroll_area.h"
#include "gui/lists/scroll_list.h"
#include "gui/lists/search_engine_store.h"

struct VKeyboardItemCheck {
  bool checked = false;
  // The row cannot be changed.
  bool locked = false;
  // Drawn as partly checked; any change of the row clears it.
  bool partial = false;
};

class VirtualKeyboardStore : public VXSearchEngineStore {
 public:
  VXDataModel* GetDataModel(int i) override;
  void RemoveAll() override;
  // 1 when row i (of the engine's items) changed.
  int CheckItem(int i, bool value, bool toggle) override;
  void CheckAllItems(bool value, bool toggle);
  void AddCheckItem(const VKeyboardItemCheck& check) { m_checks.push_back(check); }
  void AddImage(const VXString& name) { m_images.push_back(name); }
  void SetRadio(bool radio) { m_radio = radio; }
  bool IsRadio() const { return m_radio; }
  const vx_vector<VKeyboardItemCheck>& GetChecks() const { return m_checks; }
  const vx_vector<VXString>& GetImages() const { return m_images; }

 private:
  vx_vector<VKeyboardItemCheck> m_checks;
  vx_vector<VXString> m_images;
  bool m_radio = false;
};

class VirtKeyboardDataModel : public VXDataModel {
 public:
  VirtKeyboardDataModel(int index, VirtualKeyboardStore* store) : m_index(index), m_store(store) {}

  // The row's page hears "StdButtonReturn", and "StdButtonAction" for the
  // second action.
  void Action(VXWindow* row) override;
  void ActionAdv(VXWindow* row) override;
  void UpdateContent(VXWindow* row) override;

  // The largest item value seen, the full length of every colour bar.
  static int32_t m_iMaxVal;

 private:
  // The check or row picture; false when the check state completes the row.
  bool FillImages(VXImageLabel* action);
  void FillColour(VXImageLabel* color, int32_t value);

  int32_t m_index;
  di::IntrusivePtr<VirtualKeyboardStore> m_store;
};

// A result row: its texts, its check or radio picture and its colour bar,
// each found in the row's layout (null when the layout has none).
class MyListElement : public VXScrollAreaElementBase {
 public:
  using VXScrollAreaElementBase::VXScrollAreaElementBase;

  int LoadFromXml(VXXMLDocument* doc) override;

  VXImageLabel* Action() const { return m_action; }
  VXImageLabel* SmallText() const { return m_smallText; }
  VXImageLabel* LargeText() const { return m_largeText; }
  VXImageLabel* Color() const { return m_color; }

 private:
  VXImageLabel* Find(const vxchar* name);

  // Children of the row: the ring holds them as long as the row.
  VXImageLabel* m_action = nullptr;
  VXImageLabel* m_smallText = nullptr;
  VXImageLabel* m_largeText = nullptr;
  VXImageLabel* m_color = nullptr;
};

class VirtKeyboardElemManager : public VXLayoutElementManager {
 public:
  using VXLayoutElementManager::VXLayoutElementManager;

  di::IntrusivePtr<VXWindow> CreateListWindow(VXWindow* list) override;
};
