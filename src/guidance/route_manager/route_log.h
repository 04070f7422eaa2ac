// The route log: its six switches read from "rtlog.ini" (CRouteLogParams),
// the log file's place RtaLog/YYYY/MM/YYMMDD-hhmmss.brta, the records (a
// number, the tick, the kind, the payload) with their LZF blocks, and the
// grouped number text of the exception line. Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/memory/shared_ptr.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/storage/cfg_param.h"
#include "foundation/text/wide_string.h"
#include "foundation/time/local_clock.h"

#define VX_RLOG(name, type, tag, value)                \
  struct c_rlog_##name {                               \
    typedef type value_type;                           \
    static const vxchar* Tag() { return tag; }         \
    static value_type DefaultValue() { return value; } \
  };

VX_RLOG(jams, bool, u"jams", false)
VX_RLOG(brta, bool, u"brta", false)
VX_RLOG(brta_folder, vx_wstring, u"brta_folder", vx_wstring())
VX_RLOG(tari, bool, u"tari", false)
VX_RLOG(mrt_ticks, vxulong, u"make_route_timing_ticks", 10000)
VX_RLOG(draw_exception, bool, u"draw_exception", false)

#undef VX_RLOG

class CRouteLogParams : public c_cfg_param_manager_on_set,
                        public t_cfg_param<c_rlog_jams>,
                        public t_cfg_param<c_rlog_brta>,
                        public t_cfg_param<c_rlog_brta_folder>,
                        public t_cfg_param<c_rlog_tari>,
                        public t_cfg_param<c_rlog_mrt_ticks>,
                        public t_cfg_param<c_rlog_draw_exception> {
 public:
  CRouteLogParams();
  CRouteLogParams(const CRouteLogParams&) = delete;
  CRouteLogParams& operator=(const CRouteLogParams&) = delete;
  template <class P>
  const typename P::value_type& Get() const {
    return t_cfg_param<P>::m_value;
  }
  // The switches of "rtlog.ini" in the documents folder; a missing file
  // leaves the defaults.
  void LoadFromDocuments();
};

// The kinds of log records.
enum ERouteLogKind : uint32_t {
  kRlogCarPos = 0,
  kRlogRouteSet = 2,
  kRlogMakeRoute = 3,
  kRlogSettings = 4,
  kRlogUpdate = 5,
  kRlogClearJams = 7,
  kRlogAllMaps = 8,
  kRlogJams = 9,
};

// Makes the folders of the log of a run started at `start` and opens it;
// the stream is not usable when the file cannot be opened. A name another
// run took within the same second gets "-2", "-3" ... before ".brta", so a
// manager made again in that second never truncates the earlier log.
vx_shared_ptr<VxIo::CBinStream> OpenRouteLog(const CRouteLogParams& params, const SYSTEMTIME& start,
                                             VXString* path);
// A record's head: its number, the tick, the kind.
void WriteRouteLogHead(VxIo::CBinStream& s, uint32_t number, uint32_t tick, uint32_t kind);
// n bytes packed with LZF when that makes them smaller (u32 packed size,
// u8 1, the bytes, u32 n), else as they are (u32 n, u8 0, the bytes, u8 0).
void WriteRouteLogBlock(VxIo::CBinStream& s, const void* data, uint32_t n);

// Digits in groups of three with a blank between: 1234567 is "1 234 567".
VXString vx_ulong2prettystr(uint32_t n);
