/*
 * Serialises chart records and keeps a sorted table that pairs the server's description of each
 * chart with what was last learnt about the file on disk. Both loaders check a leading format
 * byte, read the records into a temporary vector and swap it in at the end, so a bad stream leaves
 * the old contents alone. The table stays ordered by catalogue number because insertion finds its
 * place by binary search. LoadLocData refreshes the local half of one item, and NeedCheck then
 * compares the two halves.
 */
#include "online/downloads/chart_catalogue.h"

#include <algorithm>
#include <cmath>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream_containers.h"
#include "foundation/storage/wide_file.h"

namespace {

constexpr unsigned char kFormat = 0;
// Dates closer than this are the same file.
constexpr double kSameDate = 5.0 / 86400;
constexpr unsigned kNameUnits = 260;

bool ByNumber(const CChCatalogItem& a, const CChCatalogItem& b) {
  return a.server.catalogueNumber < b.server.catalogueNumber;
}

// Starting from 0xFF means that a read which delivers nothing can't pass for format 0.
bool ReadFormat(VxIo::CBinStream& s) {
  unsigned char format = 0xFF;
  s >> format;
  return s.IsValid() && format == kFormat;
}

// Reads count elements with `read`, appending while the stream holds them;
// nothing is reserved from the count.
template <class T, class Read>
bool ReadList(VxIo::CBinStream& s, vx_vector<T>& out, Read read) {
  unsigned count = 0;
  s >> count;
  if (!s.IsValid()) return false;
  // The count is unchecked input, so the vector grows only by elements really read. Running out of
  // memory on the way counts as a failed load; other exceptions are passed on.
  try {
    for (unsigned i = 0; i < count; ++i) {
      T item;
      if (!read(item)) return false;
      out.push_back(std::move(item));
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
  return true;
}

}  // namespace

namespace VxIo {

int ToBinStream(CBinStream& s, const CChCatalogData& v) {
  s << static_cast<unsigned char>(v.kind) << v.catalogueNumber << v.chartId;
  ToBinStream<VXString>(s, v.text1);
  ToBinStream<VXString>(s, v.text2);
  ToBinStream<VXString>(s, v.fileName);
  s << v.fileSize << v.version << v.subversion << v.time1 << v.time2;
  return s.IsValid();
}

int FromBinStream(CBinStream& s, CChCatalogData& v) {
  unsigned char kind = 0;
  s >> kind;
  // An unknown kind marks the stream as failed instead of returning at once. The reads below still
  // run, but the final IsValid makes the caller drop the record.
  if (s.IsValid() && kind > CChCatalogData::kMarine) s.SetFailed();
  v.kind = kind;
  s >> v.catalogueNumber >> v.chartId;
  FromBinStreamWhole(s, v.text1);
  FromBinStreamWhole(s, v.text2);
  FromBinStreamWhole(s, v.fileName);
  s >> v.fileSize >> v.version >> v.subversion >> v.time1 >> v.time2;
  return s.IsValid();
}

}  // namespace VxIo

bool SaveChartCatalog(VxIo::CBinStream& s, const CChCatalogData* list, unsigned long count) {
  s << kFormat << static_cast<unsigned>(count);
  for (unsigned long i = 0; list && i < count; ++i) VxIo::ToBinStream(s, list[i]);
  return s.IsValid();
}

bool LoadChartCatalog(VxIo::CBinStream& s, vx_vector<CChCatalogData>& list) {
  if (!ReadFormat(s)) return false;
  vx_vector<CChCatalogData> read;
  if (!ReadList(s, read, [&](CChCatalogData& c) { return VxIo::FromBinStream(s, c) != 0; })) return false;
  list.swap(read);
  return true;
}

bool CChCatalogItem::NeedCheck() const {
  return server.fileSize != local.fileSize || server.version != local.version ||
         server.subversion != local.subversion;
}

bool CChCatalogItemStorage::Save(VxIo::CBinStream& s) const {
  s << kFormat << static_cast<unsigned>(m_items.size());
  for (const CChCatalogItem& item : m_items) {
    VxIo::ToBinStream(s, item.server);
    VxIo::ToBinStream(s, item.local);
    s << item.date;
  }
  return s.IsValid();
}

bool CChCatalogItemStorage::Load(VxIo::CBinStream& s) {
  if (!ReadFormat(s)) return false;
  vx_vector<CChCatalogItem> read;
  const bool ok = ReadList(s, read, [&](CChCatalogItem& item) {
    VxIo::FromBinStream(s, item.server);
    VxIo::FromBinStream(s, item.local);
    s >> item.date;
    return s.IsValid();
  });
  if (!ok) return false;
  // Sorted here because InsertChartData searches with lower_bound, and the order in the stream is
  // not relied on.
  std::sort(read.begin(), read.end(), ByNumber);
  m_items.swap(read);
  return true;
}

void CChCatalogItemStorage::InsertChartData(const CChCatalogData& chart) {
  CChCatalogItem probe;
  probe.server.catalogueNumber = chart.catalogueNumber;
  auto at = std::lower_bound(m_items.begin(), m_items.end(), probe, ByNumber);
  if (at != m_items.end() && at->server.catalogueNumber == chart.catalogueNumber) {
    // Only the server half is replaced. The local half and the date survive, so a newer version or
    // another size shows up in NeedCheck.
    at->server = chart;
    return;
  }
  probe.server = chart;
  // lower_bound gave the first item that is not smaller, so inserting there keeps the order: 5 put
  // into 3, 7 lands before 7.
  m_items.insert(at, probe);
}

void CChCatalogItemStorage::InsertChartDataArr(const CChCatalogData* list, unsigned long count) {
  for (unsigned long i = 0; list && i < count; ++i) InsertChartData(list[i]);
}

const CChCatalogItem* CChCatalogItemStorage::GetItem(unsigned long index) const {
  return index < m_items.size() ? &m_items[index] : nullptr;
}

void CChCatalogItemStorage::LoadAllLocData(bool onlyChanged, const vxchar* folder, CMccItemCheckFileTraits* traits) {
  for (unsigned long i = 0; i < m_items.size(); ++i)
    if (!onlyChanged || m_items[i].NeedCheck()) LoadLocData(i, folder, traits);
}

void CChCatalogItemStorage::LoadLocData(unsigned long index, const vxchar* folder, CMccItemCheckFileTraits* traits) {
  if (index >= m_items.size()) return;
  CChCatalogItem& item = m_items[index];
  const VXString path = VXString(folder ? folder : u"") + item.server.fileName;
  uint64_t size = 0;
  if (VxProbeFile(path.c_str(), &size) != VxFileState::readable) {
    item.local = CChCatalogData();
    return;
  }
  // A size other than the server's means a different file. The local record is kept if it
  // describes that size: with 500 on the server and 400 both on disk and in the record, the old
  // version stays known. With 450 on disk it is cleared.
  if (size != item.server.fileSize) {
    if (size != item.local.fileSize) item.local = CChCatalogData();
    return;
  }
  // Without traits the file can't be asked for its version, so a matching size is taken as a
  // match.
  if (!traits) {
    item.local = item.server;
    return;
  }
  double date = 0.0;
  if (!traits->MccFtGetFileDate(path.c_str(), date)) {
    item.local = CChCatalogData();
    return;
  }
  // The tolerance is five seconds, as a fraction of a day. Within it the existing local record
  // stands and the file's chart information is not read again.
  if (std::fabs(date - item.date) < kSameDate) return;
  vxchar name[kNameUnits] = {};
  unsigned long number = 0, version = 0, subversion = 0;
  // A file that can't tell its numbers is credited with the server's. The date is not stored on
  // this path, so it does not mark the file as already examined.
  if (!traits->MccFtGetChartInfo(path.c_str(), name, number, version, subversion)) {
    item.local = item.server;
    return;
  }
  item.local.kind = item.server.kind;
  item.local.catalogueNumber = uint32_t(number);
  item.local.version = uint32_t(version);
  item.local.subversion = uint32_t(subversion);
  item.local.fileSize = uint32_t(size);
  item.date = date;
}
