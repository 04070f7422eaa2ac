// The route maker's state file: written field by field, read with every
// stored count checked against the bytes left before room is taken, and
// taken over only whole.
#include "guidance/route_maker/route_state_file.h"

#include <cfloat>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "guidance/route_maker/route_maker.h"
#include "routing/route/route_map_catalog.h"

namespace {

using VxIo::CBinStream;

// The course a point gets in memory when the file holds none. On disk the same state is written as
// DBL_MAX, so the two marks meet only in WritePoint and ReadPoint.
constexpr double kNoCourse = -1e10;

// ---- writing ----

void WritePoint(CBinStream& s, const jRouMakerPoint& p) {
  VxIo::ToBinStream(s, p.position);
  // Any course that is not valid goes out as DBL_MAX, whatever number it holds, so ReadPoint has a
  // single value to test for.
  s << (p.course.is_valid() ? p.course.value : DBL_MAX);
  s << p.mapIndex << p.ownMapIndex;
  for (uint64_t r : p.reserved) VxIo::WriteLE(s, r, 8);
}

// Two points of kPointSize and 24 bytes more make the 120 of kCutSize. ReadCuts checks its count
// with that size, so a field added here has to change ReadCut, the constants and kVersion too. The
// points' yard info is not stored.
void WriteCut(CBinStream& s, const jRouMakerCut& c) {
  WritePoint(s, c.start);
  WritePoint(s, c.finish);
  s << c.result.segNo << c.mapIndex << c.jamStamp[0] << c.jamStamp[1];
}

// ---- reading ----

// Whether the stream still holds count records of at least `size` bytes; a
// count it cannot hold fails the stream.
bool Holds(CBinStream& s, uint32_t count, unsigned size) {
  uint64_t left = 0;
  // The product is taken in 64 bits, so a huge count cannot wrap round to a small one. With 5000
  // bytes left, a count of 1000 cuts needs 120000 and is refused.
  if (s.IsValid() && s.GetBytesLeft(left) && uint64_t(count) * size <= left) return true;
  s.SetFailed();
  return false;
}

// A stored count, checked against what the rest of the stream can hold.
uint32_t ReadCount(CBinStream& s, unsigned recordSize) {
  uint32_t count = 0;
  s >> count;
  // A refused count becomes 0, so the caller sizes its vector to nothing and reads no records. The
  // failure itself stays in the stream, where the caller's closing IsValid finds it.
  return Holds(s, count, recordSize) ? count : 0;
}

void ReadPoint(CBinStream& s, jRouMakerPoint& p) {
  double course = 0;
  VxIo::FromBinStream(s, p.position);
  s >> course >> p.mapIndex >> p.ownMapIndex;
  p.course.value = course == DBL_MAX ? kNoCourse : course;
  for (uint64_t& r : p.reserved) VxIo::ReadLE(s, r, 8);
}

void ReadCut(CBinStream& s, jRouMakerCut& c) {
  ReadPoint(s, c.start);
  ReadPoint(s, c.finish);
  s >> c.result.segNo >> c.mapIndex >> c.jamStamp[0] >> c.jamStamp[1];
}

bool ReadHeader(CBinStream& s) {
  vx_file_header h{};
  return VxIo::FromBinStream(s, h) && h.signature == kVxFileSignature && h.kind == jRouMakerStateFile::kKind &&
         h.version == jRouMakerStateFile::kVersion;
}

bool ReadIdentities(CBinStream& s, vx_vector<jRgNdxIdentityData>& maps) {
  const uint32_t n = ReadCount(s, jRouMakerStateFile::kIdentitySize);
  maps.resize(n);
  for (jRgNdxIdentityData& id : maps) VxIo::FromBinStream(s, id);
  return s.IsValid();
}

bool ReadCuts(CBinStream& s, vx_vector<jRouMakerCut>& cuts) {
  const uint32_t n = ReadCount(s, jRouMakerStateFile::kCutSize);
  cuts.resize(n);
  for (jRouMakerCut& c : cuts) ReadCut(s, c);
  return s.IsValid();
}

// The same maps in the same order; the subversion is not compared.
bool SameMaps(const vx_vector<jRgNdxIdentityData>& stored, const vx_vector<jRgNdxIdentityData>& current) {
  // Order matters as well as content: pieces and cuts name their maps by index, so the same maps
  // in another order would tie them to the wrong ones.
  if (stored.size() != current.size()) return false;
  for (size_t i = 0; i < stored.size(); ++i)
    if (!stored[i].Matches(current[i], true)) return false;
  return true;
}

bool ReadState(CBinStream& s, jRouMapCatalog& catalog, jRcSegmentCont& route, vx_vector<jRouMakerCut>& cuts) {
  vx_vector<jRgNdxIdentityData> maps;
  // The reads follow the order in which Write puts the parts down, and the first one to fail ends
  // the chain.
  if (!ReadHeader(s) || !ReadIdentities(s, maps) || !VxIo::FromBinStream(s, route) || !ReadCuts(s, cuts)) return false;
  if (!SameMaps(maps, catalog.IdentityDataVec()) || route.size() != cuts.size()) return false;
  for (jRcOnMap& piece : route) {
    // The stream gives a piece no catalog, so it is tied to this one here, once the maps are known
    // to agree.
    piece.SetMapCatalog(&catalog);
    piece.SetProjData(piece.metric);
  }
  return true;
}

}  // namespace

