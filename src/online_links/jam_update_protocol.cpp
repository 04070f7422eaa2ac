#include "online_links/jam_update_protocol.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"

namespace {

// The exchange's steps, as their action numbers.
enum EAction { kSendTag = 1, kSendUser = 2, kSendSize = 3, kSendQueries = 4, kRecvAnswer = 5, kRecvSize = 6,
               kRecvBlock = 7 };

const unsigned char kTag[4] = {'O', 'M', '0', '8'};

// The deployment names the host; a name that resolves nowhere keeps an
// unconfigured build from talking to anyone.
const vxchar kDefaultHost[] = u"jams.trevalo.invalid";
VXString& HostSetting() {
  static VXString host(kDefaultHost);
  return host;
}

// A little-endian word of the buffer's first bytes.
uint32_t WordOf(const unsigned char* p, unsigned width) {
  VxIo::CBinStreamReadMemBuf s(p, width);
  uint64_t v = 0;
  VxIo::ReadLE(s, v, width);
  return uint32_t(v);
}

// Little-endian fields of a block; a field past the end reads 0 and marks
// the read short.
class BlockReader {
 public:
  BlockReader(const unsigned char* p, size_t n) : m_s(p, unsigned(std::min<size_t>(n, 0xFFFFFFFF))) {}
  uint64_t Take(unsigned width) {
    uint64_t v = 0;
    if (!VxIo::ReadLE(m_s, v, width)) return 0;
    m_at += width;
    return v;
  }
  uint32_t U32() { return uint32_t(Take(4)); }
  bool IsShort() const { return !m_s.IsValid(); }
  size_t At() const { return m_at; }

 private:
  VxIo::CBinStreamReadMemBuf m_s;
  size_t m_at = 0;
};

}  // namespace

void VxSetJamServerHost(const vxchar* host) { HostSetting() = host ? host : kDefaultHost; }
const vxchar* VxJamServerHost() { return HostSetting().c_str(); }

CSrvProtJamUpdaterXi::EBlockCheck CSrvProtJamUpdaterXi::ReadBlock(const unsigned char* p, size_t n,
                                                                   const c_chart_query* queries, size_t count,
                                                                   c_block& out) {
  out = c_block();
  BlockReader r(p, n);
  out.tag = static_cast<unsigned char>(r.Take(1));
  out.index = r.U32();
  out.uid = r.U32();
  out.type = r.U32();
  out.d1 = r.U32();
  out.d2 = r.U32();
  const uint64_t timeBits = r.Take(8);
  std::memcpy(&out.time, &timeBits, sizeof out.time);
  out.d3 = r.U32();
  out.d4 = r.U32();
  out.whole = !r.IsShort();
  if (out.whole) {
    out.payload = p + r.At();
    out.payloadSize = uint32_t(n - r.At());
  }
  if (out.type > EJuxiDataType::kOther) return kBadType;
  if (out.index >= count) return kBadIndex;
  if (out.uid != queries[out.index].uid) return kBadUid;
  return out.whole ? kBlockOk : kShortBlock;
}

CSrvProtJamUpdaterXi::CSrvProtJamUpdaterXi(CSrvProtJamUpdaterXiNotifier& notifier, const CSrvProtUserData& user)
    : m_notifier(&notifier), m_user(user) {
  SetPrefix(u"JUXI");
}

CSrvProtJamUpdaterXi* CSrvProtJamUpdaterXi::Create(CSrvProtJamUpdaterXiNotifier& notifier,
                                                   const CSrvProtUserData& user, uint32_t count,
                                                   const c_chart_query* queries, uint32_t requestWord) {
  if (count == 0 || requestWord == 0 || !queries) return nullptr;
  CSrvProtJamUpdaterXi* p = nullptr;
  try {
    p = new CSrvProtJamUpdaterXi(notifier, user);
    p->m_user.request = requestWord;
    p->m_user.flags |= CSrvProtUserData::kRequest;
    p->m_queries.assign(queries, queries + count);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    delete p;
    return nullptr;
  }
  return p;
}

void CSrvProtJamUpdaterXi::OnFailure(int code) {
  if (m_notifier) m_notifier->OnSpJuxiFailure(code);
}

CInetAddr CSrvProtJamUpdaterXi::GetInetAddr() {
  CInetAddr a;
  a.host = VxJamServerHost();
  a.port = kPort;
  return a;
}

int CSrvProtJamUpdaterXi::StartProtocol(int) {
  // The jam server is told neither the device code nor the device data.
  m_user.flags &= ~uint32_t(CSrvProtUserData::kDeviceCode | CSrvProtUserData::kDeviceData);
  c_protocol_tag tag;
  std::memcpy(tag.bytes, kTag, 4);
  return SendProtocolTag(kSendTag, tag);
}

