// The request side of the message exchange: the typed parameter VXMS_PARAM
// with its value kinds and the senders' value conventions, blob parameters
// (VxBinaryParam), and VxMessFormat, which forms records, files them in a
// subscription's request buffer and seals the request. Online services.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

// The message codes; the paging client names them.
enum VXMS_MESSAGE_CODES : uint32_t {};

// Value kinds of a parameter; any other number passes with its value as is.
enum VXMS_VALUE_TYPE : uint32_t {
  VXMS_TYPE_ABSENT = 0,
  VXMS_TYPE_INT = 1,
  VXMS_TYPE_DOUBLE = 3,
  VXMS_TYPE_WIDE_TEXT = 4,  // vxchar units and a zero unit
  VXMS_TYPE_TEXT = 5,       // 8-bit text and a zero byte
  VXMS_TYPE_ARRAY = 7,      // u32 element size, u32 count, the elements
  VXMS_TYPE_BLOB = 8,       // u32 size of the whole blob, then its bytes
};

// One typed parameter as it is held in memory: a body kind carries a
// pointer to its body, which on the wire becomes its offset in the record.
struct VXMS_PARAM {
  uint32_t id = 0;
  uint32_t pad0 = 0;
  uint32_t type = VXMS_TYPE_ABSENT;
  uint32_t pad1 = 0;
  union {
    int32_t i;
    double d;
    const void* p;
    uint64_t raw;
  } value{};
};

// The senders' conventions: a value the caller does not have travels as
// absent, never omitted.
VXMS_PARAM VxMsInt(uint32_t id, int32_t v);  // -1 (0xFFFFFFFF) is absent
VXMS_PARAM VxMsDouble(uint32_t id, double v);  // the largest double is absent
VXMS_PARAM VxMsWideText(uint32_t id, const vxchar* text);  // null is absent
VXMS_PARAM VxMsText(uint32_t id, const char* text);        // null is absent
// A body built by VxBinaryParam or an array head with its elements.
VXMS_PARAM VxMsBody(uint32_t id, uint32_t type, const void* body);
// Degrees as the integer form (degrees × 2^24 / 180, truncated toward
// zero); a result of -1 is absent like any other -1.
int32_t VxMsDegreesToInt(double degrees);
VXMS_PARAM VxMsDegrees(uint32_t id, double degrees);

// A blob body: the u32 size of the whole (the data plus 4), then the data.
class VxBinaryParam {
 public:
  // Empty (Data() null) when memory fails or the size is past 32 bits.
  VxBinaryParam(const void* data, uint64_t size);
  const void* Data() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
  VXMS_PARAM Param(uint32_t id) const { return VxMsBody(id, VXMS_TYPE_BLOB, Data()); }

 private:
  vx_vector<unsigned char> m_bytes;
};

class VxMessFormat {
 public:
  static constexpr uint32_t kMagic = 0x56584D53;  // "SMXV" on the wire
  static constexpr uint32_t kHeaderSize = 52;
  static constexpr uint32_t kEnvelopeKind = 2;
  static constexpr uint32_t kRecordHead = 12;
  static constexpr uint32_t kParamSize = 24;
  // Servers refuse requests of more records: the buffer takes no more.
  static constexpr uint32_t kMaxRecords = 101;
  static constexpr unsigned kIdentifierBytes = 16;

  // Appends one record of the code and parameters to a byte array
  // (element size 1); 0 when memory fails or a body cannot be measured,
  // and the array is then as it was.
  static int FormMessage(uint32_t code, uint32_t count, const VXMS_PARAM* params, cMemStruct& out);
  // Files a formed record in a request buffer, writing a fresh header into
  // an empty one; 0 when the buffer already holds the most records or
  // memory fails (the buffer is then as it was).
  static int AddToBuff(const unsigned char* record, uint32_t size, cMemStruct& buffer);
  // Words 0, 3, 8 and bytes 36-51 of a request about to be sent: its
  // length, the first-record offset, the client number and the first 16
  // characters of the identifier with its dashes removed (zero-filled).
  static void SealRequest(cMemStruct& buffer, uint32_t clientNumber, const char* identifier);
  static uint32_t RecordCount(const cMemStruct& buffer);
};
