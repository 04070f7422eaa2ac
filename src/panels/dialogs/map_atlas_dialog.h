// The map atlas dialog: the catalog's maps grouped into the general maps,
// one group per country and the maps outside any country, switched on and
// off with check boxes, with the information dialog of one map; in its
// choice mode the base of the search's map choice. Panels layer; engine
// thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"

class VxMapCatalog;

class VXChartAtlasDlg : public COptionsDlg {
 public:
  VXChartAtlasDlg(const VXString& layout, void* parent);

  // The groups and the name table, in check mode (the atlas) or choice mode
  // (only the maps switched on); 0 without a catalog or without maps.
  int InitBySettings(bool checkMode);
  int OnInitDialog() override;
  // Selection cleared, then as next.
  void OnCmdEdit() override;
  // Closes an open group only; otherwise "menu_back" and as next.
  void OnCmdBack() override;
  // The groups the user changed are applied to the catalog, then closed.
  void OnCmdNext() override;
  // The focused map row becomes the selection and the dialog closes.
  virtual void OnCmdInfo();

  // The leading digits of the file name, a blank, the name: "77 Moscow"
  // for 77_moscow.vxmap; empty for a null name.
  static VXString FormatChartName(const vxchar* path, const vxchar* name);

  VXSetingsList& GetMapList() { return m_maps; }
  const vx_map<VXString, unsigned>& GetNameTable() const { return m_names; }
  int GetSelection() const { return m_selection; }
  const VXString& GetSelectionTitle() const { return m_selectionTitle; }
  // Each pass of the atlas loop starts from no selection and no result.
  void StartPass();

 private:
  struct Group {
    unsigned item;
    VXString title;
    bool on = false;
    bool off = false;
  };
  Group AddGroup(const VXString& title, int value, bool checkMode);
  // The row of one map counted in its group; added when shown.
  void AddMapRow(Group& group, VxMapCatalog& catalog, int map, const VXString& name, bool checkMode);
  void FinishGroup(const Group& group);

  VXSetingsList m_maps;
  vx_map<VXString, unsigned> m_names;
  int m_selection = -1;
  VXString m_selectionTitle;
};

// Runs the atlas and, for the map chosen with "info", its information
// dialog until the user leaves the atlas or the information dialog other
// than with back (then 1). Leaving the atlas: the result rule of the
// dialogs on the atlas's result text.
int ProcessChartAtlasDlg(void* parent, VXString* out);

// Puts the atlas into the controller's run table.
void VxRegisterMapAtlasDialog();
