// The picture files a map carries as resources (building and road pictures):
// the 44-byte header both share, and the extracted copy of a map's file that
// both containers keep current by its stamp. Map data layer.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/binary_file.h"
#include "foundation/text/wide_string.h"

class VxMapCatalog;

const unsigned kPictHeaderSize = 44;
// Map properties naming the two picture resources.
const unsigned kBuildPicsProperty = 58;
const unsigned kRoadPicsProperty = 60;

struct VX_PICT_FILE_SECTION {
  uint32_t offset;
  uint32_t count;
};
typedef VX_PICT_FILE_SECTION VX_ROAD_PICT_FILE_SECTION;

// The fields of the header that are read; the other bytes are not.
struct VX_PICT_FILE_HEADER {
  uint32_t stamp;
  uint32_t pictures;             // building pictures: number of records
  VX_PICT_FILE_SECTION records;  // building: bytes; road: 32-byte records
  VX_PICT_FILE_SECTION names;    // building: name pool; road: unused bytes
  uint32_t images;               // image offsets are relative to it
};

void VxReadPictHeader(const unsigned char* bytes, VX_PICT_FILE_HEADER* out);

// What both containers share: the catalog, the picture file extracted from
// the current map and its header, and the folder it is extracted to.
class cPicsFile : public VxOwnNewDelete {
 public:
  explicit cPicsFile(VxMapCatalog* catalog) : m_catalog(catalog) {}
  virtual ~cPicsFile() = default;
  cPicsFile(const cPicsFile&) = delete;
  cPicsFile& operator=(const cPicsFile&) = delete;

  void SetMapCatalog(VxMapCatalog* catalog);
  // Closes the file; a folder shorter than 256 characters becomes the one
  // files are extracted to (otherwise the map's own folder).
  void SetExtractFolder(const vxchar* folder);
  // Reads the current file; 1, or 0 with the container left empty.
  virtual int Load() = 0;
  virtual void Reset() = 0;
  const VX_PICT_FILE_HEADER& GetHeader() const { return m_header; }

 protected:
  // Makes the map's file named by the property current, extracting it
  // again when the copy's stamp differs from the map's; 1 or 0.
  int initByMap(uint32_t map, unsigned property);
  // Opens the current file and reads its header; 1 or 0 (traced).
  int openAndReadHeader();
  // A section read whole into m (element size times count bytes, checked
  // against the file first); 1, or 0 with `what` traced.
  int readSection(cMemStruct* m, const VX_PICT_FILE_SECTION& s, const char* what);
  // bytes at offset of the image area into m; 0 when they are not all in the file.
  int readImage(uint32_t offset, uint32_t size, cMemStruct* m);
  void closeFile();
  // One trace line naming the file.
  void traceFile(const char* what);

  VxMapCatalog* m_catalog;
  cBinaryFile m_file;
  VX_PICT_FILE_HEADER m_header{};
  VXString m_folder;
  bool m_folderSet = false;
  uint32_t m_map = 0xFFFFFFFF;  // the map the open file was taken from

 private:
  int makeCurrent(uint32_t map, unsigned property);
  int extractFrom(uint32_t map, const char* name);
};
