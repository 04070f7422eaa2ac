/*
 * Stores a map's jam data and route update data as files in one folder, and reads them back whole
 * or only for their dates. File names are built from the folder and the map's catalog path, so
 * SetJamFolder has to come first: without a folder make_file_path gives no name. A jam file is a
 * fixed head and one LZF block, and is accepted only if the identity in its head fits the
 * catalog's record. Saves go through a temporary file that replaces the target, and reads first
 * clear up one left behind.
 */
#include "routing/jams/jam_manager.h"

#include <cstdio>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/binary_file.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/time/local_clock.h"
#include "lzf.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/index/route_update.h"

namespace {

using Path = vx_filepath<vxchar>;

constexpr double kEarliest = 1.0 / 144;  // 10 minutes before the file's time
constexpr double kLatest = 1.0 / 24;     // an hour after it

// Made up of 8 bytes of date, 4 + 2 + 4 of map identity, 4 + 4 + 1 of revision, kind and extra and
// 4 + 4 of sizes, 35 in all, after 8 of signature header. It has to follow any change to the
// fields in save_jam_bytes.
constexpr uint32_t kJamHeadBytes = 43;  // everything before the packed bytes

// LZF's worst case (a control byte for every 32 literals, and a little slack
// for the compressor's own end checks), but no more than the whole file can
// hold in one block: bytes that do not pack into it cannot be stored.
uint32_t PackRoom(uint32_t raw) {
  // Summed in 64 bits so that a large raw cannot wrap: 3200 raw bytes give 3200 + 100 + 16 = 3316.
  const uint64_t worst = uint64_t(raw) + raw / 32 + 16;
  const uint64_t most = vx_allocator<unsigned char>().max_size() - kJamHeadBytes;
  return uint32_t(worst < most ? worst : most);
}

bool ReadFile(const vxchar* path, vx_vector<unsigned char>& out) { return VxReadWholeFile(path, out); }

// The file object serves only to derive the temporary name from the target's. Saving and clean-up
// both come through here, so a later read looks for a leftover under the name the save used.
bool TempOf(const Path& path, vxchar* temp, int size) {
  cBinaryFile file(path.c_str(), 0);
  return file.MakeTmpPathU(temp, size) != 0;
}

bool WriteDurably(const Path& path, const vx_vector<unsigned char>& bytes) {
  vxchar temp[Path::kChars + 16];
  return TempOf(path, temp, int(sizeof temp / sizeof temp[0])) &&
         VxDurableReplace(temp, path.c_str(), bytes.data(), bytes.size());
}

// A file a save never finished is dropped before the target is read.
void DropUnfinishedSave(const Path& path) {
  vxchar temp[Path::kChars + 16];
  if (TempOf(path, temp, int(sizeof temp / sizeof temp[0]))) VxDurableRecover(temp, path.c_str());
}

bool ReadSaved(const Path& path, vx_vector<unsigned char>& out) {
  DropUnfinishedSave(path);
  return ReadFile(path.c_str(), out);
}

// The saved file opened for reading from its start; null when there is none.
FILE* OpenSaved(const Path& path) {
  DropUnfinishedSave(path);
  return vxwfopen(path.c_str(), u"rb");
}

}  // namespace

void CJamManImpl::SetJamFolder(const vxchar* folder) {
  if (!folder || !folder[0]) {
    m_folder[0] = 0;
    return;
  }
  const size_t n = vxwcslen(folder);
  const bool slash = folder[n - 1] == u'/';
  // A folder too long to hold together with its closing slash is ignored, and the former folder
  // stays in force.
  if (n + (slash ? 0 : 1) > Path::kChars) return;
  vxchar* end = copy_tstr(m_folder, folder, sizeof m_folder / sizeof m_folder[0]);
  if (!slash) copy_tstr(end, u"/", 2);
}

