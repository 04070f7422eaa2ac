#include "online/paging/information_profile.h"

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream_containers.h"
#include "online/paging/paging_file_io.h"

namespace {

constexpr unsigned kHeaderBytes = 8;
// The least a status string or value takes on the stream: its name's count
// and its numbers.
constexpr unsigned kLeastString = 16;
constexpr unsigned kLeastValue = 8;
constexpr const vxchar* kWhat = u"information profile";

// Whether count elements of at least `least` bytes each fit in what is left.
bool CountFits(VxIo::CBinStream& s, unsigned count, unsigned least) {
  uint64_t left = 0;
  if (s.GetBytesLeft(left) && uint64_t(count) * least <= left) return true;
  s.SetFailed();
  return false;
}

}  // namespace

bool InformationProfile::SaveToFile(const vxchar* path) {
  if (VxRefuseSaveOverUnread(keepFile, path, kWhat)) return false;
  return VxSavePagingStore(path, kWhat, [&](VxIo::CBinStream& bytes) {
    bytes << int(version);
    VxIo::ToBinStream<VXString>(bytes, text);
    bytes << static_cast<unsigned>(strings.size());
    for (const StatusString& s : strings) VxIo::ToBinStream(bytes, s);
  });
}

bool InformationProfile::LoadFromFile(const vxchar* path) {
  return VxLoadPagingStore(
      path, kWhat, [&](const unsigned char* data, size_t n) { return LoadFromBytes(data, n, path); }, keepFile);
}

bool InformationProfile::LoadFromBytes(const unsigned char* data, size_t n, const vxchar* what) {
  if (!what) what = kWhat;
  if (n < kHeaderBytes || n > 0xFFFFFFFFu) {
    trace(u"%ls: not an information profile (%u bytes)", what, unsigned(n));
    return false;
  }
  try {
    VxIo::CBinStreamReadMemBuf s(data, unsigned(n));
    int fileVersion = 0;
    s >> fileVersion;
    if (fileVersion != version) {
      trace(u"%ls: information profile of version %d refused", what, fileVersion);
      return false;
    }
    VXString readText;
    const bool haveText = VxReadPagingText(s, readText);
    vx_vector<StatusString> read;
    unsigned count = 0;
    if ((s >> count).IsValid() && CountFits(s, count, kLeastString)) {
      read.reserve(count);
      for (unsigned i = 0; i < count; ++i) {
        StatusString one;
        if (!VxIo::FromBinStream(s, one)) break;
        read.push_back(std::move(one));
      }
    }
    if (!s.IsValid()) trace(u"%ls: information profile damaged after %u fields", what, unsigned(read.size()));
    if (haveText) text.swap(readText);
    strings.swap(read);
    return true;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace(u"%ls: no memory to load the information profile", what);
    keepFile = true;
    return false;
  }
}

namespace VxIo {

int ToBinStream(CBinStream& s, const StatusValue& v) {
  ToBinStream<VXString>(s, v.name);
  s << static_cast<unsigned>(v.value);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, StatusValue& v) {
  if (!VxReadPagingText(s, v.name)) return 0;
  unsigned value = 0;
  if (!(s >> value).IsValid()) return 0;
  v.value = value;
  return 1;
}

int ToBinStream(CBinStream& s, const StatusString& v) {
  ToBinStream<VXString>(s, v.name);
  s << static_cast<unsigned>(v.mask) << static_cast<unsigned>(v.kind) << static_cast<unsigned>(v.values.size());
  for (const StatusValue& value : v.values) ToBinStream(s, value);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, StatusString& v) {
  if (!VxReadPagingText(s, v.name)) return 0;
  unsigned mask = 0, kind = 0, count = 0;
  s >> mask >> kind >> count;
  if (!s.IsValid() || !CountFits(s, count, kLeastValue)) return 0;
  v.mask = mask;
  v.kind = kind;
  v.values.resize(count);
  for (StatusValue& value : v.values)
    if (!FromBinStream(s, value)) return 0;
  return 1;
}

}  // namespace VxIo
