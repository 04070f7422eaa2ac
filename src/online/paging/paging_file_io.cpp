#include "online/paging/paging_file_io.h"

#include "foundation/diagnostics/trace.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_string.h"

namespace {

// Far beyond any history a user gathers; a larger file is not read.
constexpr uint64_t kLargestFile = 256u << 20;

VXString TemporaryOf(const vxchar* path) { return VXString(path) + u".tmp"; }

}  // namespace

bool VxReadPagingFile(const vxchar* path, vx_vector<unsigned char>& out, const vxchar* what, bool& unreadable) {
  unreadable = false;
  if (!path || !*path) return false;
  if (!VxDurableRecover(TemporaryOf(path).c_str(), path)) return false;
  if (VxReadWholeFile(path, out, kLargestFile)) return true;
  trace(u"%ls: the %ls could not be read", path, what);
  unreadable = true;
  return false;
}

bool VxRefuseSaveOverUnread(bool keepFile, const vxchar* path, const vxchar* what) {
  if (keepFile) trace(u"%ls: the %ls was not read whole at start, so it is not saved over", path ? path : u"", what);
  return keepFile;
}

bool VxSavePagingFile(const vxchar* path, VxIo::CBinStreamUCharVec& bytes, const vxchar* what) {
  if (!path || !*path) return false;
  if (!bytes.IsValid()) throw std::bad_alloc();
  const VXString temp = TemporaryOf(path);
  if (VxDurableReplace(temp.c_str(), path, bytes.GetVector().data(), bytes.GetVector().size())) return true;
  trace(u"%ls: the %ls could not be saved", path, what);
  return false;
}

bool VxReadPagingText(VxIo::CBinStream& s, VXString& out) {
  unsigned count = 0;
  uint64_t left = 0;
  if (!(s >> count).IsValid() || !s.GetBytesLeft(left) || count > left / 2) {
    s.SetFailed();
    return false;
  }
  vx_vector<unsigned char> bytes(size_t(count) * 2);
  if (count && !s.Read(bytes.p_arr(), unsigned(bytes.size()))) {
    s.SetFailed();
    return false;
  }
  vx_wstring units;
  units.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    const vxchar unit = vxchar(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (!unit) break;
    units.push_back(unit);
  }
  out = VXString(units);
  return true;
}
