// VxResources: the tuning and presentation store over the archive
// "Resources.rsr" and its catalogue "ResCatalog.xml": clamped parameters,
// background colours, cached dictionaries and presentations, the two
// speed-colour tables and loose XML files of the read and write folders.
// Resources layer; engine thread only.
#pragma once

#include "datafiles/zip_reader.h"
#include "foundation/containers/record_array.h"
#include "foundation/containers/string_index.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/binary_file.h"
#include "foundation/xml/xml_document.h"
#include "resources/object_dictionary.h"
#include "resources/presentation.h"

class VxResources : public VxOwnNewDelete {
 public:
  // Colours of route and road lines by speed: entries in document order,
  // looked up as ascending intervals [entry i - 1, entry i).
  class VxSpeedColor {
   public:
    static const unsigned kRecordSize = 56;

    VxSpeedColor();
    int Initialize(VxResources* resources, const vxchar* topic);
    int ScanSpeeds(double speed);
    vxulong GetColor(int adjust, int road, double speed);
    vxulong GetColor(int adjust, int road, int keepPlain, unsigned long colourIfNoneKept, unsigned long colourIfNone,
                     double hueShift, double lumCoeff, double satCoeff, double speed);
    unsigned GetCount() const { return m_entries.getCount(); }
    // Each speed above the one before it: then a speed's colour does not
    // hang on the interval the calls before it left.
    bool IsAscending() const;
    int GetInterval() const { return m_interval; }
    vxulong GetClosedColor() const { return m_closed; }

    double RouteCoeffLum;
    double RouteCoeffSat;
    double RouteRoadCoeffLum;
    double RouteRoadCoeffSat;

   private:
    struct Entry {
      double speed;
      double byte0, byte2, byte1;
      double slope0, slope2, slope1;
    };
    bool append(double speed, vxulong colour);
    const Entry* at(unsigned i) const;

    cMemStruct m_entries;
    int m_interval;
    vxulong m_closed;
  };

  VxResources();
  ~VxResources();
  VxResources(const VxResources&) = delete;
  VxResources& operator=(const VxResources&) = delete;

  int Initialize(const vxchar* archivePath, const vxchar* readFolder, const vxchar* writeFolder);
  bool IsInitialized() const { return m_initialized != 0; }

  int GetParam(const vxchar* topic, const vxchar* key, unsigned int def, unsigned int min, unsigned int max,
               unsigned int* out);
  int GetParam(const vxchar* topic, const vxchar* key, double def, double min, double max, double* out);
  int GetDigitParam(const vxchar* topic, const vxchar* key, double* out);
  int GetStringParam(const vxchar* topic, const vxchar* key, const vxchar** out);
  static int GetDoubleValue(cXml* xml, const vxchar* topic, const vxchar* key, double* out);
  static int GetUintValue(cXml* xml, const vxchar* topic, const vxchar* key, unsigned int* out);
  int GetColors(unsigned int* day, unsigned int* night);
  int GetOverviewMap(const vxchar** fileName);
  int GetNextNameValue(int* iterator, const vxchar* topic, const vxchar** name, const vxchar** value);
  cXml* GetXml() { return &m_catalogue; }

  void* OpenXml(const vxchar* fileName, const vxchar* documentName);
  void CloseXml(void* xml);
  void GetXmlParam(void* xml, const vxchar* documentName, const vxchar* topic, const vxchar* key, unsigned int def,
                   unsigned int min, unsigned int max, unsigned int* out);
  void GetXmlParam(void* xml, const vxchar* documentName, const vxchar* topic, const vxchar* key, double def,
                   double min, double max, double* out);
  int GetDigitParamInt(cXml* xml, const vxchar* documentName, const vxchar* topic, const vxchar* key, double* out);

  int GetDictionary(const vxchar* name, VxDictionary** out);
  int GetPresentation(const vxchar* name, const vxchar* second, VxPresentation** out);
  void SaveState();
  void ResetPresCache();

  VxSpeedColor& GetSpeedColorAbsolute() { return m_absolute; }
  VxSpeedColor& GetSpeedColorRelative() { return m_relative; }

 private:
  int open(const vxchar* archivePath, const vxchar* readFolder, const vxchar* writeFolder);
  int findValue(const vxchar* topic, const vxchar* key) const;
  const vxchar* fileNameOf(const vxchar* element, const vxchar* name, bool afterTopic) const;
  int extract(const vxchar* fileName, cMemStruct* text, uint32_t* stamp);
  VxDictionary* loadDictionary(const vxchar* fileName);
  void dropCaches(bool storeDictionaries);

  cBinaryFile m_readFolder;
  cBinaryFile m_writeFolder;
  VxDataReaderZip m_archive;
  cXml m_catalogue;
  unsigned char m_initialized;
  cIndStr m_dictionaries;   // file name -> index into m_dictList
  cIndStr m_presentations;  // file name -> index into m_presList
  vx_vector<VxDictionary*> m_dictList;
  vx_vector<VxPresentation*> m_presList;
  VxSpeedColor m_absolute;
  VxSpeedColor m_relative;
};
