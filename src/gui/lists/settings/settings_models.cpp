// The settings data models: the shared texts and images, the group models'
// sub-rows, and each kind's content and actions.
#include "gui/lists/settings/settings_models.h"

#include <memory>

#include "gui/context/ui_context.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/image_label.h"

namespace {

constexpr unsigned kTextUnits = 256;

bool IsHighSurrogate(vxchar c) { return c >= 0xD800 && c <= 0xDBFF; }

// At most n units, never cutting a surrogate pair in two.
VXString CutAtCharacter(const VXString& text, size_t n) {
  if (text.size() <= n) return text;
  if (n > 0 && IsHighSurrogate(text[n - 1])) --n;
  return text.substr(0, n);
}

// The language text of an id that already carries its "@".
VXString LangText(const VXString& id) {
  vxchar buf[kTextUnits];
  GetLangManager()->GetString(buf, kTextUnits, CutAtCharacter(id, kTextUnits - 1).c_str());
  return CutAtCharacter(VXString(buf), kTextUnits - 1);
}

VXString ValueText(const VXString& value) { return value.empty() || value[0] != u'@' ? value : LangText(value); }

void Caption(VXImageLabel* label, const VXString& text) {
  if (label) label->SetCaption(text.c_str());
}

// An image name with a "|" names its mask after it.
void Picture(VXImageLabel* label, const VXString& name) {
  if (label == nullptr) return;
  CImageContainer* images = GetImageContainer();
  const int bar = name.Find(u'|');
  VXBmp* image = bar >= 0 ? images->GetMenuItemImage2(name.Left(bar).c_str(), name.Mid(bar + 1).c_str(), 0)
                          : images->GetMenuItemImage(name.c_str(), nullptr, nullptr, false);
  label->SetBackgroundImage(image);
}

void PalettePicture(VXImageLabel* label, const VXString& name) {
  if (label == nullptr) return;
  VXString full;
  full.Format(u"%s:%s", GetLangManager()->GetString(u"@curpalette").c_str(), name.c_str());
  Picture(label, full);
}

void State(VXImageLabel* label, bool on, const vxchar* onName, const vxchar* offName) {
  Picture(label, on ? onName : offName);
}

void ColourSwatch(VXImageLabel* label, int value) {
  if (label && value != 0) label->SetProperty(u"bgcolor", VxSettingTexts::Swatch(value).c_str());
}

void Invalidate(VXWindow* w) {
  if (w) w->SetContentUpdated(false);
}

VXScrollAreaGroupElementBase* AsGroup(VXWindow* w) { return dynamic_cast<VXScrollAreaGroupElementBase*>(w); }

// The language texts of the choices' text values, joined by ", ".
VXString JoinChoices(const VXSetting& item, bool markedOnly) {
  VXString joined;
  for (unsigned i = 0; i < item.children.size(); ++i) {
    const VXSetting& choice = item.children[i];
    if (markedOnly && !choice.checked) continue;
    const VXString text = VxSettingTexts::KeyText(choice.value_text);
    if (joined.empty()) joined = text;
    else joined.Format(u"%s, %s", VXString(joined).c_str(), text.c_str());
  }
  return joined;
}

}  // namespace

namespace VxSettingTexts {

VXString KeyText(const VXString& key) { return LangText(VXString(u"@") + key); }

// Values above 0xFFFFFF would give seven digits, which no colour reads.
VXString Swatch(int value) {
  static const vxchar kDigits[] = u"0123456789abcdef";
  const uint32_t rgb = static_cast<uint32_t>(value) & 0xFFFFFFu;
  VXString text(u"#");
  for (int shift = 20; shift >= 0; shift -= 4) text.push_back(kDigits[(rgb >> shift) & 0xF]);
  return text;
}

}  // namespace VxSettingTexts

using VxSettingTexts::KeyText;

