#include "online/paging/paging_records.h"

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream_containers.h"
#include "mapview/monitoring/monitoring_container.h"
#include "online/paging/paging_file_io.h"

namespace {

constexpr const vxchar* kWhat = u"advanced information";

}  // namespace

void VxAddOperators(const VXString& text, vx_vector<OperatorRecord>& out) {
  vx_vector<VXString> lines;
  text.SplitString(u"\r\n", lines);
  for (VXString& line : lines) {
    if (line.empty()) continue;
    OperatorRecord record;
    record.identifier = std::move(line);
    out.push_back(std::move(record));
  }
}

void VxLoadOperators(const vxchar* path, vx_vector<OperatorRecord>& out) {
  VXString text;
  if (path && text.LoadFromFile(path)) VxAddOperators(text, out);
}

bool VxSaveAdvancedInfo(CMonitoringContainer& friends, const vxchar* path) {
  return VxSavePagingStore(path, kWhat, [&](VxIo::CBinStream& bytes) {
    vx_vector<CAdvancedRecord> records;
    for (const auto& entry : friends.GetObjects())
      for (const CAdvancedInfo& info : entry.second->advancedInfo)
        records.push_back({entry.second->key, info.name, info.value});
    bytes << static_cast<unsigned>(records.size());
    for (const CAdvancedRecord& r : records) VxIo::ToBinStream(bytes, r);
  });
}

void VxLoadAdvancedInfo(CMonitoringContainer& friends, const vxchar* path) {
  bool unread = false;
  VxLoadPagingStore(path, kWhat, [&](const unsigned char* data, size_t n) {
    if (n > 0xFFFFFFFFu) return false;
    VxIo::CBinStreamReadMemBuf s(data, unsigned(n));
    unsigned count = 0;
    s >> count;
    for (unsigned i = 0; i < count && s.IsValid(); ++i) {
      CAdvancedRecord r;
      if (!VxIo::FromBinStream(s, r)) break;
      if (CMonitoringObject* who = friends.GetObject(r.key.c_str()))
        who->advancedInfo.push_back({std::move(r.name), std::move(r.value)});
    }
    return true;
  }, unread);
}

namespace VxIo {

int ToBinStream(CBinStream& s, const CAdvancedRecord& v) {
  ToBinStream<VXString>(s, v.key);
  ToBinStream<VXString>(s, v.name);
  ToBinStream<VXString>(s, v.value);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, CAdvancedRecord& v) {
  return VxReadPagingText(s, v.key) && VxReadPagingText(s, v.name) && VxReadPagingText(s, v.value) ? 1 : 0;
}

}  // namespace VxIo
