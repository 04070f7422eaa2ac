#include "online_links/server_catalogue.h"

#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream_containers.h"

namespace {

constexpr uint32_t kVectorMagic = 0x44525856;  // "VXRD"

// The deployment names the host; a name that resolves nowhere keeps an
// unconfigured build from talking to anybody.
const vxchar kDefaultHost[] = u"catalog.trevalo.invalid";
VXString& HostSetting() {
  static VXString host(kDefaultHost);
  return host;
}

// A count of `width`-byte units the stream still holds, or a failed stream.
bool CountFits(VxIo::CBinStream& s, uint32_t count, unsigned width) {
  uint64_t left = 0;
  if (s.IsValid() && s.GetBytesLeft(left) && count <= left / width) return true;
  s.SetFailed();
  return false;
}

void ReadFlag(VxIo::CBinStream& s, bool& flag) {
  unsigned char b = 0;
  s >> b;
  flag = b != 0;
}

void WriteBytes(VxIo::CBinStream& s, const vx_bytes& bytes) {
  s << static_cast<unsigned>(bytes.size());
  if (!bytes.empty()) s.Write(bytes.data(), unsigned(bytes.size()));
}

void ReadBytes(VxIo::CBinStream& s, vx_bytes& bytes) {
  unsigned n = 0;
  s >> n;
  if (!CountFits(s, n, 1)) return;
  bytes.assign(n, '\0');
  if (n) s.Read(&bytes[0], n);
}

}  // namespace

namespace VxIo {

int ToBinStream(CBinStream& s, const CSrvProtResourceData& v) {
  s << v.type << v.word1 << v.resourceId << v.requestWord << v.fileId;
  ToBinStream<VXString>(s, v.text1);
  ToBinStream<VXString>(s, v.name);
  ToBinStream<VXString>(s, v.fileName);
  s << v.fileSize << v.version << v.subversion << v.time1 << v.time2 << v.word2;
  WriteBytes(s, v.byteString);
  s << static_cast<unsigned char>(v.flag1) << v.word3 << static_cast<unsigned char>(v.flag2)
    << static_cast<unsigned char>(v.flag3) << static_cast<unsigned char>(v.flag4);
  ToBinStream<VXString>(s, v.text4);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, CSrvProtResourceData& v) {
  s >> v.type >> v.word1 >> v.resourceId >> v.requestWord >> v.fileId;
  FromBinStreamWhole(s, v.text1);
  FromBinStreamWhole(s, v.name);
  FromBinStreamWhole(s, v.fileName);
  s >> v.fileSize >> v.version >> v.subversion >> v.time1 >> v.time2 >> v.word2;
  ReadBytes(s, v.byteString);
  ReadFlag(s, v.flag1);
  s >> v.word3;
  ReadFlag(s, v.flag2);
  ReadFlag(s, v.flag3);
  ReadFlag(s, v.flag4);
  FromBinStreamWhole(s, v.text4);
  return s.IsValid();
}

}  // namespace VxIo

bool SaveSrvProtResourceDataVec(VxIo::CBinStream& s, const vx_vector<CSrvProtResourceData>& records) {
  VxIo::WriteLE(s, kVectorMagic, 4);
  VxIo::WriteLE(s, 0, 2);
  s << static_cast<unsigned>(records.size());
  for (const CSrvProtResourceData& r : records) VxIo::ToBinStream(s, r);
  return s.IsValid();
}

bool LoadSrvProtResourceDataVec(VxIo::CBinStream& s, vx_vector<CSrvProtResourceData>& records) {
  uint64_t magic = 0, unchecked = 0;
  if (!VxIo::ReadLE(s, magic, 4) || !VxIo::ReadLE(s, unchecked, 2) || magic != kVectorMagic) return false;
  unsigned count = 0;
  s >> count;
  if (!s.IsValid()) return false;
  records.clear();
  // The count is the server's word: nothing is reserved from it, room grows
  // with the records actually read, and a count past them is a short stream.
  for (unsigned i = 0; i < count; ++i) {
    CSrvProtResourceData record;
    if (!VxIo::FromBinStream(s, record)) return false;
    records.push_back(std::move(record));
  }
  return true;
}

void VxSetCatalogServerHost(const vxchar* host) { HostSetting() = host ? host : kDefaultHost; }
const vxchar* VxCatalogServerHost() { return HostSetting().c_str(); }

void CSrvProtResourceCatalogNotifier::OnSpDuSuccess(const vxchar* dataFile, const void* data, unsigned long size,
                                                    const CSrvProtUserData& userData) {
  vx_vector<CSrvProtResourceData> records;
  bool read = false;
  try {
    VxIo::CBinStreamReadMemBuf s(data, unsigned(size));
    read = size <= 0xFFFFFFFFu && LoadSrvProtResourceDataVec(s, records);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    read = false;
  }
  if (!read) {
    OnSpDuFailure(kSrvProtLogic);
    return;
  }
  OnSpRscCatSuccess(dataFile, records.p_arr(), static_cast<unsigned long>(records.size()),
                    userData.request & 0xFFFF, userData.request >> 16, userData.requestParam);
}

namespace {

CSrvProtUserData CatalogIdentity(const CSrvProtUserData& user, uint32_t type, unsigned short subKind,
                                 unsigned long parameter) {
  CSrvProtUserData copy(user);
  copy.request = type + uint32_t(subKind) * 65536u;
  copy.requestParam = uint32_t(parameter);
  copy.flags |= CSrvProtUserData::kRequest | CSrvProtUserData::kRequestParam;
  return copy;
}

CInetAddr CatalogAddress() {
  CInetAddr a;
  a.host = VxCatalogServerHost();
  a.port = CSrvProtResourceCatalog::kPort;
  return a;
}

const IAbstractProtocol::c_protocol_tag kCatalogTag = {{'R', 'S', 'C', '1'}};

}  // namespace

CSrvProtResourceCatalog::CSrvProtResourceCatalog(CSrvProtResourceCatalogNotifier* notifier,
                                                 const CSrvProtUserData& user)
    : IAbstractProtocolDataUploader(notifier, user, CatalogAddress(), kCatalogTag) {
  SetPrefix(u"RscCtlg");
}

CSrvProtResourceCatalog* CSrvProtResourceCatalog::Create(CSrvProtResourceCatalogNotifier* notifier,
                                                         const CSrvProtUserData& user, EResourceType type,
                                                         unsigned short subKind, unsigned long parameter) {
  try {
    return new CSrvProtResourceCatalog(notifier, CatalogIdentity(user, type, subKind, parameter));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
