// The advertising layer's record store: the records the controller hands
// on, the codes the server is asked for, and the cache "AdvPoiCache/" with
// one "%d.inf" and its pictures per code and "lastcodes.inf".
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datafiles/le_bytes.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "graphics/bitmaps/bitmap_file.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"

namespace {

// Picture and mask file suffixes of the four picture sets.
const char* const kSizeSuffix[4] = {"_1", "_15", "_2", "_3"};
// The longest path a bitmap's name holds; a longer one would name another
// file once cut, so such a bitmap stays unnamed.
constexpr size_t kMaxBmpName = 126;
// 64 MiB, the limit ReadSaved hands to the file reader.
constexpr uint64_t kLargestInf = 64u << 20;

// Widens byte by byte, which is right for ASCII only; it serves the fixed file names built here.
VXString Ascii(const char* s) {
  VXString out;
  for (; *s; ++s) out.push_back(vxchar(*s));
  return out;
}

VXString Cut(const vxchar* text) {
  VXString s(text);
  if (s.size() > VxDrawAdvDinPoi::kMaxTextUnits) {
    // If the last unit kept, s[65533], is the first half of a pair, the cut moves down to 65533
    // units.
    size_t n = VxDrawAdvDinPoi::kMaxTextUnits;
    // Never half a surrogate pair.
    if (s[n - 1] >= 0xD800 && s[n - 1] < 0xDC00) --n;
    s.resize(n);
  }
  return s;
}

// Goes through a temporary file named as the path plus "~", which then replaces the real one. An
// empty path means there is no cache, and nothing is written.
bool WriteDurably(const VXString& path, const void* data, size_t size) {
  if (path.empty()) return false;
  const VXString temp = path + u"~";
  return VxDurableReplace(temp.c_str(), path.c_str(), data, size);
}

bool ReadSaved(const VXString& path, vx_vector<unsigned char>& out) {
  if (path.empty()) return false;
  // Must be the same temporary name as in WriteDurably, and the recovery has to run before the
  // read so that an interrupted replacement is settled first.
  const VXString temp = path + u"~";
  return VxDurableRecover(temp.c_str(), path.c_str()) && VxReadWholeFile(path.c_str(), out, kLargestInf);
}

// The terminator is skipped, not written: the buffer must be zero-filled and already large enough
// for the text and two more bytes.
void PutText(vx_vector<unsigned char>& out, size_t& at, const VXString& text) {
  for (vxchar c : text) {
    vxle::put16(&out[at], uint16_t(c));
    at += 2;
  }
  at += 2;
}

// count units, the last one the terminator, which is left out.
bool GetText(const vx_vector<unsigned char>& in, size_t& at, unsigned units, VXString& out) {
  // Even an empty text has its terminator, so 0 units is an error. The subtraction relies on at
  // not being past the end of the buffer. With 3 units, two are stored and at moves on by 6.
  if (units == 0 || in.size() - at < 2 * size_t(units)) return false;
  out.clear();
  for (unsigned i = 0; i + 1 < units; ++i) out.push_back(vxchar(vxle::get16(&in[at + 2 * i])));
  at += 2 * size_t(units);
  return true;
}

// The server's pieces arrive from the handlers, which have no failure to
// report: a record that runs out of memory is left as it was.
template <class Body>
void Guarded(unsigned code, Body body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    trace("AdvPoiCache: no memory for the record of code %u", code);
  }
}

void NameBmp(BMP* bmp, const VXString& path) {
  if (bmp && path.size() <= kMaxBmpName) internal_setBmpName(bmp, path.c_str());
}

}  // namespace

int GetCacheFolder(const vxchar* writeFolder, VXString& path) {
  path = writeFolder ? writeFolder : u"";
  // No separator is added, so the write folder has to end in one: "/data" would give
  // "/dataAdvPoiCache/".
  path += u"AdvPoiCache/";
  // An absolute path and a relative one are created by different calls. Neither result is checked,
  // and the function returns 1 in any case.
  if (!path.empty() && path[0] == u'/') {
    VXCreateDirectory(path.c_str(), nullptr);
  } else {
    CreateDirectory(path.c_str(), nullptr);
  }
  return 1;
}

