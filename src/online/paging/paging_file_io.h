// The byte-level half of the paging client's files: the whole file read
// after an unfinished save is cleared away, and a stream's bytes written
// through the durable replace. Each names the file in its trace line.
// Online services.
#pragma once

#include <cstdint>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"
#include "foundation/vx_types.h"

// False (and a trace line naming `what`) for a missing or unreadable file.
bool VxReadPagingFile(const vxchar* path, vx_vector<unsigned char>& out, const vxchar* what);
// False, the old file kept, when the bytes could not all be made or stored.
bool VxSavePagingFile(const vxchar* path, VxIo::CBinStreamUCharVec& bytes, const vxchar* what);

// A text in its stream form (u32 unit count, the units), kept up to its
// first zero unit. A count beyond the bytes left fails the stream; running
// out of memory throws, so a loader never takes it for a cut file.
bool VxReadPagingText(VxIo::CBinStream& s, VXString& out);

// A save whose bytes `write` puts on the stream; running out of memory is
// a failed save, the old file kept.
template <class Write>
bool VxSavePagingStore(const vxchar* path, const vxchar* what, Write write) {
  try {
    VxIo::CBinStreamUCharVec bytes;
    write(bytes);
    return VxSavePagingFile(path, bytes, what);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace(u"%ls: no memory to save the %ls", path ? path : u"", what);
    return false;
  }
}

// A load handing the whole file to `load(data, n)`; running out of memory
// is a failed load.
template <class Load>
bool VxLoadPagingStore(const vxchar* path, const vxchar* what, Load load) {
  try {
    vx_vector<unsigned char> bytes;
    if (!VxReadPagingFile(path, bytes, what)) return false;
    return load(bytes.p_arr(), bytes.size());
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace(u"%ls: no memory to load the %ls", path, what);
    return false;
  }
}
