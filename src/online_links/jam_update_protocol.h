// The jam update exchange ("OM08", port 1963, history prefix "JUXI"): one
// chart query per map, then typed data blocks handed to the jam manager as
// they arrive, until a block size of 0. CSrvProtJamUpdaterXi, its notifier,
// the block header reader (also the fuzz target's entry) and the server
// host setting. Online links.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online_links/server_protocol.h"
#include "platform/server_identity.h"

struct EJuxiDataType {
  enum EType { kJams = 0, kUpdate = 1, kOther = 2 };
};

// Implemented by the jam manager; every call comes on the engine thread.
class CSrvProtJamUpdaterXiNotifier {
 public:
  virtual ~CSrvProtJamUpdaterXiNotifier() = default;
  // key: the query's own key (the map index); data lives only for the call.
  virtual void OnSpJuxiData(uint32_t key, uint32_t uniqueId, double dateTime, uint32_t revision,
                            uint32_t baseRevision, EJuxiDataType::EType type, uint32_t kind, unsigned char extra,
                            uint32_t rawSize, uint32_t size, void* data) = 0;
  virtual void OnSpJuxiSuccess() = 0;
  virtual void OnSpJuxiFailure(int code) = 0;
};

class CSrvProtJamUpdaterXi : public IAbstractProtocolEx {
 public:
  static constexpr uint32_t kPort = 1963;
  static constexpr uint32_t kFlagExtra1 = 0x1;
  static constexpr uint32_t kFlagExtra2 = 0x2;
  // Below it a block cannot carry its header's first fields; above it no
  // server block is that large.
  static constexpr uint32_t kMinBlock = 24;
  static constexpr uint32_t kMaxBlock = 0xFFFFFF;
  static constexpr uint32_t kHeaderSize = 37;

  struct c_chart_query {
    uint32_t key = 0;  // not sent; returned with each block
    uint32_t uid = 0;
    uint16_t version = 0;
    uint16_t subversion = 0;
    uint32_t edges = 0;
    uint32_t reserved = 0;
    uint32_t flags = 0;
    uint32_t extra1 = 0;  // sent only with kFlagExtra1
    uint32_t extra2 = 0;  // sent only with kFlagExtra2
  };

  // One received block's header; fields past the end of a short block read 0.
  struct c_block {
    unsigned char tag = 0;
    uint32_t index = 0, uid = 0, type = 0, d1 = 0, d2 = 0;
    double time = 0;
    uint32_t d3 = 0, d4 = 0;
    const unsigned char* payload = nullptr;
    uint32_t payloadSize = 0;
    bool whole = false;  // the header fitted in the block
  };
  enum EBlockCheck { kBlockOk, kBadType, kBadIndex, kBadUid, kShortBlock };
  // The header of the n bytes at p against the queries, checked in the
  // exchange's order: type, index, uid, then the header's length.
  static EBlockCheck ReadBlock(const unsigned char* p, size_t n, const c_chart_query* queries, size_t count,
                               c_block& out);

  // Null when count or requestWord is 0 (or memory fails).
  static CSrvProtJamUpdaterXi* Create(CSrvProtJamUpdaterXiNotifier& notifier, const CSrvProtUserData& user,
                                      uint32_t count, const c_chart_query* queries, uint32_t requestWord);

  void ClearNotifier() override { m_notifier = nullptr; }

 protected:
  void OnFailure(int code) override;
  CInetAddr GetInetAddr() override;
  int StartProtocol(int elapsed) override;
  int ManageEvent(int err) override;

 private:
  CSrvProtJamUpdaterXi(CSrvProtJamUpdaterXiNotifier& notifier, const CSrvProtUserData& user);
  int SendQueries();
  int ReceiveSize();
  int OnAnswer();
  int OnSize();
  int OnBlock();

  CSrvProtJamUpdaterXiNotifier* m_notifier;
  CSrvProtUserData m_user;
  vx_vector<c_chart_query> m_queries;
  unsigned char m_word[4] = {};  // the answer, a size, or the size sent
};

// The jam server's host name; a setting (null restores the default).
void VxSetJamServerHost(const vxchar* host);
const vxchar* VxJamServerHost();
