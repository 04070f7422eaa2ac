// VXChartSelDlg: the POI search's map chooser, the atlas's switched-on
// maps grouped by country with one map preselected, returning the chosen
// map with its frame and overview position; and the seam through which
// the atlas dialog above gives it its groups. Search dialogs layer;
// engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/search_keyboard/property_page_data.h"

// The atlas's choice list: one group per country, one item per switched-on
// map, and the table from group name + item text to the map's catalog
// index; 0 without a catalog or without maps.
using VxAtlasChoiceFill = int (*)(VXSetingsList* groups, vx_map<VXString, unsigned>* names);
// Registered by the map atlas dialog at start-up; without it the chooser
// lists nothing.
void VxSetAtlasChoiceFill(VxAtlasChoiceFill fill);

class VXChartSelDlg : public COptionsDlg {
 public:
  VXChartSelDlg(const VXString& layout, void* parent);

  int OnInitDialog() override;
  void OnPressReturn() override;
  void OnCmdEdit() override { OnCmdNext(); }
  // Closes an open group only; otherwise nothing is accepted.
  void OnCmdBack() override;
  // The marked map into m_Result; accepted when one was taken.
  void OnCmdNext() override;

  VXString m_strPreselPath;
  VXPropertyPageData m_Result;

 private:
  // The catalog index of an item, or -1 when the table has none.
  int MapOf(const VXSetting& group, const VXSetting& item) const;
  void Take(const VXSetting& item, unsigned map);
  void Refuse();

  VXSetingsList m_groups;
  vx_map<VXString, unsigned> m_names;
};
