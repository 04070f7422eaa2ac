// Test doubles of the scroll list tests: a store of numbered items whose
// models log their actions, a manager that makes fixed-height rows of one
// command label (or group rows with "image", "action" and "group"
// children) and counts what it makes, and a page holding a list in a real
// UI context on the tick seam, with a controller that reports the screen
// size and counts the key ticks.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/time/tick_clock.h"
#include "gui/context/ui_context.h"
#include "gui/lists/scroll_list.h"
#include "gui/xml/layout_document.h"
#include "platform/command_interface.h"
#include "support/test_clocks.h"

namespace listtest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class ItemModel : public VXDataModel {
 public:
  explicit ItemModel(int index) : m_index(index) {}
  void Action(VXWindow*) override { Log().push_back("action " + std::to_string(m_index)); }
  void ActionAdv(VXWindow*) override { Log().push_back("action adv " + std::to_string(m_index)); }
  void UpdateContent(VXWindow*) override {}
  int Index() const { return m_index; }

 private:
  int m_index;
};

class Store : public VXListStore {
 public:
  explicit Store(int size, bool models = true) : m_size(size), m_models(models) {}
  int GetSize() override { return m_size; }
  VXDataModel* GetDataModel(int i) override { return m_models ? new ItemModel(i) : nullptr; }
  void Grow(int n) {
    m_size += n;
    if (m_listener) m_listener->StoreEventAdd(m_size - n, n);
  }

 private:
  int m_size;
  bool m_models;
};

// Rows of `height` pixels; with groups, every row whose index is in the set
// is a group row whose model gives it `subRows` sub-rows.
class RowManager : public VXElementManager {
 public:
  explicit RowManager(int height = 40) : m_height(height) {}
  di::IntrusivePtr<VXWindow> CreateElement(VXWindow* list, VXDataModel* model) override {
    const int index = model ? static_cast<ItemModel*>(model)->Index() : -1;
    if (nullRows) {
      delete model;
      return di::IntrusivePtr<VXWindow>();
    }
    VXScrollAreaElementBase* row = groups.count(index) ? new VXScrollAreaGroupElementBase(list)
                                                        : new VXScrollAreaElementBase(list);
    di::IntrusivePtr<VXWindow> hold(row);
    Size(row, m_height);
    row->SetCommand(u"row");
    for (const char16_t* child : {u"image", u"action", u"group"}) AddLabel(row, child, 20);
    if (auto* group = dynamic_cast<VXScrollAreaGroupElementBase*>(row))
      for (int s = 0; s < subRows; ++s) {
        VXScrollAreaElementBase* sub = new VXScrollAreaElementBase(list);
        Size(sub, m_height);
        sub->SetCommand(u"sub");
        sub->SetDataModel(new ItemModel(1000 * index + s));
        group->GetSubRows().PushFront(sub);
      }
    row->SetDataModel(model);
    ++made;
    return hold;
  }
  void ReleaseElement(const di::IntrusivePtr<VXWindow>&) override { ++released; }

  static void Size(VXWindow* w, int height) {
    VXXMLDocument doc;
    VXString xml;
    xml.Format(u"<ImageLabel height=\"%d\"/>", height);
    doc.Load(xml.c_str(), false);
    doc.ToRoot();
    w->LoadFromXml(&doc);
  }
  static void AddLabel(VXWindow* row, const char16_t* name, int width) {
    VXImageLabel* label = new VXImageLabel(row->GetContext(), row);
    row->AddChild(label);
    VXXMLDocument doc;
    VXString xml;
    xml.Format(u"<ImageLabel name=\"%s\" width=\"%d\" invoke=\"%s\"/>", name, width, name);
    doc.Load(xml.c_str(), false);
    doc.ToRoot();
    label->LoadFromXml(&doc);
  }

  std::set<int> groups;
  int subRows = 0;
  bool nullRows = false;
  int made = 0, released = 0;

 private:
  int m_height;
};

class Controller : public CVxCommand {
 public:
  double GetScreenResolutionInInches() override { return inches; }
  void PlayTickWave() override { ++ticks; }
  double inches = 4.0;
  int ticks = 0;
};

// A list of W x H pixels at the page's corner, in a context with a root of
// the same size.
class Page {
 public:
  Page(int w, int h) : m_w(w), m_h(h) {
    VxSetCommandProcessor(&controller);
    root = new VXWindow(&context, nullptr);
    root->SetSize(w, h);
    list = new VXScrollList(&context, root.get());
    root->AddChild(list.get());
    list->SetSize(w, h);
    context.SetRoot(root);
  }
  ~Page() {
    list->SetStore(di::IntrusivePtr<VXListStore>());
    context.SetRoot(di::IntrusivePtr<VXWindow>());
    list.reset();
    root.reset();
    VxSetCommandProcessor(nullptr);
  }
  void Bind(VXListStore* store, VXElementManager* manager, bool batches) {
    list->SetElementManager(di::IntrusivePtr<VXElementManager>(manager));
    if (batches)
      list->SetEventHandler(ScrollEventLoadMore, [l = list.get()](ScrollEventType t, const ScrollEvent& e) {
        l->OnLoadElements(t, e);
      });
    list->SetStore(di::IntrusivePtr<VXListStore>(store));
    list->Update();
  }
  int Displayed() const { return list->CalcNumDisplayedElements(); }
  int IndexOfFirst() const { return list->GetIndex(list->FirstChild()); }
  // The item of a row.
  static int Item(const VXWindow* row) {
    return row && row->GetDataModel() ? static_cast<ItemModel*>(row->GetDataModel())->Index() : -1;
  }
  std::vector<int> Items(const di::ring::Ring<VXWindow>& ring) const {
    std::vector<int> out;
    for (VXWindow* w = ring.First(); w; w = w->m_next) out.push_back(Item(w));
    return out;
  }
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (VXWindow* w = list->FirstChild(); w; w = w->NextSibling()) out.push_back(Item(w));
    return out;
  }

  Controller controller;
  VXUIContext context;
  di::IntrusivePtr<VXWindow> root;
  di::IntrusivePtr<VXScrollList> list;

 private:
  int m_w, m_h;
};

}  // namespace listtest
