// The traffic-report upload ("TA09", port 1966, history prefix "TAri"):
// the tag, the identity record, then one sized block holding the counted
// list of traffic-report records; the server answers nothing.
// CSrvProtTrafficAri with its record c_ari and the record's 26-byte stream
// form, its notifier and the server host setting. Online links.
#pragma once

#include <cstdint>

#include "foundation/storage/bin_stream.h"
#include "online_links/server_protocol.h"
#include "platform/server_identity.h"

// Implemented by the traffic-report queue; calls come on the engine thread.
class CSrvProtTrafficAriNotifier {
 public:
  virtual ~CSrvProtTrafficAriNotifier() = default;
  virtual void OnSpTraSuccess() = 0;
  virtual void OnSpTraFailure(int error) = 0;
};

class CSrvProtTrafficAri : public IAbstractProtocolEx {
 public:
  static constexpr uint32_t kPort = 1966;
  static constexpr unsigned kTimeoutSeconds = 30;

  // One measured stretch of a road edge, or a jam confirmed on it.
  struct c_ari {
    static constexpr unsigned kStreamSize = 26;

    uint32_t map_id = 0;
    uint16_t map_version = 0;
    uint16_t map_subversion = 0;
    int32_t edge = 0;  // signed: the driving direction
    uint32_t value = 0;
    uint32_t start_time = 0;  // seconds since 1970
    uint32_t end_time = 0;    // 0 for a jam answer
    uint8_t covered_percent = 0;
    uint8_t start_percent = 0;

    bool operator==(const c_ari& o) const;
  };

  // Null when memory fails. Holds copies of the user record and the records.
  static CSrvProtTrafficAri* Create(CSrvProtTrafficAriNotifier* notifier, const CSrvProtUserData& user,
                                    const c_ari* records, unsigned long count);

  void ClearNotifier() override { m_notifier = nullptr; }

 protected:
  void OnFailure(int code) override;
  CInetAddr GetInetAddr() override;
  int StartProtocol(int elapsed) override;
  int ManageEvent(int err) override;

 private:
  CSrvProtTrafficAri(CSrvProtTrafficAriNotifier* notifier, const CSrvProtUserData& user);
  int SendSize();
  void WriteRecordLines();
  void Fail(const vxchar* text, int number, int code);

  CSrvProtTrafficAriNotifier* m_notifier;
  CSrvProtUserData m_user;
  vx_vector<c_ari> m_records;
  unsigned char m_size[4] = {};
};

// The traffic server's host name and port; settings (null and 0 restore
// the defaults).
void VxSetTrafficServerHost(const vxchar* host);
const vxchar* VxTrafficServerHost();
void VxSetTrafficServerPort(uint32_t port);
uint32_t VxTrafficServerPort();

namespace VxIo {
int ToBinStream(CBinStream& s, const CSrvProtTrafficAri::c_ari& v);
int FromBinStream(CBinStream& s, CSrvProtTrafficAri::c_ari& v);
// A u32 count, then the records.
int ToBinStream(CBinStream& s, const vx_vector<CSrvProtTrafficAri::c_ari>& v);
// Appends the records read. A count the bytes left cannot hold fails the
// stream before anything is allocated; a record cut short fails it after
// the whole ones.
int FromBinStream(CBinStream& s, vx_vector<CSrvProtTrafficAri::c_ari>& v);
}  // namespace VxIo