int CSrvProtJamUpdaterXi::SendQueries() {
  const uint64_t n = m_queries.size();
  const uint64_t size = n * 32 + 4;
  unsigned char* p = size <= kMaxBlock ? static_cast<unsigned char*>(AllocBuffer(unsigned(size))) : nullptr;
  if (!p) {
    DoWriteHistory(u"Unable to make send data", int(size), kSrvProtMemory);
    ProcessFailure(u"Unable to make send data", kSrvProtMemory);
    return 0;
  }
  std::memset(p, 0, size_t(size));  // the unused tail carries zeros
  DoWriteHistory(u"charts", int(n), 0);
  VxIo::CBinStreamMemBuf out(p, unsigned(size));
  VxIo::WriteLE(out, n, 4);
  for (size_t i = 0; i < m_queries.size(); ++i) {
    const c_chart_query& q = m_queries[i];
    VxIo::WriteLE(out, q.uid, 4);
    VxIo::WriteLE(out, q.version, 2);
    VxIo::WriteLE(out, q.subversion, 2);
    VxIo::WriteLE(out, q.edges, 4);
    VxIo::WriteLE(out, q.reserved, 4);
    VxIo::WriteLE(out, q.flags, 4);
    if (q.flags & kFlagExtra1) VxIo::WriteLE(out, q.extra1, 4);
    if (q.flags & kFlagExtra2) VxIo::WriteLE(out, q.extra2, 4);
    VXString line;
    line.Format(u"%d,%d f%d", int(q.uid), int(q.version), int(q.flags));
    DoWriteHistory(line.c_str(), int(i), 0);
  }
  VxIo::CBinStreamMemBuf word(m_word, 4);
  VxIo::WriteLE(word, GetBufferSize(), 4);
  return Send(kSendSize, m_word, 4);
}

int CSrvProtJamUpdaterXi::ReceiveSize() { return Receive(kRecvSize, m_word, 4); }

int CSrvProtJamUpdaterXi::OnAnswer() {
  const int answer = int(WordOf(m_word, 2));
  if (answer != 1) {
    const int code = SrvProtErrorCodeConvertFromOld(answer);
    DoWriteHistory(u"invalid answer", kRecvAnswer, code);
    ProcessFailure(u"invalid answer", code);
    return 0;
  }
  return ReceiveSize();
}

int CSrvProtJamUpdaterXi::OnSize() {
  const uint32_t size = WordOf(m_word, 4);
  if (size == 0) {
    if (m_notifier) m_notifier->OnSpJuxiSuccess();
    return SuccessfullyEnded();
  }
  if (size < kMinBlock || size > kMaxBlock) {
    DoWriteHistory(u"invalid size", int(size), kSrvProtUnknown);
    ProcessFailure(u"invalid size", kSrvProtUnknown);
    return 0;
  }
  DoWriteHistory(u"size", int(size), 0);
  if (!AllocBuffer(size)) {
    DoWriteHistory(u"memory absent", int(size), kSrvProtMemory);
    ProcessFailure(u"memory absent", kSrvProtMemory);
    return 0;
  }
  return ReceiveBuffer(kRecvBlock);
}

int CSrvProtJamUpdaterXi::OnBlock() {
  c_block b;
  const EBlockCheck check = ReadBlock(static_cast<const unsigned char*>(GetBuffer()), GetBufferSize(),
                                      m_queries.data(), m_queries.size(), b);
  const vxchar* bad = nullptr;
  int number = 0;
  switch (check) {
    case kBadType: bad = u"bad data type", number = int(b.type); break;
    case kBadIndex: bad = u"bad index", number = int(b.index); break;
    case kBadUid: bad = u"bad uid", number = int(b.uid); break;
    default: break;
  }
  if (!bad) {
    DoWriteHistory(u"type", int(b.type), 0);
    DoWriteHistory(u"uid", int(b.uid), 0);
    if (check == kShortBlock) bad = u"invalid stream", number = int(GetBufferSize() - kHeaderSize);
  }
  if (bad) {
    DoWriteHistory(bad, number, kSrvProtInvalidData);
    ProcessFailure(bad, kSrvProtInvalidData);
    return 0;
  }
  m_notifier->OnSpJuxiData(m_queries[b.index].key, b.uid, b.time, b.d1, b.d2, EJuxiDataType::EType(b.type), b.d3,
                           b.tag, b.d4, b.payloadSize, const_cast<unsigned char*>(b.payload));
  return ReceiveSize();
}

int CSrvProtJamUpdaterXi::ManageEvent(int err) {
  if (err != 0) {
    DoWriteHistory(u"event", err, kSrvProtNet);
    ProcessFailure(u"event", kSrvProtNet);
    return 0;
  }
  // A stopped exchange goes no further.
  if (!m_notifier) {
    ProcessFailure(u"stopped", kSrvProtUnknown);
    return 0;
  }
  switch (CurAction()) {
    case kSendTag:
      if (SendUserData(kSendUser, m_user)) return 1;
      // A record that cannot be made would leave the exchange waiting.
      DoWriteHistory(u"user data", 1, kSrvProtMemory);
      ProcessFailure(u"user data", kSrvProtMemory);
      return 0;
    case kSendUser: return SendQueries();
    case kSendSize: return SendBuffer(kSendQueries);
    case kSendQueries: return Receive(kRecvAnswer, m_word, 2);
    case kRecvAnswer: return OnAnswer();
    case kRecvSize: return OnSize();
    case kRecvBlock: return OnBlock();
    default:
      DoWriteHistory(u"unknown action for receive", CurAction(), kSrvProtUnknown);
      ProcessFailure(u"unknown action for receive", kSrvProtUnknown);
      return 0;
  }
}
