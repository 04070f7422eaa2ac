// Helpers of the settings row tests: the writer's settings pack open with its
// rows, palettes and string table in a fresh language manager and its
// pictures in the image container, on a small landscape screen (the "day"
// picture set, "_hor" layouts); a list page to make rows in; and the texts
// and pictures a row's labels were given.
#pragma once

#include <gtest/gtest.h>

#include "gui/base/cell_class.h"
#include "gui/gui_packs.h"
#include "gui/images/image_container.h"
#include "gui/lists/scroll_list_support.h"
#include "gui/lists/settings/settings_rows.h"
#include "gui/lists/settings/settings_store.h"

namespace settingstest {

class SettingsPack {
 public:
  explicit SettingsPack(int w = 320, int h = 240) : m_pack("settings.zip") {
    SetDeviceData(w, h, nullptr, nullptr, nullptr);
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    lm->InitFromXMLFile(m_pack.Name("settings_rows.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"layout", u"marker"));
    lm->SetDefaultCP(1033);
    lm->AddString(u"@curpalette", u"day");
    RegisterPackImages(GetImageContainer());
    InitMapCellClasses();
  }
  ~SettingsPack() {
    GetImageContainer()->ClearMapBitmaps(true);
    GetImageContainer()->ClearImageInfo();
    CLayoutCellClass::ClearClassMap();
    GetLangManager()->ResetManager();
  }
  const guitest::OpenPack& Pack() const { return m_pack; }

 private:
  guitest::OpenPack m_pack;
};

// The caption a label was given, "<none>" without the label.
inline std::string Text(VXWindow* row, const vxchar* field) {
  VXImageLabel* label = dynamic_cast<ISettingsRowFields*>(row)->GetField(field);
  if (label == nullptr) return "<none>";
  return label->GetCell().GetProps()->GetPropertySTR(u"text", u"").GetAString();
}

inline std::string Property(VXWindow* row, const vxchar* field, const vxchar* name) {
  VXImageLabel* label = dynamic_cast<ISettingsRowFields*>(row)->GetField(field);
  return label ? label->GetCell().GetProps()->GetPropertySTR(name, u"").GetAString() : "<none>";
}

// The picture a label shows, by the image container's key it was stored
// under; "" when none.
inline std::string Picture(VXWindow* row, const vxchar* field) {
  VXImageLabel* label = dynamic_cast<ISettingsRowFields*>(row)->GetField(field);
  VXBmp* shown = label ? label->GetCell().GetImage() : nullptr;
  if (shown == nullptr) return "";
  for (const auto& entry : GetImageContainer()->Registry())
    if (GetImageContainer()->GetMenuItemImage(entry.first.c_str(), nullptr, nullptr, false) == shown)
      return entry.first.GetAString();
  return "?";
}

// Records what reached the dialog.
class Connection : public ILayoutManagerConnection {
 public:
  int ButtonPressed(CADMButton*) override { return 0; }
  int Invoke(const vxchar* command) override {
    commands.push_back(VXString(command).GetAString());
    return 1;
  }
  int InvokeMouseDown(const vxchar*) override { return 0; }
  std::vector<std::string> commands;
};

// A list page whose rows the settings manager makes.
class RowsPage : public listtest::Page {
 public:
  RowsPage() : listtest::Page(320, 240), manager(new VXSettingsElementManager()) {
    context.SetConnection(&connection);
  }
  ~RowsPage() { context.SetConnection(nullptr); }
  // The row of a top-level item, filled.
  di::IntrusivePtr<VXWindow> Row(VXSetting& item) {
    di::IntrusivePtr<VXWindow> row = manager->CreateElement(list.get(), VXSettingsDataModel::Create(&item, nullptr, -1));
    if (row) row->UpdateContent();
    return row;
  }
  Connection connection;
  di::IntrusivePtr<VXSettingsElementManager> manager;
};

}  // namespace settingstest
