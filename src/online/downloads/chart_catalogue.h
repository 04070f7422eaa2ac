// The chart catalogue: one downloadable road or marine chart
// (`CChCatalogData`) with its stream and list forms, and the store that keeps
// each chart of the catalogue beside the record of its local file
// (`CChCatalogItemStorage`) to find the charts whose local file differs.
// Online services.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"

class CChCatalogData {
 public:
  enum : uint32_t { kRoad = 0, kMarine = 1 };

  uint32_t kind = kRoad;  // one byte on the stream; above 1 refused
  uint32_t catalogueNumber = 0;
  uint32_t chartId = 0;  // 0: not downloadable
  VXString text1;
  VXString text2;
  VXString fileName;
  uint32_t fileSize = 0;
  uint32_t version = 0;  // 0: not downloadable
  uint32_t subversion = 0;
  double time1 = 0.0;
  double time2 = 0.0;
};

namespace VxIo {
int ToBinStream(CBinStream& s, const CChCatalogData& v);
int FromBinStream(CBinStream& s, CChCatalogData& v);
}  // namespace VxIo

// A format byte 0, a u32 count, the records.
bool SaveChartCatalog(VxIo::CBinStream& s, const CChCatalogData* list, unsigned long count);
// `list` is replaced only on success.
bool LoadChartCatalog(VxIo::CBinStream& s, vx_vector<CChCatalogData>& list);

// How the store looks at a local chart file; the resource manager answers.
class CMccItemCheckFileTraits {
 public:
  virtual ~CMccItemCheckFileTraits() = default;
  virtual bool MccFtGetFileDate(const vxchar* path, double& date) = 0;
  // The catalogue number, version and subversion the file holds.
  virtual bool MccFtGetChartInfo(const vxchar* path, vxchar* name, unsigned long& catalogueNumber,
                                 unsigned long& version, unsigned long& subversion) = 0;
};

class CChCatalogItem {
 public:
  // The local file differs from the server's chart.
  bool NeedCheck() const;

  CChCatalogData server;
  CChCatalogData local;
  double date = 0.0;  // of the local file, OLE days
};

class CChCatalogItemStorage {
 public:
  bool Save(VxIo::CBinStream& s) const;
  // On success the items read replace these, sorted by catalogue number.
  bool Load(VxIo::CBinStream& s);
  void InsertChartData(const CChCatalogData& chart);
  void InsertChartDataArr(const CChCatalogData* list, unsigned long count);
  const CChCatalogItem* GetItem(unsigned long index) const;
  unsigned long GetCount() const { return static_cast<unsigned long>(m_items.size()); }
  void LoadAllLocData(bool onlyChanged, const vxchar* folder, CMccItemCheckFileTraits* traits);
  void LoadLocData(unsigned long index, const vxchar* folder, CMccItemCheckFileTraits* traits);

 private:
  vx_vector<CChCatalogItem> m_items;
};
