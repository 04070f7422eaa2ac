#include "online/paging/request_record.h"

#include <cstring>
#include <new>
#include <string>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "online/messaging/le_words.h"

vx_vector<unsigned char> VxNarrowText(const vxchar* text) {
  const size_t n = std::char_traits<vxchar>::length(text);
  vx_vector<unsigned char> out(n + 1, 0);
  cStrProc::FromUnicode(reinterpret_cast<char*>(out.data()), text);
  out[n] = 0;
  return out;
}

template <class Build>
VxRequestRecord& VxRequestRecord::Guard(Build build) {
  if (m_failed) return *this;
  try {
    build();
  } catch (...) {
    VxRethrowUnlessNoMemory();
    m_failed = true;
  }
  return *this;
}

void VxRequestRecord::Push(const VXMS_PARAM& p) {
  if (m_params.size() == m_params.capacity()) m_params.reserve(m_params.size() + kGrowth);
  m_params.push_back(p);
}

const unsigned char* VxRequestRecord::Keep(vx_vector<unsigned char>&& bytes) {
  m_bodies.push_back(std::move(bytes));
  return m_bodies.back().data();
}

VxRequestRecord& VxRequestRecord::Int(uint32_t id, int32_t value) {
  return Guard([&] { Push(VxMsInt(id, value)); });
}

VxRequestRecord& VxRequestRecord::Double(uint32_t id, double value) {
  return Guard([&] { Push(VxMsDouble(id, value)); });
}

VxRequestRecord& VxRequestRecord::Degrees(uint32_t id, double degrees) {
  return Guard([&] { Push(VxMsDegrees(id, degrees)); });
}

VxRequestRecord& VxRequestRecord::Wide(uint32_t id, const vxchar* text) {
  return Guard([&] { Push(VxMsWideText(id, text)); });
}

VxRequestRecord& VxRequestRecord::Text(uint32_t id, const vxchar* text) {
  return Guard([&] {
    if (!text) return Push(VxMsText(id, nullptr));
    Push(VxMsText(id, reinterpret_cast<const char*>(Keep(VxNarrowText(text)))));
  });
}

VxRequestRecord& VxRequestRecord::Text(uint32_t id, const char* text) {
  return Guard([&] {
    if (!text) return Push(VxMsText(id, nullptr));
    const size_t n = std::strlen(text) + 1;
    const unsigned char* kept = Keep(vx_vector<unsigned char>(text, text + n));
    Push(VxMsText(id, reinterpret_cast<const char*>(kept)));
  });
}

VxRequestRecord& VxRequestRecord::Blob(uint32_t id, const void* data, uint64_t size) {
  return Guard([&] {
    m_blobs.emplace_back(data, size);
    if (!m_blobs.back().Data()) throw std::bad_alloc();
    Push(m_blobs.back().Param(id));
  });
}

VxRequestRecord& VxRequestRecord::Param(const VXMS_PARAM& p) {
  return Guard([&] { Push(p); });
}

VxRequestRecord& VxRequestRecord::Array(uint32_t id, uint32_t elementSize, uint32_t count, const void* elements) {
  return Guard([&] {
    const uint64_t n = uint64_t(elementSize) * count;
    if (n + 8 > 0xFFFFFFFFull) throw std::bad_alloc();
    vx_vector<unsigned char> bytes(size_t(n) + 8);
    VxMsPutU32(bytes.data(), elementSize);
    VxMsPutU32(bytes.data() + 4, count);
    if (n) std::memcpy(bytes.data() + 8, elements, size_t(n));
    Push(VxMsBody(id, VXMS_TYPE_ARRAY, Keep(std::move(bytes))));
  });
}

VxRequestRecord& VxRequestRecord::Body(uint32_t id, uint32_t type, const vx_vector<unsigned char>& body) {
  return Guard([&] { Push(VxMsBody(id, type, Keep(vx_vector<unsigned char>(body)))); });
}
