// The settings rows: their child tables, binding from the loaded layout,
// the sub-rows made at a group's first opening, and the rows by type.
#include "gui/lists/settings/settings_rows.h"

#include <new>

#include "foundation/diagnostics/trace.h"

namespace {

const VXSettingsRowSpec kBoolean = {{u"largeText", u"image"}, {}, {u"image"}};
const VXSettingsRowSpec kString = {{u"smallText", u"largeText"}, {}, {u"image"}};
const VXSettingsRowSpec kList = {{u"smallText", u"largeText", u"image", u"group"}, {}, {u"group"}};
// A layout without "image" shows the action's picture in its "action" child.
const VXSettingsRowSpec kAction = {
    {u"largeText", u"smallText", u"image", u"color"}, {nullptr, nullptr, u"action"}, {u"image"}};
const VXSettingsRowSpec kCheckBox = {{u"largeText", u"smallText", u"image"}, {}, {u"image"}};
const VXSettingsRowSpec kItem = {{u"largeText", u"image"}, {}, {u"image"}};
const VXSettingsRowSpec kImageList = {{u"largeText", u"smallText", u"image", u"group"}, {}, {u"group"}};
const VXSettingsRowSpec kAdvCheckList = {
    {u"smallText", u"largeText", u"image", u"group"}, {}, {u"image", u"group"}};
const VXSettingsRowSpec kSubsetting = {{u"largeText", u"smallText", u"image", u"color"}, {}, {}};
const VXSettingsRowSpec kProgress = {{u"progress", u"text"}, {}, {}};

bool Same(const vxchar* a, const vxchar* b) { return VXString::CompareNoCase(a, b) == 0; }

}  // namespace

template <class Base>
int VXSettingsRow<Base>::LoadFromXml(VXXMLDocument* doc) {
  if (!VXImageLabel::LoadFromXml(doc)) return 0;
  Bind();
  return 1;
}

template <class Base>
VXImageLabel* VXSettingsRow<Base>::Child(const vxchar* name) {
  for (VXWindow* c = this->FirstChild(); c; c = c->NextSibling())
    if (VXWindow* found = c->GetChildByName(name, true)) return found->ToImageLabel();
  return nullptr;
}

template <class Base>
void VXSettingsRow<Base>::Bind() {
  for (int i = 0; i < 4 && m_spec.fields[i]; ++i) {
    VXImageLabel* label = Child(m_spec.fields[i]);
    if (label == nullptr && m_spec.fallbacks[i]) label = Child(m_spec.fallbacks[i]);
    m_fields[i] = label;
  }
  for (const vxchar* name : m_spec.clickable) {
    if (name == nullptr) continue;
    VXImageLabel* label = GetField(name);
    if (label == nullptr) label = Child(name);
    if (label) label->SetExecutable(true);
  }
}

template <class Base>
VXImageLabel* VXSettingsRow<Base>::GetField(const vxchar* name) const {
  for (int i = 0; i < 4 && m_spec.fields[i]; ++i)
    if (Same(m_spec.fields[i], name)) return m_fields[i].get();
  return nullptr;
}

template class VXSettingsRow<VXScrollAreaElementBase>;
template class VXSettingsRow<VXScrollAreaGroupElementBase>;

void VXSettingsGroupRow::OpenGroup() {
  if (GetSubRows().Empty()) {
    VXSettingsDataModel* model = dynamic_cast<VXSettingsDataModel*>(GetDataModel());
    try {
      if (model) model->CreateSubSettingElements();
    } catch (const std::bad_alloc&) {
      trace("settings: no memory for the rows of the group '%s'", GetName().GetAString().c_str());
      return;
    }
  }
  VXScrollAreaGroupElementBase::OpenGroup();
}

BooleanElement::BooleanElement(VXWindow* list) : VXSettingsPlainRow(list, kBoolean) {}
StringElement::StringElement(VXWindow* list) : VXSettingsPlainRow(list, kString) {}
CheckListElement::CheckListElement(VXWindow* list) : VXSettingsGroupRow(list, kList) {}
RadioGroupElement::RadioGroupElement(VXWindow* list) : VXSettingsGroupRow(list, kList) {}
ActionElement::ActionElement(VXWindow* list) : VXSettingsPlainRow(list, kAction) {}
CheckBoxElement::CheckBoxElement(VXWindow* list) : VXSettingsPlainRow(list, kCheckBox) {}
RadioButtonElement::RadioButtonElement(VXWindow* list) : VXSettingsPlainRow(list, kItem) {}
ImageListElement::ImageListElement(VXWindow* list) : VXSettingsGroupRow(list, kImageList) {}
ImageItemElement::ImageItemElement(VXWindow* list) : VXSettingsPlainRow(list, kItem) {}
AdvCheckListElement::AdvCheckListElement(VXWindow* list) : VXSettingsGroupRow(list, kAdvCheckList) {}
SubsettingElement::SubsettingElement(VXWindow* list) : VXSettingsGroupRow(list, kSubsetting) {}
ProgressElement::ProgressElement(VXWindow* list) : VXSettingsPlainRow(list, kProgress) {}

di::IntrusivePtr<VXWindow> CreateElementByType(VXWindow* list, int type) {
  switch (type) {
    case 1: return di::IntrusivePtr<VXWindow>(new BooleanElement(list));
    case 2:
    case 6:
    case 8: return di::IntrusivePtr<VXWindow>(new StringElement(list));
    case 3: return di::IntrusivePtr<VXWindow>(new CheckListElement(list));
    case 4: return di::IntrusivePtr<VXWindow>(new RadioGroupElement(list));
    case 5: return di::IntrusivePtr<VXWindow>(new ActionElement(list));
    case 9: return di::IntrusivePtr<VXWindow>(new CheckBoxElement(list));
    case 10: return di::IntrusivePtr<VXWindow>(new RadioButtonElement(list));
    case 11: return di::IntrusivePtr<VXWindow>(new ImageListElement(list));
    case 12: return di::IntrusivePtr<VXWindow>(new ImageItemElement(list));
    case 13: return di::IntrusivePtr<VXWindow>(new AdvCheckListElement(list));
    case 15: return di::IntrusivePtr<VXWindow>(new SubsettingElement(list));
    case 16: return di::IntrusivePtr<VXWindow>(new ProgressElement(list));
    default: return di::IntrusivePtr<VXWindow>();
  }
}

const vxchar* VxSettingsDefaultLayout(int type) {
  switch (type) {
    case 1: return u"Boolean";
    case 2:
    case 6:
    case 8: return u"String";
    case 3: return u"CheckList";
    case 4: return u"RadioGroup";
    case 5: return u"Action";
    case 9: return u"CheckBox";
    case 10: return u"RadioButton";
    case 11: return u"ImageList";
    case 12: return u"ImageItem";
    case 13:
    case 15: return u"AdvCheckList";
    case 16: return u"Progress";
    default: return u"";
  }
}
