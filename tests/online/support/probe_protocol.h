// Test support: a small exchange over the protocol base. It sends the tag
// "TEST", a sized block "hi" (size then bytes), reads a u32 size and that
// many bytes, and succeeds; the notes record what its owner heard. A factory
// whose abort closes the socket, as a real abort ends the connection, and one
// that makes no socket.
#pragma once

#include <string>
#include <vector>

#include "online_links/server_protocol.h"
#include "platform/socket_factory.h"

namespace vxtest {

struct ProbeNotes {
  std::vector<int> failures;
  std::string reply;
  int successes = 0;
  int destroyed = 0;
};

class ProbeProtocol : public IAbstractProtocolEx {
 public:
  enum { kTag = 1, kSize, kBlock, kReplySize, kReply };
  explicit ProbeProtocol(ProbeNotes* notes, bool start = true) : m_notes(notes), m_start(start) {
    SetPrefix(u"PROB");
  }
  ~ProbeProtocol() override { ++m_counts->destroyed; }
  using IAbstractProtocol::SetBuffer;
  using IAbstractProtocol::AppendToBuffer;
  using IAbstractProtocol::GetBuffer;
  using IAbstractProtocol::GetBufferSize;
  using IAbstractProtocol::WriteHistory;
  using IAbstractProtocol::Send;

 protected:
  void ClearNotifier() override { m_notes = nullptr; }
  void OnFailure(int code) override {
    if (m_notes) m_notes->failures.push_back(code);
  }
  CInetAddr GetInetAddr() override { return CInetAddr{u"127.0.0.1", 1}; }
  bool NeedToStartProtocol() override { return m_start; }
  int StartProtocol(int) override {
    static const c_protocol_tag tag = {{'T', 'E', 'S', 'T'}};
    return SendProtocolTag(kTag, tag);
  }
  int ManageEvent(int err) override {
    if (err != 0) return WriteHistory(u"event", err, int(kSrvProtNet));
    switch (CurAction()) {
      case kTag:
        if (!SetBuffer("hi", 2)) return 0;
        return SendBufferSize(kSize);
      case kSize: return SendBuffer(kBlock);
      case kBlock: return Receive(kReplySize, m_size, 4);
      case kReplySize: {
        const unsigned n = m_size[0] | m_size[1] << 8 | m_size[2] << 16 | unsigned(m_size[3]) << 24;
        if (n == 0 || n > 4096 || !AllocBuffer(n)) return WriteHistory(u"reply size", int(n), false);
        return ReceiveBuffer(kReply);
      }
      default:
        if (m_notes) {
          m_notes->reply.assign(static_cast<const char*>(GetBuffer()), GetBufferSize());
          ++m_notes->successes;
        }
        return SuccessfullyEnded();
    }
  }

 private:
  ProbeNotes* m_notes;
  ProbeNotes* m_counts = m_notes;  // kept after the notifier is cleared
  bool m_start;
  unsigned char m_size[4] = {};
};

class ClosingAbortFactory : public IAbstractSocketFactoryStandard {
 public:
  void AsfAbortSocket(IAbstractSocket*& socket) override {
    ++aborts;
    if (socket) socket->Close();
  }
  int aborts = 0;
};

// No socket to be had.
struct NoSocketFactory : IAbstractSocketFactoryStandard {
  IAbstractSocket* AsfCreateSocket(IAbstractSocketListener&) override { return nullptr; }
};

}  // namespace vxtest
