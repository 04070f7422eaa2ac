// VXPoiInfoDlg: what a POI index and its object dictionary hold about one
// POI (names, kind, address, phones, web page, e-mail, coordinates, opening
// times, notes) as read-only rows of a settings list; the phone row calls,
// the web row opens the page. ProcessPoiInfoDlg runs it. Search dialogs
// layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"
#include "resources/object_attribute.h"

class VxDictionary;
class VxSearch;

class VXPoiInfoDlg : public COptionsDlg {
 public:
  VXPoiInfoDlg(const VXString& layout, void* parent);
  ~VXPoiInfoDlg() override;

  int OnInitDialog() override;
  // The focused row's call or web page; any other row does nothing.
  void OnCmdEdit() override;

  // 0 (no rows) without an index or a dictionary for its topic.
  int InitBySettings();
  // The value as text by its kind; a value list needs the acronym.
  void GetAttrStringVal(const VX_ATTRIBUTE* attr, VXString& out, const vxchar* acronym);
  // Joins a non-empty part after ", ".
  static void AddSubAddrStr(VXString& text, const VXString& part);
  // The phone text without its ", fax: " tail, so the host dials a number.
  void OnCmdPhoneCall(const vxchar* phones);
  // The address without leading blanks, "http://" put before one with no
  // scheme.
  void OnCmdWWW(const vxchar* address);

  const VXSetingsList& GetRows() const { return m_rows; }

  VXSetingsList m_rows;
  VxSearch* m_pSearch = nullptr;
  VxDictionary* m_pDict = nullptr;
  uint32_t m_nPoiNdx = 0xFFFFFFFFu;

 protected:
  void AddRow(const VXString& key, const vxchar* value, const vxchar* style);
  // The closing header, then the rows handed to the list.
  void FinishRows();

 private:
  struct Texts;
  void ReadAttributes(Texts& t);
  void AddNameRows(const Texts& t);
  void AddContactRows(const Texts& t);
  void AddInfoRows(const Texts& t);
  void AddListText(const VX_ATTRIBUTE* attr, VXString& out, const vxchar* acronym);
};

// 1 when the dialog ended with "menu_back" (the caller stays open), 0 when
// it was closed (the caller closes too). A null layout is an empty one.
int ProcessPoiInfoDlg(unsigned int poiIndex, VxSearch* search, void* parent, const vxchar* layout);

// The last request ProcessPoiInfoDlg had and how many it had in all: the
// opening callers' tests read what they asked for.
struct VXPoiInfoCall {
  unsigned int poiIndex = 0;
  VxSearch* search = nullptr;
  void* parent = nullptr;
  VXString layout;
  int calls = 0;
};
VXPoiInfoCall& VxLastPoiInfoCall();
