#include "online/downloads/download_manager.h"

#include <algorithm>
#include <memory>

#include "controller/main_command.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"
#include "foundation/time/local_clock.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/language/lang_manager.h"
#include "mapdata/map_file/map_chart_info.h"
#include "mapview/workspace/work_space.h"
#include "platform/folders.h"

namespace {

constexpr int kAnswerYes = 6;
constexpr int kOfferPeriodMs = 100;

VXString Text(const vxchar* id) { return GetLangManager()->GetString(id); }

// A folder of the platform's with the "/" the downloader joins names to,
// made when it is not there yet.
VXString FolderOf(vxchar* (*add)(vxchar*, const vxchar*)) {
  vxchar buffer[VX_PATH_UNITS] = {};
  VXString folder(add(buffer, nullptr));
  if (folder.empty()) return folder;
  VXCreateDirectory(folder.c_str(), nullptr);
  return folder + u"/";
}

VXString MapsFolder() { return FolderOf(AddWriteMapsFolder); }

VXString Label(const CSrvProtResourceData& r) {
  VXString label;
  label.Format(u"%s %d.%d", r.name.c_str(), int(r.version), int(r.subversion));
  return label;
}

}  // namespace

// ---- the downloaders' lifetimes ----

void VXDownloadManager::Live::Hold(IAbstractProtocol* protocol) {
  protocol->SetProtocolOwner(this);
  m_protocols.push_back(protocol);
}

IAbstractProtocol* VXDownloadManager::Live::Find(const IAbstractProcess* process) const {
  for (IAbstractProtocol* p : m_protocols)
    if (static_cast<const IAbstractProcess*>(p) == process) return p;
  return nullptr;
}

void VXDownloadManager::Live::Drop(IAbstractProtocol* protocol) {
  m_protocols.erase(std::remove(m_protocols.begin(), m_protocols.end(), protocol), m_protocols.end());
  delete protocol;
}

void VXDownloadManager::Live::OnProtocolEnded(IAbstractProtocol* protocol) {
  m_manager.Forget(protocol);
  Drop(protocol);
}

void VXDownloadManager::Live::Stop(IAbstractProtocol* protocol) {
  protocol->ClearNotifier();
  VXProcessManager* manager = GetSrvProtProcessManager();
  if (manager && manager->RemoveWaiting(protocol)) {
    Drop(protocol);
    return;
  }
  protocol->m_state = 0;
  protocol->m_stopRequested = true;
  protocol->OnProcessStoppingInitiated();
}

// A downloader still waiting is taken back; one already talking to the
// server deletes itself once its socket has closed. The work space deletes
// the launcher first: a download that outlives it has no manager to tell
// of its end and no launcher's history to write to.
void VXDownloadManager::Live::ReleaseAll() {
  VXProcessManager* manager = GetSrvProtProcessManager();
  for (IAbstractProtocol* p : m_protocols) {
    p->ClearNotifier();
    if (manager && manager->RemoveWaiting(p)) {
      delete p;
      continue;
    }
    if (!manager && !p->IsAsyncSocket()) {
      delete p;  // queued on the launcher that is gone: it never started
      continue;
    }
    p->SetProtocolOwner(nullptr);
    if (!manager) {
      p->m_owner = nullptr;
      p->SetHistoric(nullptr);
    }
  }
  m_protocols.clear();
}

// ---- the manager ----

VXDownloadManager::VXDownloadManager(VXResourceManager& owner) : m_owner(owner) {}

VXDownloadManager::~VXDownloadManager() {
  if (VXProcessManager* manager = GetSrvProtProcessManager()) manager->RemoveWaiting(this);
  m_live.ReleaseAll();
}

void VXDownloadManager::Forget(const IAbstractProcess* download) {
  for (auto& entry : m_states)
    if (entry.second.download == download) entry.second.download = nullptr;
}