// Without a write folder there is no cache: nothing is read or written
// (a relative folder would land wherever the process happens to run).
VXString VxDrawAdvDinPoi::CachePath(const char* name) const {
  if (m_writeFolder.empty()) return VXString();
  VXString path;
  GetCacheFolder(m_writeFolder.c_str(), path);
  return path + Ascii(name);
}

VXString VxDrawAdvDinPoi::CachePath(unsigned code, const char* suffix) const {
  char name[48];
  // The code is printed as a signed number, so 4294967295 gives "-1.inf". Reading and writing both
  // build their names here, which keeps them in agreement.
  std::snprintf(name, sizeof name, "%d%s", int(code), suffix);
  return CachePath(name);
}

// Creates an empty record for a code not met before, so callers must hold the lock. The record is
// built in place, because copying one would lose its pictures and attributes.
cAdvPoiInfo& VxDrawAdvDinPoi::Record(unsigned code) { return m_infos.try_emplace(code).first->second; }

cAdvPoiInfo* VxDrawAdvDinPoi::GetAdvPoiInfo(unsigned code) {
  std::lock_guard<std::mutex> hold(m_lock);
  const auto found = m_infos.find(code);
  return found == m_infos.end() ? nullptr : &found->second;
}

// ---- what the server sends ----

void VxDrawAdvDinPoi::SetAdvPoiInfo(unsigned code, unsigned changeIndex, const vxchar* label, const vxchar* title,
                                    int* firstMinute, int* lastMinute, int* extraByte) {
  std::lock_guard<std::mutex> hold(m_lock);
  Guarded(code, [&] {
    cAdvPoiInfo& info = Record(code);
    // Marks the record as changed if the index differs from the stored one; an index of kNoChange
    // leaves both index and flag alone.
    info.SetChangeIdx(changeIndex);
    if (label) info.label = Cut(label);
    if (title) info.title = Cut(title);
    // The casts can produce the "not received" constants: -1 becomes 65535 here and 255 for the
    // extra byte, and the record is then not valid.
    if (firstMinute) info.firstMinute = uint16_t(*firstMinute);
    if (lastMinute) info.lastMinute = uint16_t(*lastMinute);
    if (extraByte) info.extra = uint8_t(*extraByte);
    // Checked again because the check inside SetChangeIdx saw the old fields. SavePoiToCache
    // relies on the result and writes nothing for a record that is not valid.
    info.CheckValid(false);
    SavePoiToCache(code);
  });
}

// The bytes go to the cache as they came, before they are decoded. The bitmap is named after its
// file only if that was written, so a name set here refers to a file that was saved.
void VxDrawAdvDinPoi::SetPicture(unsigned code, unsigned index, bool mask, const unsigned char* data,
                                 unsigned size, VxOwnedBmp& slot) {
  slot.reset();
  VXString path;
  const bool written = SaveBmpToCache(code, index, mask, data, size, path) != 0;
  // The checked reader decodes the server's bytes; what it refuses is an
  // empty bitmap, so the record keeps its place.
  slot.reset(LoadMemBmp(nullptr, data, size));
  if (!slot) slot.reset(CreateBmp());
  if (written) NameBmp(slot.get(), path);
}

void VxDrawAdvDinPoi::SetAdvPoiInfo(unsigned code, unsigned index, const unsigned char* picture,
                                    unsigned pictureSize, const unsigned char* mask, unsigned maskSize) {
  // This index returns before a record is made. Any other index above 3 still creates the record,
  // but stores no picture.
  if (index == 0xFFFFFFFF) return;
  std::lock_guard<std::mutex> hold(m_lock);
  Guarded(code, [&] {
    cAdvPoiInfo& info = Record(code);
    // Leaves only the lambda; the lock is released when the method itself ends.
    if (index > 3) return;
    const bool hasPicture = picture && pictureSize;
    if (hasPicture) SetPicture(code, index, false, picture, pictureSize, info.pictures[index]);
    if (mask && maskSize) {
      SetPicture(code, index, true, mask, maskSize, info.masks[index]);
      // The mask is merged only into a picture that came in the same call; one that comes alone is
      // just kept in its slot.
      if (hasPicture && info.pictures[index])
        AddMaskFromBmp(info.pictures[index].get(), info.masks[index].get(), 0);
    }
    info.CheckValid(false);
  });
}

