// The lists of one street in the address search: VXStreetSubItemsPage, the
// page over rows read from the street's record, with its two kinds,
// VXBuildingPage (house numbers, on the numeric keyboard) and VXCrossPage
// (the crossing streets). Search dialogs layer; engine thread.
#pragma once

#include <cstdint>

#include "search_dialogs/address/address_page_start.h"

class VxSearch;

class VXStreetSubItemsPage : public VXAddressPage<VXPropertyPage> {
 public:
  // Rows listed at most from one street's buildings.
  static constexpr int kMaxRows = 8192;

  VXStreetSubItemsPage(const VXString& layout, void* parent, const vxchar* subTitleKey);

  int OnInitDialog() override;
  // 0 for null or an input that is no town context.
  int SetData(VXPropertyPageData* in) override;
  VXPropertyPageData* GetData() override { return &m_OutData; }
  void OnCmdBack() override;
  void OnCmdNext() override;
  void OnCmdDone() override;
  void OnPressAction() override;
  // The street named by the input; false when the page cannot run (it has
  // then ended itself).
  virtual bool Init(VXString& title);
  // The input with the street and the chosen row.
  void FillData();
  bool NothingToList() const { return m_bNothingToList; }

 protected:
  VxSearch* StreetIndex() { return m_keyboard.GetPoiSearch(); }
  uint32_t StreetId() const { return static_cast<uint32_t>(m_pInData->nItemNdx); }
  // The base Init and the street's counts; false when the page has ended.
  bool InitStreet(VXString& title, uint32_t* buildings, uint32_t* crosses);
  // Nothing of the page's kind: the caller stays at street level.
  void EndWithNothingToList();
  // A row with its point as the two numbers.
  void AddRow(const vxchar* text, double lat, double lon);
  // The rows ready for typing.
  void RowsAdded();

  VXPropertyPageData m_OutData;
  VXPropertyPageData* m_pInData = nullptr;
  VXString m_strStreet;
  VXString m_strSubTitleKey;
  bool m_bNothingToList = false;
};

class VXBuildingPage : public VXStreetSubItemsPage {
 public:
  VXBuildingPage(const VXString& layout, void* parent) : VXStreetSubItemsPage(layout, parent, u"s_building") {}

  // The numeric keyboard, of the digits' type where the pack has one.
  int OnInitDialog() override;
  // The run, then the keyboard type of before the page.
  int DoModal() override;
  bool Init(VXString& title) override;

 private:
  VXString m_strPrevKbdType;
};

class VXCrossPage : public VXStreetSubItemsPage {
 public:
  VXCrossPage(const VXString& layout, void* parent) : VXStreetSubItemsPage(layout, parent, u"cross") {}

  bool Init(VXString& title) override;
};
