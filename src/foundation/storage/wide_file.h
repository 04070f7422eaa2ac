// File primitives on wide paths: opening (with a case-insensitive name lookup
// for reading), renaming, deleting and folder creation. Paths are converted
// to 8-bit text with the program's code page just before the system sees
// them. Foundation layer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

// The 8-bit form of a wide path as the system library sees it.
std::string VxPathToSystem(const vxchar* path);
// The same into out (size bytes, terminator included) without allocating;
// false when it does not fit.
bool VxPathToSystem(const vxchar* path, char* out, size_t size);

// A mode beginning with w/W/a/A opens the path as given; any other mode finds
// the file's name in its folder ignoring case. Null on failure.
FILE* vxwfopen(const vxchar* path, const vxchar* mode);

// What a reader met at a path, for the trace line of a file it could not use:
// the file is not there, it is there but cannot be opened, or it opens (its
// size in bytes then in *size). Found as vxwfopen finds files for reading.
enum class VxFileState { missing, unreadable, readable };
VxFileState VxProbeFile(const vxchar* path, uint64_t* size = nullptr);
// "is missing", "cannot be read" or "is damaged or cut short (N bytes)": the
// reason a reader names when the file at path was of no use to it.
std::string VxFileProblem(const vxchar* path);

// The whole file into out; false when it cannot be opened or read whole, or
// is larger than `largest` bytes. A memory failure is thrown on, with the
// file closed.
bool VxReadWholeFile(const vxchar* path, vx_vector<unsigned char>& out, uint64_t largest = 0x7FFFFFFE);

int VXRenameFile(const vxchar* from, const vxchar* to);
bool RenameFile(const vxchar* from, const vxchar* to);
int VXDeleteFile(const vxchar* path);
bool RemoveFile(const vxchar* path);
int _tremove(const vxchar* path);

// Creates this one folder (mode 0777); 1 when it was created.
int CreateDirectory(const vxchar* path, void* unused);
// Creates every missing folder of an absolute path; 1 when the folder exists
// afterwards. A relative path is refused.
int VXCreateDirectory(const vxchar* path, void* unused);
