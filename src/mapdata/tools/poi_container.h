// VxPoiContainer: the offline builder of a user POI index: POI gathered from
// text files (one region per file) or added one by one, sorted into a grid
// of 32 x 32 space cells with runs of one object code, a word index over
// their names, records enciphered, written as a POI search index (version
// 10, kind 4). Also the command-line tool vx_poi_container. Map data (tools).
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "resources/object_attribute.h"
#include "search/search_file_writer.h"

class VxPoiContainer : public VxOwnNewDelete {
 public:
  static constexpr uint16_t kCodeLimit = 16384;  // object codes take 14 bits
  static constexpr uint16_t kColumns = 32, kRows = 32;
  static constexpr uint16_t kVersion = 10, kKind = 4;
  static constexpr uint16_t kNameCode = 17501;  // the attribute of an imported POI's name
  // Imported POI: the file format's codes 18000 and 18059 (a version 1
  // header's sixth field 1001) brought into 14 bits.
  static constexpr uint16_t kImportCode = 18000 & 0x3FFF, kImportCode1001 = 18059 & 0x3FFF;

  VxPoiContainer();
  ~VxPoiContainer();

  bool CreateUserPoiFromFiles(const vxchar* folder, const vxchar* outputPath, const vxchar* topic);
  void StartPoiContainer(const vxchar* topic);
  void Reset();
  int AddRegion(const vxchar* name);
  bool AddNextPoi(double latitude, double longitude, int region, unsigned short objectCode, int attributeCount,
                  VX_ATTRIBUTE* attributes, int nameAttribute, int);
  const vxchar* StrItemToWStr(const char* text, unsigned length, unsigned codePage);
  bool WritePoiContainer(const vxchar* outputPath);
  bool Process();
  uint16_t ComputeSpaceIndex(const uint8_t* record) const;

 private:
  struct Ref {
    uint32_t offset, length, region;
    uint16_t code;
  };
  struct Word {
    uint32_t record, region;
    uint16_t second;
    uint8_t offset;
    uint16_t code;
    uint32_t text;  // the word's first unit in the sorted pool
  };
  bool addRecord(int32_t lat, int32_t lon, uint16_t code, const vxchar* name, uint16_t nameCode,
                 int count, const VX_ATTRIBUTE* attrs, int nameAttribute);
  bool addFile(const vxchar* path, const vxchar* regionName);
  bool addLines(const char* text, size_t size, unsigned codePage, int region, uint16_t code);
  void addWords(uint32_t record, uint32_t region, uint16_t code);
  bool sortRecords();
  void sortWords();
  bool crossCheck() const;
  void encipher();
  void write(VxSearchFileWriter* w);

  VxBytes m_regions, m_regionNames, m_topic, m_records, m_cells, m_runs, m_letters, m_wordBytes;
  vx_vector<uint16_t> m_codes;
  vx_vector<Ref> m_refs;
  vx_vector<Word> m_words;
  VxIndexExtent m_extent;
  double m_cellWidth = 0, m_cellHeight = 0;
  uint32_t m_largest = 0;
  VxCodePageText m_text;
};
