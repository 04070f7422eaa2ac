// The town and street steps of the address search: VXCityPage, the towns
// of a map or of every map of a country, and VXStreetPage, the streets of
// a town with the street's frame. Search dialogs layer; engine thread.
#pragma once

#include "search_dialogs/address/address_page_start.h"
#include "search_dialogs/pages/search_page.h"

class VXCityPage : public VXAddressPage<VXSearchPage> {
 public:
  VXCityPage(const VXString& layout, void* parent) : VXAddressPage(layout, parent) {}

  int OnInitDialog() override;
  // 3 without an index or a catalog; otherwise every region is searched
  // whatever is asked, and 0.
  int SetRegion4Search(VX_MAP_PROPERTY prop, const vxchar* region, int mode) override;
  void OnCmdNext() override;
  void OnCmdDone() override;
  // The row alone: a town's row carries its point, its map's title and its
  // region flags.
  void FillData() override;
  // A country's towns (its town index) or a map's; false when the page
  // cannot run.
  bool Init(VXString& title);
};

class VXStreetPage : public VXAddressPage<VXSearchPage> {
 public:
  VXStreetPage(const VXString& layout, void* parent) : VXAddressPage(layout, parent) {}

  int OnInitDialog() override;
  // As the search page, then the town as Text0, the street as Text1 and
  // the street's frame.
  void FillData() override;
};
