// Finding files by mask below a folder and discovering the map files in the
// maps folders, newest copy of each map once. Platform layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "foundation/text/wide_string.h"

struct Map_info {
  vxulong version = 0;
  vxulong subversion = 0;
  vxulong identifier = 0xFFFFFFFF;  // 0xFFFFFFFF: the map has none
  VXString path;
  VXString name;
};

// Full paths of the entries whose names contain the mask without its first
// character (case counts), in the file system's order. With recursive set,
// non-matching entries not beginning with "." are searched in turn; a
// matching folder is listed, not entered. SearchFolders runs the same scan.
vx_vector<VXString> SearchFiles(const vxchar* folder, const vxchar* mask, bool recursive);
vx_vector<VXString> SearchFolders(const vxchar* folder, const vxchar* mask, bool recursive);

// One entry per "*.vxmap" file directly in the folder.
vx_vector<Map_info> SearchMaps(const vxchar* folder);
// With the flag: every map file of the writable maps folder, unchecked.
// Without: the user's and the writable maps folders (each scanned once),
// unreadable maps skipped, one entry per identifier (the highest version,
// the first found on a tie) in identifier order, then the maps without
// identifier, the last found first.
vx_vector<Map_info> SearchMaps(bool writeFolderOnly);
