// The resources of a map: locating the bytes of a cell or resource, handing
// a resource out as a stream (directly, in memory, or as a copy in the write
// folder refreshed when the map's copy is newer), extracting cells, the map
// key words and the route-search swap.
#include <cstring>

#include "datafiles/data_reader.h"
#include "datafiles/entry_path.h"
#include "datafiles/file_streams.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/resources/loaded_cells.h"
#include "mapdata/resources/resource_file_name.h"
#include "platform/dev_info.h"
#include "platform/memory_info.h"

namespace {

// (name property, cell property), in table order.
const unsigned kResourcePairs[][2] = {{40, 41}, {42, 43}, {44, 45}, {46, 47}, {48, 49}, {85, 86}, {87, 88},
                                      {89, 90}, {52, 53}, {64, 65}, {54, 55}, {56, 57}, {58, 59}, {60, 61},
                                      {62, 63}, {66, 67}, {68, 69}, {70, 71}, {72, 73}, {92, 93}};
// This many bytes are read from the start of both the map's stream and the copy before they are
// compared; CompareRes itself looks no further than byte 11.
const unsigned kResourceHeader = 224;
const uint32_t kSwapDeviceMemory = 30000000;
const uint32_t kSwapCellLength = 5000000;

VxPhysicalMemorySource g_physicalMemory = nullptr;

// When the platform cannot tell, the largest value is returned. It is above kSwapDeviceMemory, so
// SwapRouteSearch then releases nothing.
uint32_t physicalMemory() {
  if (g_physicalMemory) return g_physicalMemory();
  unsigned total = 0, used = 0;
  return GetAvailableMemory(&total, &used) ? total : 0xFFFFFFFF;
}

// writeFolder with its file name part replaced by the resource's file name.
bool resourcePath(const vxchar* writeFolder, const char* name, VXString* out) {
  char safe[256];
  if (!writeFolder || !VxSafeResourceFileName(name, safe, sizeof safe)) return false;
  VXString folder(writeFolder);
  // Only the part up to and including the last separator is kept: "a/b/x.map" leaves "a/b/". A
  // path without a separator leaves an empty folder, not the file name.
  const size_t slash = folder.find_last_of(u"/\\");
  folder.erase(slash == VXString::npos ? 0 : slash + 1);
  return VxEntryPathInFolder(folder.c_str(), safe, out);
}

int openFile(VxStreamBinFile* file, int forWrite) {
  return forWrite ? file->GetFile()->openChangeW() : file->Open();
}

}  // namespace

// A 256-byte buffer takes names of up to 255 bytes, as the terminator needs one. "a/b:c" comes out
// as "a_b_c". A name such as ".." is refused because it would denote a folder. When the length
// test fails out is left unwritten, so callers must not use it after false.
bool VxSafeResourceFileName(const char* name, char* out, size_t size) {
  size_t n = name ? std::strlen(name) : 0;
  if (!n || n >= size) return false;
  bool dotsOnly = true;
  for (size_t i = 0; i < n; ++i) {
    // Taken as unsigned so that bytes above 127 are not mistaken for control characters where char
    // is signed.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    out[i] = (c < 32 || std::strchr("/\\:*?\"<>|", c)) ? '_' : char(c);
    dotsOnly = dotsOnly && c == '.';
  }
  out[n] = 0;
  return !dotsOnly;
}

void vx_set_physical_memory_source(VxPhysicalMemorySource source) { g_physicalMemory = source; }

