/*
 * Runs protocols in a manager that is itself a periodic source of its parent: when the parent
 * starts the tick process, the launcher makes one timer pass over its own sources. One of these is
 * the hang-up checker, which logs a protocol that has been silent too long and asks it to abort. A
 * protocol started without a history sink receives the launcher's. Registration puts the makers of
 * launcher and history among the neighbour factories.
 */
#include "online/protocols/protocol_launcher.h"

#include "foundation/time/tick_clock.h"
#include "mapview/workspace/neighbour_services.h"
#include "online/dialogs/service_dialogs.h"
#include "online/downloads/package_manager.h"
#include "online/paging/message_manager.h"
#include "online/paging/paging_client.h"
#include "online_links/server_protocol.h"
#include "online_links/traffic_ari_standard.h"
#include "platform/traffic_report_queue.h"

void c_hang_up_checker::c_proc::StartProcess() {
  IAbstractProcess* busy = m_launcher.BusyProtocol();
  const vxulong silence = busy ? busy->GetHangUpDelayTicks() : 0;
  if (busy && silence > kSilence) {
    if (m_history) {
      m_history->OpenHistory(nullptr);
      const VXString text = VXString(u"aborting '") + busy->GetProcessTag() + u"'";
      m_history->WriteHistory(u"HANGUP", text.c_str(), int(silence), 0);
      m_history->CloseHistory();
    }
    // The flag goes up before the callback, so the protocol's handler already sees the abort as
    // requested.
    busy->m_abortRequested = true;
    busy->OnProcessAbortInitiated();
  }
  ProcessEnded();
}

void c_proc_man::c_proc::StartProcess() {
  m_launcher.TimerFunc(VXGetTickCount());
  ProcessEnded();
}

// The same switch turns line prefixes on, which tell apart protocols running at once. m_history
// must stay declared before m_checker, which copies the pointer while being constructed.
c_proc_man::c_proc_man(bool simultaneous) : m_history(new VXProtocolHistory(simultaneous)) {
  AddProcess(1, &m_checker, 0.0);
  SetSimultaneousProtocolsMode(simultaneous);
}

c_proc_man::~c_proc_man() { delete m_history; }

void c_proc_man::OnPreStartProcess(IAbstractProcess* process) {
  if (!process || process->GetTypeTag() != kSockTag) return;
  // The tag alone does not make a protocol.
  IAbstractProtocol* protocol = dynamic_cast<IAbstractProtocol*>(process);
  if (protocol && !protocol->GetHistoric()) protocol->SetHistoric(m_history);
}

VXProcessManager* VxMakeProtocolLauncher(VXProcessManager* parent, bool simultaneous) {
  c_proc_man* launcher = new c_proc_man(simultaneous);
  if (parent) parent->AddProcess(1, static_cast<IAbstractProcessManager*>(launcher), 0.0);
  return launcher;
}

void VxRegisterOnlineProtocols() {
  // Read, changed and stored back whole, so the factories not set here keep their values.
  VxNeighbourFactories make = VxGetNeighbourFactories();
  make.protocols = VxMakeProtocolLauncher;
  make.protocolHistory = [](bool writePrefix) -> IAbstractProtocolHistory* {
    return new VXProtocolHistory(writePrefix);
  };
  VxSetNeighbourFactories(make);
  VxRegisterPagingClient();
  VxRegisterPackageManager();
  VxRegisterServiceDialogs();
  VxRegisterMessageManager();
  VxSetTrafficReportFinalizer(CSrvProtTrafficAriStandard::Finalize);
}
