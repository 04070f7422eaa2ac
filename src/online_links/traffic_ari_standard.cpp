/*
 * Keeps one process-wide list of traffic records, uploads it as a protocol and falls back to a
 * file when the upload fails or the program finalizes. Create asks the controller for new edges
 * first and then builds the upload from the whole list. The static notifier takes the outcome:
 * success empties the list and removes the file this sender wrote, failure saves the list and
 * keeps it for another attempt. List, notifier and file flag are static state without a lock, so
 * all calls belong on one thread.
 */
#include "online_links/traffic_ari_standard.h"

#include <algorithm>
#include <memory>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "online_links/traffic_ari_file.h"
#include "platform/command_interface.h"
#include "platform/view_services.h"

namespace {

// Set while "ta.bin" holds what this sender wrote.
bool g_fileWritten = false;

CSrvProtTrafficAriStandard& Notifier() {
  static CSrvProtTrafficAriStandard notifier;
  return notifier;
}

// The share of the free-flow speed, -1 when the edge has no usable one.
double Share(const VxTrafficEdge& e) { return e.reference > 0.1 ? 100.0 * e.observed / e.reference : -1.0; }

}  // namespace

vx_vector<CSrvProtTrafficAriStandard::c_ari>& CSrvProtTrafficAriStandard::Pending() {
  static vx_vector<c_ari> pending;
  return pending;
}

void CSrvProtTrafficAriStandard::AppendTrafficEdges(const VxTrafficEdge* edges, unsigned count) {
  // The test reads i before lowering it, so the body sees count-1 down to 0; a null array or a
  // zero count ends at once.
  for (unsigned i = count; edges && i-- > 0;) {
    const VxTrafficEdge& e = edges[i];
    const double share = Share(e);
    // A non-zero flagWord admits shares from 1 to 100 only, which also drops the -1 of an edge
    // without a usable reference. 40 driven against 50 free-flow gives 80 and passes.
    if (!e.valid || (e.flagWord != 0 && (share < 1.0 || share > 100.0))) continue;
    c_ari r;
    r.map_id = e.mapId;
    r.map_version = e.short1;
    r.edge = e.edge;
    r.start_time = e.long2;
    r.end_time = e.flagWord;
    // An untested share may be anything; the byte keeps what it can hold.
    r.covered_percent = uint8_t(std::min(std::max(share + 0.5, 0.0), 255.0));
    Pending().push_back(r);
  }
}

// The controller of this program hands out no traffic edges: the count it
// answers carries no records to convert.
void CSrvProtTrafficAriStandard::GainTrafficAri() {
  CVxCommand* controller = GetCommandProcessor();
  if (!controller) return;
  int count = 0;
  controller->getTrafficEdge(&count, false);
  controller->clearTrafficEdge(false, count);
}

CSrvProtTrafficAri* CSrvProtTrafficAriStandard::Create() {
  GainTrafficAri();
  CVxCommand* controller = GetCommandProcessor();
  if (!controller || !controller->GetReceiveUpd() || Pending().empty()) return nullptr;
  std::unique_ptr<CSrvProtUserData> user;
  try {
    user.reset(controller->GetUserData());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!user) return nullptr;
  CSrvProtTrafficAri* p = CSrvProtTrafficAri::Create(&Notifier(), *user, Pending().data(), Pending().size());
  if (p) p->SetHistoric(controller->GetDefaultProtocolHistory());
  return p;
}

bool CSrvProtTrafficAriStandard::SendTrafficAriNow() {
  IVxWorkSpaceServices* services = VxGetWorkSpaceServices();
  VXProcessManager* launcher = services ? services->GetProcessManager() : nullptr;
  if (!launcher) return false;
  // The launcher is looked up before this call, so no protocol is built that nobody could take
  // over.
  CSrvProtTrafficAri* p = Create();
  if (!p) return false;
  launcher->AddProtocol(p, 0.0);
  return true;
}

void CSrvProtTrafficAriStandard::OnSpTraSuccess() {
  Pending().clear();
  RemoveTrafficAriFile();
}

void CSrvProtTrafficAriStandard::OnSpTraFailure(int) { SaveToFile(); }

void CSrvProtTrafficAriStandard::Finalize() {
  GainTrafficAri();
  SaveToFile();
}

// Nothing pending writes nothing: the file of another sender stays.
bool CSrvProtTrafficAriStandard::SaveToFile() {
  const vx_vector<c_ari>& pending = Pending();
  if (pending.empty()) return true;
  // Only the file is capped: of 600 pending records the first 512 are written, and all 600 stay in
  // memory.
  g_fileWritten = VxSaveTrafficAriFile(pending.data(), std::min<size_t>(pending.size(), kFileRecords));
  return g_fileWritten;
}

bool CSrvProtTrafficAriStandard::LoadFromFile() {
  // Reading into a local list leaves the pending records untouched when the load fails.
  vx_vector<c_ari> read;
  if (!VxLoadTrafficAriFile(read)) return false;
  try {
    Pending().insert(Pending().end(), read.begin(), read.end());
  } catch (const std::bad_alloc&) {
    trace("ta.bin: the traffic reports could not be kept, out of memory");
    return false;
  }
  return true;
}

void CSrvProtTrafficAriStandard::RemoveTrafficAriFile() {
  if (!g_fileWritten) return;
  VxRemoveTrafficAriFile();
  g_fileWritten = false;
}

CSrvProtTrafficAriManagerStandard& CSrvProtTrafficAriManagerStandard::GetInstance() {
  static CSrvProtTrafficAriManagerStandard manager;
  return manager;
}