// Compares three little-endian 16-bit words in the order 6, 8, 10, and the first difference
// decides. With equal words at 6, and 5 in the copy against 7 in the map at 8, the result is -1:
// the copy is older. Both buffers need at least 12 bytes.
int VxCellsCollection::CompareRes(const unsigned char* copy, const unsigned char* map) {
  for (unsigned at : {6u, 8u, 10u}) {
    const unsigned a = copy[at] | copy[at + 1] << 8, b = map[at] | map[at + 1] << 8;
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// In form 1 the answer comes from the cell table, and a record of zero length counts as absent. In
// the other forms the reader is asked by name and only length is set; offset and flags keep what
// the caller put there, which is why callers start them at 0.
int VxCellsCollection::GetInBlob(const char* name, uint32_t* offset, uint32_t* length, uint32_t* flags) {
  if (!name || !m_reader) return 0;
  if (m_form == 1) {
    const int at = FindCell(name);
    const VX_CELL_RECORD* r = at < 0 ? nullptr : cell(uint32_t(at));
    if (!r) return 0;
    if (offset) *offset = r->offset;
    if (length) *length = r->length;
    if (flags) *flags = r->flags;
    return r->length != 0;
  }
  uint32_t size = 0;
  if (!m_reader->OpenCurrent(0, name, 0xFFFFFFFF, 0xFFFFFFFF)) return 0;
  const int ok = m_reader->GetSizeCurrent(&size);
  m_reader->CloseCurrent();
  if (length) *length = size;
  return ok;
}

// The name is handed out even when the map holds no bytes for it. GetVxStream relies on this to
// tell a property without text (null name) from a resource that is named but may lie in the write
// folder.
int VxCellsCollection::GetInBlobByNameProperty(VX_MAP_PROPERTY p, const char** name, uint32_t* offset,
                                               uint32_t* length, uint32_t* flags) {
  VX_VARIANT v{0, {0}};
  const char* text = GetProperty(p, &v) && v.type == 5 ? v.v.a : nullptr;
  if (name) *name = text;
  return text ? GetInBlob(text, offset, length, flags) : 0;
}

// A cell index stored in the property itself wins. Only when that word is unset does the pair
// table lead from the cell property to its name property: for 47 the pair (46, 47) makes it look
// up the name held in property 46.
int VxCellsCollection::GetInBlobByIndProperty(VX_MAP_PROPERTY p, const char** name, uint32_t* offset,
                                              uint32_t* length, uint32_t* flags) {
  const uint32_t index = word(p);
  if (index != 0xFFFFFFFF) {
    const VX_CELL_RECORD* r = cell(index);
    if (!r) return 0;
    if (name) *name = Name8(r->name);
    if (offset) *offset = r->offset;
    if (length) *length = r->length;
    if (flags) *flags = r->flags;
    return r->length != 0;
  }
  for (const auto& pair : kResourcePairs)
    if (pair[1] == p) return GetInBlobByNameProperty(pair[0], name, offset, length, flags);
  return 0;
}

// Gives 0 when the cell is not in the map and -1 when it is there but cannot be opened or
// measured. The size is the one the reader reports for the opened entry, not the length in the
// cell table.
int VxCellsCollection::GetDataCellLength(const char* name) {
  uint32_t offset = 0, length = 0, flags = 0, size = 0;
  if (!GetInBlob(name, &offset, &length, &flags)) return 0;
  if (!m_reader->OpenCurrent(int(flags & 1), name, offset, length)) return -1;
  const int ok = m_reader->GetSizeCurrent(&size);
  m_reader->CloseCurrent();
  return ok ? int(size) : -1;
}

// Follows the same 0 and -1 convention as GetDataCellLength; otherwise the result is the number of
// bytes really read, which the caller must check against n.
int VxCellsCollection::ReadDataCellPortion(const char* name, void* buf, uint32_t n) {
  uint32_t offset = 0, length = 0, flags = 0, got = 0;
  if (!GetInBlob(name, &offset, &length, &flags)) return 0;
  if (!buf || !m_reader->OpenCurrent(int(flags & 1), name, offset, length)) return -1;
  const int ok = m_reader->ReadCurrent(buf, n, &got, nullptr);
  m_reader->CloseCurrent();
  return ok ? int(got) : -1;
}

int VxCellsCollection::ExtractDataCell(const char* name, const vxchar* path) {
  uint32_t offset = 0, length = 0, flags = 0;
  if (!path || !GetInBlob(name, &offset, &length, &flags)) return 0;
  return VxResultOf(
      [&] {
        cBinaryFile file;
        if (!file.createW(path, true)) return 0;
        // A failed extraction aborts the file instead of closing it, and success is reported only
        // when the close succeeds too, so an error that shows up at closing is not lost.
        if (!m_reader->Extract(int(flags & 1), name, offset, length, &file)) {
          file.abort();
          return 0;
        }
        return file.close();
      },
      0);
}

int VxCellsCollection::LoadDataCellMetricInfo(const char* name, VX_CELL_METRIC_INFO* info) {
  uint32_t offset = 0, length = 0, flags = 0;
  if (!GetInBlob(name, &offset, &length, &flags)) return 0;
  // The probe cell exists for this one reading and is deleted whatever the outcome. It never
  // enters the loaded cells, so their slots and counts are unaffected.
  VxDataCell* probe = VxNewDataCell(this);
  if (!probe) return 0;
  const int ok = probe->LoadMetricInfo(int(flags & 1), name, offset, length, m_reader, GetEncrKey(), info);
  delete probe;
  return ok;
}

// Takes over both streams: one is returned and the other deleted, or both are deleted and null is
// returned. The copy is closed first because extraction writes to the same path, and it is opened
// again only once the new content is complete.
VxStream* VxCellsCollection::ProcStreamFile(VxStreamBinFile* file, VxStream* src, const char* name,
                                            int forWrite) {
  file->Close();
  if (src->HasDirectAccess()) {
    delete file;
    return src;
  }
  const vxchar* path = file->GetSourceName();
  const int extracted = path && ExtractDataCell(name, path);
  delete src;
  if (!extracted || !openFile(file, forWrite)) {
    delete file;
    return nullptr;
  }
  return file;
}

// A resource missing from the map is looked for as a file in the write folder. One that is present
// is returned straight from the map unless headers are to be compared, or it is sequential and a
// copy was asked for. Otherwise the copy is kept or replaced through ProcStreamFile. Without
// compareHeaders an existing copy is not kept but extracted anew.
VxStream* VxCellsCollection::GetVxStream(const vxchar* writeFolder, VX_MAP_PROPERTY p, int copyWhenSequential,
                                         int compareHeaders, int forWrite, int inMemory) {
  try {
    const char* name = nullptr;
    uint32_t offset = 0, length = 0, flags = 0;
    VXString path;
    if (!GetInBlobByNameProperty(p, &name, &offset, &length, &flags)) {
      if (!name || !resourcePath(writeFolder, name, &path)) return nullptr;
      VxStreamBinFile* copy = new VxStreamBinFile();
      if (copy->SetSourceName(path.c_str(), false) && openFile(copy, forWrite)) return copy;
      delete copy;
      return nullptr;
    }
    VxStream* map = nullptr;
    if (!m_reader->GetVxStream(int(flags & 1), inMemory, name, offset, length, &map) || !map) return nullptr;
    if (!compareHeaders && (map->HasDirectAccess() || !copyWhenSequential)) return map;
    VxStreamBinFile* copy = nullptr;
    if (!resourcePath(writeFolder, name, &path)) {
      delete map;
      return nullptr;
    }
    // The map stream is a plain pointer that the outer handler cannot see, so it must be deleted
    // here before the exception goes on.
    try {
      copy = new VxStreamBinFile();
    } catch (...) {
      VxRethrowUnlessNoMemory();
      delete map;
      throw;
    }
    if (!copy->SetSourceName(path.c_str(), false)) {
      delete copy;
      delete map;
      return nullptr;
    }
    if (openFile(copy, forWrite) && compareHeaders) {
      unsigned char mapHead[kResourceHeader], copyHead[kResourceHeader];
      // A map resource shorter than the header gives null, while a short copy merely falls through
      // to be extracted again.
      if (map->Read(mapHead, kResourceHeader) != kResourceHeader) {
        delete copy;
        delete map;
        return nullptr;
      }
      if (copy->Read(copyHead, kResourceHeader) == kResourceHeader) {
        const int age = CompareRes(copyHead, mapHead);
        // Equal stamps are not enough: the lengths must match as well. A copy of 1000 bytes beside
        // a map resource of 5000 with the same stamps is therefore replaced. A newer copy is kept
        // whatever its length.
        if (age > 0 || (age == 0 && copy->GetDataLength() == map->GetDataLength())) {
          delete map;
          return copy;
        }
      }
    }
    return ProcStreamFile(copy, map, name, forWrite);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}

// Builds the path with the same resourcePath as GetVxStream, so both must keep using it for the
// removed file to be the one written there.
int VxCellsCollection::RemoveResFile(const vxchar* writeFolder, VX_MAP_PROPERTY p) {
  VX_VARIANT v{0, {0}};
  if (!GetProperty(p, &v) || v.type != 5) return 0;
  return VxResultOf(
      [&] {
        VXString path;
        return resourcePath(writeFolder, v.v.a, &path) ? cDevFilesContainer::DeleteFile(path.c_str()) : 0;
      },
      0);
}

// Made on first use. A failed allocation leaves m_loaded null, so the next call tries again.
VxCellsCollection::VxLoadedCells* VxCellsCollection::GetLoadedCells() {
  if (!m_loaded) m_loaded = VxResultOf([&] { return new VxLoadedCells(this); }, static_cast<VxLoadedCells*>(nullptr));
  return m_loaded;
}

// Release needs a device of at most 30000000 bytes and a cell above 5000000: the one of property
// 47 or, failing that, the router cell. Lengths of 3000000 and 6000000 thus qualify. Without the
// first cell the second is not looked at. The result 1 means the conditions hold, even if no cells
// were loaded to release.
int VxCellsCollection::SwapRouteSearch(int release) {
  if (!release) {
    if (m_loaded) m_loaded->RestoreCells();
    return 0;
  }
  if (physicalMemory() > kSwapDeviceMemory) return 0;
  uint32_t length = 0;
  if (!GetInBlobByIndProperty(47, nullptr, nullptr, &length, nullptr)) return 0;
  if (length <= kSwapCellLength &&
      !(GetInBlobByIndProperty(VX_PROP_INF_ROUTER_CELL, nullptr, nullptr, &length, nullptr) &&
        length > kSwapCellLength))
    return 0;
  if (m_loaded) m_loaded->ReleaseMemoryCells();
  return 1;
}

void VxCellsCollection::setWord(unsigned i, uint32_t value) {
  if (i >= VX_PROP_WORDS) return;
  // The table grows one word at a time, the gap filled with the value that readers take as unset.
  // With 4 words held, setting word 10 appends words 4 to 10 and then overwrites the last.
  while (m_props.getCount() <= i) {
    const uint32_t none = 0xFFFFFFFF;
    if (!m_props.addOne(nullptr, &none)) return;
  }
  std::memcpy(m_props.getByIndex(i, nullptr), &value, 4);
}

int VxCellsCollection::IsEncrypted() {
  const uint32_t w = word(VX_PROP_ENCIPHERED);
  return w == 0xFFFFFFFF ? 0 : int(w);
}

// The unset marker is turned into key 0 here, so callers need not know it.
uint32_t VxCellsCollection::GetEncrKey() {
  const uint32_t w = word(VX_PROP_MAP_KEY);
  return w == 0xFFFFFFFF ? 0 : w;
}

int VxCellsCollection::AssignEncrKey(uint32_t key, int* out) {
  setWord(VX_PROP_MAP_KEY, key);
  if (out) *out = 0;
  return 1;
}

void VxCellsCollection::LoadEncrKey() {
  setWord(VX_PROP_ENCIPHERED, 0);
  setWord(VX_PROP_MAP_KEY, 0);
}