// Joins the folder and the map's file name, exchanging what follows the last dot: "jams/",
// "maps/city.v2.map" and "dat" give "jams/city.v2.dat". The folder must already end in a slash, as
// SetJamFolder sees to, and a map path without a slash is refused. On failure out is left empty.
bool CJamManImpl::make_file_path(const vxchar* folder, const vxchar* mapPath, const vxchar* extension, Path& out) {
  out.text[0] = 0;
  if (!folder || !folder[0] || !mapPath || !extension) return false;
  const vxchar* name = nullptr;
  for (const vxchar* p = mapPath; *p; ++p)
    if (Path::is_slash(*p)) name = p + 1;
  if (!name) return false;
  if (Path::is_dot(extension[0])) ++extension;
  size_t stem = vxwcslen(name);
  while (stem > 0 && !Path::is_dot(name[stem - 1])) --stem;
  const size_t nameLen = stem ? stem : vxwcslen(name);
  const size_t folderLen = vxwcslen(folder);
  const bool addDot = stem == 0;
  if (folderLen + nameLen + (addDot ? 1 : 0) + vxwcslen(extension) > Path::kChars) return false;
  vxchar* end = copy_tstr(out.text, folder, folderLen + 1);
  end = copy_tstr(end, name, nameLen + 1);
  if (addDot) end = copy_tstr(end, u".", 2);
  copy_tstr(end, extension, vxwcslen(extension) + 1);
  return true;
}

bool CJamManImpl::make_file_path(unsigned long map, const vxchar* extension, Path& out) const {
  const vxchar* mapPath = m_catalog.GetMapCtlgInfo(uint32_t(map)).MapPath();
  if (!mapPath || vxwcslen(mapPath) > Path::kChars) {
    out.text[0] = 0;
    return false;
  }
  return make_file_path(m_folder, mapPath, extension, out);
}

CJamManImpl::c_map_identity CJamManImpl::MapIdentity(unsigned long map) const {
  const VxMapCtlgInfo record = m_catalog.GetMapCtlgInfo(uint32_t(map));
  c_map_identity id;
  id.uniqueId = record.UniqueId();
  // Cut to 16 bits because the file stores two bytes of it: a catalog version of 65537 is written
  // as 1 and has to compare as 1.
  id.version = uint16_t(record.Version());
  id.routerEdges = record.RouterEdgesNumber();
  return id;
}

// ---- the jam file ----

bool CJamManImpl::read_jam_head(VxIo::CBinStream& s, const c_map_identity& map, bool checkTime, c_jam_head& head) {
  // Reads the fields in the order save_jam_bytes writes them and leaves the stream at the first
  // packed byte, where jam_sizes_fit and read_jam go on. The two sizes are handed back unchecked,
  // and head may be partly filled on failure.
  vx_file_header file{};
  if (!s.IsValid() || !VxIo::FromBinStream(s, file) || file.signature != kVxFileSignature || file.kind != kJamTag ||
      file.version != 0)
    return false;
  if (!(s >> head.dateTime).IsValid()) return false;
  if (checkTime) {
    const double now = GetCurrentDoubleTimeUtc();
    // Counted in days, UTC: a file dated 12:00 passes from 11:50 to 13:00. The negated range also
    // refuses a date that is not a number.
    if (!(now >= head.dateTime - kEarliest && now <= head.dateTime + kLatest)) return false;
  }
  uint32_t uniqueId = 0, edges = 0;
  uint64_t version = 0;
  if (!(s >> uniqueId).IsValid() || !VxIo::ReadLE(s, version, 2) ||
      !(s >> edges >> head.revision >> head.kind >> head.extra).IsValid())
    return false;
  // A catalog record with 0 router edges leaves the edge count uncompared; id and version must
  // match in any case.
  if (uniqueId != map.uniqueId || version != map.version || (map.routerEdges != 0 && map.routerEdges != edges))
    return false;
  if (head.kind > 1) {
    trace("VIn");
    return false;
  }
  return (s >> head.raw >> head.packed).IsValid();
}

// The packed bytes are there and LZF can make the unpacked size of them.
bool CJamManImpl::jam_sizes_fit(VxIo::CBinStream& s, const c_jam_head& head) {
  uint64_t left = 0;
  // Counts on the stream standing just past the head, since packed is held against what is left.
  // Checking before read_jam allocates keeps a damaged size from asking for more memory than the
  // block could unpack to.
  return head.raw != 0 && head.packed != 0 && s.GetBytesLeft(left) && head.packed <= left &&
         head.raw <= VxLzfMostUnpacked(head.packed);
}

