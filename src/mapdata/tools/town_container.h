// VxTownContainer: the offline builder of the global towns index: the
// localities of every map of a folder (the regions of a map's address search
// with the extent of their streets and buildings, and the towns of the text
// files a map carries), with a report of what looked wrong, written as a
// towns search index (version 6, kind 2) with a word index over the names.
// Also the command-line tool vx_town_container. Map data (tools).
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "resources/object_attribute.h"
#include "search/search_file_writer.h"

class VxMapCatalog;
class VxCellsCollection;
class VxSearch;

class VxTownContainer : public VxOwnNewDelete {
 public:
  static constexpr uint16_t kVersion = 6, kKind = 2;
  static constexpr uint16_t kColumns = 32, kRows = 32;
  static constexpr uint32_t kMaxName = 121;       // characters kept of a longer name
  static constexpr uint32_t kSizeWarning = 20000;  // metres
  static constexpr uint16_t kFewStreets = 0x4000, kManyStreetsOrMain = 0x8000;

  // The text report of a build, one message line after another.
  class cReport {
   public:
    void Add(const vxchar* format, ...);
    void Clear() { m_text.clear(); }
    const VXString& Text() const { return m_text; }

   private:
    VXString m_text;
  };

  VxTownContainer();
  void Reaset();

  int CreateFromMaps(const char* folder);
  int CreateFromCountryMaps(const char* folder);
  int ProcMap(VxMapCatalog* catalog, unsigned map, unsigned* localities, unsigned* withAddresses);
  int GetTowns(VxMapCatalog* catalog, unsigned map, unsigned* withAddresses);
  int AddFromTxtFile(VxCellsCollection* cells, VxSearch* search, const char* name);
  // The same over a town file's bytes.
  int AddFromTxtText(const char* text, size_t length, VxSearch* search);
  // The towns gathered so far (GetTowns, AddFromTxtText), checked and added
  // to the index under a region; ProcMap's last step.
  int AddGatheredTowns(uint16_t region);
  int TestMap(VxMapCatalog* catalog, unsigned map, unsigned* localities, unsigned* withAddresses);
  const vxchar* StrItemToWStr(const char* text, unsigned length, unsigned codePage);
  int Process();
  int WriteContainerU(const vxchar* path);
  int WriteContainerS(const char* path);
  void StartContainer(const vxchar* topic);
  int AddRegion(const vxchar* name);
  int AddNextTown(double latitude, double longitude, int region, unsigned short objectCode, int attributeCount,
                  VX_ATTRIBUTE* attributes, int nameAttribute);

  const cReport& Report() const { return m_report; }

 private:
  struct Town {
    cFrame frame;  // x longitude, y latitude; empty: x1 > x2
    int32_t x, y;
    VXString name;
    uint32_t withAddresses, combined;
    int32_t split;
    uint32_t streets, main;
  };
  struct Word {
    uint32_t record;
    uint16_t region;
    uint8_t offset;
  };
  bool gather(VxMapCatalog* catalog, unsigned map, unsigned* localities, unsigned* withAddresses);
  int createFromMaps(const char* folder);
  int createFromCountryMaps(const char* folder);
  bool listMaps(const VXString& folder, vx_vector<VXString>* paths);
  void addressTowns(VxSearch* search, unsigned* withAddresses);
  void placeTowns(const tagPOINT& mainPoint);
  void mergeTown(VXString name, int32_t x, int32_t y);
  bool checkTown(const Town& t);
  void addTown(const Town& t, uint16_t region);
  void addWords(const vx_vector<vxchar>& name, int32_t split, uint32_t record, uint16_t region);
  Town* findTown(const VXString& name, bool* found, size_t* at);
  void write(VxSearchFileWriter* w);

  vx_vector<Town> m_towns;
  vx_vector<Word> m_words;
  VxBytes m_regions, m_regionNames, m_records, m_wordBytes, m_letters, m_topic;
  VxIndexExtent m_extent;  // of the records
  uint32_t m_largest = 0;
  unsigned m_codePage = 1251;  // of the map being processed
  cReport m_report;
  VxCodePageText m_text;
};
