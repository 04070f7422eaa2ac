// VXPOICatDlg: the POI categories of a map's POI dictionary as a settings
// list. In search mode it returns the chosen category or object kind (and
// the index holding it); in display mode its check boxes switch what the
// map draws. ProcessPOICatDlg runs the display mode for the map under the
// screen centre. Search dialogs layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"
#include "resources/map_property.h"

class VxDictionary;
class VxSearch;

// The index kind (66 or 77) holding each dictionary entry an index uses.
typedef vx_map<unsigned, VX_MAP_PROPERTY> VxKindsByEntry;
// Marks the index's used kinds in the dictionary and records res for each.
void VxMarkUsedKinds(VxDictionary* dict, VxSearch* search, VX_MAP_PROPERTY res, VxKindsByEntry& byEntry);
// The kind recorded for the entry; 66 when none is.
VX_MAP_PROPERTY VxKindOfEntry(const VxKindsByEntry& byEntry, unsigned index);
// The dictionary of an index topic: the one the controller hands out for
// it, else the controller's resources' own; null when neither has one.
VxDictionary* VxTopicDictionary(const vxchar* topic);

// The chosen entry: "ALLOBJ" and index -1 for the all entry.
struct VXSearchPOICatData {
  VXString acronym;
  VXString title;
  VX_MAP_PROPERTY res = 66;
  int index = -1;
  bool showAll = false;
};

class VXPOICatDlg : public COptionsDlg {
 public:
  // 66: the map's POI index; 77: the user's POI index.
  static constexpr VX_MAP_PROPERTY kPoiRes = 66, kUserPoiRes = 77;

  VXPOICatDlg(const VXString& layout, void* parent, bool displayMode);
  ~VXPOICatDlg() override;

  int OnPaint() override;
  int OnInitDialog() override;
  void OnCloseDlg() override;
  void OnCmdEdit() override { OnCmdNext(); }
  void OnCmdBack() override;
  void OnCmdNext() override;
  virtual void OnCmdSelAll();
  virtual void OnShowAll();

  // False without an index or a dictionary for the index of kind res.
  bool Init(VX_MAP_PROPERTY res);
  // 1 when a list was built.
  int InitBySettings();
  // The index kind holding the dictionary entry; 66 when not recorded.
  VX_MAP_PROPERTY GetResNameByObjCode(unsigned index) const;
  vxchar* GetImageName(vxchar* buf, const vxchar* acronym) const;
  int InitMapObjImgs() const;

  // The ok answer the callers test: the dialog ended with a choice.
  bool IsOk() const { return m_bOk; }
  const VXSearchPOICatData& GetResult() const { return m_data; }
  const VXSetingsList& GetRows() const { return m_rows; }
  VxDictionary* GetDictionary() const { return m_pDict; }

  VXSetingsList m_rows;
  VXSearchPOICatData m_data;
  VXString m_strMapFile;
  VxKindsByEntry m_resByIndex;
  VxSearch* m_pSearch = nullptr;
  VxDictionary* m_pDict = nullptr;
  bool m_bDisplayMode;
  bool m_bSearchLoaded = false;
  bool m_bAllCategories = false;

 private:
  bool m_bOk = false;

  // False when the map could not be opened or its index of kind res loaded.
  bool LoadIndex(VX_MAP_PROPERTY res);
  void AddAllRow();
  void AddCategory(int cat);
  // The focused row and its focused child (-1 on the row itself).
  VXSetting* FocusedRow(int& child) const;
  void ChooseFocused();
  void ApplySwitches();
  bool HasOpenGroup() const;
};

// Display mode over the map under the screen centre: 1 when there is
// nothing to show or the dialog ended without a command, 0 on "menu_back"
// or with the command copied to outCommand.
int ProcessPOICatDlg(void* parent, VXString* outCommand);

// Puts the display mode into the controller's run table.
void VxRegisterPoiCatDialog();
