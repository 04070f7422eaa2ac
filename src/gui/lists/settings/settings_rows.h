// The rows of settings pages, one class per kind of settings item: each
// binds the child labels of the layout it was loaded from for its model,
// makes the ones a touch acts on clickable, and the group rows have their
// model make the sub-rows at the first opening. GUI layer; engine thread.
#pragma once

#include "gui/lists/scroll_area.h"
#include "gui/lists/settings/settings_models.h"
#include "gui/widgets/image_label.h"

// The names a row kind binds, in order; a field with a fallback takes that
// child when the layout has none of its own name. Clickable names resolve
// to the bound field of that name, else to the child itself.
struct VXSettingsRowSpec {
  const vxchar* fields[4];
  const vxchar* fallbacks[4];
  const vxchar* clickable[2];
};

template <class Base>
class VXSettingsRow : public Base, public ISettingsRowFields {
 public:
  VXSettingsRow(VXWindow* list, const VXSettingsRowSpec& spec) : Base(list), m_spec(spec) {}

  // The label's own load first; children are bound only when it succeeded.
  int LoadFromXml(VXXMLDocument* doc) override;
  VXImageLabel* GetField(const vxchar* name) const override;

 private:
  VXImageLabel* Child(const vxchar* name);
  void Bind();

  const VXSettingsRowSpec& m_spec;
  di::IntrusivePtr<VXImageLabel> m_fields[4];
};

// Group rows make their sub-rows through their model the first time they
// open and keep them for later openings.
class VXSettingsGroupRow : public VXSettingsRow<VXScrollAreaGroupElementBase> {
 public:
  using VXSettingsRow::VXSettingsRow;
  // A failure to make the sub-rows leaves the group closed and empty.
  void OpenGroup() override;
};

typedef VXSettingsRow<VXScrollAreaElementBase> VXSettingsPlainRow;

#define VX_SETTINGS_ROW(Name, Base) \
  class Name : public Base {        \
   public:                          \
    explicit Name(VXWindow* list);  \
  };
VX_SETTINGS_ROW(BooleanElement, VXSettingsPlainRow)
VX_SETTINGS_ROW(StringElement, VXSettingsPlainRow)
VX_SETTINGS_ROW(CheckListElement, VXSettingsGroupRow)
VX_SETTINGS_ROW(RadioGroupElement, VXSettingsGroupRow)
VX_SETTINGS_ROW(ActionElement, VXSettingsPlainRow)
VX_SETTINGS_ROW(CheckBoxElement, VXSettingsPlainRow)
VX_SETTINGS_ROW(RadioButtonElement, VXSettingsPlainRow)
VX_SETTINGS_ROW(ImageListElement, VXSettingsGroupRow)
VX_SETTINGS_ROW(ImageItemElement, VXSettingsPlainRow)
VX_SETTINGS_ROW(AdvCheckListElement, VXSettingsGroupRow)
VX_SETTINGS_ROW(SubsettingElement, VXSettingsGroupRow)
VX_SETTINGS_ROW(ProgressElement, VXSettingsPlainRow)
#undef VX_SETTINGS_ROW

// A new row of the type's class with the list as parent; null for a type
// without one (7, 14 and any outside 1..16).
di::IntrusivePtr<VXWindow> CreateElementByType(VXWindow* list, int type);
// The layout a row of the type takes when its model names none; empty
// for a type without rows.
const vxchar* VxSettingsDefaultLayout(int type);