void VxDrawAdvDinPoi::SetBmpInfo(unsigned code, const unsigned char* data, unsigned size) {
  std::lock_guard<std::mutex> hold(m_lock);
  Guarded(code, [&] {
    cAdvPoiInfo& info = Record(code);
    info.infoPicture.reset();
    // Index 4 is beyond the four picture sets and selects the "_info.bmp" file. Empty data simply
    // removes the picture.
    if (data && size) SetPicture(code, 4, false, data, size, info.infoPicture);
  });
}

void VxDrawAdvDinPoi::SetAttrs(unsigned code, const unsigned char* data, unsigned size) {
  std::lock_guard<std::mutex> hold(m_lock);
  Guarded(code, [&] {
    // A refused block leaves the attributes empty in memory but does not touch the file. If the
    // record is not yet valid, SavePoiToCache writes nothing, and the attributes reach the disk
    // with a later save.
    if (Record(code).attrs.FromBinary(data, size)) SavePoiToCache(code);
  });
}

int VxDrawAdvDinPoi::GetUsedCodes(const VXMS_ADV_DIN_POI_CODE** codes, unsigned& count) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_usedCodes.clear();
  try {
    // First every record with the change index it has, then the codes that have points but no
    // record, with kNoChange. A code with points whose record is marked as changed is added again,
    // so it can appear twice.
    for (const auto& r : m_infos) m_usedCodes.push_back({r.first, r.second.changeIndex});
    for (const auto& p : m_points) {
      const auto found = m_infos.find(p.first);
      if (found == m_infos.end()) {
        m_usedCodes.push_back({p.first, cAdvPoiInfo::kNoChange});
      } else if (found->second.changed) {
        m_usedCodes.push_back({p.first, found->second.changeIndex});
      }
    }
  } catch (const std::bad_alloc&) {
    // Nothing asked this time; the next request asks again.
    m_usedCodes.clear();
  }
  if (codes) *codes = m_usedCodes.empty() ? nullptr : m_usedCodes.data();
  count = unsigned(m_usedCodes.size());
  return 1;
}

// ---- the cache ----

int VxDrawAdvDinPoi::SaveBmpToCache(unsigned code, unsigned index, bool mask, const unsigned char* data,
                                    unsigned size, VXString& path) {
  char suffix[24];
  // With code 7, index 1 gives "7_15.bmp", or "7_mask_15.bmp" for the mask, and index 4 gives
  // "7_info.bmp" whatever the mask flag says. LoadPictures builds the same names and must change
  // along with these.
  if (index < 4) {
    std::snprintf(suffix, sizeof suffix, "%s%s.bmp", mask ? "_mask" : "", kSizeSuffix[index]);
  } else {
    std::snprintf(suffix, sizeof suffix, "_info.bmp");
  }
  // Set before writing, so the caller gets the path even when the result is 0.
  path = CachePath(code, suffix);
  return data && size && WriteDurably(path, data, size) ? 1 : 0;
}

