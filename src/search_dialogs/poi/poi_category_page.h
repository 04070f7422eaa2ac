// VXPoiCatPage: the POI categories of a map's dictionary as a search page,
// walked level by level (a category's categories, then its object kinds)
// with hierarchy down and up under a breadcrumb title; the chosen entry is
// handed on as page data. Search dialogs layer; engine thread.
#pragma once

#include "foundation/text/wide_string.h"
#include "platform/command_interface.h"
#include "resources/map_property.h"
#include "search_dialogs/pages/search_page.h"
#include "search_dialogs/poi/poi_category_dialog.h"

class VxDictionary;
struct SEngineDataItem;

class VXPoiCatPage : public VXSearchPage {
 public:
  // The output's kind flag of a chosen category entry.
  static constexpr uint32_t kCategoryKind = 8;
  // The rows one level shows at most.
  static constexpr int kMaxRows = 128;

  VXPoiCatPage(const VXString& layout, void* parent);
  ~VXPoiCatPage() override;

  int OnInitDialog() override;
  void OnCmdBack() override;
  bool Init(VX_MAP_PROPERTY res, VXString& title) override;
  void FillData() override;
  virtual void OnCmdSetCheck() { OnCmdHierarchyDown(); }
  virtual void OnCmdHierarchyUp();
  virtual void OnCmdHierarchyDown();

  // The rows of the level under parentIndex (-1: the top), selectName's
  // row selected; 0 without a dictionary or rows.
  int FillByInd(int parentIndex, const vxchar* selectName);
  // The language text of "@" + acronym, else name.
  VXString GetNameByAcro(const vxchar* acronym, const vxchar* name) const;
  // The index kind holding the dictionary entry; 66 when not recorded.
  VX_MAP_PROPERTY GetResNameByObjCode(unsigned index) const;

  const VXString& GetTitle() const { return m_strTitle; }
  int GetParentInd() const { return m_nParentInd; }

  VXString m_strTitle;
  int m_nParentInd = -1;
  CVxCommand::VKeyboardStateStruct m_kbdState;
  VxKindsByEntry m_resByIndex;

 private:
  VxDictionary* Dictionary() { return m_keyboard.GetDictionary(); }
  const SEngineDataItem* Selected() const { return m_keyboard.GetSelectedItem(); }
  void ShowTitle();
  int AddLevelRows(VxDictionary* dict, int first);
  void AddRow(VxDictionary* dict, int entry, bool category);
  // The result position of the row named name; -1 for none.
  int RowNamed(const vxchar* name);
};