VXSettingsDataModel* VXSettingsDataModel::Create(VXSetting* setting, VXScrollAreaGroupElementBase* group,
                                                 int index) {
  if (setting == nullptr) return nullptr;
  const int type = static_cast<int>(setting->kind);
  switch (type) {
    case kSetBool: return new BooleanModel(setting, type, group, index);
    case kSetString:
    case kSetInt:
    case kSetFloat: return new StringModel(setting, type, group, index);
    case kSetCheckList: return new CheckListModel(setting, type, group, index);
    case kSetRadioList: return new RadioGroupModel(setting, type, group, index);
    case kSetAction: return new ActionModel(setting, type, group, index);
    case kSetImageList: return new ImageListModel(setting, type, group, index);
    case kSetAdvCheckList: return new AdvCheckListModel(setting, type, group, index);
    case kSetSubsettings: return new SubsettingModel(setting, type, group, index);
    case kSetProgress: return new ProgressModel(setting, type, group, index);
    default: return nullptr;
  }
}

const vxchar* VXSettingsDataModel::GetLayoutName() const {
  if (m_setting == nullptr || static_cast<int>(m_setting->kind) != m_type) return nullptr;
  return m_setting->second_text.c_str();
}

VXImageLabel* VXSettingsDataModel::Field(VXWindow* row, const vxchar* name) {
  const ISettingsRowFields* fields = dynamic_cast<ISettingsRowFields*>(row);
  return fields ? fields->GetField(name) : nullptr;
}

VXSetting* VXSettingsDataModel::Choice() const {
  if (m_setting == nullptr || m_index < 0 || static_cast<unsigned>(m_index) >= m_setting->children.size())
    return nullptr;
  return &m_setting->children[static_cast<unsigned>(m_index)];
}

void VXSettingsDataModel::ShowChoice(VXWindow* row, const VXSetting& choice, const vxchar* on, const vxchar* off) {
  Caption(Field(row, u"largeText"), KeyText(choice.value_text));
  State(Field(row, u"image"), choice.checked, on, off);
}

void VXSettingsDataModel::Send(VXWindow* row, const VXString& command) {
  VXUIContext* context = row ? row->GetContext() : nullptr;
  ILayoutManagerConnection* connection = context ? context->GetConnection() : nullptr;
  if (connection) connection->Invoke(command.c_str());
}

// The rows are made first and put in the ring only when all exist, so a
// failure leaves no half group; the ring's front takes each in turn, which
// the group shows in item order.
void VXSettingsGroupModel::CreateSubSettingElements() {
  VXScrollAreaGroupElementBase* group = AsGroup(m_group);
  if (group == nullptr || !m_manager || m_setting == nullptr) return;
  vx_vector<di::IntrusivePtr<VXWindow>> rows;
  rows.reserve(m_setting->children.size());
  for (unsigned i = 0; i < m_setting->children.size(); ++i) {
    di::IntrusivePtr<VXWindow> row = m_manager->CreateElement(group->GetParent(), MakeSubModel(static_cast<int>(i)));
    if (row && dynamic_cast<VXScrollAreaElementBase*>(row.get())) rows.push_back(row);
  }
  for (const di::IntrusivePtr<VXWindow>& row : rows)
    group->GetSubRows().PushFront(static_cast<VXScrollAreaElementBase*>(row.get()));
}

bool VXSettingsGroupModel::IsOpen() const {
  const VXScrollAreaGroupElementBase* group = AsGroup(m_group);
  return group && group->IsOpen();
}

void VXSettingsGroupModel::InvalidateAll() {
  Invalidate(m_group);
  InvalidateSubRows();
}

void VXSettingsGroupModel::InvalidateSubRows() {
  if (VXScrollAreaGroupElementBase* group = AsGroup(m_group))
    for (VXScrollAreaElementBase* r = group->GetSubRows().First(); r; r = VXScrollAreaGroupElementBase::SubRows::Next(r))
      Invalidate(r);
}

void VXSettingsGroupModel::ToggleGroup(VXWindow* row) {
  VXScrollAreaGroupElementBase* group = AsGroup(row);
  if (group == nullptr) return;
  if (group->IsOpen()) group->CloseGroup();
  else group->OpenGroup();
  Invalidate(row);
}

void BooleanModel::UpdateContent(VXWindow* row) {
  Caption(Field(row, u"largeText"), KeyText(m_setting->key));
  State(Field(row, u"image"), m_setting->checked, u"@selected", u"@unselected");
}

