// The action pages of a found object: VXActionPage (route start, finish and
// via point, bookmark, show and hide), VXActionAllPage (all found objects on
// the map) and VXActionInfoPage (a POI's information, search around it, edit
// and delete). Search dialogs layer; engine thread.
#pragma once

#include "gui/dialogs/property_page.h"
#include "gui/search_keyboard/property_page_data.h"

struct VXActionData;

class VXActionPage : public VXPropertyPage {
 public:
  VXActionPage(const VXString& layout, void* parent);

  int SetData(VXPropertyPageData* data) override { return SetData(dynamic_cast<VXPropertyPageDataAction*>(data)); }
  VXPropertyPageData* GetData() override { return m_pData; }
  int OnInitDialog() override;
  void OnPressReturn() override;

  // 0 (the old record kept) for a null record or one not valid.
  virtual int SetData(VXPropertyPageDataAction* data);
  virtual void OnCmdSetStart();
  virtual void OnCmdSetFinish();
  virtual void OnCmdSetPoint();
  virtual void OnCmdToBookmark();
  virtual void OnCmdShow();
  virtual void OnCmdHide();

 protected:
  bool HasValidData() const;
  // The record's point and its two texts.
  void FillPointAction(VXActionData& action) const;
  // "yes" (6) to the language text of key formatted with the name.
  bool AskAboutName(const vxchar* key) const;

  VXPropertyPageDataAction* m_pData = nullptr;
  bool m_bSearchFirst = true;
  bool m_bSearchSecond = true;

 private:
  void PointAction(void (*action)(VXActionData&));
};

class VXActionAllPage : public VXActionPage {
 public:
  VXActionAllPage(const VXString& layout, void* parent);

  virtual void OnCmdShowAll();
};

class VXActionInfoPage : public VXActionAllPage {
 public:
  VXActionInfoPage(const VXString& layout, void* parent);

  virtual void OnCmdEdit();
  virtual void OnCmdDelete();
  virtual void OnCmdShowInfo();
  virtual void OnCmdSearchPOI();

  bool SearchAroundRequested() const { return m_bSearchAround; }
  bool DataChanged() const { return m_bDataChanged; }
  bool EditRequested() const { return m_bEdit; }

 private:
  bool IsPoiOfIndex();

  bool m_bSearchAround = false;
  bool m_bDataChanged = false;
  bool m_bEdit = false;
};