void VXDownloadManager::OnSpRscCatSuccess(const vxchar*, const CSrvProtResourceData* records, unsigned long count,
                                          unsigned long, unsigned long, unsigned long) {
  if (CVxCommand* controller = GetCommandProcessor()) controller->SetWaitFlag(false);
  m_pending = VXResourceManager::CheckResources(records, count, m_owner.m_requestedMapIds);
  if (!m_owner.m_requestedMapIds.empty() && m_pending.empty()) return;
  // A catalogue arriving while the offer waits replaces what it will offer.
  if (m_offerQueued) return;
  VXProcessManager* manager = GetSrvProtProcessManager();
  if (manager && manager->AddProcess(0, kOfferPeriodMs, this, 0, 0.0)) m_offerQueued = true;
}

void VXDownloadManager::OnSpRscCatFailure(int) {
  CVxCommand* controller = GetCommandProcessor();
  if (!controller) return;
  controller->SetWaitFlag(false);
  if (m_owner.m_requestedMapIds.empty()) controller->Say(Text(u"@say_error_map_update").c_str(), 0);
}

// The offer works on its own copy: a catalogue arriving during the question
// or the dialog replaces the pending resources under it.
void VXDownloadManager::StartProcess() {
  m_failures = 0;
  const vx_vector<CSrvProtResourceData> pending = m_pending;
  if (!m_owner.m_requestedMapIds.empty()) OfferUpdate(pending);
  else OfferChoice(pending);
  if (CVxCommand* controller = GetCommandProcessor()) controller->RedrawAll(true);
}

void VXDownloadManager::EndOffer() {
  m_offerQueued = false;
  ProcessEnded();
}

void VXDownloadManager::OfferUpdate(const vx_vector<CSrvProtResourceData>& pending) {
  CVxCommand* controller = GetCommandProcessor();
  if (controller->Say(Text(u"@say_new_maps_avaible").c_str(), 4) != kAnswerYes) {
    controller->SetMapUpdateTime(GetCurrentDoubleTimeUtc() + 1.0);
    EndOffer();
    return;
  }
  for (const CSrvProtResourceData& r : pending)
    StartDownload(r, r.type == CSrvProtResourceData::kPackage ? FolderOf(AddDocumentsFolder) : MapsFolder(), false);
  EndOffer();
  controller->OnDownloadStatus(nullptr, nullptr);
}

void VXDownloadManager::OfferChoice(const vx_vector<CSrvProtResourceData>& pending) {
  CVxCommand* controller = GetCommandProcessor();
  VXSetingsList rows;
  if (m_owner.m_catalogueKind == 1)
    for (const CSrvProtResourceData& r : pending) rows.AddBool(Label(r).c_str(), false, true);
  if (rows.Size() == 0) {
    EndOffer();
    controller->Say(Text(u"@say_no_new_maps").c_str(), 0);
    return;
  }
  COptionsDlg dialog(controller->GetMainWnd(), u"dnldialog", false);
  dialog.SetSettings(&rows);
  const bool shown = dialog.DoModal() != 0;
  // The toolkit's Back leaves "menu_back" as the dialog's result.
  if (!shown || VXString(dialog.GetCommand()) == u"StdButtonBack" || dialog.GetResultText() == u"menu_back") {
    EndOffer();
    return;
  }
  m_failures = 0;
  int started = 0;
  const VXString folder = MapsFolder();
  for (unsigned i = 0; i < rows.Size() && i < pending.size(); ++i)
    if (rows[i].checked) started += StartDownload(pending[i], folder, false);
  EndOffer();
  if (started) controller->OnDownloadStatus(nullptr, nullptr);
}

int VXDownloadManager::StartDownload(const CSrvProtResourceData& resource, const VXString& folder, bool retry) {
  CVxCommand* controller = GetCommandProcessor();
  VXProcessManager* manager = GetSrvProtProcessManager();
  if (!controller || !manager) return 0;
  std::unique_ptr<CSrvProtUserData> user(controller->GetUserData());
  CSrvProtBaseChartsUploader* download =
      user ? CSrvProtResourceUploader::Create(this, *user, resource, folder.c_str(), kBlockSize) : nullptr;
  if (!download) return 0;
  m_live.Hold(download);
  if (!manager->AddProtocol(0, 0, download, 0, 0.0)) {
    m_live.OnProtocolEnded(download);
    return 0;
  }
  DownInfo& entry = m_states[resource.name];
  entry.download = download;
  entry.folder = folder;
  if (!retry) entry.progress = 0;
  return 1;
}