// The file is a 28-byte header, the label and the title with their terminators, then the attribute
// block. The label "Cafe" with an empty title and no attributes takes 28 + 2 * (5 + 1) = 40 bytes.
int VxDrawAdvDinPoi::SavePoiToCache(unsigned code) {
  cAdvPoiInfo& info = Record(code);
  if (!info.valid) return 0;
  try {
    vx_vector<unsigned char> attrs;
    unsigned attrCount = 0;
    info.attrs.GetAttrs(attrCount);
    // Without attributes no block is written; the size field stays 0, which ReadInf takes as "no
    // attributes".
    if (attrCount) info.attrs.ToBinary(attrs);
    const size_t labelUnits = info.label.size() + 1, titleUnits = info.title.size() + 1;
    // Zero-filled because PutText leaves the terminators to the buffer.
    vx_vector<unsigned char> out(kInfHeaderSize + 2 * (labelUnits + titleUnits) + attrs.size(), 0);
    vxle::put32(&out[0], kInfVersion);
    vxle::put32(&out[4], code);
    vxle::put32(&out[8], info.changeIndex);
    vxle::put16(&out[12], info.firstMinute);
    vxle::put16(&out[14], info.lastMinute);
    out[16] = info.extra;
    // ReadInf refuses a file with another value in this byte, so the two must change together.
    out[17] = 2;
    vxle::put16(&out[18], uint16_t(labelUnits));
    vxle::put16(&out[20], uint16_t(titleUnits));
    vxle::put16(&out[22], uint16_t(attrCount));
    vxle::put32(&out[24], uint32_t(attrs.size()));
    size_t at = kInfHeaderSize;
    PutText(out, at, info.label);
    PutText(out, at, info.title);
    if (!attrs.empty()) std::memcpy(&out[at], attrs.data(), attrs.size());
    return WriteDurably(CachePath(code, ".inf"), out.data(), out.size()) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    trace("AdvPoiCache: no memory to save the record of code %u", code);
    return 0;
  }
}

bool VxDrawAdvDinPoi::ReadInf(unsigned code, const vx_vector<unsigned char>& in, cAdvPoiInfo& info) {
  // The code inside the file must match the one in its name, so a file copied or renamed to
  // another code is refused.
  if (in.size() < kInfHeaderSize || vxle::get32(&in[0]) != kInfVersion || vxle::get32(&in[4]) != code ||
      in[17] != 2)
    return false;
  // The fields go straight into the record, so after a failure it is half filled and the caller
  // has to drop it.
  info.changeIndex = vxle::get32(&in[8]);
  info.firstMinute = vxle::get16(&in[12]);
  info.lastMinute = vxle::get16(&in[14]);
  info.extra = in[16];
  size_t at = kInfHeaderSize;
  if (!GetText(in, at, vxle::get16(&in[18]), info.label) || !GetText(in, at, vxle::get16(&in[20]), info.title))
    return false;
  const uint32_t attrSize = vxle::get32(&in[24]);
  if (attrSize == 0) return true;
  // GetText has kept at within the file, so this subtraction cannot wrap.
  if (in.size() - at < attrSize) return false;
  return info.attrs.FromBinary(&in[at], attrSize) != 0;
}

// The first file that does not load ends the loading: its slot gets an
// empty bitmap and the record is not whole.
bool VxDrawAdvDinPoi::LoadPictures(unsigned code, cAdvPoiInfo& info) {
  char suffix[24];
  bool all = true;
  for (int i = 0; i < 4 && all; ++i) {
    std::snprintf(suffix, sizeof suffix, "%s.bmp", kSizeSuffix[i]);
    info.pictures[i].reset(LoadBmp(CachePath(code, suffix).c_str()));
    if (!info.pictures[i]) {
      info.pictures[i].reset(CreateBmp());
      all = false;
    }
  }
  // The info picture is optional: if it is missing, the record can still be whole.
  info.infoPicture.reset(LoadBmp(CachePath(code, "_info.bmp").c_str()));
  if (!info.infoPicture) info.infoPicture.reset(CreateBmp());
  // Masks come after the pictures because each is merged into its picture. If a picture failed,
  // all is false and no mask is read.
  for (int i = 0; i < 4 && all; ++i) {
    std::snprintf(suffix, sizeof suffix, "_mask%s.bmp", kSizeSuffix[i]);
    info.masks[i].reset(LoadBmp(CachePath(code, suffix).c_str()));
    if (!info.masks[i]) {
      info.masks[i].reset(CreateBmp());
      all = false;
    } else {
      AddMaskFromBmp(info.pictures[i].get(), info.masks[i].get(), 0);
    }
  }
  return all;
}

