// The tow-truck form and the SOS request of kind 1 it sends through the
// paging client; the typed name and number become the user's defaults.
#include "online/dialogs/sos_dialog.h"

#include "controller/search_data/search_utils.h"
#include "gui/language/lang_manager.h"
#include "online/paging/paging_client.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

namespace {

// Shows a form of three text rows and, when it ends with Next, sends their contents with the car's
// position as an SOS request. The rows are keyed by translated labels, so filling and reading them
// must go through the same language ids. `Sos_Cartug` owns the row list, runs the form, reads the
// texts back and then stores the name and number as defaults.
VXString Text(const vxchar* id) { return GetLangManager()->GetString(id); }

VXString RowText(VXSetingsList* rows, const vxchar* id) {
  // The label is translated again at each lookup. If it no longer matches the text the row was
  // added under, no row is found and the result is empty.
  const VXSetting* row = rows ? rows->_find(Text(id).c_str()) : nullptr;
  return row ? row->value_text : VXString();
}

}  // namespace

CSosCarTugDlg::CSosCarTugDlg(void* parent, const vxchar* layout) : COptionsDlg(parent, layout, false) {}

void CSosCarTugDlg::InitBySettings() {
  VXSetingsList* rows = GetSettings();
  if (rows == nullptr) return;
  CVxCommand* controller = GetCommandProcessor();
  // Cleared first, so that a second call does not add the three rows twice.
  rows->clear();
  rows->AddString(Text(u"@taxi_user_name_def").c_str(), controller->GetMyName().c_str(), true);
  rows->AddString(Text(u"@taxi_user_telephone_def").c_str(), controller->GetMyTelNumber().c_str(), true);
  rows->AddString(Text(u"@taxi_comment").c_str(), u"", true);
  GetLangManager()->AddString(u"send_sos_title", Text(u"@sos_call_cartug").c_str());
}

int CSosCarTugDlg::OnInitDialog() {
  VXSearchUtils::InitMapPOIImgs();
  // The rows must be in the list before the base class sets up the page from it.
  InitBySettings();
  return COptionsDlg::OnInitDialog();
}

void CSosCarTugDlg::OnCmdEdit() {
  if (GetSettings() && GetSettings()->Size() > 0) COptionsDlg::OnCmdEdit();
}

void CSosCarTugDlg::OnCmdNext() {
  // Set before the base class handles the command, as `Sos_Cartug` reads this value to decide
  // whether to send.
  m_resultValue = 1;
  COptionsDlg::OnCmdNext();
}

void CSosCarTugDlg::OnCmdBack() {
  m_resultValue = 2;
  COptionsDlg::OnCmdBack();
}

VXString CSosCarTugDlg::GetName() const { return RowText(GetSettings(), u"@taxi_user_name_def"); }
VXString CSosCarTugDlg::GetTelephone() const { return RowText(GetSettings(), u"@taxi_user_telephone_def"); }
VXString CSosCarTugDlg::GetComment() const { return RowText(GetSettings(), u"@taxi_comment"); }

// Nothing typed is checked: empty texts go as they are.
int Sos_Cartug(void* parent, VXString* followUp) {
  // The dialog is given only a pointer to the list and its getters read it after `DoModal`.
  // Declared first, the list is destroyed after the dialog.
  VXSetingsList rows;
  CSosCarTugDlg dlg(parent, u"sendsos");
  dlg.SetSettings(&rows);
  dlg.DoModal();
  const VXString name = dlg.GetName(), telephone = dlg.GetTelephone(), comment = dlg.GetComment();
  CVxCommand* controller = GetCommandProcessor();
  if (dlg.GetResultValue() == 1) {
    GEO_POINT at{0, 0};
    double speed = 0;
    // Without car data the request still goes out, with a null position instead of the zero point.
    // The speed is fetched only because the call returns it.
    const bool fix = controller->GetLastCarData(at.lat, at.lon, speed);
    if (auto* pager = dynamic_cast<VXPagingClientImpl*>(GetPager())) {
      pager->SendSos(1, name.c_str(), telephone.c_str(), comment.c_str(), fix ? &at : nullptr);
      pager->StartForceProcess();
    }
  }
  // This runs after Back as well as Next. An emptied field leaves the stored default as it was.
  if (!name.empty()) controller->SetMyName(name.c_str());
  if (!telephone.empty()) controller->SetMyTelNumber(telephone.c_str());
  if (followUp) *followUp = u"menu_back";
  return 0;
}

int Sos_TechSupport(void*, VXString* followUp) {
  if (followUp) *followUp = u"menu_back";
  return 0;
}

void VxRegisterSosDialogs() {
  VxDialogRuns& runs = VxDialogRunTable();
  runs.sosCartug = &Sos_Cartug;
  runs.sosTechSupport = &Sos_TechSupport;
}
