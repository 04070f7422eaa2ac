// The reply side of the message exchange: the walk over a reply envelope
// that checks every record, parameter and body against the bytes received
// before delivering it, the route each code takes (VxMessReplyRoute, which
// the provider fills) and the zero scans of incoming texts. Online services.
#pragma once

#include <cstdint>

#include "online/messaging/message_format.h"

// Where a reply's records go; the provider answers per code.
class VxMessReplyRoute {
 public:
  enum ERoute { kNoRoute, kListener, kContainer };
  virtual ~VxMessReplyRoute() = default;
  virtual ERoute RouteOf(uint32_t code) = 0;
  // The parameters and their bodies live only for the call.
  virtual void OnRecord(uint32_t code, uint32_t count, VXMS_PARAM* params) = 0;
  // The raw record, its whole length.
  virtual void OnRawRecord(uint32_t code, const unsigned char* record, uint32_t size) = 0;
  // The exchange interval in seconds; 0xFFFFFFFF is disabled.
  virtual uint32_t GetInterval() = 0;
  virtual void SetInterval(uint32_t seconds) = 0;
};

class VxMessReply {
 public:
  static constexpr uint32_t kRefusedInterval = 180;
  static constexpr uint32_t kDisabledInterval = 0xFFFFFFFF;
  static constexpr uint32_t kMinReply = 36;

  // Walks a whole reply (its size word included); 1 when the announced
  // records were walked or the walk stopped at the reply's end, 0 when it
  // was refused or a malformed record ended it (records before it stay
  // delivered).
  static int ProcIncomingData(const unsigned char* reply, uint32_t size, VxMessReplyRoute& route);
  // Appends a record's parameters, each body checked against `end` and
  // copied into a store of its own; value pointers are set by FixBodies
  // once every store is in place. False (nothing appended) when a body is
  // malformed. The head and parameter array must lie before `end`.
  static bool ParseParams(const unsigned char* record, uint32_t count, const unsigned char* end,
                          vx_vector<VXMS_PARAM>& params, vx_vector<vx_vector<unsigned char>>& stores);
  // Points each body parameter at its store, in order.
  static void FixBodies(VXMS_PARAM* params, size_t count, vx_vector<vx_vector<unsigned char>>& stores);
  // 1 when a zero byte lies in [begin, end).
  static int Scan1Zero(const unsigned char* begin, const unsigned char* end);
  // 1 when a zero 16-bit unit lies in [begin, end) at an even distance
  // from begin.
  static int Scan2Zero(const unsigned char* begin, const unsigned char* end);
};
