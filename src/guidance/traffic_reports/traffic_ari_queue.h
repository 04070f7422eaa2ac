// The traffic-report queue: the records of the measured passages and jam
// answers, gathered from the route manager every 30 s and handed to the
// upload protocol, dropped only once an upload carried them, and kept in
// "ta.bin" in the documents folder across failures and restarts.
// CSrvProtTrafficAriManagerSinceSeven with its data source. Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/process_manager.h"
#include "online_links/traffic_ari_protocol.h"

class IAbstractProtocolHistory;

class CSrvProtTrafficAriManagerSinceSeven : public IAbstractProcessManager,
                                            public CSrvProtTrafficAriNotifier,
                                            public VxOwnNewDelete {
 public:
  typedef CSrvProtTrafficAri::c_ari c_ari;
  static constexpr int kStartDelayMs = 20000;
  static constexpr int kPeriodMs = 30000;
  static constexpr unsigned kFileRecords = 512;  // the newest are kept

  // The route manager: whatever became available since the last call.
  class c_tari_data_source {
   public:
    virtual ~c_tari_data_source() = default;
    virtual void append_tari_data(vx_vector<c_ari>& records) = 0;
  };

  // Loads "ta.bin" and registers with the process manager (type 1, priority 0).
  static CSrvProtTrafficAriManagerSinceSeven* Create(c_tari_data_source& source, IAbstractProtocolHistory* history,
                                                     VXProcessManager& pm);
  // Detaches a running upload, then gathers and saves.
  ~CSrvProtTrafficAriManagerSinceSeven() override;
  CSrvProtTrafficAriManagerSinceSeven(const CSrvProtTrafficAriManagerSinceSeven&) = delete;
  CSrvProtTrafficAriManagerSinceSeven& operator=(const CSrvProtTrafficAriManagerSinceSeven&) = delete;

  IAbstractProcess* OnStartProcess() override;
  int OnGetPeriod() override { return kPeriodMs; }
  int OnGetStartDelay() override { return kStartDelayMs; }
  const vxchar* GetProcManTag() const override { return u"TARI"; }
  void OnSpTraSuccess() override;
  void OnSpTraFailure(int error) override;

  // True when the source added records.
  bool GainTrafficAri();
  bool LoadFromFile();
  bool SaveToFile();
  void RemoveTrafficAriFile();
  void Finalize();

  // The records of a whole "ta.bin" image appended to out; null when it is
  // whole and sound, else what is wrong with it (out then undefined).
  static const char* ParseFile(const unsigned char* data, size_t n, vx_vector<c_ari>& out);

  const vx_vector<c_ari>& Records() const { return m_records; }
  bool FileFlag() const { return m_fileFlag; }

 private:
  CSrvProtTrafficAriManagerSinceSeven(c_tari_data_source& source, IAbstractProtocolHistory* history,
                                      VXProcessManager& pm);
  void Initialize() { LoadFromFile(); }
  IAbstractProcess* StartUpload();

  c_tari_data_source& m_source;
  IAbstractProtocolHistory* m_history;
  VXProcessManager& m_pm;
  vx_vector<c_ari> m_records;
  bool m_fileFlag = false;
  // The oldest records the running upload carries: only they go on success.
  size_t m_sending = 0;
};
