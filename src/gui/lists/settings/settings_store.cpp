// The settings list store and the settings element manager.
#include "gui/lists/settings/settings_store.h"

#include <memory>

#include "gui/context/ui_context.h"
#include "gui/lists/settings/settings_rows.h"

int VXSettingListStore::GetSize() { return m_list ? static_cast<int>(m_list->Size()) : 0; }

VXSetting* VXSettingListStore::GetSetting(int index) {
  if (index < 0 || index >= GetSize()) return nullptr;
  return &(*m_list)[static_cast<unsigned>(index)];
}

VXDataModel* VXSettingListStore::GetDataModel(int index) {
  VXSetting* item = GetSetting(index);
  return item ? VXSettingsDataModel::Create(item, nullptr, -1) : nullptr;
}

int VXSettingListStore::CheckItem(int index, bool value, bool toggle) {
  VXSetting* found = GetSetting(index);
  if (found == nullptr) return 0;
  VXSetting& item = *found;
  const bool marked = toggle ? !item.checked : value;
  if (marked != item.checked) item.changed = true;
  item.checked = marked;
  return 1;
}

// A row whose layout is missing is still made: it shows nothing, and its
// model finds no child to write to.
di::IntrusivePtr<VXWindow> VXSettingsElementManager::CreateElement(VXWindow* list, VXDataModel* dataModel) {
  std::unique_ptr<VXDataModel> owned(dataModel);
  VXSettingsDataModel* model = dynamic_cast<VXSettingsDataModel*>(dataModel);
  if (model == nullptr || list == nullptr) return di::IntrusivePtr<VXWindow>();
  const int type = model->GetType();
  if (VXSettingsGroupModel* group = dynamic_cast<VXSettingsGroupModel*>(model)) group->SetElementManager(this);
  di::IntrusivePtr<VXWindow> row = CreateElementByType(list, type);
  if (!row) return row;
  const vxchar* own = model->GetLayoutName();
  const VXString layout = VXUIContext::FormatTemplateAlign(own && own[0] ? own : VxSettingsDefaultLayout(type));
  if (VXUIContext* context = list->GetContext()) context->LoadFromLayout(row, layout);
  row->ToImageLabel()->SetExecutable(true);
  row->SetDataModel(owned.release());
  model->SetWindow(row.get());
  return row;
}
