/*
 * Reads the log's switches, opens a new log file in dated folders and frames what is written to
 * it. OpenRouteLog gives the stream; a record is then a head of three numbers followed by its
 * payload, with bulk data in blocks. Sizes and flags have fixed widths, so a reader must follow
 * the same order and widths.
 */
#include "guidance/route_manager/route_log.h"

#include <cstdio>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/wide_file.h"
#include "lzf.h"
#include "platform/folders.h"

CRouteLogParams::CRouteLogParams() {
  RegisterParam(static_cast<t_cfg_param<c_rlog_jams>*>(this));
  RegisterParam(static_cast<t_cfg_param<c_rlog_brta>*>(this));
  RegisterParam(static_cast<t_cfg_param<c_rlog_brta_folder>*>(this));
  RegisterParam(static_cast<t_cfg_param<c_rlog_tari>*>(this));
  RegisterParam(static_cast<t_cfg_param<c_rlog_mrt_ticks>*>(this));
  RegisterParam(static_cast<t_cfg_param<c_rlog_draw_exception>*>(this));
}

void CRouteLogParams::LoadFromDocuments() {
  vxchar path[VX_PATH_UNITS];
  c_cfg_param_plain_text_stream(AddDocumentsFolder(path, u"rtlog.ini")).LoadFromFile(*this);
}

namespace {
VXString Widened(const char* text) {
  VXString out;
  // Through unsigned char, so that a byte above 127 does not become a large code unit by sign
  // extension.
  for (; *text; ++text) out.push_back(vxchar(static_cast<unsigned char>(*text)));
  return out;
}

bool Exists(const VXString& path) {
  FILE* f = vxwfopen(path.c_str(), u"rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// The folder with "/" appended, made when missing.
void AddFolder(VXString& path, const char* name) {
  path += Widened(name);
  path += u"/";
  VXCreateDirectory(path.c_str(), nullptr);
}
}  // namespace

vx_shared_ptr<VxIo::CBinStream> OpenRouteLog(const CRouteLogParams& params, const SYSTEMTIME& t, VXString* out) {
  VXString path(params.Get<c_rlog_brta_folder>().substr(0, 255));
  if (path.empty()) {
    vxchar docs[VX_PATH_UNITS];
    path = AddDocumentsFolder(docs, u"RtaLog");
  }
  // The empty name only adds the slash and makes the base folder, which has to exist before the
  // year and month folders can be made in it.
  AddFolder(path, "");
  char text[64];
  std::snprintf(text, sizeof text, "%d", t.wYear);
  AddFolder(path, text);
  std::snprintf(text, sizeof text, "%02d", t.wMonth);
  AddFolder(path, text);
  std::snprintf(text, sizeof text, "%02d%02d%02d-%02d%02d%02d", t.wYear % 100, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  const VXString stem = path + Widened(text);
  path = stem + u".brta";
  for (unsigned n = 2; Exists(path) && n < 1000; ++n) {
    std::snprintf(text, sizeof text, "-%u.brta", n);
    path = stem + Widened(text);
  }
  if (out) *out = path;
  return vx_shared_ptr<VxIo::CBinStream>(new VxIo::CBinStreamFile(vxwfopen(path.c_str(), u"wb"), true));
}

void WriteRouteLogHead(VxIo::CBinStream& s, uint32_t number, uint32_t tick, uint32_t kind) {
  VxIo::WriteLE(s, number, 4);
  VxIo::WriteLE(s, tick, 4);
  VxIo::WriteLE(s, kind, 4);
}

void WriteRouteLogBlock(VxIo::CBinStream& s, const void* data, uint32_t n) {
  vx_vector<unsigned char> packed(n);
  // lzf_compress gives 0 when its output does not fit into the n bytes offered; that, like n of 0,
  // selects the stored form. The byte after the first size tells a reader which form follows.
  const unsigned c = n ? lzf_compress(data, n, packed.data(), n) : 0;
  if (c > 0) {
    VxIo::WriteLE(s, c, 4);
    VxIo::WriteLE(s, 1, 1);
    s.Write(packed.data(), c);
    VxIo::WriteLE(s, n, 4);
  } else {
    VxIo::WriteLE(s, n, 4);
    VxIo::WriteLE(s, 0, 1);
    s.Write(data, n);
    VxIo::WriteLE(s, 0, 1);
  }
  s.Flush();
}

VXString vx_ulong2prettystr(uint32_t n) {
  if (n == 0) return VXString(u"0");
  const unsigned groups[4] = {n / 1000000000u, n / 1000000u % 1000, n / 1000u % 1000, n % 1000};
  char text[32] = "";
  int at = 0;
  for (unsigned g : groups) {
    // Only leading zero groups are skipped. 1000005 splits into 0, 1, 0 and 5 and becomes "1 000
    // 005".
    if (at == 0 && g == 0) continue;
    at += std::snprintf(text + at, sizeof text - at, at == 0 ? "%u" : " %03u", g);
  }
  return Widened(text);
}
