// The POI search's pages: VXPoiPage, the POI result page over the index or
// the along-route search its keyboard was given, narrowed to a category and,
// around a point, to a radius (the bookmarks list runs on it too); and
// VXDistancePage, the choice of "everywhere" or one of nine radii. Search
// dialogs layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "gui/dialogs/property_page.h"
#include "gui/search_keyboard/property_page_data.h"
#include "resources/map_property.h"
#include "search_dialogs/pages/search_page.h"

class VxDictionary;
class VxSearch;
class VXPoiPage : public VXSearchPage {
 public:
  // The input's kind bits: a map and a point, a chosen category
  // (nItemNdx), the results resorted by usage.
  enum Kind : uint32_t { kMapPoint = 1, kCategory = 8, kByUsage = 16 };

  // topic extends the page title when the input gives none.
  VXPoiPage(const VXString& layout, void* parent, const vxchar* topic);
  ~VXPoiPage() override;

  int OnInitDialog() override;
  bool Init(VX_MAP_PROPERTY prop, VXString& title) override;
  void FillData() override;

  VXString m_strTopic;

 private:
  // The topic's dictionary the keyboard searches with, null without one.
  VxDictionary* ChooseCategories(VX_MAP_PROPERTY prop);
  void PlaceSpatialSearch(VxSearch* search) const;
  static void ResortByUsage(VxSearch* search, const VxDictionary* dict);
};

class VXDistancePage : public VXPropertyPage {
 public:
  VXDistancePage(const VXString& layout, void* parent);
  ~VXDistancePage() override;

  int OnInitDialog() override;
  // Always 1; the input is kept only when it names a map and a point.
  int SetData(VXPropertyPageData* in) override;
  VXPropertyPageData* GetData() override { return &m_OutData; }
  void OnCmdNext() override;
  void OnCmdDone() override;

  // The ten rows: everywhere, then the radii; always 1.
  int Init();
  // The chosen radius in metres (0 everywhere) into the output.
  void FillData();

  VXPropertyPageData m_OutData;
  VXPropertyPageData* m_pInData = nullptr;
};