bool jRouMakerStateFile::WorthKeeping(const jRcSegmentCont& route) {
  // The set counts different maps, not pieces: ten pieces over three maps give 3, which is below
  // kMapsWorthKeeping.
  vx_set<uint32_t> maps;
  for (const jRcOnMap& piece : route) maps.insert(piece.mapIndex);
  return maps.size() >= kMapsWorthKeeping;
}

bool jRouMakerStateFile::Write(CBinStream& s, const vx_vector<jRgNdxIdentityData>& maps, const jRcSegmentCont& route,
                               const vx_vector<jRouMakerCut>& cuts) {
  VxIo::ToBinStream(s, vx_file_header{kVxFileSignature, kKind, kVersion});
  s << unsigned(maps.size());
  for (const jRgNdxIdentityData& id : maps) VxIo::ToBinStream(s, id);
  VxIo::ToBinStream(s, route);
  s << unsigned(cuts.size());
  for (const jRouMakerCut& c : cuts) WriteCut(s, c);
  // The writes above are not checked singly; the stream's state at the end answers for them all.
  return s.IsValid();
}

bool jRouMakerStateFile::Read(CBinStream& s, jRouMapCatalog& catalog, jRcSegmentCont& route,
                              vx_vector<jRouMakerCut>& cuts) {
  route.clear();
  cuts.clear();
  // Reading goes into locals, which are swapped in only after every check has passed. A state
  // refused halfway therefore leaves the caller's two containers empty, never partly filled.
  jRcSegmentCont readRoute;
  vx_vector<jRouMakerCut> readCuts;
  bool taken = false;
  try {
    taken = ReadState(s, catalog, readRoute, readCuts);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    taken = false;
  }
  if (!taken) return false;
  route.swap(readRoute);
  cuts.swap(readCuts);
  return true;
}

// Save and Load must both get the name from here, or Load would look for an unfinished save in the
// wrong place. "rmstate.bin" gives "rmstate.bin.tmp".
vx_wstring jRouMakerStateFile::TempPath(const vxchar* path) { return vx_wstring(path) + u".tmp"; }

bool jRouMakerStateFile::Save(const vxchar* path, jRouMapCatalog& catalog, const jRcSegmentCont& route,
                              const vx_vector<jRouMakerCut>& cuts) {
  return VxFailOnNoMemory("save the route state", [&] {
    // The whole state is built in memory first, so a failure while writing it out returns before
    // the disk is touched.
    VxIo::CBinStreamUCharVec bytes;
    if (!Write(bytes, catalog.IdentityDataVec(), route, cuts)) return 0;
    const vx_vector<unsigned char>& v = bytes.GetVector();
    return VxDurableReplace(TempPath(path).c_str(), path, v.data(), v.size()) ? 1 : 0;
  }) != 0;
}

bool jRouMakerStateFile::Load(const vxchar* path, jRouMapCatalog& catalog, jRcSegmentCont& route,
                              vx_vector<jRouMakerCut>& cuts) {
  // Cleared here as well as in Read, because the returns below can come before Read is reached.
  route.clear();
  cuts.clear();
  return VxFailOnNoMemory("load the route state", [&] {
    // What an interrupted save left behind is dealt with before the file is opened.
    if (!VxDurableRecover(TempPath(path).c_str(), path)) return 0;
    FILE* f = vxwfopen(path, u"rb");
    if (!f) return 0;
    VxIo::CBinStreamFile in(f, true);
    return Read(in, catalog, route, cuts) ? 1 : 0;
  }) != 0;
}

// ---- the maker's file ----

void jRouMaker::initialize_from_storage() {
  if (m_statePath.empty()) return;
  // The result is not needed: after a failed load the route and the cuts are both empty, and the
  // maker starts without a route.
  jRouMakerStateFile::Load(m_statePath.c_str(), m_catalog, m_route, m_lastCuts);
}

void jRouMaker::save_into_storage() {
  if (m_statePath.empty() || !jRouMakerStateFile::WorthKeeping(m_route)) return;
  jRouMakerStateFile::Save(m_statePath.c_str(), m_catalog, m_route, m_lastCuts);
}

void jRouMaker::delete_storage_file() {
  if (!m_statePath.empty()) VXDeleteFile(m_statePath.c_str());
}
