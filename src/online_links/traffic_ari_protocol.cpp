#include "online_links/traffic_ari_protocol.h"

#include <cstring>
#include <new>

#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"

namespace {

// The exchange's steps, as their action numbers.
enum EAction { kSendTag = 1, kSendUser = 2, kSendSize = 3, kSendBody = 4 };

const unsigned char kTag[4] = {'T', 'A', '0', '9'};

// The deployment names the host; a name that resolves nowhere keeps an
// unconfigured build from talking to anyone.
const vxchar kDefaultHost[] = u"traffic.trevalo.invalid";
VXString& HostSetting() {
  static VXString host(kDefaultHost);
  return host;
}

uint32_t& PortSetting() {
  static uint32_t port = CSrvProtTrafficAri::kPort;
  return port;
}

}  // namespace

void VxSetTrafficServerPort(uint32_t port) { PortSetting() = port ? port : CSrvProtTrafficAri::kPort; }
uint32_t VxTrafficServerPort() { return PortSetting(); }

void VxSetTrafficServerHost(const vxchar* host) { HostSetting() = host ? host : kDefaultHost; }
const vxchar* VxTrafficServerHost() { return HostSetting().c_str(); }

bool CSrvProtTrafficAri::c_ari::operator==(const c_ari& o) const {
  return map_id == o.map_id && map_version == o.map_version && map_subversion == o.map_subversion &&
         edge == o.edge && value == o.value && start_time == o.start_time && end_time == o.end_time &&
         covered_percent == o.covered_percent && start_percent == o.start_percent;
}

CSrvProtTrafficAri::CSrvProtTrafficAri(CSrvProtTrafficAriNotifier* notifier, const CSrvProtUserData& user)
    : m_notifier(notifier), m_user(user) {
  SetPrefix(u"TAri");
  SetTimeout(kTimeoutSeconds);
}

CSrvProtTrafficAri* CSrvProtTrafficAri::Create(CSrvProtTrafficAriNotifier* notifier, const CSrvProtUserData& user,
                                               const c_ari* records, unsigned long count) {
  if (count && !records) return nullptr;
  CSrvProtTrafficAri* p = nullptr;
  try {
    p = new CSrvProtTrafficAri(notifier, user);
    p->m_records.assign(records, records + count);
  } catch (const std::bad_alloc&) {
    delete p;
    return nullptr;
  }
  return p;
}

void CSrvProtTrafficAri::OnFailure(int code) {
  if (m_notifier) m_notifier->OnSpTraFailure(code);
}

CInetAddr CSrvProtTrafficAri::GetInetAddr() {
  CInetAddr a;
  a.host = VxTrafficServerHost();
  a.port = VxTrafficServerPort();
  return a;
}

int CSrvProtTrafficAri::StartProtocol(int) {
  // The traffic server is told neither the device code nor the device data.
  m_user.flags &= ~uint32_t(CSrvProtUserData::kDeviceCode | CSrvProtUserData::kDeviceData);
  c_protocol_tag tag;
  std::memcpy(tag.bytes, kTag, 4);
  return SendProtocolTag(kSendTag, tag);
}

void CSrvProtTrafficAri::Fail(const vxchar* text, int number, int code) {
  DoWriteHistory(text, number, code);
  ProcessFailure(text, code);
}

// "tot", then the first three records: "map" when the map changes, and the
// edge as "fst", "sec", "thr", starred for a jam answer (end time 0).
void CSrvProtTrafficAri::WriteRecordLines() {
  DoWriteHistory(u"tot", int(m_records.size()), 0);
  static const vxchar* const kNames[3][2] = {{u"fst", u"fst*"}, {u"sec", u"sec*"}, {u"thr", u"thr*"}};
  for (size_t i = 0; i < m_records.size() && i < 3; ++i) {
    const c_ari& r = m_records[i];
    if (i == 0 || r.map_id != m_records[i - 1].map_id) DoWriteHistory(u"map", int(r.map_id), 0);
    DoWriteHistory(kNames[i][r.end_time == 0], int(r.edge), 0);
  }
}

