// The client identity every server protocol sends first (CSrvProtUserData)
// and the interface of whatever supplies it (CSrvProtSourceOfUserData).
// Platform layer: the controller fills the record, the online services send it.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

// A plain record copied by value; each field counts only with its flag bit.
class CSrvProtUserData : public VxOwnNewDelete {
 public:
  enum : uint32_t {
    kLogin = 0x1,
    kPassword = 0x2,
    kClientNumber = 0x4,
    kText1 = 0x8,
    kDeviceData = 0x10,
    kRequest = 0x20,
    kTime = 0x40,
    kDeviceCode = 0x80,
    kRequestParam = 0x100,
    kVersionMajor = 0x200,
    kVersionMinor = 0x400,
    kClientValue = 0x800,
    kSecondData = 0x1000,
  };

  CSrvProtUserData() = default;
  // Names keep at most 39 units and texts 19 bytes; a null text or block
  // leaves its field and flag unset.
  CSrvProtUserData(const vxchar* login, const vxchar* password, uint32_t clientNumber,
                   const char* text1, const char* deviceCode, const void* deviceData,
                   unsigned char deviceDataLength);

  // The wire form every protocol sends after its tag: a count of 16-byte
  // blocks, the scrambler's seed in clear, then the scrambled body (flags
  // and the flagged fields in the order of their bits, zeros up to a whole
  // block). buf's room is given in size and must be at least 512 bytes
  // (the largest record takes 757); size receives the bytes written. False
  // leaves buf untouched when the room is short.
  // A version number past 16 bits is left out with its bit.
  bool Save(void* buf, unsigned long& size) const;
  // The reverse for a record without its count byte: the seed, then the
  // scrambled body, which is unscrambled in buf. A field running past the
  // end or over its limit (39 units, 19 bytes, 254 bytes) refuses the
  // whole record and leaves this one unchanged.
  bool Load(void* buf, unsigned long size);

  vxchar login[40] = {};
  vxchar password[40] = {};
  uint32_t clientNumber = 0;
  char text1[20] = {};
  char deviceCode[20] = {};
  unsigned char deviceData[255] = {};
  unsigned char deviceDataLength = 0;
  unsigned char secondData[255] = {};
  unsigned char secondDataLength = 0;
  uint32_t request = 0;
  uint32_t requestParam = 0;
  // Days since 1899-12-30, UTC.
  double time = 0;
  uint32_t versionMajor = 0;
  uint32_t versionMinor = 0;
  uint32_t clientValue = 0;
  uint32_t flags = 0;
};

class CSrvProtSourceOfUserData {
 public:
  virtual ~CSrvProtSourceOfUserData() = default;
  // A new record the caller owns.
  virtual CSrvProtUserData* GetUserData() = 0;
};
