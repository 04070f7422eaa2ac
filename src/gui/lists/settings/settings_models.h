// The data models of settings rows, one family per kind of settings item:
// each writes its item's texts and state images into the labels its row
// bound, changes the item (marks and the changed flag) on a click, and the
// group models make the sub-rows of their row. Applying the items to the
// program is the controller's business. GUI layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/storage/settings_list.h"
#include "gui/lists/list_store.h"
#include "gui/lists/scroll_area.h"

class VXImageLabel;

// What a settings row offers its model: the child labels it bound, by the
// names the models write to ("largeText", "smallText", "image", ...).
class ISettingsRowFields {
 public:
  // Null when the row's layout has no such child.
  virtual VXImageLabel* GetField(const vxchar* name) const = 0;

 protected:
  ~ISettingsRowFields() = default;
};

class VXSettingsDataModel : public VXDataModel {
 public:
  // setting is not owned; for a sub-row of choices it is the list item and
  // index the choice's place among its children.
  VXSettingsDataModel(VXSetting* setting, int type, VXWindow* group, int index)
      : m_setting(setting), m_type(type), m_group(group), m_index(index) {}

  // A new model by the setting's type; null for a type without one.
  static VXSettingsDataModel* Create(VXSetting* setting, VXScrollAreaGroupElementBase* group, int index);

  virtual VXSetting* GetSetting() const { return m_setting; }
  virtual int GetIndex() { return m_index; }
  virtual void CreateSubSettingElements() {}
  // The item's second text, only while the item is of the model's own type:
  // sub-rows of choices keep their default layouts.
  const vxchar* GetLayoutName() const override;

  int GetType() const { return m_type; }
  VXWindow* GetGroupWindow() const { return m_group; }

 protected:
  // The label the row bound under that name, or null.
  static VXImageLabel* Field(VXWindow* row, const vxchar* name);
  // The choice this sub-row stands for; null once the item's children no
  // longer reach the index (a list refilled while its page is open).
  VXSetting* Choice() const;
  // A choice's text and its mark's picture.
  static void ShowChoice(VXWindow* row, const VXSetting& choice, const vxchar* on, const vxchar* off);
  // Sends the command through the row's layout connection, when it has one.
  static void Send(VXWindow* row, const VXString& command);

  VXSetting* m_setting;
  int32_t m_type;
  VXWindow* m_group;
  int32_t m_index;
};

// The models whose rows open into sub-rows; they make them through the
// element manager that made their row.
class VXSettingsGroupModel : public VXSettingsDataModel {
 public:
  using VXSettingsDataModel::VXSettingsDataModel;

  void SetWindow(VXWindow* row) override { m_group = row; }
  // Every sub-row or none: a failure on the way leaves the ring empty.
  void CreateSubSettingElements() override;
  void SetElementManager(VXElementManager* manager) { m_manager = manager; }
  VXElementManager* GetElementManager() const { return m_manager.get(); }

 protected:
  // The model of the sub-row of child i (null: no row for it).
  virtual VXSettingsDataModel* MakeSubModel(int i) = 0;
  bool IsOpen() const;
  // The group's own row and every sub-row redrawn.
  void InvalidateAll();
  void InvalidateSubRows();
  // Opens a closed group, closes an open one.
  void ToggleGroup(VXWindow* row);

  di::IntrusivePtr<VXElementManager> m_manager;
};

// The kinds: each fills its row and acts on a click on it.
#define VX_SETTINGS_MODEL(Name)                  \
  class Name : public VXSettingsDataModel {      \
   public:                                       \
    using VXSettingsDataModel::VXSettingsDataModel; \
    void UpdateContent(VXWindow* row) override;  \
    void Action(VXWindow* row) override;         \
  };
// The group kinds also make the model of each sub-row.
#define VX_SETTINGS_GROUP_MODEL(Name)              \
  class Name : public VXSettingsGroupModel {       \
   public:                                         \
    using VXSettingsGroupModel::VXSettingsGroupModel; \
    void UpdateContent(VXWindow* row) override;    \
    void Action(VXWindow* row) override;           \
                                                   \
   protected:                                      \
    VXSettingsDataModel* MakeSubModel(int i) override; \
  };
VX_SETTINGS_MODEL(BooleanModel)
VX_SETTINGS_MODEL(StringModel)
VX_SETTINGS_GROUP_MODEL(CheckListModel)
VX_SETTINGS_MODEL(CheckBoxDataModel)
VX_SETTINGS_GROUP_MODEL(RadioGroupModel)
VX_SETTINGS_MODEL(RadioButtonModel)
VX_SETTINGS_GROUP_MODEL(ImageListModel)
VX_SETTINGS_MODEL(ImageItemModel)
VX_SETTINGS_GROUP_MODEL(AdvCheckListModel)
VX_SETTINGS_GROUP_MODEL(SubsettingModel)
#undef VX_SETTINGS_MODEL
#undef VX_SETTINGS_GROUP_MODEL

// "StdButtonAction" from the row's "action" child.
class ActionModel : public VXSettingsDataModel {
 public:
  using VXSettingsDataModel::VXSettingsDataModel;
  void UpdateContent(VXWindow* row) override;
  void Action(VXWindow* row) override;
  void ActionAdv(VXWindow* row) override;
};

// Shows only; a click does nothing.
class ProgressModel : public VXSettingsDataModel {
 public:
  using VXSettingsDataModel::VXSettingsDataModel;
  void UpdateContent(VXWindow* row) override;
};

// The shared texts, public for the pages that show settings elsewhere.
namespace VxSettingTexts {
// The language text of "@" + key, at most 255 units, never ending inside a
// character.
VXString KeyText(const VXString& key);
// "#rrggbb" of the low 24 bits.
VXString Swatch(int value);
}  // namespace VxSettingTexts
