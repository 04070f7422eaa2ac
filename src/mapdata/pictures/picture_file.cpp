// The picture file shared by both containers: its header, the checked
// section and image reads, and keeping the extracted copy of the current
// map's file current by its stamp.
#include "mapdata/pictures/picture_file.h"

#include "datafiles/entry_path.h"
#include "datafiles/le_bytes.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/text_convert.h"
#include "foundation/xml/xml_document.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/resources/resource_file_name.h"

namespace {

VXString folderOf(const vxchar* path) {
  VXString folder(path ? path : u"");
  const size_t slash = folder.find_last_of(u"/\\");
  folder.erase(slash == VXString::npos ? 0 : slash + 1);
  return folder;
}

}  // namespace

void cPicsFile::traceFile(const char* what) {
  char path[512] = "";
  if (m_file.getPathU()) Wide2Char(m_file.getPathU(), path, sizeof path);
  trace("picture file %s: %s", path, what);
}

void VxReadPictHeader(const unsigned char* b, VX_PICT_FILE_HEADER* out) {
  out->stamp = vxle::get32(b + 8);
  out->pictures = vxle::get32(b + 16);
  out->records = {vxle::get32(b + 20), vxle::get32(b + 24)};
  out->names = {vxle::get32(b + 28), vxle::get32(b + 32)};
  out->images = vxle::get32(b + 36);
}

void cPicsFile::SetMapCatalog(VxMapCatalog* catalog) { m_catalog = catalog; }

void cPicsFile::SetExtractFolder(const vxchar* folder) {
  closeFile();
  VXString given(folder ? folder : u"");
  if (given.size() >= 256) return;
  m_folder = given;
  m_folderSet = true;
}

void cPicsFile::closeFile() {
  m_file.close();
  m_map = 0xFFFFFFFF;
}

int cPicsFile::initByMap(uint32_t map, unsigned property) {
  const int ok = VxFailOnNoMemory("open a picture file", [&] { return makeCurrent(map, property); });
  if (!ok && m_map == 0xFFFFFFFF) Reset();
  return ok;
}

int cPicsFile::makeCurrent(uint32_t map, unsigned property) {
  VX_VARIANT v{0, {0}};
  if (!m_catalog || !m_catalog->GetProperty(map, property, &v) || v.type != 5 || !v.v.a) return 0;
  const char* name = v.v.a;
  char safe[256];
  VXString path;
  // The name comes from the map: it may only name a file in the folder.
  if (!VxSafeResourceFileName(name, safe, sizeof safe) ||
      !VxEntryPathInFolder(m_folderSet ? m_folder.c_str() : folderOf(m_catalog->GetMapPath(map)).c_str(), safe,
                           &path)) {
    trace("picture resource '%s' of map %u has no safe file name", name, map);
    return 0;
  }
  // Another map may carry a file of the same name: only its own copy is current.
  if (m_file.isOpen() && m_map == map && VXString::CompareNoCase(m_file.getPathU(), path.c_str()) == 0) return 1;
  closeFile();
  m_file.setFileNameU(path.c_str());
  unsigned char head[kPictHeaderSize];
  VX_PICT_FILE_HEADER inMap{};
  if (Load() && m_catalog->ReadDataCellPortion(map, name, head, kPictHeaderSize) == int(kPictHeaderSize)) {
    VxReadPictHeader(head, &inMap);
    if (inMap.stamp == m_header.stamp) {
      m_map = map;
      return 1;
    }
  }
  return extractFrom(map, name);
}

// The extraction goes through the durable replace, so a copy that carries
// the current stamp was written whole.
int cPicsFile::extractFrom(uint32_t map, const char* name) {
  const VXString path(m_file.getPathU());
  closeFile();
  Reset();
  if (!m_catalog->ExtractDataCell(map, name, path.c_str())) {
    trace("picture resource '%s' of map %u could not be extracted", name, map);
    return 0;
  }
  m_file.setFileNameU(path.c_str());
  if (!Load()) return 0;
  m_map = map;
  return 1;
}

int cPicsFile::openAndReadHeader() {
  unsigned char head[kPictHeaderSize];
  if (!m_file.openW()) return 0;
  if (!m_file.readTestLength(head, kPictHeaderSize)) {
    traceFile("no whole header");
    m_file.close();
    return 0;
  }
  VxReadPictHeader(head, &m_header);
  return 1;
}

int cPicsFile::readSection(cMemStruct* m, const VX_PICT_FILE_SECTION& s, const char* what) {
  VX_FILE_SECTION plain = {s.offset, s.count};
  if (m_file.readSectToMem(m, &plain, nullptr)) return 1;
  traceFile(what);
  return 0;
}

int cPicsFile::readImage(uint32_t offset, uint32_t size, cMemStruct* m) {
  const long length = m_file.getLength();
  const uint64_t at = uint64_t(m_header.images) + offset;
  if (!size || length < 0 || at + size > uint64_t(length)) return 0;
  VX_FILE_SECTION plain = {vxulong(at), size};
  return at <= UINT32_MAX && m_file.readSectToMem(m, &plain, nullptr);
}
