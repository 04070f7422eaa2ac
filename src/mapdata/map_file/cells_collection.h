// VxCellsCollection: one map — the catalogue of its file (layers, scale
// groups, data cells and resources with their frames), its property words and
// its data reader. Reads the single-file container ".vxmap" and the text
// catalogue of the zip form ".dcm". Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "foundation/xml/xml_document.h"
#include "resources/map_property.h"

class VxDataReader;
class VxDataCell;
class VxStream;
class VxStreamBinFile;
struct VX_CELL_METRIC_INFO;

struct VX_LAYER_RECORD {
  uint32_t name8;       // index in the 8-bit name pool
  uint32_t nameW;       // index in the wide name pool
  cFrame frame;         // union of the layer's cells, geo units
  uint16_t firstScale;
  uint16_t scales;
  uint32_t on;
  uint32_t poi;
};

struct VX_SCALES_RECORD {
  uint32_t lower;       // exclusive: used for scales greater than this
  uint32_t upper;       // inclusive; 0xFFFFFFFF = none
  uint32_t priority;
  uint32_t name;        // index in the 8-bit pool; 0xFFFFFFFF = none
  cFrame frame;
  uint16_t firstCell;
  uint16_t cells;
};

struct VX_CELL_RECORD {
  uint32_t name;
  cFrame frame;
  uint32_t cacheSlot;   // runtime: the cell cache's slot, 0xFFFFFFFF = none
  uint32_t areaHeight;
  uint32_t format;
  uint32_t flags;       // bit 0 block-compressed, bit 4 road lines, bit 5 addresses
  uint32_t refs;        // runtime reference count
  uint32_t priority;
  uint32_t offset;
  uint32_t length;
  uint32_t extra1;
  uint32_t extra2;
};

static_assert(sizeof(VX_LAYER_RECORD) == 36 && sizeof(VX_SCALES_RECORD) == 36 && sizeof(VX_CELL_RECORD) == 60,
              "map records keep their stored sizes");

class VxCellsCollection : public VxOwnNewDelete {
 public:
  VxCellsCollection();
  ~VxCellsCollection();
  VxCellsCollection(const VxCellsCollection&) = delete;
  // Moves the whole content; the source is left empty.
  VxCellsCollection& operator=(VxCellsCollection& other);

  int LoadMap(const vxchar* path, int* form, cFrame* frame);
  int Fill(const vxchar* path, cFrame* frame);
  int LoadVXMap(const vxchar* path, cFrame* frame);
  // Why the last LoadMap failed, in words for the log; "" after a success.
  const char* LoadFailure() const { return m_loadFailure; }
  int FillInternal(const vxchar* path, cFrame* frame);
  // The text catalogue already in memory (zero-terminated); mapPath names
  // the map it belongs to.
  int FillFromCatalogueText(const char* text, const vxchar* mapPath, cFrame* frame);
  // Frees layers, groups, cells and pools and the reader; the property
  // words, the name index and the lists stay.
  void Reset();
  // All property words absent, the name index and lists empty.
  void ClearProperties();
  int Reopen();
  void CloseDataReader();
  VxDataReader* GetDataReader() const { return m_reader; }
  int GetForm() const { return m_form; }

  int GetProperty(VX_MAP_PROPERTY n, VX_VARIANT* out);
  int GetIndProperty(VX_MAP_PROPERTY n, uint32_t i, VX_VARIANT* out);
  uint32_t* GetPropsPtr(uint32_t* count);
  void GetMapGeoFrame(double* right, double* top, double* left, double* bottom);
  void GetMainPoint(double* lon, double* lat, uint32_t* scale);

  uint32_t GetLeyersNumber() const { return m_layers.getCount(); }
  int GetLeyerInfoS(uint32_t layer, uint32_t* scales, cFrame* frame, const char** name, int* on);
  int GetLeyerInfoU(uint32_t layer, uint32_t* scales, cFrame* frame, const vxchar** name, int* on);
  int IsPoiLayer(uint32_t layer);
  int SetLayerOnOff(uint32_t layer, int on);
  int GetScalesInfo(uint32_t layer, uint32_t group, uint32_t* cells, cFrame* frame, uint32_t* lower,
                    uint32_t* upper, uint32_t* priority, const char** name);
  int SetScalesRange(uint32_t layer, uint32_t group, uint32_t lower, uint32_t upper, uint32_t priority);
  int GetAbsCollectCellIndex(uint32_t layer, uint32_t group, uint32_t i, uint32_t* cell);

