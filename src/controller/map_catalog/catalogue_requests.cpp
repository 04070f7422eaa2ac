// The controller's catalogue requests to the resource server: the five kinds
// with what each sets on the resource manager, and the wait box the user
// can interrupt.
#include <algorithm>
#include <memory>

#include "controller/main_command.h"
#include "gui/language/lang_manager.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "online_links/server_catalogue.h"

namespace {

// What one kind asks for and of which receiver.
struct CatalogueKind {
  int mode;       // the resource manager's catalogue kind; -1 leaves it
  bool useIds;    // the map-id list becomes the caller's ids (else emptied)
  bool second;    // the second receiver rather than the catalogue one
  uint32_t type;  // resource type
  unsigned short number;
  unsigned long extra;
};

// "r", "u" as a little-endian 16-bit value: the packages of that language.
constexpr unsigned long kRussianPackages = 0x7572;

const CatalogueKind kKinds[] = {
    {1, false, false, 4, 21, 0}, {-1, false, true, 4, 43, 0}, {1, true, false, 4, 21, 0},
    {2, false, false, 3, 0, kRussianPackages}, {-1, false, true, 5, 0, 0},
};

// Owns every request from its start until its socket has closed, so a
// request the user interrupts is stopped only while it still exists: one
// that ended before the answer came is never touched again.
class CatalogueRequests : public IAbstractProtocolOwner {
 public:
  void OnProtocolEnded(IAbstractProtocol* request) override {
    m_live.erase(std::remove(m_live.begin(), m_live.end(), request), m_live.end());
    delete request;
  }
  void Hold(IAbstractProtocol* request) {
    request->SetProtocolOwner(this);
    m_live.push_back(request);
  }
  void Drop(IAbstractProtocol* request) {
    m_live.erase(std::remove(m_live.begin(), m_live.end(), request), m_live.end());
    delete request;
  }
  // A request that has not started yet is only taken back: aborting it
  // would open a connection it never had.
  void Stop(IAbstractProtocol* request, VXProcessManager* manager) {
    if (std::find(m_live.begin(), m_live.end(), request) == m_live.end()) return;
    if (manager && manager->RemoveWaiting(request)) {
      Drop(request);
      return;
    }
    request->m_state = 0;
    request->m_stopRequested = true;
    request->OnProcessStoppingInitiated();
    request->OnProcessAbortInitiated();
  }

 private:
  vx_vector<IAbstractProtocol*> m_live;
};

CatalogueRequests& Requests() {
  static CatalogueRequests* requests = new CatalogueRequests();
  return *requests;
}

}  // namespace

int CMainCommand::GetServerMapCatalog(int kind, bool wait, const vx_vector<unsigned>& ids) {
  if (kind < 0 || kind > 4) return 0;
  VXResourceManager* resources = m_workSpace ? m_workSpace->GetResourceManager() : nullptr;
  if (!resources) return 0;
  if (wait) SetWaitFlag(true);
  const CatalogueKind& k = kKinds[kind];
  if (k.mode >= 0) {
    resources->m_catalogueKind = k.mode;
    resources->m_requestedMapIds = k.useIds ? ids : vx_vector<unsigned>();
  }
  CSrvProtResourceCatalogNotifier* listener = k.second ? resources->SecondListener() : resources->CatalogueListener();
  std::unique_ptr<CSrvProtUserData> user(GetUserData());
  CSrvProtResourceCatalog* request =
      CSrvProtResourceCatalog::Create(listener, *user, static_cast<CSrvProtResourceCatalog::EResourceType>(k.type),
                                      k.number, k.extra);
  VXProcessManager* manager = m_workSpace->GetSrvProtProcessManager();
  if (request) {
    Requests().Hold(request);
    if (!manager || !manager->AddProtocol(0, 0, request, 0, 0.0)) {
      Requests().Drop(request);
      request = nullptr;
    }
  }
  if (!wait) return 1;
  const VXString text = GetLangManager()->GetString(u"@jam_info_state_busy");
  const VXString button = GetLangManager()->GetString(u"@interrupt");
  if (Say(text.c_str(), 60, button.c_str(), nullptr, nullptr, nullptr) == 6 && request)
    Requests().Stop(request, manager);
  return 1;
}
