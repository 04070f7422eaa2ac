/*
 * Holds traffic records in memory until an upload has carried them. Each start of the process
 * gathers from the source and, if there is anything to send and updates are allowed, hands the
 * whole queue to a new upload. That upload reports back: success drops the records it was given,
 * failure keeps them and writes the file. Loading at creation and saving at destruction carry the
 * queue over a restart.
 */
#include "guidance/traffic_reports/traffic_ari_queue.h"

#include <algorithm>
#include <memory>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "online_links/traffic_ari_file.h"
#include "platform/command_interface.h"

CSrvProtTrafficAriManagerSinceSeven::CSrvProtTrafficAriManagerSinceSeven(c_tari_data_source& source,
                                                                         IAbstractProtocolHistory* history,
                                                                         VXProcessManager& pm)
    : m_source(source), m_history(history), m_pm(pm) {}

CSrvProtTrafficAriManagerSinceSeven* CSrvProtTrafficAriManagerSinceSeven::Create(c_tari_data_source& source,
                                                                               IAbstractProtocolHistory* history,
                                                                               VXProcessManager& pm) {
  auto* q = new CSrvProtTrafficAriManagerSinceSeven(source, history, pm);
  // Loading comes before registration, so the saved records stand ahead of newly gathered ones.
  q->Initialize();
  pm.AddProtocol(1, q, 0.0);
  return q;
}

CSrvProtTrafficAriManagerSinceSeven::~CSrvProtTrafficAriManagerSinceSeven() {
  // An upload still running must not call back into a freed queue.
  m_pm.RemoveProcessManager(this);
  // Finalize gathers once more, so the source must outlive the queue.
  Finalize();
}

bool CSrvProtTrafficAriManagerSinceSeven::GainTrafficAri() {
  const size_t before = m_records.size();
  try {
    m_source.append_tari_data(m_records);
  } catch (const std::bad_alloc&) {
    trace("ta.bin: the traffic reports could not all be kept, out of memory");
  }
  return m_records.size() > before;
}

IAbstractProcess* CSrvProtTrafficAriManagerSinceSeven::OnStartProcess() {
  // Gathering comes before the checks: records leave the source and pile up here even while no
  // upload may start.
  GainTrafficAri();
  CVxCommand* controller = GetCommandProcessor();
  if (!controller || !controller->GetReceiveUpd() || m_records.empty()) return nullptr;
  return StartUpload();
}

IAbstractProcess* CSrvProtTrafficAriManagerSinceSeven::StartUpload() {
  std::unique_ptr<CSrvProtUserData> user;
  try {
    // OnStartProcess has already checked the command processor, so it is used here without a test.
    user.reset(GetCommandProcessor()->GetUserData());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!user) return nullptr;
  CSrvProtTrafficAri* p = CSrvProtTrafficAri::Create(this, *user, m_records.data(), m_records.size());
  if (!p) return nullptr;
  p->SetHistoric(m_history);
  // Set only once the upload exists; the paths that return null leave the count alone.
  m_sending = m_records.size();
  return p;
}

// Records gathered while the upload ran stay for the next one.
void CSrvProtTrafficAriManagerSinceSeven::OnSpTraSuccess() {
  // With 40 records sent and 5 gathered meanwhile, the first 40 go and 5 stay. This relies on new
  // records being appended at the end.
  m_records.erase(m_records.begin(), m_records.begin() + std::min(m_sending, m_records.size()));
  m_sending = 0;
  // Whoever wrote it, the file holds nothing the queue still needs: what
  // it kept has gone out, what came since is in memory.
  VxRemoveTrafficAriFile();
}

void CSrvProtTrafficAriManagerSinceSeven::OnSpTraFailure(int) {
  m_sending = 0;
  SaveToFile();
}

void CSrvProtTrafficAriManagerSinceSeven::Finalize() {
  GainTrafficAri();
  SaveToFile();
}

bool CSrvProtTrafficAriManagerSinceSeven::SaveToFile() {
  m_fileFlag = false;
  // With 600 records, first is 88 and the newest 512 are written; memory still keeps all 600.
  const size_t first = m_records.size() > kFileRecords ? m_records.size() - kFileRecords : 0;
  m_fileFlag = VxSaveTrafficAriFile(m_records.p_arr() + first, m_records.size() - first);
  return m_fileFlag;
}

const char* CSrvProtTrafficAriManagerSinceSeven::ParseFile(const unsigned char* data, size_t n,
                                                           vx_vector<c_ari>& out) {
  return VxParseTrafficAriFile(data, n, out);
}

bool CSrvProtTrafficAriManagerSinceSeven::LoadFromFile() {
  m_fileFlag = VxLoadTrafficAriFile(m_records);
  return m_fileFlag;
}

void CSrvProtTrafficAriManagerSinceSeven::RemoveTrafficAriFile() {
  // The flag tells whether the last load or save worked; without that the file is left alone.
  if (m_fileFlag) VxRemoveTrafficAriFile();
}