int VxDrawAdvDinPoi::LoadPoiToCache(unsigned code) {
  // What is in memory wins over the disk, even an empty record, so data from the server is not
  // overwritten by older data.
  if (m_infos.count(code)) return 1;
  try {
    vx_vector<unsigned char> bytes;
    const VXString path = CachePath(code, ".inf");
    if (!ReadSaved(path, bytes)) return 0;
    cAdvPoiInfo& info = Record(code);
    bool ok = ReadInf(code, bytes, info);
    if (!ok) trace(u"AdvPoiCache: '%s' is not a whole record of its code; dropped", path.c_str());
    ok = ok && LoadPictures(code, info);
    // Nothing new has come from the server for a record read from disk.
    info.changed = false;
    // The result of LoadPictures is needed as well: a failed file leaves an empty bitmap in its
    // slot, which CheckValid alone would accept.
    if (ok && info.CheckValid(true)) return 1;
  } catch (const std::bad_alloc&) {
    trace("AdvPoiCache: no memory to load the record of code %u", code);
  }
  // Reached by every failure after the record was made, memory included. With it gone,
  // GetUsedCodes asks for the code as one without a record.
  m_infos.erase(code);
  return 0;
}

int VxDrawAdvDinPoi::SaveLastCodes() {
  try {
    // A 32-bit count followed by the codes: two codes make 12 bytes, and an empty list is still
    // saved as a count of 0.
    vx_vector<unsigned char> out(4 + 4 * m_lastCodes.size());
    vxle::put32(&out[0], uint32_t(m_lastCodes.size()));
    for (size_t i = 0; i < m_lastCodes.size(); ++i) vxle::put32(&out[4 + 4 * i], m_lastCodes[i]);
    return WriteDurably(CachePath("lastcodes.inf"), out.data(), out.size()) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    trace("AdvPoiCache: no memory to save the last codes");
    return 0;
  }
}

// Returns 0 when the file is missing, too short or holds fewer codes than it counts. In the last
// case the codes present are used: a count of 5 in a file of 14 bytes leaves (14 - 4) / 4 = 2
// codes, and both are loaded.
int VxDrawAdvDinPoi::LoadLastPoi() {
  m_lastCodes.clear();
  int result = 1;
  try {
    vx_vector<unsigned char> bytes;
    const VXString path = CachePath("lastcodes.inf");
    if (!ReadSaved(path, bytes) || bytes.size() < 4) return 0;
    // The count is checked against the codes the file holds.
    const uint64_t count = vxle::get32(&bytes[0]), held = (bytes.size() - 4) / 4;
    if (count > held) {
      trace(u"AdvPoiCache: '%s' holds fewer codes than it counts", path.c_str());
      result = 0;
    }
    for (uint64_t i = 0; i < std::min(count, held); ++i) m_lastCodes.push_back(vxle::get32(&bytes[4 + 4 * i]));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // Single failures are ignored: the code stays in the list, merely without a record from the
  // cache.
  for (uint32_t code : m_lastCodes) LoadPoiToCache(code);
  return result;
}

void VxDrawAdvDinPoi::UpdateLastCodes() {
  try {
    RenewLastCodes();
  } catch (const std::bad_alloc&) {
    // The file keeps the older list: it only says what to load at start.
    trace("AdvPoiCache: no memory to renew the last codes");
  }
}

void VxDrawAdvDinPoi::RenewLastCodes() {
  // With last codes 3 and 8 and points for 3 and 9, the sizes match but only 3 is kept, so the
  // list is renewed, 9 is looked for on disk and the file is rewritten. The early return saves
  // that work when the same codes come again.
  if (m_points.size() == m_lastCodes.size()) {
    // As many codes as before: when they are the same codes, the file and
    // the records are as they should be.
    vx_vector<uint32_t> kept;
    for (uint32_t c : m_lastCodes)
      if (m_points.count(c)) kept.push_back(c);
    if (kept.size() == m_lastCodes.size()) return;
  }
  m_lastCodes.clear();
  for (const auto& p : m_points) m_lastCodes.push_back(p.first);
  // Lets a code that has just appeared be drawn from its cached record before the server answers.
  // Records of codes no longer in the list stay in memory.
  for (uint32_t code : m_lastCodes)
    if (!m_infos.count(code)) LoadPoiToCache(code);
  SaveLastCodes();
}
