// The folder layout under the data folder and the path builders that join a
// name to one of its folders. Platform layer; engine thread (the shared
// buffer of the builders is not protected).
#pragma once

#include "foundation/vx_types.h"

// Every path buffer here holds this many units, the terminator included.
constexpr unsigned VX_PATH_UNITS = 256;

// Each getter fills buffer (VX_PATH_UNITS units) and returns it. A path that
// would not fit leaves the buffer empty rather than cut, so a too-long path
// fails to open instead of naming another file. The jams, screenshots,
// tracks, log and writable voice folders are created at every call.
vxchar* GetDocumentsDir(vxchar* buffer);
vxchar* GetResourceDir(vxchar* buffer);
vxchar* GetVoiceDir(vxchar* buffer);
vxchar* GetWriteVoiceDir(vxchar* buffer);
vxchar* GetDefaultMapsDir(vxchar* buffer);
vxchar* GetWriteMapsDir(vxchar* buffer);
vxchar* GetJamsDir(vxchar* buffer);
vxchar* GetScreenshotDir(vxchar* buffer);
vxchar* GetTracksDir(vxchar* buffer);
vxchar* GetLogDir(vxchar* buffer);

// Folder + "/" + name into buffer, or into one process-wide buffer when it is
// null; no "/" when the name begins with one; a null or empty name gives the
// folder alone. Empty when the result would not fit in VX_PATH_UNITS units.
vxchar* AddDocumentsFolder(vxchar* buffer, const vxchar* name);
vxchar* AddResourceFolder(vxchar* buffer, const vxchar* name);
vxchar* AddVoiceFolder(vxchar* buffer, const vxchar* name);
vxchar* AddWriteVoiceFolder(vxchar* buffer, const vxchar* name);
// The user's maps folder, as the controller reports it.
vxchar* AddMapsFolder(vxchar* buffer, const vxchar* name);
vxchar* AddWriteMapsFolder(vxchar* buffer, const vxchar* name);
vxchar* AddJamsFolder(vxchar* buffer, const vxchar* name);
vxchar* AddScreenshotFolder(vxchar* buffer, const vxchar* name);
vxchar* AddTracksFolder(vxchar* buffer, const vxchar* name);
vxchar* AddLogFolder(vxchar* buffer, const vxchar* name);

// Called by the shell once the device data is set: makes the log folder and
// hands it to tracing, and roots the settings registry's file names in the
// documents folder.
void VxInitFolders();
