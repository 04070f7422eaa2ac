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

// False (and a trace line naming `what`) for a missing or unreadable file;
// `unreadable` tells the second.
bool VxReadPagingFile(const vxchar* path, vx_vector<unsigned char>& out, const vxchar* what, bool& unreadable);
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

// A load handing the whole file to `load(data, n)`. A file that is there
// but could not be read, or memory running out, sets `keepFile`: the store
// then holds less than the file, and a save would lose the rest.
template <class Load>
bool VxLoadPagingStore(const vxchar* path, const vxchar* what, Load load, bool& keepFile) {
  keepFile = false;
  try {
    vx_vector<unsigned char> bytes;
    if (!VxReadPagingFile(path, bytes, what, keepFile)) return false;
    return load(bytes.p_arr(), bytes.size());
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace(u"%ls: no memory to load the %ls", path, what);
    keepFile = true;
    return false;
  }
}

// The save of a store whose load left the file unread refuses, so that
// what the file holds is not written over.
bool VxRefuseSaveOverUnread(bool keepFile, const vxchar* path, const vxchar* what);
