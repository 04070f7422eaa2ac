// VxDocument: owns the map catalog and the two maps folders, decides at
// start-up whether the stored atlas still matches the map files and rebuilds
// it when not, saves it on request and answers map-key requests. Map data.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

class VxWorkSpace;
class VxMapCatalog;
class VxMapKeyStore;

// Gives the 32-bit key of an enciphered map, or -1 when none is known.
class VxMapEncrKeysHolder {
 public:
  virtual ~VxMapEncrKeysHolder() = default;
  virtual int GetEncrKey(uint32_t uniqueId, const vxchar* issueDate) = 0;
};

class VxDocument : public VxMapEncrKeysHolder, public VxOwnNewDelete {
 public:
  VxDocument() = default;
  ~VxDocument() override;
  VxDocument(const VxDocument&) = delete;
  VxDocument& operator=(const VxDocument&) = delete;

  // The number of maps in the atlas, -1 without a work space; *rebuilt tells
  // whether the atlas had to be made anew.
  virtual int Initialize(VxWorkSpace* ws, const vxchar* readFolder, const vxchar* writeFolder, int* rebuilt);
  // -1 without a key store or when the store knows no key for the map.
  int GetEncrKey(uint32_t uniqueId, const vxchar* issueDate) override;
  int SaveState();
  int TestMapAtlas();
  int CreateMapAtlas();

  VxMapCatalog* GetCatalog() const { return m_catalog; }
  VxWorkSpace* GetWorkSpace() const { return m_workSpace; }
  const vxchar* GetReadFolder() const { return m_readFolder.c_str(); }
  const vxchar* GetWriteFolder() const { return m_writeFolder.c_str(); }
  // Whether the two folders are one directory (names that differ only in
  // case are two folders on a case-sensitive file system).
  bool SameFolders() const;

 private:
  bool makeKeyStore();
  // Says, naming the folders looked in, that no map opens: the view would
  // otherwise draw empty frames without a word.
  void traceNoMap() const;

  VxWorkSpace* m_workSpace = nullptr;
  VxMapCatalog* m_catalog = nullptr;
  VxMapKeyStore* m_keys = nullptr;
  VXString m_readFolder;
  VXString m_writeFolder;
};
