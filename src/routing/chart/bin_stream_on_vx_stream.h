// CBinStreamOnVxStream: a read-only binary stream over a map resource
// stream, which it owns; the chart context hands index files out this way.
// Routing.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"

class VxStream;

class CBinStreamOnVxStream : public VxIo::CBinStream, public VxOwnNewDelete {
 public:
  // Lengths of 0 and from this on are traced as suspicious ("IBe").
  static constexpr uint32_t kSuspectLength = 0x10000000;

  explicit CBinStreamOnVxStream(VxStream* stream);
  ~CBinStreamOnVxStream() override;
  CBinStreamOnVxStream(const CBinStreamOnVxStream&) = delete;
  CBinStreamOnVxStream& operator=(const CBinStreamOnVxStream&) = delete;

  // Whole reads only: a short one fails the stream for good.
  int Read(void* data, unsigned n) override;
  // Reads without advancing; a null destination only tests availability.
  int GetData(void* data, unsigned n) override;
  int SetCurPos(unsigned pos) override;
  int GetCurPos(unsigned& pos) const override;
  int GetSize(unsigned& size) const override;
  bool IsOk() const override { return m_ok; }

 private:
  bool usable() const { return m_ok && m_stream; }
  int fail();

  VxStream* m_stream;
  uint32_t m_pos = 0;
  bool m_ok;
};
