/*
 * Builds the paths under the data folder; only the user's maps folder comes from the controller
 * instead. The getters append a fixed subfolder to the data folder, and the builders append a
 * caller's name to what a getter returns. The joins go through joinBounded, which checks the
 * length first, so a path is either complete or empty, and an empty folder stays empty on its way
 * through addName. Some getters also create their folder, so calling them changes the disk.
 */
#include "platform/folders.h"

#include "foundation/storage/settings_file.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_runtime.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"

namespace {

// Holds the result of builder calls that pass null; the next such call overwrites it, so use or
// copy the text before then.
vxchar g_shared[VX_PATH_UNITS];

// head + sep + tail into buffer when it all fits, else an empty buffer.
vxchar* joinBounded(vxchar* buffer, const vxchar* head, const vxchar* sep, const vxchar* tail) {
  // The lengths leave out the terminator, so 255 units still fit and 256 do not. The tail must not
  // lie in the buffer, because the head is written there first.
  const size_t total = vxwcslen(head) + vxwcslen(sep) + vxwcslen(tail);
  if (total >= VX_PATH_UNITS) {
    buffer[0] = 0;
    return buffer;
  }
  vxwcscpy(buffer, head);
  vxwcscat(buffer, sep);
  vxwcscat(buffer, tail);
  return buffer;
}

// Until the data folder is known every folder is empty, so nothing is made
// or written under the root.
vxchar* underData(vxchar* buffer, const vxchar* sub) {
  const vxchar* data = GetSDCardDir();
  if (data[0] == 0) {
    buffer[0] = 0;
    return buffer;
  }
  return joinBounded(buffer, data, sub, u"");
}

vxchar* madeUnderData(vxchar* buffer, const vxchar* sub) {
  underData(buffer, sub);
  if (buffer[0] != 0) VXCreateDirectory(buffer, nullptr);
  return buffer;
}

typedef vxchar* (*FolderGetter)(vxchar*);

// An unknown folder gives an empty path, never a name under the root.
vxchar* addName(vxchar* buffer, const vxchar* folder, const vxchar* name) {
  if (folder[0] == 0) {
    buffer[0] = 0;
    return buffer;
  }
  if (name == nullptr || name[0] == 0) return joinBounded(buffer, folder, u"", u"");
  return joinBounded(buffer, folder, name[0] == u'/' ? u"" : u"/", name);
}

// The folder is built in a local buffer, so it stays intact while the output is written. With "/d"
// as the data folder, GetTracksDir and "a.txt" give "/d/tracks/a.txt".
vxchar* addToFolder(FolderGetter getter, vxchar* buffer, const vxchar* name) {
  vxchar* out = buffer != nullptr ? buffer : g_shared;
  vxchar folder[VX_PATH_UNITS];
  return addName(out, getter(folder), name);
}

vxchar* userMapsDir(vxchar* buffer) {
  // Emptied first so that a call that writes nothing yields an empty path; the last unit is zeroed
  // afterwards so that length counts stop inside the buffer.
  buffer[0] = 0;
  GetCommandProcessor()->GetMapsDir(buffer);
  buffer[VX_PATH_UNITS - 1] = 0;
  return buffer;
}

}  // namespace

vxchar* GetDocumentsDir(vxchar* buffer) { return underData(buffer, u""); }
vxchar* GetResourceDir(vxchar* buffer) { return GetDocumentsDir(buffer); }
vxchar* GetVoiceDir(vxchar* buffer) { return underData(buffer, u"/voice"); }
vxchar* GetWriteVoiceDir(vxchar* buffer) { return madeUnderData(buffer, u"/voice"); }
vxchar* GetDefaultMapsDir(vxchar* buffer) { return underData(buffer, u"/VXMaps"); }
vxchar* GetWriteMapsDir(vxchar* buffer) { return GetDefaultMapsDir(buffer); }
vxchar* GetJamsDir(vxchar* buffer) { return madeUnderData(buffer, u"/jams"); }
vxchar* GetScreenshotDir(vxchar* buffer) { return madeUnderData(buffer, u"/screenshots"); }
vxchar* GetTracksDir(vxchar* buffer) { return madeUnderData(buffer, u"/tracks"); }
vxchar* GetLogDir(vxchar* buffer) { return madeUnderData(buffer, u"/log"); }

vxchar* AddDocumentsFolder(vxchar* b, const vxchar* n) { return addToFolder(GetDocumentsDir, b, n); }
vxchar* AddResourceFolder(vxchar* b, const vxchar* n) { return addToFolder(GetResourceDir, b, n); }
vxchar* AddVoiceFolder(vxchar* b, const vxchar* n) { return addToFolder(GetVoiceDir, b, n); }
vxchar* AddWriteVoiceFolder(vxchar* b, const vxchar* n) { return addToFolder(GetWriteVoiceDir, b, n); }
vxchar* AddMapsFolder(vxchar* b, const vxchar* n) { return addToFolder(userMapsDir, b, n); }
vxchar* AddWriteMapsFolder(vxchar* b, const vxchar* n) { return addToFolder(GetWriteMapsDir, b, n); }
vxchar* AddJamsFolder(vxchar* b, const vxchar* n) { return addToFolder(GetJamsDir, b, n); }
vxchar* AddScreenshotFolder(vxchar* b, const vxchar* n) { return addToFolder(GetScreenshotDir, b, n); }
vxchar* AddTracksFolder(vxchar* b, const vxchar* n) { return addToFolder(GetTracksDir, b, n); }
vxchar* AddLogFolder(vxchar* b, const vxchar* n) { return addToFolder(GetLogDir, b, n); }

namespace {
// The settings registry names its files relative to the documents folder.
void SettingsPath(vxchar* out, const vxchar* fileName) { AddDocumentsFolder(out, fileName); }
}  // namespace

void VxInitFolders() {
  vxchar folder[VX_PATH_UNITS];
  GetLogDir(folder);
  if (folder[0] != 0) vx_set_trace_folder(folder);
  // The hook is a function, not a fixed path: it asks for the documents folder whenever it runs,
  // so it can be set while the data folder is still unknown.
  vx_set_settings_path_hook(SettingsPath);
}