void BooleanModel::Action(VXWindow* row) {
  m_setting->checked = !m_setting->checked;
  m_setting->changed = true;
  Invalidate(row);
  Send(row, VXString(u"set_changed_") + m_setting->key);
}

void StringModel::UpdateContent(VXWindow* row) {
  Caption(Field(row, u"smallText"), KeyText(m_setting->key));
  VXString value;
  if (m_type == kSetInt) {
    value.Format(u"%d", m_setting->int_value);
  } else if (m_type == kSetFloat) {
    value.Format(u"%.2lf", m_setting->real_value);
  } else if (m_setting->key.CompareNoCase(u"subset_password") == 0) {
    value.assign(m_setting->value_text.size(), u'*');
  } else {
    value = ValueText(m_setting->value_text);
  }
  Caption(Field(row, u"largeText"), value);
}

void StringModel::Action(VXWindow* row) { Send(row, u"edit"); }

void CheckListModel::UpdateContent(VXWindow* row) {
  Caption(Field(row, u"largeText"), KeyText(m_setting->key));
  Caption(Field(row, u"smallText"), JoinChoices(*m_setting, true));
  State(Field(row, u"group"), IsOpen(), u"@opened_checklist", u"@closed_checklist");
}

void CheckListModel::Action(VXWindow* row) { ToggleGroup(row); }

VXSettingsDataModel* CheckListModel::MakeSubModel(int i) {
  return new CheckBoxDataModel(m_setting, 9, m_group, i);
}

void CheckBoxDataModel::UpdateContent(VXWindow* row) {
  const VXSetting* choice = Choice();
  if (choice == nullptr) return;
  ShowChoice(row, *choice, u"@selected", u"@unselected");
  if (!choice->second_text.empty()) Caption(Field(row, u"smallText"), KeyText(choice->second_text));
}

void CheckBoxDataModel::Action(VXWindow* row) {
  VXSetting* choice = Choice();
  if (choice == nullptr) return;
  choice->checked = !choice->checked;
  m_setting->changed = true;
  Invalidate(row);
  Invalidate(m_group);
}

void RadioGroupModel::UpdateContent(VXWindow* row) {
  Caption(Field(row, u"largeText"), KeyText(m_setting->key));
  const int marked = m_setting->GetValNdx();
  if (marked >= 0)
    Caption(Field(row, u"smallText"), KeyText(m_setting->children[static_cast<unsigned>(marked)].value_text));
  InvalidateSubRows();
  State(Field(row, u"group"), IsOpen(), u"@opened_radiogroup", u"@closed_radiogroup");
}

void RadioGroupModel::Action(VXWindow* row) { ToggleGroup(row); }

VXSettingsDataModel* RadioGroupModel::MakeSubModel(int i) {
  return new RadioButtonModel(m_setting, 10, m_group, i);
}

void RadioButtonModel::UpdateContent(VXWindow* row) {
  const VXSetting* choice = Choice();
  if (choice == nullptr) return;
  ShowChoice(row, *choice, u"@radio_sel", u"@radio_unsel");
}

void RadioButtonModel::Action(VXWindow*) {
  if (Choice() == nullptr) return;
  if (m_setting->GetValNdx() != m_index) {
    m_setting->changed = true;
    for (unsigned i = 0; i < m_setting->children.size(); ++i)
      m_setting->children[i].checked = static_cast<int>(i) == m_index;
    if (m_group) m_group->UpdateContent();
  }
  Invalidate(m_group);
}

void ActionModel::UpdateContent(VXWindow* row) {
  Caption(Field(row, u"largeText"), KeyText(m_setting->key));
  Caption(Field(row, u"smallText"), KeyText(m_setting->third_text));
  if (m_setting->value_text.Find(u':') >= 0) Picture(Field(row, u"image"), m_setting->value_text);
  else PalettePicture(Field(row, u"image"), m_setting->value_text);
  ColourSwatch(Field(row, u"color"), m_setting->int_value);
}

void ActionModel::Action(VXWindow* row) { Send(row, u"edit"); }

