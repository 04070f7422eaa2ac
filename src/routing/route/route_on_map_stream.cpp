// The binary form of route pieces and of their lists, as the route maker's
// state file holds them: field by field, little-endian, nothing padded.
#include <algorithm>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream_containers.h"
#include "routing/route/route_on_map.h"

namespace VxIo {
namespace {

typedef jRcOnMap::c_point_info PointInfo;

// ---- writing ----

template <class T>
void WritePlain(CBinStream& s, const vx_vector<T>& v) {
  c_bin_stream_arr<T, kPlain>::vec_to(s, v);
}

void WriteNames(CBinStream& s, const vx_vector<vx_wstring>& names) {
  s << unsigned(names.size());
  for (const vx_wstring& name : names) {
    s << unsigned(name.size());
    for (vxchar unit : name) WriteLE(s, unit, 2);
  }
}

void WritePointInfo(CBinStream& s, const PointInfo& p) {
  ToBinStream(s, p.point);
  ToBinStream(s, p.direction);
  ToBinStream(s, p.edgePoint);
  s << p.edge << p.segment << p.fraction << p.along;
}

// ---- reading ----

// Room taken ahead for a stored count: never more elements than the bytes
// left could hold, so a hostile count is no huge allocation.
size_t Reserve(CBinStream& s, unsigned count, unsigned storedSize) {
  uint64_t left = 0;
  if (!s.GetBytesLeft(left)) return 0;
  return size_t(std::min<uint64_t>(count, left / storedSize));
}

// A fresh vector replaces the field: empty once the stream has failed, or
// when the stored count does not fit the bytes left.
template <class T>
void ReadPlain(CBinStream& s, vx_vector<T>& field) {
  vx_vector<T> fresh;
  if (s.IsValid()) c_bin_stream_arr<T, kPlain>::vec_from(s, fresh);
  field.swap(fresh);
}

// Element by element, keeping those read before the first one the stream
// cannot deliver.
template <class T, class ReadOne>
void ReadEach(CBinStream& s, vx_vector<T>& field, unsigned storedSize, ReadOne readOne) {
  vx_vector<T> fresh;
  unsigned count = 0;
  if (s.IsValid()) s >> count;
  if (s.IsValid()) fresh.reserve(Reserve(s, count, storedSize));
  for (unsigned i = 0; i < count && s.IsValid(); ++i) {
    T item{};
    if (readOne(item)) fresh.push_back(std::move(item));
  }
  field.swap(fresh);
}

bool ReadName(CBinStream& s, vx_wstring& name) {
  unsigned units = 0;
  s >> units;
  uint64_t left = 0;
  if (!s.IsValid() || !s.GetBytesLeft(left) || units > left / 2) {
    s.SetFailed();
    return false;
  }
  name.resize(units);
  for (vxchar& unit : name) {
    uint64_t raw = 0;
    if (!ReadLE(s, raw, 2)) return false;
    unit = vxchar(raw);
  }
  return s.IsValid();
}

// A scalar field changes only when the stream delivered all of it.
template <class T, class Read>
void ReadField(CBinStream& s, T& field, Read read) {
  if (!s.IsValid()) return;
  T value = field;
  read(value);
  if (s.IsValid()) field = value;
}

void ReadPointInfo(CBinStream& s, PointInfo& p) {
  ReadField(s, p, [&](PointInfo& v) {
    FromBinStream(s, v.point);
    FromBinStream(s, v.direction);
    FromBinStream(s, v.edgePoint);
    s >> v.edge >> v.segment >> v.fraction >> v.along;
  });
}

void ReadMetric(CBinStream& s, VX_CELL_METRIC_INFO& m) {
  ReadField(s, m, [&](VX_CELL_METRIC_INFO& v) {
    unsigned char bytes[kCellMetricInfoSize];
    if (s.Read(bytes, sizeof bytes)) v = VxReadCellMetric(bytes);
  });
}

void ReadPiece(CBinStream& s, jRcOnMap& v) {
  ReadField(s, v.edgeCount, [&](uint32_t& x) { s >> x; });
  ReadEach(s, v.points, 8, [&](jXY& p) { return FromBinStream(s, p) != 0; });
  ReadPlain(s, v.heights);
  ReadPlain(s, v.edges);
  ReadEach(s, v.resData, kRouResDataSize, [&](jRouResData& r) { return FromBinStream(s, r) != 0; });
  ReadPlain(s, v.pointIndexes);
  ReadEach(s, v.streetNames, 4, [&](vx_wstring& name) { return ReadName(s, name); });
  ReadPlain(s, v.nameIndexes);
  ReadField(s, v.length, [&](vx_unit::c_dist& x) { FromBinStream(s, x); });
  ReadField(s, v.time, [&](vx_unit::c_dtime& x) { FromBinStream(s, x); });
  ReadField(s, v.frame, [&](cFrame& x) { FromBinStream(s, x); });
  ReadField(s, v.geoFrame, [&](cGeoFrame& x) { FromBinStream(s, x); });
  ReadField(s, v.mapIndex, [&](uint32_t& x) { s >> x; });
  ReadField(s, v.level, [&](uint32_t& x) { s >> x; });
  ReadField(s, v.leftTraffic, [&](uint8_t& x) { s >> x; });
  ReadMetric(s, v.metric);
  ReadPointInfo(s, v.start);
  ReadPointInfo(s, v.finish);
  ReadField(s, v.startKind, [&](uint32_t& x) { s >> x; });
  ReadField(s, v.finishKind, [&](uint32_t& x) { s >> x; });
  ReadField(s, v.segNo, [&](uint32_t& x) { s >> x; });
  ReadField(s, v.segPart, [&](uint32_t& x) { s >> x; });
}

}  // namespace

int ToBinStream(CBinStream& s, const jRcOnMap& v) {
  s << v.edgeCount;
  s << unsigned(v.points.size());
  for (const jXY& p : v.points) ToBinStream(s, p);
  WritePlain(s, v.heights);
  WritePlain(s, v.edges);
  s << unsigned(v.resData.size());
  for (const jRouResData& r : v.resData) ToBinStream(s, r);
  WritePlain(s, v.pointIndexes);
  WriteNames(s, v.streetNames);
  WritePlain(s, v.nameIndexes);
  ToBinStream(s, v.length);
  ToBinStream(s, v.time);
  ToBinStream(s, v.frame);
  ToBinStream(s, v.geoFrame);
  s << v.mapIndex << v.level << v.leftTraffic;
  unsigned char metric[kCellMetricInfoSize];
  VxWriteCellMetric(v.metric, metric);
  s.Write(metric, sizeof metric);
  WritePointInfo(s, v.start);
  WritePointInfo(s, v.finish);
  s << v.startKind << v.finishKind << v.segNo << v.segPart;
  return s.IsValid();
}

int FromBinStream(CBinStream& s, jRcOnMap& v) {
  // No memory for what the stream announces fails the stream, like bad bytes.
  try {
    ReadPiece(s, v);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    s.SetFailed();
  }
  return s.IsValid();
}

int ToBinStream(CBinStream& s, const jRcSegmentCont& v) {
  s << unsigned(v.size());
  for (const jRcOnMap& piece : v) ToBinStream(s, piece);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, jRcSegmentCont& v) {
  unsigned count = 0;
  s >> count;
  if (!s.IsValid()) count = 0;
  try {
    for (unsigned i = 0; i < count; ++i) {
      v.emplace_back();
      FromBinStream(s, v.back());
      if (!s.IsValid()) break;
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    s.SetFailed();
  }
  return s.IsValid();
}

}  // namespace VxIo
