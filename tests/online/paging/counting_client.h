// Test support: a paging client whose handlers only note each call: the
// code, the parameter count and the value of an int parameter 99 (-1 when
// there is none), so a test sees which record reached which handler; and
// counts the exchanges that ended.
#pragma once

#include <vector>

#include "online/paging/paging_client.h"

namespace vxtest {

struct HandledRecord {
  unsigned code;
  unsigned count;
  int serial;
  bool operator==(const HandledRecord& o) const { return code == o.code && count == o.count && serial == o.serial; }
};

#define VX_COUNT(name, code) \
  void name(unsigned n, VXMS_PARAM* p) override { Note(code, n, p); }

struct CountingClient : VXPagingClientImpl {
  VX_COUNT(ProcessSetPosition, 1)
  VX_COUNT(ProcessPersonal, 6)
  VX_COUNT(ProcessEvents, 8)
  VX_COUNT(ProcessBroadCast, 10)
  VX_COUNT(ProcessRoute, 11)
  VX_COUNT(ProcessAceptRoute, 12)
  VX_COUNT(ProcessSquareEvents, 13)
  VX_COUNT(ProcessBinaryData, 15)
  VX_COUNT(ProcessProfile, 17)
  VX_COUNT(ProcessAddCustomEvent, 18)
  VX_COUNT(ProcessNews, 38)
  VX_COUNT(ProcessTextEvents, 41)
  VX_COUNT(ProcessSquareTextEvents, 42)
  VX_COUNT(ProcessDateEvents, 43)
  VX_COUNT(ProcessSquareDateEvents, 44)
  VX_COUNT(ProcessAdvDPoiInfo, 49)
  VX_COUNT(ProcessTaxiTarif, 50)
  VX_COUNT(ProcessAutorization, 51)

  // Every exchange's end, success or failure.
  void OutputResult(unsigned code) override {
    ++results;
    VXPagingClientImpl::OutputResult(code);
  }

  void Note(unsigned code, unsigned n, const VXMS_PARAM* p) {
    int serial = -1;
    for (unsigned i = 0; p && i < n; ++i)
      if (p[i].id == 99 && p[i].type == VXMS_TYPE_INT) serial = p[i].value.i;
    calls.push_back({code, n, serial});
  }
  std::vector<HandledRecord> calls;
  size_t results = 0;
};

#undef VX_COUNT

}  // namespace vxtest
