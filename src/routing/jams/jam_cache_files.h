// CJamManImpl in its least form: the jam cache files of the jams folder
// that keep the last data the jam server sent for each map (the "JAMS" jam
// file, LZF-packed, and the "prod.upd" route-index update kept as received),
// with the path helpers they share. Both are written through the durable
// replace. Routing layer, jams.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/vx_types.h"

class VxMapCatalog;

// Copies at most n-1 characters and always terminates (an empty string for a
// null source); nothing for n = 0 or a null destination. Returns the end of
// the copy.
template <class C>
C* copy_tstr(C* dst, const C* src, size_t n) {
  if (!dst || n == 0) return dst;
  size_t i = 0;
  if (src)
    for (; i + 1 < n && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst + i;
}

// A path of at most kChars characters.
template <class C>
struct vx_filepath {
  static constexpr size_t kChars = 256;
  static bool is_slash(C c) { return c == C('/') || c == C('\\'); }
  static bool is_dot(C c) { return c == C('.'); }
  const C* c_str() const { return text; }
  C text[kChars + 1] = {0};
};

class CJamManImpl : public VxOwnNewDelete {
 public:
  // One data set as loaded or received.
  struct c_file_info {
    vx_vector<unsigned char> bytes;  // jam bytes unpacked, or the whole update file
    uint32_t kind = 0;               // 0 a speed byte per lane and per turn record, 1 a jam file of version 5
    double dateTime = 0;             // UTC, days since 1899-12-30
    uint32_t revision = 0;           // the server's; for an update its stamp
    bool stale = false;
  };
  // What ties a jam file to one map version.
  struct c_map_identity {
    uint32_t uniqueId = 0;
    uint16_t version = 0;
    uint32_t routerEdges = 0;  // 0 in the catalog: any count
  };

  static constexpr uint32_t kJamTag = 0x534D414A;  // "JAMS"
  static constexpr unsigned kJamHeadSize = 43;
  static constexpr unsigned char kDefaultExtra = 10;

  explicit CJamManImpl(VxMapCatalog& catalog) : m_catalog(catalog) {}

  // Null or empty clears the folder; one of more than 256 characters is
  // ignored; a "/" is added unless it ends with one.
  void SetJamFolder(const vxchar* folder);
  const vxchar* JamFolder() const { return m_folder; }

  // folder + the map's file name, cut after its last "." (one added when it
  // has none) + extension without its leading ".": /maps/town.vxmap gives
  // <folder>town.jam. False without a folder, a separator in the map path
  // or room.
  static bool make_file_path(const vxchar* folder, const vxchar* mapPath, const vxchar* extension,
                             vx_filepath<vxchar>& out);
  bool make_file_path(unsigned long map, const vxchar* extension, vx_filepath<vxchar>& out) const;
  bool make_jam_file_path(unsigned long map, vx_filepath<vxchar>& out) const {
    return make_file_path(map, u"jam", out);
  }

  // True without a path (info unchanged); false when the file cannot be
  // read or is refused, and a refused file is deleted.
  bool load_jam_from_file(unsigned long map, bool checkTime, c_file_info& info, unsigned char& extra);
  bool do_load_jam_from_file(VxIo::CBinStream& s, unsigned long map, bool checkTime, c_file_info& info,
                             unsigned char& extra) const;
  // The rules of a jam file against a map's identity: header, identity,
  // kind 0 or 1, within -10 minutes and +1 hour of now when checkTime,
  // sizes checked against the bytes there and LZF's bound before room is
  // taken, unpacked to exactly its size.
  static bool load_jam_bytes(VxIo::CBinStream& s, const c_map_identity& map, bool checkTime, c_file_info& info,
                             unsigned char& extra);
  // True without a path (nothing written); false when the file could not be
  // written, the old one kept.
  bool save_jam_into_file(unsigned long map, vx_vector<unsigned char>& work, const c_file_info& info,
                          unsigned char extra);
  bool do_save_jam_into_file(unsigned long map, vx_vector<unsigned char>& work, const c_file_info& info,
                             unsigned char extra);
  // The whole file in memory; work receives the packed bytes.
  static bool save_jam_bytes(VxIo::CBinStream& s, const c_map_identity& map, vx_vector<unsigned char>& work,
                             const c_file_info& info, unsigned char extra);

  // The update file, kept as received; one without an update header is refused.
  bool load_upd_from_file(unsigned long map, c_file_info& info);
  bool save_upd_into_file(unsigned long map, const vx_vector<unsigned char>& bytes);

 private:
  c_map_identity MapIdentity(unsigned long map) const;
  // load_jam_bytes letting std::bad_alloc out.
  static bool read_jam(VxIo::CBinStream& s, const c_map_identity& map, bool checkTime, c_file_info& info,
                       unsigned char& extra);

  VxMapCatalog& m_catalog;
  vxchar m_folder[vx_filepath<vxchar>::kChars + 1] = {0};
};
