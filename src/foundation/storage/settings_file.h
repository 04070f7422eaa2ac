// CSettingsFile: the process's one in-memory copy of a key=value settings file
// ("settings.ini", "default.ini") in 16-bit text, and TSettingsRegistry, the
// small value through which callers point it at a file and read and write
// typed values. Saved through the durable replace. Foundation layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "foundation/text/wide_string.h"

class CSettingsFile {
 public:
  static const int kPathUnits = 256;  // 255 units and the terminator

  CSettingsFile();
  explicit CSettingsFile(const vxchar* path);
  // Flushes pending writes when that cannot lose settings (MayReplace).
  virtual ~CSettingsFile();
  CSettingsFile(const CSettingsFile&) = delete;
  CSettingsFile& operator=(const CSettingsFile&) = delete;

  // The same path again returns the read flag without reading; another path
  // is taken over and read.
  int Init(const vxchar* path);
  // 1 when the file was read; on 0 the entries and flags stay as they were.
  int Read();
  // Writes the entries when dirty; 1 on success (or when nothing was dirty).
  // On 0 the previous file is untouched and the entries stay dirty.
  int Flush();

  VXString ReadString(const vxchar* key, const vxchar* def) const;
  int ReadInt(const vxchar* key, int def) const;
  bool ReadBool(const vxchar* key, bool def) const;
  double ReadFloat(const vxchar* key, double def) const;
  GEO_POINT ReadCoord(const vxchar* key, GEO_POINT def) const;

  int WriteString(const vxchar* key, const vxchar* value);
  int WriteInt(const vxchar* key, int value);
  int WriteBool(const vxchar* key, bool value);
  int WriteFloat(const vxchar* key, double value);
  int WriteCoord(const vxchar* key, GEO_POINT value);
  // Whether the line format carries the key and the text as they are; the
  // writes refuse, with a trace line naming the key, what it does not.
  static bool Holds(const vxchar* key, const vxchar* value);

  const vxchar* GetPath() const { return m_path; }
  bool IsDirty() const { return m_dirty; }
  bool WasRead() const { return m_read; }
  // True when a flush to the current path cannot overwrite settings that are
  // not in memory: the file was read or written, or is missing or empty.
  bool MayReplace() const { return m_nothingToLose; }
  const vx_map<VXString, VXString>& Entries() const { return m_entries; }

  // The process-wide instance, created on first use and never destroyed.
  static CSettingsFile& Shared();

 private:
  int ReadFile();
  int WriteFile();
  const VXString* Find(const vxchar* key) const;
  void SetPath(const vxchar* path);

  vx_map<VXString, VXString> m_entries;
  vxchar m_path[kPathUnits];
  bool m_dirty;
  bool m_read;
  bool m_pathRead;  // the current path itself was read successfully
  bool m_nothingToLose;
};

// Builds the full path of a settings file name into out (kPathUnits units).
// The platform layer registers its documents-folder join at start-up; tests
// set their own. Without one the name is used as it stands.
typedef void (*VxSettingsPathHook)(vxchar* out, const vxchar* fileName);
void vx_set_settings_path_hook(VxSettingsPathHook hook);

// A one-byte handle on the shared settings object, pointed at one file.
class TSettingsRegistry {
 public:
  explicit TSettingsRegistry(const vxchar* fileName);

  // The result of pointing the shared object at the file (1 = read).
  int Open(const vxchar* unused) const;
  // 1 when saving may go ahead: the file was read, or a flush cannot lose
  // anything of it (none yet on a first run, or it was written since).
  int OpenForSaving(const vxchar* unused) const;

  VXString ReadString(const vxchar* key, const vxchar* def) const;
  int ReadInt(const vxchar* key, int def) const;
  bool ReadBool(const vxchar* key, bool def) const;
  double ReadFloat(const vxchar* key, double def) const;
  GEO_POINT ReadCoord(const vxchar* key, GEO_POINT def) const;

  int WriteString(const vxchar* key, const vxchar* value);
  int WriteInt(const vxchar* key, int value);
  int WriteBool(const vxchar* key, bool value);
  int WriteFloat(const vxchar* key, double value);
  int WriteCoord(const vxchar* key, GEO_POINT value);

  int Flush();

 private:
  unsigned char m_opened;
};
