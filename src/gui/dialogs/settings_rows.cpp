// The options dialog's settings rows: one model per setting, group rows for
// check and radio lists whose sub-rows are made with the row.
#include "gui/dialogs/settings_rows.h"

#include "gui/context/ui_context.h"
#include "gui/lists/scroll_area.h"
#include "gui/widgets/image_label.h"

namespace {

// Turns a list of settings into scroll rows. The store wraps the setting at an index in a model,
// the element manager loads a row layout and attaches the model, and the model writes the row's
// caption. Models keep plain pointers into the settings list, so its elements must stay in place
// while rows use them. CheckItem edits the setting alone and leaves the caption as it was.
const unsigned kBool = 1, kCheckList = 3, kRadioList = 4;

bool IsChoiceList(unsigned kind) { return kind == kCheckList || kind == kRadioList; }

}  // namespace

VXSetting* VXSettingListStore::GetSetting(int i) {
  if (m_settings == nullptr || i < 0 || i >= GetSize()) return nullptr;
  return &(*m_settings)[static_cast<unsigned>(i)];
}

VXDataModel* VXSettingListStore::GetDataModel(int i) {
  VXSetting* setting = GetSetting(i);
  return setting ? new VXSettingRowModel(setting, i) : nullptr;
}

// The changed flag stays once set: a toggle back is still a change the
// caller applies.
int VXSettingListStore::CheckItem(int i, bool value, bool toggle) {
  VXSetting* setting = GetSetting(i);
  if (setting == nullptr || setting->kind != kBool) return 0;
  // toggle wins over value: a checked setting with toggle set becomes unchecked whatever value
  // says. When nothing would change, the changed flag is left untouched.
  const bool next = toggle ? !setting->checked : value;
  if (next == setting->checked) return 0;
  setting->checked = next;
  setting->changed = true;
  return 1;
}

void VXSettingRowModel::UpdateContent(VXWindow* row) {
  auto* label = dynamic_cast<VXImageLabel*>(row ? row->GetChildByName(u"largeText") : nullptr);
  if (label == nullptr || m_setting == nullptr) return;
  VXString text = m_setting->key;
  // Key "Volume" with value text "5" shows as "Volume: 5"; without a value text the key stands
  // alone.
  if (!m_setting->value_text.empty()) text += VXString(u": ") + m_setting->value_text;
  label->SetCaption(text.c_str());
}

namespace {

// Takes over both made and model. The model is deleted by hand on failure because no row holds it
// yet.
di::IntrusivePtr<VXWindow> LoadRow(VXScrollAreaElementBase* made, VXWindow* list, VXDataModel* model) {
  di::IntrusivePtr<VXWindow> row(made);
  VXUIContext* context = list->GetContext();
  const VXString layout = VXUIContext::FormatTemplateAlign(u"SearchListElement");
  if (context == nullptr || !context->LoadFromLayout(row, layout)) {
    delete model;
    return di::IntrusivePtr<VXWindow>();
  }
  row->SetDataModel(model);
  if (model) model->UpdateContent(row.get());
  return row;
}

}  // namespace

di::IntrusivePtr<VXWindow> VXSettingsElementManager::CreateElement(VXWindow* list, VXDataModel* model) {
  auto* rowModel = dynamic_cast<VXSettingRowModel*>(model);
  VXSetting* setting = rowModel ? rowModel->GetSetting() : nullptr;
  if (setting == nullptr || !IsChoiceList(setting->kind))
    return LoadRow(new VXScrollAreaElementBase(list), list, model);
  auto* group = new VXScrollAreaGroupElementBase(list);
  di::IntrusivePtr<VXWindow> row = LoadRow(group, list, model);
  // After a failed load the row is already released, so group must not be touched.
  if (!row) return row;
  // A new sub-row goes to the front: the last choice first.
  for (unsigned i = setting->children.Size(); i-- > 0;) {
    // The sub-model's index is the choice's position among the children, not a row number of the
    // store.
    di::IntrusivePtr<VXWindow> sub =
        LoadRow(new VXScrollAreaElementBase(list), list, new VXSettingRowModel(&setting->children[i], int(i)));
    if (sub) group->GetSubRows().PushFront(static_cast<VXScrollAreaElementBase*>(sub.get()));
  }
  return row;
}