bool CJamManImpl::read_jam(VxIo::CBinStream& s, const c_map_identity& map, bool checkTime, c_file_info& info,
                           unsigned char& extra) {
  c_jam_head head;
  if (!read_jam_head(s, map, checkTime, head)) return false;
  // The one refusal that changes info: an empty jam clears the bytes and the revision, while other
  // failures leave info and extra as they were.
  if (head.raw == 0 || head.packed == 0) {
    info.bytes.clear();
    info.revision = 0;
    return false;
  }
  if (!jam_sizes_fit(s, head)) return false;
  vx_vector<unsigned char> in(head.packed), out(head.raw);
  if (!s.Read(in.data(), head.packed) || lzf_decompress(in.data(), head.packed, out.data(), head.raw) != head.raw)
    return false;
  info.kind = head.kind;
  info.revision = head.revision;
  info.dateTime = head.dateTime;
  info.bytes.swap(out);
  extra = head.extra;
  return true;
}

bool CJamManImpl::load_jam_bytes(VxIo::CBinStream& s, const c_map_identity& map, bool checkTime, c_file_info& info,
                                 unsigned char& extra) {
  return VxFailOnNoMemory("read a jam file", [&] { return read_jam(s, map, checkTime, info, extra) ? 1 : 0; }) != 0;
}

bool CJamManImpl::do_load_jam_from_file(VxIo::CBinStream& s, unsigned long map, bool checkTime, c_file_info& info,
                                        unsigned char& extra) const {
  return load_jam_bytes(s, MapIdentity(map), checkTime, info, extra);
}

bool CJamManImpl::load_jam_from_file(unsigned long map, bool checkTime, c_file_info& info, unsigned char& extra) {
  Path path;
  // No path counts as success with info untouched, so true does not by itself mean that a jam was
  // loaded.
  if (!make_jam_file_path(map, path)) return true;
  return VxFailOnNoMemory("load a jam file", [&] {
    vx_vector<unsigned char> bytes;
    if (!ReadSaved(path, bytes)) return 0;
    VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
    // Running out of memory is no fault of the file, which stays.
    if (read_jam(s, MapIdentity(map), checkTime, info, extra)) return 1;
    // A missing file has returned above, so this one was read and refused: damaged, made for
    // another map version or, with checkTime, outside its time window. load_jam_bytes would turn a
    // failed allocation into the same false, so read_jam is called directly.
    trace("JM: the jam file %s is refused and deleted", VxPathToSystem(path.c_str()).c_str());
    VXDeleteFile(path.c_str());
    return 0;
  }) != 0;
}

bool CJamManImpl::load_jam_date(unsigned long map, double& dateTime) {
  Path path;
  if (!make_jam_file_path(map, path)) return false;
  return VxFailOnNoMemory("read a jam file's date", [&] {
    FILE* f = OpenSaved(path);
    if (!f) return 0;
    VxIo::CBinStreamFile in(f, true);
    c_jam_head head;
    // The time is not checked, so an outdated file still reports its date. Nothing is unpacked
    // either: a file with a damaged block can give its date here and be refused by
    // load_jam_from_file later.
    const bool headRead = read_jam_head(in, MapIdentity(map), false, head);
    // A head the stream could not give in full (a short read, a read error)
    // says nothing against the file: it stays for the load to judge.
    if (!in.IsValid()) {
      trace("JM: the jam file %s could not be read", VxPathToSystem(path.c_str()).c_str());
      return 0;
    }
    if (headRead && jam_sizes_fit(in, head)) {
      dateTime = head.dateTime;
      return 1;
    }
    in.Reset(nullptr, false);  // closed before it goes
    trace("JM: the jam file %s is refused and deleted", VxPathToSystem(path.c_str()).c_str());
    VXDeleteFile(path.c_str());
    return 0;
  }) != 0;
}