  uint32_t GetCellsNumber() const { return m_cells.getCount(); }
  const char* GetCellName(uint32_t cell);
  // The cell with this name (letter case ignored), by the name index; -1 when none.
  int FindCell(const char* name);
  int GetCellGeoFrame(uint32_t cell, cFrame* frame);
  int GetCollectCellRecord(uint32_t cell, VX_CELL_RECORD** out);
  int GetCellCaheIndex(uint32_t cell, uint32_t* slot);
  int SetCellCaheIndex(uint32_t cell, uint32_t slot);
  int AddCellRef(uint32_t cell);
  int ReleaseCellRef(uint32_t cell);
  int GetCellRefs(uint32_t cell);
  int IsInfRouter(uint32_t cell);
  uint32_t GetCellRefsTotal() const { return m_refsTotal; }

  uint32_t GetChildsNumber();
  const char* GetChildName(uint32_t i);

  const vxchar* GetMapPath() const { return m_path.c_str(); }
  void FormCatInfoFileName();
  const vxchar* GetCatInfoFileName() const { return m_catInfo.c_str(); }
  // Side-file tools.
  int StoreTag(const char* name, uint32_t value);
  static int ScanTag(const char* text, const char* tag, uint32_t* value);
  static void OutCatStr(cMemStruct* out, const char* text, int width, const char* a, const char* b);
  int ConvertToVXMap(int* done);
  int ConvertToBcm();

  const char* Name8(uint32_t index) const;
  const vxchar* NameW(uint32_t index) const;

  // Resources and cell bytes (map_resources.cpp).
  class VxLoadedCells;
  int GetInBlob(const char* name, uint32_t* offset, uint32_t* length, uint32_t* flags);
  int GetInBlobByNameProperty(VX_MAP_PROPERTY p, const char** name, uint32_t* offset, uint32_t* length,
                              uint32_t* flags);
  int GetInBlobByIndProperty(VX_MAP_PROPERTY p, const char** name, uint32_t* offset, uint32_t* length,
                             uint32_t* flags);
  int GetDataCellLength(const char* name);
  int ReadDataCellPortion(const char* name, void* buf, uint32_t n);
  // The copy is written through the durable replace: a failed or interrupted
  // extraction leaves the file at path as it was.
  int ExtractDataCell(const char* name, const vxchar* path);
  int LoadDataCellMetricInfo(const char* name, VX_CELL_METRIC_INFO* info);
  VxStream* GetVxStream(const vxchar* writeFolder, VX_MAP_PROPERTY p, int copyWhenSequential, int compareHeaders,
                        int forWrite, int inMemory);
  // The age of a resource copy against the map's: the u16 words at 6, 8 and
  // 10 of the two 224-byte headers compared in that order; -1 older, 0 the
  // same, 1 newer.
  static int CompareRes(const unsigned char* copy, const unsigned char* map);
  VxStream* ProcStreamFile(VxStreamBinFile* file, VxStream* src, const char* name, int forWrite);
  int RemoveResFile(const vxchar* writeFolder, VX_MAP_PROPERTY p);
  // The set of loaded cells; null only when it could not be made.
  VxLoadedCells* GetLoadedCells();
  int SwapRouteSearch(int release);
  // Map key.
  int IsEncrypted();
  uint32_t GetEncrKey();
  int AssignEncrKey(uint32_t key, int* out);
  void LoadEncrKey();

 private:
  void setWord(unsigned i, uint32_t value);
  int loadContainer(const vxchar* path, cFrame* frame);
  int refuse(const char* reason) {
    m_loadFailure = reason;
    return 0;
  }
  int parseCatalogue(const char* text, const vxchar* mapPath, cFrame* frame);
  bool readSection(const unsigned char* header, unsigned at, unsigned recordSize, cMemStruct* out);
  bool checkLinks() const;
  uint32_t word(unsigned i) const;
  VX_LAYER_RECORD* layer(uint32_t i) const;
  VX_SCALES_RECORD* group(uint32_t layer, uint32_t i) const;
  VX_CELL_RECORD* cell(uint32_t i) const;
  uint32_t addName8(const char* s, unsigned n);
  uint32_t addNameW(const vxchar* s);
  friend class VxTextCatalogue;

  int m_form = 0;
  const char* m_loadFailure = "";
  cMemStruct m_layers, m_scales, m_cells, m_nameIndex, m_names8, m_namesW, m_props;
  cMemStruct m_fonts, m_stars, m_children;
  int m_roadLines = 0, m_addresses = 0;
  VxDataReader* m_reader = nullptr;
  VXString m_path;
  uint32_t m_refsTotal = 0;
  VXString m_catInfo;  // the ".cti" side file
  VxLoadedCells* m_loaded = nullptr;
};
