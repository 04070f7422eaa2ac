// The user's information profile: the fields of the status word sent with
// every position (`StatusString`) and the values each may take
// (`StatusValue`), kept in "profile.dat". Online services.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"
#include "mapview/workspace/paging_file_store.h"

struct StatusValue {
  VXString name;
  uint32_t value = 0;
};

struct StatusString {
  VXString name;
  uint32_t mask = 0;  // the status-word bits the field covers
  uint32_t kind = 0;  // 1: not offered to the user
  vx_vector<StatusValue> values;  // empty for a yes/no field
};

class InformationProfile : public VxPagingFileStore {
 public:
  // Through the durable replace: false, the old file kept, on any failure,
  // and after a load that could not read the file there.
  bool SaveToFile(const vxchar* path) override;
  // False, the profile unchanged, for a missing, short or other-version
  // file, or when memory runs out; a damaged list keeps the strings before
  // the damage.
  bool LoadFromFile(const vxchar* path);
  bool LoadFromBytes(const unsigned char* data, size_t n, const vxchar* what);

  int32_t version = 1;
  VXString text;
  vx_vector<StatusString> strings;

 private:
  bool keepFile = false;
};

namespace VxIo {
int ToBinStream(CBinStream& s, const StatusValue& v);
int FromBinStream(CBinStream& s, StatusValue& v);
int ToBinStream(CBinStream& s, const StatusString& v);
int FromBinStream(CBinStream& s, StatusString& v);
}  // namespace VxIo
