// The search dialogs made for the taxi's point picking: each kind's real
// dialog behind the taxi's narrow interface.
#include "mapview/navi/navi_view.h"
#include "online/taxi/taxi_search_dialogs.h"
#include "search_dialogs/address/address_search_dialog.h"
#include "search_dialogs/points/coords_search_dialog.h"
#include "search_dialogs/points/history_search_dialog.h"
#include "search_dialogs/poi/poi_search_dialog.h"

namespace {

// What every search dialog answers alike.
template <class Dialog>
class TaxiSearchDlg : public IVxTaxiSearchDlg {
 public:
  // Passes its arguments on to the dialog's constructor, so one wrapper serves dialogs that take a
  // layout and those that take just a parent.
  template <class... Args>
  explicit TaxiSearchDlg(Args... args) : m_dlg(args...) {}
  void EnableActionButtons(bool enable) override { m_dlg.EnableActionButtons(enable); }
  // A static call that does not go through m_dlg; the dialog itself gets the view in SetVXView.
  bool InitVXView(VxNaviView* view) override { return VXMenuChartCtrl::InitVXView(view) != 0; }
  void SetVXView(VxNaviView* view) override { m_dlg.SetVXView(view); }
  int DoModal() override { return m_dlg.DoModal(); }
  VXString GetCommand() const override { return VXString(m_dlg.GetCommand()); }

 protected:
  // Held by value, so the real dialog lives as long as the wrapper and its result can still be
  // read after DoModal returns.
  Dialog m_dlg;
};

class TaxiAddressDlg : public TaxiSearchDlg<VXAddrSearchDlg> {
 public:
  TaxiAddressDlg(void* parent, const vxchar* layout) : TaxiSearchDlg(parent, layout) {}
  void SetPickOnly(bool pickOnly) override { m_dlg.m_bPickOnly = pickOnly; }
  // For an address, Next means a POI search near the place found.
  bool AskedNext() const override { return m_dlg.m_bSearchPoiNearby; }
};

class TaxiPoiDlg : public TaxiSearchDlg<VXPOISearchDlg> {
 public:
  TaxiPoiDlg(void* parent, const vxchar* layout) : TaxiSearchDlg(parent, layout) {}
  void SetPickOnly(bool pickOnly) override { m_dlg.m_bPickOnly = pickOnly; }
  // Here Next goes the other way, from the POI search to picking an area by address.
  bool AskedNext() const override { return m_dlg.m_bNeedAddress; }
};

// The coordinates and history dialogs: picking only is their no-finish
// question; Next is their request for POIs around the point.
template <class Dialog>
class TaxiPointDlg : public TaxiSearchDlg<Dialog> {
 public:
  explicit TaxiPointDlg(void* parent) : TaxiSearchDlg<Dialog>(parent) {}
  // The base depends on the template parameter, so m_dlg is found only through this->.
  void SetPickOnly(bool pickOnly) override { this->m_dlg.SetNoFinishQuestion(pickOnly); }
  bool AskedNext() const override { return this->m_dlg.SearchAtPointRequested(); }
};

class TaxiHistoryDlg : public TaxiPointDlg<VXHistorySearchDlg> {
 public:
  explicit TaxiHistoryDlg(void* parent) : TaxiPointDlg(parent) {}
  // The one kind that overrides GetEntry; the others inherit the null answer.
  const VXMarker* GetEntry() const override { return m_dlg.GetCurrentEntry(); }
};

// Each call makes a new dialog that the caller owns and can delete through the interface, whose
// destructor is virtual. The coordinates and history kinds ignore layout.
IVxTaxiSearchDlg* MakeTaxiSearchDlg(IVxTaxiSearchDlg::Kind kind, void* parent, const vxchar* layout) {
  switch (kind) {
    case IVxTaxiSearchDlg::kAddress:
      return new TaxiAddressDlg(parent, layout);
    case IVxTaxiSearchDlg::kPoi:
      return new TaxiPoiDlg(parent, layout);
    case IVxTaxiSearchDlg::kCoords:
      return new TaxiPointDlg<VXCoordsSearchDlg>(parent);
    case IVxTaxiSearchDlg::kHistory:
      return new TaxiHistoryDlg(parent);
  }
  // Reached for a value outside the enum, so callers must be ready for null.
  return nullptr;
}

}  // namespace

// The maker is local to this unit, so other code reaches it through the registered pointer.
void VxRegisterTaxiSearchDialogs() { VxSetTaxiSearchDlgMaker(&MakeTaxiSearchDlg); }
