// VXChartPage: the address search's first step, the countries of the
// atlas or the maps of one country (or of none), handing on the chosen
// map with its frame and overview position. Search dialogs layer; engine
// thread.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "gui/dialogs/property_page.h"
#include "gui/search_keyboard/property_page_data.h"

class VxMapCatalog;

// A chosen map into a page record: its path as Text0, its frame as nw and
// se, its overview centre and scale, in radians.
void VxSetChosenMap(VXPropertyPageData& out, VxMapCatalog& catalog, uint32_t map);

class VXChartPage : public VXPropertyPage {
 public:
  enum Mode : int { kCountries = 1, kMaps = 2 };

  // titleKey: the title's text id without "@"; null or empty: "map_title".
  VXChartPage(const VXString& layout, void* parent, const vxchar* titleKey);

  int OnInitDialog() override;
  // 0 for null.
  int SetData(VXPropertyPageData* in) override;
  VXPropertyPageData* GetData() override { return &m_OutData; }
  void OnCmdNext() override;
  void OnCmdDone() override;

  // The rows of the mode, sorted, map 0 preselected when nothing was
  // saved; 0 (the page closed) without maps.
  int Init();
  // The chosen row into the output.
  void FillData();
  // A map's row text: in maps mode the leading digits of its file name
  // and a blank before the title.
  VXString FormatChartName(const vxchar* path, const vxchar* title) const;

  int m_nMode = 0;

 private:
  // The row of map n; its text when n is map 0.
  void AddMapRow(VxMapCatalog& catalog, int map, int count, VXString& firstMapText);

  VXPropertyPageData m_OutData;
  VXPropertyPageData* m_pInData = nullptr;
  VXString m_strTitleKey;
};
