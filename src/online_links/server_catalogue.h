// The downloadable resources of the catalogue server: one record
// (`CSrvProtResourceData`) with its stream and "VXRD" vector forms, and the
// catalogue request (`CSrvProtResourceCatalog`, a ready-made data uploader)
// with the notifier that reads the reply into records. Online links layer.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"
#include "online_links/data_uploader.h"

typedef std::basic_string<char, std::char_traits<char>, vx_allocator<char>> vx_bytes;

// One resource of the catalogue, and the unit of a download.
class CSrvProtResourceData {
 public:
  enum : uint32_t { kPackage = 3, kMap = 4 };

  uint32_t type = 0;
  uint32_t word1 = 0;
  uint32_t resourceId = 0;
  uint32_t requestWord = 0;
  uint32_t fileId = 0;  // 0: not downloadable
  VXString text1;
  VXString name;
  VXString fileName;
  uint32_t fileSize = 0;
  uint32_t version = 0;  // 0: not downloadable
  uint32_t subversion = 0;
  double time1 = 0.0;
  double time2 = 0.0;
  uint32_t word2 = 0;
  vx_bytes byteString;
  bool flag1 = false;
  uint32_t word3 = 0;
  bool flag2 = false, flag3 = false, flag4 = false;
  VXString text4;
  // Local only: copied with the record, never streamed.
  VXString text5;
  vx_vector<unsigned char> byteBlock;
};

namespace VxIo {
int ToBinStream(CBinStream& s, const CSrvProtResourceData& v);
// Every length is checked against the bytes left before room is taken.
int FromBinStream(CBinStream& s, CSrvProtResourceData& v);
}  // namespace VxIo

// "VXRD", a u16 written 0 and never checked, a u32 count, the records.
bool SaveSrvProtResourceDataVec(VxIo::CBinStream& s, const vx_vector<CSrvProtResourceData>& records);
// The records read replace `records`; on a short stream the records read
// before the bad one are kept and the result is false.
bool LoadSrvProtResourceDataVec(VxIo::CBinStream& s, vx_vector<CSrvProtResourceData>& records);

// The catalogue server's host (a setting; null restores the default).
void VxSetCatalogServerHost(const vxchar* host);
const vxchar* VxCatalogServerHost();

class CSrvProtResourceCatalogNotifier : public IAbstractProtocolDataUploaderNotifier {
 public:
  // Reads the reply into records for OnSpRscCatSuccess; unreadable data
  // fails with code 7.
  void OnSpDuSuccess(const vxchar* dataFile, const void* data, unsigned long size,
                     const CSrvProtUserData& userData) override;
  void OnSpDuFailure(int code) override { OnSpRscCatFailure(code); }
  // The records live only during the call; null when the count is 0.
  virtual void OnSpRscCatSuccess(const vxchar* dataFile, const CSrvProtResourceData* records, unsigned long count,
                                 unsigned long type, unsigned long subKind, unsigned long parameter) = 0;
  virtual void OnSpRscCatFailure(int code) = 0;
};

class CSrvProtResourceCatalog : public IAbstractProtocolDataUploader {
 public:
  enum EResourceType : uint32_t { kPackage = 3, kMap = 4 };
  static constexpr uint32_t kPort = 1991;

  // Null when memory runs out. The reply stays in memory.
  static CSrvProtResourceCatalog* Create(CSrvProtResourceCatalogNotifier* notifier, const CSrvProtUserData& user,
                                         EResourceType type, unsigned short subKind, unsigned long parameter);

 private:
  CSrvProtResourceCatalog(CSrvProtResourceCatalogNotifier* notifier, const CSrvProtUserData& user);
};
