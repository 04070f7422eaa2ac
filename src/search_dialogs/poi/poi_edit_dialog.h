// VXEditPoiDlg: one POI of an editable POI index (the user's own POIs and
// bookmarks) as settings rows: its name, its category and one row per
// attribute its dictionary object defines; Next writes it back into the
// index and durably saves the index's text file. ProcessEditPoiDlg runs it
// with the category dialog. Search dialogs layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"
#include "resources/object_attribute.h"

class VxDictionary;
class VxSearch;
struct jFL;

class VXEditPoiDlg : public COptionsDlg {
 public:
  // The object code of a POI saved without a category.
  static constexpr uint16_t kNoCategoryCode = 18888;
  static constexpr uint32_t kNewPoi = 0xFFFFFFFFu;

  VXEditPoiDlg(const VXString& layout, void* parent);
  ~VXEditPoiDlg() override;

  int OnInitDialog() override;
  void OnCmdEdit() override;
  void OnCmdBack() override;
  void OnCmdNext() override;

  // 0 only when the stored POI's attributes cannot be read.
  int InitBySettings();
  void FillMemBySettings();
  void ClearPoi();
  // A new POI's name as its first (label) attribute, as the name prompt
  // gives it.
  void SetNewName(const VXString& name);

  // The index's text replaces its file durably; false (the old file kept)
  // for a null index, one without a user text file, or a failed write.
  static bool SavePoi(VxSearch* search);

  const VXSetingsList& GetRows() const { return m_rows; }
  VXSetingsList& Rows() { return m_rows; }
  uint16_t GetObjCode() const { return m_nObjCode; }
  // The stored POI's attributes after FillMemBySettings.
  const vx_vector<VX_ATTRIBUTE>& GetAttributes() const { return m_attrs; }
  // The last Next stored the POI (its record now m_nPoiIndex).
  bool IsSaved() const { return m_bSaved; }

  VXSetingsList m_rows;
  VxSearch* m_pSearch = nullptr;
  VxDictionary* m_pDict = nullptr;
  uint32_t m_nPoiIndex = kNewPoi;
  VXString m_strCategory;
  jFL* m_pPoint = nullptr;
  bool m_bCategoryRequested = false;
  bool m_bEditAtOnce = false;
  vx_vector<VX_ATTRIBUTE> m_attrs;
  vx_vector<vxchar> m_texts;
  vx_vector<vxchar> m_lists;
  uint16_t m_nObjCode = 0xFFFF;
  vx_map<VXString, uint16_t> m_valueMap;

 private:
  bool FindDictionary();
  uint16_t CodeOfCategoryField() const;
  uint16_t CodeOfCategoryRow() const;
  // The attributes shown: a new POI's own, else the stored record's.
  bool CurrentAttributes(uint16_t& count, const VX_ATTRIBUTE*& attrs);
  void LabelOutsideTheObject(int label, uint16_t count, const VX_ATTRIBUTE* attrs, VXString& key,
                             VXString& text) const;
  void AddAttributeRow(int def, const VXString& key, const VX_ATTRIBUTE* value);
  void AddListRow(int def, int entry, const VXString& key, const VX_ATTRIBUTE* value);
  bool AppendRowAttribute(const VXSetting& row, int def, uint16_t code);
  void PointPoolValues();
  int NameAttributeIndex() const;
  // Replaces the POI in the index: the new record first, the old one
  // removed only once the new one is in; false when the index refused it.
  bool StoreInIndex();
  bool m_bSaved = false;
};

// The position of the dictionary's label attribute among attrs when it is
// text (the name a POI record is stored under), else -1.
int VxLabelAttributePos(const VxDictionary* dict, unsigned count, const VX_ATTRIBUTE* attrs);

// The edit dialog of the user POI poiIndex (-1: a new one at point) with
// its category dialog: 1 when it ended with "menu_back" (nothing stored),
// 0 otherwise, and at once for a null index.
uint32_t ProcessEditPoiDlg(void* parent, VxSearch* search, jFL* point, uint32_t poiIndex, bool editAtOnce);

// Puts the bookmark command's editor into the controller's run table.
void VxRegisterPoiEditDialog();
