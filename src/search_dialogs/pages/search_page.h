// VXSearchPage: the search step that loads one name index of a map (towns,
// streets, POIs) into its keyboard, narrowed to the input's region, and
// hands on the entry the user chose. Search dialogs layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "gui/dialogs/property_page.h"
#include "gui/search_keyboard/property_page_data.h"
#include "resources/map_property.h"

class VXSearchPage : public VXPropertyPage {
 public:
  VXSearchPage(const VXString& layout, void* parent);
  VXSearchPage(const VXString& layout, void* parent, unsigned long options, bool plainMenu, bool t9);

  // 0 (the input kept) for a null record or one that names neither a map
  // nor a town context.
  int SetData(VXPropertyPageData* in) override;
  VXPropertyPageData* GetData() override { return &m_OutData; }
  void OnCmdNext() override;
  void OnCmdDone() override;
  void OnPressAction() override;

  // False when the page cannot run; it has then ended itself with Close or
  // with kLoadFailed.
  virtual bool Init(VX_MAP_PROPERTY prop, VXString& title);
  // The selected row into the output; nothing changes without a selection
  // or when its entry is not in the index.
  virtual void FillData();

  int32_t GetMapNdx() const { return m_nMapNdx; }
  void SetGivenIndex(bool given) { m_bGivenIndex = given; }

 protected:
  VXPropertyPageData m_OutData;
  VXPropertyPageData* m_pInData = nullptr;
  int32_t m_nMapNdx = -1;
  // The caller gave the keyboard its index: Init neither finds a map nor
  // loads one.
  bool m_bGivenIndex = false;

 private:
  // Where the index comes from and the region it is narrowed to.
  struct Source {
    VXString folder, file, region;
    int32_t mode = 0;
  };
  // False when the map is not in the catalog (the page then closed).
  bool FindMap(VXString& title, Source& source);
  void PrepareKeyboard(VX_MAP_PROPERTY prop);
  void LoadFailed(VX_MAP_PROPERTY prop, int reason);
};