bool CJamManImpl::save_jam_bytes(VxIo::CBinStream& s, const c_map_identity& map, vx_vector<unsigned char>& work,
                                 const c_file_info& info, unsigned char extra) {
  const vx_file_header head{kVxFileSignature, kJamTag, 0};
  const uint32_t raw = uint32_t(info.bytes.size());
  if (info.bytes.size() > 0x7FFFFFFF) return false;
  VxIo::ToBinStream(s, head);
  s << info.dateTime;
  VxIo::WriteLE(s, map.uniqueId, 4);
  VxIo::WriteLE(s, map.version, 2);
  VxIo::WriteLE(s, map.routerEdges, 4);
  VxIo::WriteLE(s, info.revision, 4);
  VxIo::WriteLE(s, info.kind, 4);
  s << extra;
  VxIo::WriteLE(s, raw, 4);
  if (raw > 0) {
    work.resize(PackRoom(raw));
    const unsigned packed = lzf_compress(info.bytes.data(), raw, work.data(), unsigned(work.size()));
    // The head with its raw size is already in the stream by now, so on false the caller has to
    // drop what was written, as do_save_jam_into_file does.
    if (packed == 0) {
      trace("JM: %u jam bytes do not pack into one jam file", unsigned(raw));
      return false;
    }
    VxIo::WriteLE(s, packed, 4);
    s.Write(work.data(), packed);
  } else {
    VxIo::WriteLE(s, 0, 4);
  }
  return s.IsValid();
}

bool CJamManImpl::do_save_jam_into_file(unsigned long map, vx_vector<unsigned char>& work, const c_file_info& info,
                                        unsigned char extra) {
  Path path;
  if (!make_jam_file_path(map, path)) return true;
  // The file is put together in memory first, so a jam that fails to pack leaves the saved one on
  // disk as it was.
  VxIo::CBinStreamUCharVec bytes;
  if (!save_jam_bytes(bytes, MapIdentity(map), work, info, extra) || !bytes.IsValid()) {
    trace("JM:SJ:bs.save");
    return false;
  }
  if (!WriteDurably(path, bytes.GetVector())) {
    trace("JM:SJ:no.bs");
    return false;
  }
  return true;
}

bool CJamManImpl::save_jam_into_file(unsigned long map, vx_vector<unsigned char>& work, const c_file_info& info,
                                     unsigned char extra) {
  return VxFailOnNoMemory("save a jam file", [&] { return do_save_jam_into_file(map, work, info, extra) ? 1 : 0; }) != 0;
}

// ---- the update file ----

bool CJamManImpl::load_upd_from_file(unsigned long map, c_file_info& info) {
  Path path;
  if (!make_file_path(map, u"prod.upd", path)) return false;
  return VxFailOnNoMemory("load an update file", [&] {
    vx_vector<unsigned char> bytes;
    if (!ReadSaved(path, bytes)) return 0;
    VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
    VxRouteUpdateInfo head;
    // A file that fails the header test stays on disk, unlike a refused jam file.
    if (bytes.empty() || !VxLoadRouteUpdateHeader(s, head)) return 0;
    // Has to follow the header read, because s reads from this buffer. info takes the whole file,
    // header included, and its kind is not set.
    info.bytes.swap(bytes);
    info.revision = head.stamp;
    info.dateTime = head.date;
    return 1;
  }) != 0;
}

bool CJamManImpl::load_upd_date(unsigned long map, double& dateTime) {
  Path path;
  if (!make_file_path(map, u"prod.upd", path)) return false;
  return VxFailOnNoMemory("read an update file's date", [&] {
    FILE* f = OpenSaved(path);
    if (!f) return 0;
    VxIo::CBinStreamFile in(f, true);
    VxRouteUpdateInfo head;
    if (!VxLoadRouteUpdateHeader(in, head)) return 0;
    dateTime = head.date;
    return 1;
  }) != 0;
}

bool CJamManImpl::save_upd_into_file(unsigned long map, const vx_vector<unsigned char>& bytes) {
  Path path;
  // No path means nothing to store and counts as success, whereas the two loads above answer it
  // with false.
  if (!make_file_path(map, u"prod.upd", path)) return true;
  return VxFailOnNoMemory("save an update file", [&] {
    if (WriteDurably(path, bytes)) return 1;
    trace("JM: the update file %s could not be written", VxPathToSystem(path.c_str()).c_str());
    return 0;
  }) != 0;
}