int CSrvProtTrafficAri::SendSize() {
  const uint64_t size = 4 + uint64_t(m_records.size()) * c_ari::kStreamSize;
  unsigned char* p = size <= 0x7FFFFFFF ? static_cast<unsigned char*>(AllocBuffer(unsigned(size))) : nullptr;
  if (!p) {
    Fail(u"Unable to make send data", int(size), kSrvProtMemory);
    return 0;
  }
  VxIo::CBinStreamMemBuf out(p, unsigned(size));
  VxIo::ToBinStream(out, m_records);
  WriteRecordLines();
  VxIo::CBinStreamMemBuf word(m_size, 4);
  VxIo::WriteLE(word, GetBufferSize(), 4);
  return Send(kSendSize, m_size, 4);
}

int CSrvProtTrafficAri::ManageEvent(int err) {
  if (err != 0) {
    Fail(u"event", CurAction(), kSrvProtUnknown);
    return 0;
  }
  DoWriteHistory(u"event", CurAction(), 0);
  switch (CurAction()) {
    case kSendTag:
      if (SendUserData(kSendUser, m_user)) return 1;
      // A record that cannot be made would leave the exchange waiting.
      Fail(u"user data", 1, kSrvProtMemory);
      return 0;
    case kSendUser: return SendSize();
    case kSendSize: return SendBuffer(kSendBody);
    case kSendBody:
      if (m_notifier) m_notifier->OnSpTraSuccess();
      return SuccessfullyEnded();
    default:
      Fail(u"unknown action for receive", CurAction(), kSrvProtUnknown);
      return 0;
  }
}

namespace VxIo {

// The stored order differs from the record's: the servers read this one.
int ToBinStream(CBinStream& s, const CSrvProtTrafficAri::c_ari& v) {
  WriteLE(s, v.map_id, 4);
  WriteLE(s, v.map_version, 2);
  WriteLE(s, uint32_t(v.edge), 4);
  WriteLE(s, v.start_time, 4);
  WriteLE(s, v.end_time, 4);
  WriteLE(s, v.covered_percent, 1);
  WriteLE(s, v.value, 4);
  WriteLE(s, v.start_percent, 1);
  WriteLE(s, v.map_subversion, 2);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, CSrvProtTrafficAri::c_ari& v) {
  uint64_t f[9] = {};
  static const unsigned kWidths[9] = {4, 2, 4, 4, 4, 1, 4, 1, 2};
  for (unsigned i = 0; i < 9; ++i)
    if (!ReadLE(s, f[i], kWidths[i])) return 0;
  v.map_id = uint32_t(f[0]);
  v.map_version = uint16_t(f[1]);
  v.edge = int32_t(uint32_t(f[2]));
  v.start_time = uint32_t(f[3]);
  v.end_time = uint32_t(f[4]);
  v.covered_percent = uint8_t(f[5]);
  v.value = uint32_t(f[6]);
  v.start_percent = uint8_t(f[7]);
  v.map_subversion = uint16_t(f[8]);
  return s.IsValid();
}

int ToBinStream(CBinStream& s, const vx_vector<CSrvProtTrafficAri::c_ari>& v) {
  WriteLE(s, v.size(), 4);
  for (const CSrvProtTrafficAri::c_ari& r : v) ToBinStream(s, r);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, vx_vector<CSrvProtTrafficAri::c_ari>& v) {
  uint64_t count = 0, left = 0;
  if (!ReadLE(s, count, 4)) return 0;
  if (!s.GetBytesLeft(left) || count > left / CSrvProtTrafficAri::c_ari::kStreamSize) {
    s.SetFailed();
    return 0;
  }
  v.reserve(v.size() + size_t(count));
  for (uint64_t i = 0; i < count; ++i) {
    CSrvProtTrafficAri::c_ari r;
    if (!FromBinStream(s, r)) return 0;
    v.push_back(r);
  }
  return s.IsValid();
}

}  // namespace VxIo
