// The parameters of one outgoing paging request as they are collected
// before the record is queued (`VxRequestRecord`): typed values with the
// senders' absent conventions, and the bodies (8-bit texts, blobs, arrays)
// kept alive until the record has been formed. Online services.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "online/messaging/message_format.h"

class VxRequestRecord {
 public:
  static constexpr unsigned kGrowth = 256;

  VxRequestRecord& Int(uint32_t id, int32_t value);  // -1 is absent
  VxRequestRecord& Double(uint32_t id, double value);
  VxRequestRecord& Degrees(uint32_t id, double degrees);
  VxRequestRecord& Wide(uint32_t id, const vxchar* text);  // null is absent
  // The wide text in the 8-bit code page, however long; null is absent.
  VxRequestRecord& Text(uint32_t id, const vxchar* text);
  VxRequestRecord& Text(uint32_t id, const char* text);
  VxRequestRecord& Blob(uint32_t id, const void* data, uint64_t size);
  // A parameter whose body the caller keeps alive until the record is queued.
  VxRequestRecord& Param(const VXMS_PARAM& p);
  // The head (element size, count) and count × size bytes of elements.
  VxRequestRecord& Array(uint32_t id, uint32_t elementSize, uint32_t count, const void* elements);
  // A body already in its wire form (an array with its head).
  VxRequestRecord& Body(uint32_t id, uint32_t type, const vx_vector<unsigned char>& body);

  unsigned Count() const { return unsigned(m_params.size()); }
  VXMS_PARAM* Params() { return m_params.data(); }
  // False once memory failed for a parameter: the record must not go.
  bool Whole() const { return !m_failed; }

 private:
  template <class Build>
  VxRequestRecord& Guard(Build build);
  void Push(const VXMS_PARAM& p);
  const unsigned char* Keep(vx_vector<unsigned char>&& bytes);

  vx_vector<VXMS_PARAM> m_params;
  vx_deque<vx_vector<unsigned char>> m_bodies;
  vx_deque<VxBinaryParam> m_blobs;
  bool m_failed = false;
};

// 8-bit text of a wide one in the program's code page, sized from it.
vx_vector<unsigned char> VxNarrowText(const vxchar* text);