void ActionModel::ActionAdv(VXWindow* row) { Send(row, u"StdButtonAction"); }

void ImageListModel::UpdateContent(VXWindow* row) {
  Caption(Field(row, u"largeText"), KeyText(m_setting->key));
  Caption(Field(row, u"smallText"), JoinChoices(*m_setting, false));
  State(Field(row, u"group"), IsOpen(), u"@opened_radiogroup", u"@closed_radiogroup");
  if (!m_setting->value_text.empty()) Picture(Field(row, u"image"), m_setting->value_text);
}

void ImageListModel::Action(VXWindow* row) { ToggleGroup(row); }

VXSettingsDataModel* ImageListModel::MakeSubModel(int i) { return new ImageItemModel(m_setting, 12, m_group, i); }

void ImageItemModel::UpdateContent(VXWindow* row) {
  const VXSetting* choice = Choice();
  if (choice == nullptr) return;
  Caption(Field(row, u"largeText"), KeyText(choice->value_text));
  if (!choice->second_text.empty()) Picture(Field(row, u"image"), choice->second_text);
}

void ImageItemModel::Action(VXWindow* row) {
  if (Choice()) Send(row, u"edit");
}

void AdvCheckListModel::UpdateContent(VXWindow* row) {
  Caption(Field(row, u"largeText"), KeyText(m_setting->key));
  bool anyMarked = false, anyUnmarked = false;
  for (unsigned i = 0; i < m_setting->children.size(); ++i)
    (m_setting->children[i].checked ? anyMarked : anyUnmarked) = true;
  if (!m_setting->children.empty()) {
    m_setting->int_value = !anyMarked ? 0 : !anyUnmarked ? 1 : 2;
    State(Field(row, u"group"), IsOpen(), u"@opened_checklist", u"@closed_checklist");
  }
  Caption(Field(row, u"smallText"), JoinChoices(*m_setting, true));
  const int v = m_setting->int_value;
  Picture(Field(row, u"image"), v == 2 ? u"@partselected" : v == 1 ? u"@selected" : u"@unselected");
}

void AdvCheckListModel::Action(VXWindow* row) {
  if (IsActionByImage()) {
    const bool mark = m_setting->int_value != 1;
    m_setting->int_value = mark ? 1 : 0;
    for (unsigned i = 0; i < m_setting->children.size(); ++i) m_setting->children[i].checked = mark;
    m_setting->changed = true;
    InvalidateAll();
    Invalidate(row);
    return;
  }
  if (!m_setting->children.empty()) ToggleGroup(row);
}

VXSettingsDataModel* AdvCheckListModel::MakeSubModel(int i) {
  return new CheckBoxDataModel(m_setting, 9, m_group, i);
}

void SubsettingModel::UpdateContent(VXWindow* row) {
  Caption(Field(row, u"largeText"), KeyText(m_setting->key));
  Caption(Field(row, u"smallText"), KeyText(m_setting->third_text));
  PalettePicture(Field(row, u"image"), m_setting->value_text);
  ColourSwatch(Field(row, u"color"), m_setting->int_value);
}

void SubsettingModel::Action(VXWindow* row) {
  if (!m_setting->children.empty()) ToggleGroup(row);
}

VXSettingsDataModel* SubsettingModel::MakeSubModel(int i) {
  return Create(&m_setting->children[static_cast<unsigned>(i)], AsGroup(m_group), i);
}

void ProgressModel::UpdateContent(VXWindow* row) {
  Caption(Field(row, u"text"), m_setting->key);
  VXImageLabel* progress = Field(row, u"progress");
  const int v = m_setting->int_value;
  if (v == -2 || progress == nullptr) return;
  VXString image, caption;
  if (v == -1) {
    image = u"@progress_error";
    caption = u"@net error";
  } else if (v == 100) {
    image = u"@progress11";
    caption = u"100%";
  } else {
    image.Format(u"@progress%d", static_cast<int>(v / 10.0 + 0.5));
    caption.Format(u"%d%%", v);
  }
  Picture(progress, image);
  Caption(progress, caption);
}