bool VXDownloadManager::Stop(const VXString& name) {
  auto entry = m_states.find(name);
  IAbstractProtocol* download = entry == m_states.end() ? nullptr : m_live.Find(entry->second.download);
  if (!download) return false;
  m_live.Stop(download);
  m_states.erase(entry);
  return true;
}

void VXDownloadManager::OnSpRscUplStage(const CSrvProtResourceData& resource, unsigned long done,
                                        unsigned long total) {
  auto entry = m_states.find(resource.name);
  if (entry == m_states.end() || total == 0) return;
  entry->second.progress = static_cast<int>(double(done) / double(total) * 100.0);
}

// A file that is not the record's map (another map, a cut or altered file)
// is deleted and the old map stays; the download counts as failed.
bool VXDownloadManager::InstallMap(const CSrvProtResourceData& resource, const vxchar* file) {
  vxchar name[256] = {};
  vxulong id = 0xFFFFFFFF, version = 0, subversion = 0;
  if (!VXResourceManager::MccFtGetChartInfo(file, name, id, version, subversion) || id != resource.resourceId ||
      version != resource.version || !VxMapFileIsWhole(file)) {
    trace(u"Download '%s' is not map %d version %d: deleted", file, int(resource.resourceId), int(resource.version));
    VXDeleteFile(file);
    return false;
  }
  CVxCommand* controller = GetCommandProcessor();
  return controller && controller->RepalceMap(file);
}

// The register installs it (once, after its version check) and deletes the
// archive; a download that is no package is deleted and counts as failed.
// An older package than the registered one is refused there: no retry
// would change that.
bool VXDownloadManager::InstallPackage(const vxchar* file) {
  auto* controller = dynamic_cast<CMainCommand*>(GetCommandProcessor());
  VxWorkSpace* ws = controller ? controller->WorkSpace() : nullptr;
  VXPackageManager* packages = ws ? ws->GetPackageManager() : nullptr;
  VXPackage package;
  if (!packages || !package.LoadFromZip(file)) {
    trace(u"Download '%s' is not a package: deleted", file);
    VXDeleteFile(file);
    return false;
  }
  packages->Add(package, true);
  return true;
}

void VXDownloadManager::OnSpRscUplSuccess(const CSrvProtResourceData& resource, const vxchar* file,
                                          const vxchar*) {
  const bool installed =
      resource.type == CSrvProtResourceData::kPackage ? InstallPackage(file) : InstallMap(resource, file);
  if (!installed) {
    OnSpRscUplFailure(resource, kSrvProtFile);
    return;
  }
  auto entry = m_states.find(resource.name);
  if (entry != m_states.end()) entry->second.download = nullptr;
}

// The count is the offer's: three retries in all, whichever downloads fail.
void VXDownloadManager::OnSpRscUplFailure(const CSrvProtResourceData& resource, int) {
  ++m_failures;
  auto entry = m_states.find(resource.name);
  if (entry == m_states.end()) return;
  const VXString folder = entry->second.folder.empty() ? MapsFolder() : entry->second.folder;
  if (m_failures <= kMostFailures && StartDownload(resource, folder, true)) return;
  entry->second.progress = -1;
  entry->second.download = nullptr;
}

VXDownloadManager* VxGetDownloadManager() {
  auto* controller = dynamic_cast<CMainCommand*>(GetCommandProcessor());
  VxWorkSpace* ws = controller ? controller->WorkSpace() : nullptr;
  auto* resources = ws ? dynamic_cast<VXOnlineResourceManager*>(ws->GetResourceManager()) : nullptr;
  return resources ? &resources->GetDownloadManager() : nullptr;
}

void VxRegisterDownloadManager() {
  VxNeighbourFactories make = VxGetNeighbourFactories();
  if (!make.resourceManager)
    make.resourceManager = []() -> VXResourceManager* { return new VXOnlineResourceManager(); };
  VxSetNeighbourFactories(make);
  VxRegisterMapChartInfo();
}
